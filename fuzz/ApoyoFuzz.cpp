/*
 * Builds what every fuzz target shares: a process-wide Qt core application, the record design read
 * once from the reference database, stored zip archives assembled in memory, sound seed parts, and
 * the checks a verification result must pass. inicio must run first, from each target's
 * LLVMFuzzerInitialize: it fills the store that disenio returns, and it exits the process when the
 * database cannot be opened or its design is empty. zipGuardado writes the local entries and the
 * central directory side by side, then the end record. The revisoResultado and revisoHallazgo
 * checks end the process with a trap, which the fuzzer records as a crash.
 */
#include "ApoyoFuzz.h"

#include "data/DbSession.h"

#include <QCoreApplication>
#include <QFile>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>

namespace ApoyoFuzz {

namespace {
// Holds the design for the whole process; it stays empty until inicio fills it, so disenio called
// earlier returns an empty vector.
QVector<DisenioImportacion::Concepto>& guardado() {
    static QVector<DisenioImportacion::Concepto> d;
    return d;
}
} // namespace

void inicio() {
    // QCoreApplication keeps references to argc and argv, so both are static and outlive the
    // application object, which lives until the process ends.
    static int argc = 1;
    static char nombre[] = "fuzz";
    static char* argv[] = {nombre, nullptr};
    static QCoreApplication app(argc, argv);
    DbSession ref(QStringLiteral("fuzz_referencia"));
    QString error;
    if (ref.OpenDatabase(QStringLiteral(TOLV2_REFDB), false, true, &error) != 0) {
        std::fprintf(stderr, "No se pudo abrir %s: %s\n", TOLV2_REFDB, qPrintable(error));
        std::exit(1);
    }
    // The reference session is closed as soon as the design is copied out; the targets that need
    // codes open the database again on their own.
    guardado() = DisenioImportacion::cargoDisenio(ref);
    ref.Close();
    if (guardado().isEmpty()) {
        std::fprintf(stderr, "El diseño de %s está vacío.\n", TOLV2_REFDB);
        std::exit(1);
    }
}

const QVector<DisenioImportacion::Concepto>& disenio() {
    return guardado();
}

namespace {
// Little-endian, lowest byte first: le(0x1234, 2) gives 0x34 then 0x12. Only the low bytes that
// fit the width are kept.
QByteArray le(quint32 v, int bytes) {
    QByteArray b(bytes, '\0');
    for (int k = 0; k < bytes; ++k)
        b[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
    return b;
}

QByteArray semilla(const char* camino) {
    QFile f(QStringLiteral(TOLV2_FUZZ_DIR "/") + QString::fromLatin1(camino));
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "Falta la semilla %s\n", camino);
        std::exit(1);
    }
    return f.readAll();
}
} // namespace

// Each stored entry gets the same CRC and both sizes in its local header and in its central
// directory entry. The offset written into the directory is the archive's size before that entry's
// local header is appended, so it points at that header.
QByteArray zipGuardado(const QList<QPair<QByteArray, QByteArray>>& entradas) {
    QByteArray zip, directorio;
    for (const auto& [nombre, datos] : entradas) {
        const quint32 crc = static_cast<quint32>(
            crc32(0L, reinterpret_cast<const Bytef*>(datos.constData()), static_cast<uInt>(datos.size())));
        const QByteArray comun = le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(crc, 4) +
                                 le(static_cast<quint32>(datos.size()), 4) + le(static_cast<quint32>(datos.size()), 4) +
                                 le(static_cast<quint32>(nombre.size()), 2) + le(0, 2);
        directorio += QByteArray("PK\x01\x02") + le(20, 2) + comun + le(0, 2) + le(0, 2) + le(0, 2) + le(0, 4) +
                      le(static_cast<quint32>(zip.size()), 4) + nombre;
        zip += QByteArray("PK\x03\x04") + comun + nombre + datos;
    }
    const auto n = static_cast<quint32>(entradas.size());
    return zip + directorio + QByteArray("PK\x05\x06") + le(0, 4) + le(n, 2) + le(n, 2) +
           le(static_cast<quint32>(directorio.size()), 4) + le(static_cast<quint32>(zip.size()), 4) + le(0, 2);
}

QByteArray registrosSanos() {
    // The leading byte is dropped because in the targets' own seeds that byte chooses the mode and
    // is not part of the file. The seed is read once per process.
    static const QByteArray r = semilla("registros/semillas/servicio-1").mid(1);
    return r;
}

QByteArray controlSano(bool multa) {
    static const QByteArray declaracion = semilla("documento/semillas/control-servicio-1").mid(1);
    static const QByteArray fines = semilla("documento/semillas/control-multa").mid(1);
    return multa ? fines : declaracion;
}

void revisoHallazgo(const Hallazgo& h) {
    // An echoed value is cut to its field; a damaged archive must not make one line of megabytes.
    if (h.mensaje.size() > 4096 || h.lugar.size() > 4096) __builtin_trap();
}

void revisoResultado(const VerificadorArchivo::Resultado& r) {
    if (r.hallazgos.size() > VerificadorArchivo::kMaxListados || r.avisos.size() > VerificadorArchivo::kMaxListados)
        __builtin_trap();
    // A count below the number of listed items could not be a total, so each count must be at
    // least its list's length.
    if (r.problemas < r.hallazgos.size() || r.cantidadAvisos < r.avisos.size()) __builtin_trap();
    for (const Hallazgo& h : r.hallazgos + r.avisos)
        revisoHallazgo(h);
    if (VerificadorArchivo::cierreTexto(r).isEmpty()) __builtin_trap();
}

} // namespace ApoyoFuzz

/*
 * Checks the archive checker and its batch command against archives the program itself generates
 * and against copies of them damaged in exactly one way. The first step generates sound archives:
 * one declaration per service, a rectification and a fines presentation. Each damaging test then
 * takes a sound archive apart into its control document and data file, edits records or raw zip
 * bytes, and packs the result again with zip under a name that carries the new archive's own
 * digest. It runs VerificadorArchivo in-process and the tolv2-cli binary as a child process, and
 * expects the same verdict from both. The external zip and unzip tools must be on the path.
 */
#include "../generation/DatosPrueba.h"

#include "data/HashService.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "fines/GeneradorMulta.h"
#include "fines/Multas.h"
#include "verification/VerificadorArchivo.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <zlib.h>

namespace {
// An unreadable or missing file gives an empty array, which callers then treat as empty content.
QByteArray leo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Succeeds only if every byte was written; a short write counts as failure.
bool escribo(const QString& path, const QByteArray& datos) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

// Runs the external zip tool inside `carpeta`, so the archive paths in `args` are relative to it.
// A crash, a nonzero exit or a run past 60 seconds all count as failure.
bool corro(const QString& carpeta, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("zip"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An archive taken apart: its control document and its data file, to be changed and packed again.
struct Partes {
    // The raw bytes of Control.xml, kept as bytes so that its ISO-8859-1 text survives the round
    // trip.
    QByteArray control;
    // The inner archive's content as written by unzip -p, which streams the entries one after
    // another. The generated inner archive holds a single data file.
    QByteArray datos;
    // For "X_1A2B.zip" this is "X". If there is no '_', lastIndexOf gives -1 and left(-1) keeps
    // the whole name.
    QString base; // the name without "_<digest>.zip"
};

// The outer archive is extracted into a temporary folder that is removed on return. The inner
// DJTOLV2.zip is never written out: unzip -p pipes its data straight into memory.
Partes desarmo(const QString& archivo) {
    QTemporaryDir t;
    Partes p;
    QProcess u;
    u.start(QStringLiteral("unzip"), {QStringLiteral("-q"), archivo, QStringLiteral("-d"), t.path()});
    u.waitForFinished();
    p.control = leo(t.filePath(QStringLiteral("Control.xml")));
    u.start(QStringLiteral("unzip"), {QStringLiteral("-p"), t.filePath(QStringLiteral("DJTOLV2.zip"))});
    u.waitForFinished();
    // Only standard output is read, so unzip's messages on standard error stay out of the data.
    p.datos = u.readAllStandardOutput();
    const QString nombre = QFileInfo(archivo).fileName();
    p.base = nombre.left(nombre.lastIndexOf(QLatin1Char('_')));
    return p;
}

// Packs the parts as the generation does and names the archive after its own digest. `entradas`: the
// outer archive's entries (by default both); `extra`: one more entry.
QString armo(const QString& carpeta, Partes p, const QString& nombreDatos,
             const QStringList& entradas = {"Control.xml", "DJTOLV2.zip"}, const QString& extra = {},
             bool ajustoTamanio = true, const QStringList& opciones = {}) {
    // `p` is taken by value, so the TAMANIO edit below never reaches the caller's parts.
    QTemporaryDir t;
    // The control document follows the changed data, unless the size itself is the damage.
    if (ajustoTamanio)
        p.control = QString::fromLatin1(p.control)
                        .replace(QRegularExpression("<TAMANIO>[0-9]+</TAMANIO>"),
                                 QStringLiteral("<TAMANIO>%1</TAMANIO>").arg(p.datos.size()))
                        .toLatin1();
    // Builds the inner archive first. -j stores the entry without its folder, so the entry name is
    // exactly `nombreDatos`. Any write or zip failure returns an empty path.
    if (!escribo(t.filePath(QStringLiteral("Control.xml")), p.control) || !escribo(t.filePath(nombreDatos), p.datos) ||
        !corro(t.path(), opciones + QStringList{QStringLiteral("-j"), QStringLiteral("-q"),
                                                QStringLiteral("DJTOLV2.zip"), nombreDatos}))
        return {};
    // `opciones` go in front of both zip runs, so one set of flags such as -fz affects the inner
    // and the outer archive alike.
    QStringList args = opciones + QStringList{QStringLiteral("-j"), QStringLiteral("-q"), QStringLiteral("DJTOLV.zip")};
    args += entradas;
    // The extra entry is written with fixed content "otro"; only its presence matters to the
    // check.
    if (!extra.isEmpty()) {
        escribo(t.filePath(extra), "otro");
        args.append(extra);
    }
    // An entry listed in `entradas` that is not in the folder fails zip and the whole call returns
    // empty. Control.xml is always written, so leaving it out of `entradas` only drops it from the
    // outer archive.
    if (!corro(t.path(), args)) return {};
    // The digest is taken from the finished outer archive, so the name matches its content
    // whatever was changed inside it.
    const QString destino =
        QDir(carpeta).filePath(p.base + QLatin1Char('_') + HashService::digestFile(t.filePath("DJTOLV.zip")) + ".zip");
    return QFile::copy(t.filePath(QStringLiteral("DJTOLV.zip")), destino) ? destino : QString();
}

// The records as lines without their ends, and back.
QList<QByteArray> lineas(const QByteArray& datos) {
    // "01…\r\n02…\r\n" splits into "01…\r", "02…\r" and a trailing empty piece. The empty piece is
    // dropped and chop(1) then removes each '\r'. Any line without a CR would lose its last real
    // character instead.
    QList<QByteArray> l = datos.split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    for (QByteArray& x : l)
        x.chop(1);
    return l;
}
// The inverse of lineas for data whose lines all end in CR LF: every line gets its CR LF back,
// including the last.
QByteArray junto(const QList<QByteArray>& l) {
    QByteArray out;
    for (const QByteArray& x : l)
        out += x + "\r\n";
    return out;
}
// Index of the first line whose record type begins with `tipo`, or -1. Passing "9003" finds the
// count line for type 03.
int primera(const QList<QByteArray>& l, const char* tipo) {
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).startsWith(tipo)) return i;
    return -1;
}

// `estado` stays -1 unless the child exits normally. `bytes` keeps the raw output for byte-level
// checks, such as the CSV's UTF-8 mark or JSON parsing.
struct Corrida {
    int estado = -1;
    QString salida;
    QByteArray bytes;
};
Corrida cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits this process's environment with TOLV2_HOME pointed at a folder that does
    // not exist.
    env.insert(QStringLiteral("TOLV2_HOME"), QStringLiteral("/nonexistent"));
    p.setProcessEnvironment(env);
    // The "verificar" subcommand always goes first, so each caller passes only archives and
    // options.
    p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{QStringLiteral("verificar")} + args);
    p.waitForFinished(120000);
    const QByteArray bytes = p.readAllStandardOutput();
    // A crash or a timeout leaves exitStatus other than NormalExit, and that is reported as -1,
    // the value no test expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(bytes), bytes};
}

// Little-endian fields of a zip archive.
quint32 u32(const QByteArray& b, qsizetype i) {
    // Reads four bytes at offset `i` with no bounds check, so callers must pass offsets inside the
    // archive.
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + i);
    // The top byte is widened to quint32 before the 24-bit shift. An unsigned char promotes to
    // int, and 0x80 or more shifted by 24 would overflow a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<quint32>(p[3]) << 24);
}
// Writes the low `bytes` bytes of `v` least significant first. For example, v = 0x0102 with bytes
// = 2 writes 02 then 01 over existing bytes, without growing the array.
void pongo(QByteArray& b, qsizetype i, quint32 v, int bytes = 4) {
    for (int k = 0; k < bytes; ++k)
        b[i + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}
// A fresh little-endian field of `bytes` bytes. It is used to build a zip local header field by
// field.
QByteArray le(quint32 v, int bytes) {
    QByteArray b(bytes, '\0');
    pongo(b, 0, v, bytes);
    return b;
}
// The central directory's record of an entry.
qsizetype centralDe(const QByteArray& z, const QByteArray& nombre) {
    // Scans for the central directory signature "PK\x01\x02". Its fixed part is 46 bytes and the
    // file name follows it, so the name is compared at i + 46. Returns -1 when no record carries
    // that name.
    for (qsizetype i = z.indexOf("PK\x01\x02"); i >= 0; i = z.indexOf("PK\x01\x02", i + 4))
        if (z.mid(i + 46, nombre.size()) == nombre) return i;
    return -1;
}
// Writes the bytes under the archive's name with their own digest, as a crafted archive would come.
QString conDigesto(const QString& carpeta, const QString& base, const QByteArray& bytes) {
    // The bytes go to a scratch name first, because the final name depends on the digest of the
    // file as written.
    const QString tmp = QDir(carpeta).filePath(QStringLiteral("tmp.zip"));
    if (!escribo(tmp, bytes)) return {};
    const QString destino = QDir(carpeta).filePath(base + QLatin1Char('_') + HashService::digestFile(tmp) + ".zip");
    // Renaming fails if the target already exists, and the result is then an empty path.
    return QFile::rename(tmp, destino) ? destino : QString();
}

// A checker with the program's codes at hand, as the command and the window use it.
VerificadorArchivo conReferencia() {
    // Without `referencia` the checker cannot look codes up; acceptedArchives expects a notice for
    // exactly that case.
    VerificadorArchivo v;
    v.referencia = QStringLiteral(TEST_REFERENCE_DB);
    return v;
}

// One text with every finding and verdict line, used as the failure message of the assertions.
QString todo(const VerificadorArchivo::Resultado& r) {
    return VerificadorArchivo::lineas(r).join(QLatin1Char('\n'));
}
} // namespace

class TestVerificador : public QObject {
    Q_OBJECT
    QTemporaryDir m_carpeta;
    // The service-1 original declaration. Most damaging tests start from it.
    QString m_declaracion;
    // The fines presentation, whose data file is DJTOLV2.xml rather than text lines.
    QString m_multa;
    QMap<QString, QString> m_sanas; // every service and a rectification, as the program writes them

    // The same generation steps as the setup's first archive, applied to key `k`. The fixed due
    // date keeps every run's content, and so its digest, the same.
    QString genero(const DeclarationKey& k, const QString& carpeta) {
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), k);
        LiqDDJJ::obtenerDescripPresentacion(k.tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        return g.GenerarXmlTOLV(carpeta, LiqDDJJ::nombreSalida(k, g.descripPresentacion));
    }

private slots:
    // One good declaration and one good fines presentation, generated as the program does.
    void initTestCase() {
        // The program runs in its own temporary folder for the generation only; stopProgram below
        // ends it before any check runs.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // Captures the messages the program would show, so a failed generation can report them in
        // its assertion.
        ScopedScriptedMessages mensajes;
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        const QString buenas = m_carpeta.filePath(QStringLiteral("buenas"));
        QDir().mkpath(buenas);
        m_declaracion = g.GenerarXmlTOLV(buenas, LiqDDJJ::nombreSalida(DatosPrueba::actual(), g.descripPresentacion));
        QVERIFY2(!m_declaracion.isEmpty(), qPrintable(mensajes->texts().join('|')));

        // The same customers under every service, with the units a service has (none past gas) and, for
        // mobile telephony, billing addresses only.
        for (int servicio = 2; servicio <= 6; ++servicio) {
            // Loads the full data set again under service `servicio`. The calls that follow act on
            // the key it leaves current.
            DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave(servicio));
            // Services 4 to 6 are written with no units: every consumption of the service gets
            // Djs_Medida 0.
            if (servicio >= 4)
                DatosPrueba::ejecuto(QStringLiteral("UPDATE Consumo SET Djs_Medida = 0 WHERE Dj_TipoServ = ?"),
                                     {servicio});
            if (servicio == 6) {
                // First removes the supply address of every customer that also has a billing one.
                // Otherwise the relabelling below would leave such a customer with two billing
                // addresses.
                DatosPrueba::ejecuto(QStringLiteral("DELETE FROM Domicilio WHERE Dj_TipoServ = 6 AND Djd_TipoDomicilio "
                                                    "= 1 AND Djc_claveDoc IN (SELECT Djc_claveDoc FROM Domicilio "
                                                    "WHERE Dj_TipoServ = 6 AND Djd_TipoDomicilio = 2)"));
                // Every remaining service-6 address, and the consumptions that refer to one,
                // becomes a billing address (type 2).
                DatosPrueba::ejecuto(QStringLiteral("UPDATE Domicilio SET Djd_TipoDomicilio = 2 WHERE Dj_TipoServ = 6"));
                DatosPrueba::ejecuto(QStringLiteral("UPDATE Consumo SET Djd_TipoDomicilio = 2 WHERE Dj_TipoServ = 6"));
            }
            m_sanas.insert(QStringLiteral("servicio %1").arg(servicio), genero(DatosPrueba::actual(), buenas));
        }
        // The rectification case, checked later under the key "rectificativa".
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave(1, 2, QStringLiteral("2"), 1));
        m_sanas.insert(QStringLiteral("rectificativa"), genero(DatosPrueba::actual(), buenas));
        // Each entry is checked here, so that a generation failure is reported at setup rather
        // than as a confusing later failure.
        for (auto it = m_sanas.cbegin(); it != m_sanas.cend(); ++it)
            QVERIFY2(!it.value().isEmpty(), qPrintable(it.key() + ": " + mensajes->texts().join('|')));

        // The fine is stored under a separate declaration added for it.
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(3, 1, QStringLiteral("3")));
        Multas::DatosMulta m;
        m.tipo = 2;
        m.posicionTipo = 1;
        m.nroRes = QStringLiteral("77");
        m.expediente = {"123", "1", "4567", "2004", "", ""};
        // A payment date ten days after today, so the fine's date is always in the future whenever
        // the test runs.
        m.fechaPago = QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
        m.importe = QStringLiteral("1.234,5");
        // Saves the fine under the current key. The 2 passed to leoMulta below matches m.tipo, so
        // it reads this fine back.
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), m, true));
        GeneradorMulta gm(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        gm.multa = *Multas::leoMulta(DatosPrueba::actual(), 2);
        // The due date must be read before generating.
        gm.leoVencimiento();
        QString descrip = QStringLiteral(" ");
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, descrip);
        gm.descripPresentacion = QStringLiteral(" ") + descrip;
        m_multa = gm.genero(buenas, gm.nombreSalida());
        QVERIFY2(!m_multa.isEmpty(), qPrintable(mensajes->texts().join('|')));
        // The program stops before the copies, which touch only files already written.
        stopProgram();
        // The fuzz targets' seeds are these archives: TOLV2_MUESTRAS=folder leaves a copy of each there.
        const QString muestras = qEnvironmentVariable("TOLV2_MUESTRAS");
        if (!muestras.isEmpty()) {
            // "servicio 1" becomes "servicio-1.zip" in the target folder. A failed copy is ignored
            // because the samples are optional.
            QMap<QString, QString> todas = m_sanas;
            todas.insert(QStringLiteral("servicio 1"), m_declaracion);
            todas.insert(QStringLiteral("multa"), m_multa);
            for (auto it = todas.cbegin(); it != todas.cend(); ++it)
                QFile::copy(it.value(), QDir(muestras).filePath(QString(it.key()).replace(' ', '-') + ".zip"));
        }
    }

    void goodArchivesAreCorrect() {
        // These are the same record counts the window test shows for its sound archive.
        VerificadorArchivo v = conReferencia();
        const auto d = v.verifico(m_declaracion);
        QVERIFY2(d.correcto(), qPrintable(todo(d)));
        QCOMPARE(d.tipo, VerificadorArchivo::Tipo::Declaracion);
        QVERIFY2(VerificadorArchivo::cierreTexto(d).endsWith(
                     QStringLiteral(": correcto (declaración jurada). Registros 01: 1, 02: 1, 03: 3, 04: 3, 05: 4, "
                                    "90: 5.")),
                 qPrintable(todo(d)));

        const auto m = v.verifico(m_multa);
        QVERIFY2(m.correcto(), qPrintable(todo(m)));
        QCOMPARE(m.tipo, VerificadorArchivo::Tipo::Multa);
        // A fines presentation holds exactly one type-06 record.
        QCOMPARE(m.cantidad[6], 1);
        // The payment number the form prints, check digit included.
        QCOMPARE(m.numeroPago.size(), 50);
        QVERIFY(m.numeroPago.startsWith(QStringLiteral("30712345671"
                                                       "8"
                                                       "30"
                                                       "18"
                                                       "39")));
        // Index 33 with length 16 covers characters 34 to 49, just before the last character,
        // which is the check digit.
        QVERIFY(m.numeroPago.mid(33, 16) == QStringLiteral("0001234500012345"));
    }

    // Every kind the program writes checks with no problem and no notice, by the checker and the command.
    void soundArchivesOfEveryKind() {
        // All archives, the seven from the map plus the declaration and the fine, go through one
        // checker each and then through a single command run.
        QMap<QString, QString> todas = m_sanas;
        todas.insert(QStringLiteral("servicio 1"), m_declaracion);
        todas.insert(QStringLiteral("multa"), m_multa);
        for (auto it = todas.cbegin(); it != todas.cend(); ++it) {
            VerificadorArchivo v = conReferencia();
            const auto r = v.verifico(it.value());
            // A sound archive must yield no problem and also no notice.
            QVERIFY2(r.correcto() && r.cantidadAvisos == 0, qPrintable(it.key() + ": " + todo(r)));
        }
        // One command run over every archive; exit status 0 means none of them had a problem.
        const Corrida c = cli(todas.values());
        QCOMPARE(c.estado, 0);
        // The command finds the program's codes by itself.
        QVERIFY2(!c.salida.contains(QStringLiteral("aviso")), qPrintable(c.salida));
    }

    // What the receiving side would refuse, each built from a sound archive: the declaration's identity,
    // the fines document, customers and addresses, codes, the zip container, records and counts.
    void refusedArchives_data() {
        // `lugar` and `mensaje` are matched by containment, so each row gives only a distinctive
        // part of the expected finding.
        QTest::addColumn<QString>("base");
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("lugar");
        QTest::addColumn<QString>("mensaje");
        const QString d = QStringLiteral("servicio 1");
        const QString m = QStringLiteral("multa");
        // Cases 0 and 1 differ only in whether the control document and the name carry the
        // rectification number too.
        QTest::newRow("original con rectificación, en todas partes")
            << d << 0 << "DJTOLV2.txt línea 2, registro 02, posiciones 4-5"
            << "Una declaración original lleva el número de rectificación 00 y el registro dice 01.";
        QTest::newRow("original con rectificación, solo en el 02")
            << d << 1 << "DJTOLV2.txt línea 2, registro 02, posiciones 4-5"
            << "Una declaración original lleva el número de rectificación 00";
        QTest::newRow("rectificativa 00") << d << 2 << "registro 02, posiciones 4-5"
                                          << "Una rectificativa lleva un número de rectificación de 01 a 99";
        QTest::newRow("declaración de tipo 3") << d << 3 << "registro 02, posición 3"
                                               << "no puede ser de tipo 3";
        QTest::newRow("multa de tipo 1") << m << 4 << "DJTOLV2.xml elemento DATOS 2, registro 02, posición 3"
                                         << "Una presentación de multa debe ser de tipo 3 y el registro dice 1.";
        QTest::newRow("descripción de la multa") << m << 5 << "DJTOLV2.xml"
                                                 << "DATOS-WEB/C-DESCRIP-MULTA dice \"DEFRAUDACION\"";
        QTest::newRow("vencimiento de la multa") << m << 6 << "DJTOLV2.xml"
                                                 << "DATOS-WEB/F-VENCIM no es una fecha que exista";
        QTest::newRow("carácter de control C1") << m << 7 << "DJTOLV2.xml elemento DATOS 1"
                                                << "el carácter U+0085, que no es un carácter de la página";
        QTest::newRow("carácter fuera de la página") << m << 8 << "DJTOLV2.xml elemento DATOS 1"
                                                     << "el carácter U+4E00";
        // Case 9 keeps eleven digits but changes the last digit, so only the check digit is wrong.
        QTest::newRow("CUIT con dígito errado") << d << 9 << "registro 03, posiciones 66-76"
                                               << "La clave fiscal 20123456787 no es un CUIT válido";
        QTest::newRow("03 sin identificación") << d << 10 << "registro 03"
                                               << "no identifica al cliente";
        QTest::newRow("nombre en blanco") << d << 11 << "registro 03, posiciones 3-52"
                                          << "El nombre del cliente está en blanco.";
        QTest::newRow("tipo de domicilio 3") << d << 12 << "registro 05, posición 18"
                                             << "El tipo de domicilio debe ser 1 (suministro) o 2 (facturación) y es 3.";
        QTest::newRow("suministro en telefonía móvil")
            << "servicio 6" << 13 << "registro 05, posición 18"
            << "Una declaración de telefonía móvil no lleva domicilios de suministro";
        QTest::newRow("categoría de IVA") << d << 14 << "registro 03, posiciones 77-78"
                                          << "El código 99 de categoría de IVA no figura";
        QTest::newRow("provincia") << d << 15 << "registro 05, posiciones 134-137"
                                   << "El código 99 de provincia no figura";
        QTest::newRow("período de la presentación") << d << 16 << "registro 02, posición 10"
                                                    << "El período 3 no corresponde a una presentación de tipo 1.";
        QTest::newRow("tipo de multa") << m << 17 << "registro 06, posición 3"
                                       << "El código 7 de tipo de multa no figura";
        // Cases 18 to 21 edit raw zip bytes. Repacking with zip would rebuild the structure and
        // undo them.
        QTest::newRow("copia escondida de Control.xml")
            << d << 18 << "archivo zip" << "El directorio del archivo zip ubica la entrada Control.xml en el byte";
        QTest::newRow("CRC del directorio")
            << d << 19 << "archivo zip"
            << "no dice de la entrada Control.xml lo que la entrada misma: código de control (CRC).";
        QTest::newRow("final que apunta a otro directorio") << d << 20 << "archivo zip"
                                                            << "El final del archivo zip no ubica su directorio";
        QTest::newRow("otro final en el comentario") << d << 21 << "archivo zip"
                                                     << "El comentario del archivo zip lleva partes de otro directorio";
        QTest::newRow("registro largo") << d << 22 << "DJTOLV2.txt línea 10, registro 05"
                                        << "El registro 05 tiene 251 caracteres y debe tener 250.";
        QTest::newRow("90 que cuenta de menos") << d << 23 << "registro 90, posiciones 5-11"
                                                << "El registro 90 del tipo 03 cuenta 2 registros y el archivo tiene 3.";
        QTest::newRow("clave repetida fuera de orden") << d << 24 << "registro 03"
                                                       << "está repetida";
        QTest::newRow("04 sin su 03, fuera de orden") << d << 25 << "registro 04, posiciones 3-13"
                                                      << "no tiene registro 03.";
        // Found by fuzzing: a short customer record as the last line, with no line end, was read past its end.
        QTest::newRow("03 corto al final sin fin de línea") << d << 26 << "DJTOLV2.txt línea 18, registro 03"
                                                            << "El registro 03 tiene 10 caracteres y debe tener 78.";
    }

    // Each row changes one thing in a sound archive. The other places that repeat the changed
    // value (control document, name) are adjusted too, so only the intended mismatch remains.
    void refusedArchives() {
        QFETCH(QString, base);
        QFETCH(int, caso);
        QFETCH(QString, lugar);
        QFETCH(QString, mensaje);
        // Any base other than the two named ones is looked up in the map of sound archives.
        const QString sano = base == QLatin1String("multa") ? m_multa
                             : base == QLatin1String("servicio 1") ? m_declaracion
                                                                    : m_sanas.value(base);
        QVERIFY(!sano.isEmpty());
        QTemporaryDir t;
        Partes p = desarmo(sano);
        // For the fines presentation these lines are not records. They are ignored, because
        // `multa` keeps the data from being rebuilt from them.
        QList<QByteArray> l = lineas(p.datos);
        const bool multa = base == QLatin1String("multa");
        QByteArray z = leo(sano);
        QString archivo;
        // Finds the customer record carrying `clave` anywhere in it, or -1.
        auto linea03 = [&](const QByteArray& clave) {
            for (int i = 0; i < l.size(); ++i)
                if (l[i].startsWith("03") && l[i].contains(clave)) return i;
            return -1;
        };
        // Index just past "<DATOS>" plus the type, that is, the record's first character. So +2 is
        // position 3 of the record, the one the fines rows name.
        auto datos = [&](const char* tipo) { return p.datos.indexOf(QByteArray("<DATOS>") + tipo) + 7; };
        switch (caso) {
        case 0:
            // Control and name also say rectification 01 here, so only record 02's fields disagree
            // with the original type. It then falls through to case 1's edit.
            p.control.replace("<N-RECTIF>00</N-RECTIF>", "<N-RECTIF>01</N-RECTIF>");
            p.base.replace(QStringLiteral("TIPODJ Original "), QStringLiteral("TIPODJ Original - RECT 1 "));
            [[fallthrough]];
        case 1:
            // Line index 1 is record 02. Zero-based 3 with length 2 is positions 4-5, where the
            // rectification number sits.
            l[1].replace(3, 2, "01");
            break;
        case 2:
            // Index 2 is position 3, the presentation type. The name is edited to match, so the
            // finding is about the number, not the name.
            l[1][2] = '2';
            p.base.replace(QStringLiteral("TIPODJ Original"), QStringLiteral("TIPODJ Rectificativa"));
            break;
        case 3:
            l[1][2] = '3';
            p.base.replace(QStringLiteral("TIPODJ Original"), QStringLiteral("TIPODJ Multa"));
            break;
        case 4:
            p.datos[datos("02") + 2] = '1';
            break;
        case 5:
            p.datos.replace("POR OMISION", "DEFRAUDACION");
            break;
        case 6:
            p.datos = QString::fromLatin1(p.datos)
                          .replace(QRegularExpression("<F-VENCIM>[^<]*</F-VENCIM>"), "<F-VENCIM>31/02/2025</F-VENCIM>")
                          .toLatin1();
            break;
        case 7:
            // One character at index 13 of the first DATOS element becomes a character reference.
            // The checker then meets a code point outside the page it accepts.
            p.datos.replace(datos("01") + 13, 1, "&#x85;");
            break;
        case 8:
            p.datos.replace(datos("01") + 13, 1, "&#x4E00;");
            break;
        case 9:
            // Index 65 with length 11 is positions 66-76, where that customer's CUIT sits.
            l[linea03("20123456786")].replace(65, 11, "20123456787");
            break;
        case 10:
            // Zeroes positions 54-64, so the customer keyed by 30111222 is left without the
            // identification the checker expects.
            l[linea03("30111222")].replace(53, 11, "00000000000");
            break;
        case 11:
            l[primera(l, "03")].replace(2, 50, QByteArray(50, ' '));
            break;
        case 12:
        case 13: {
            const int i = primera(l, "05");
            // Position 18 of the first address record. Case 12 writes an unknown type 3. Case 13
            // writes supply type 1 into the mobile-telephony archive, which holds billing
            // addresses only.
            l[i][17] = caso == 12 ? '3' : '1';
            break;
        }
        case 14:
            l[primera(l, "03")].replace(76, 2, "99");
            break;
        case 15:
            l[primera(l, "05")].replace(133, 4, "0099");
            break;
        case 16:
            // Index 9 is position 10 of record 02, the period. The control document and the name
            // change with it, so all three agree and only the period's fit with the presentation
            // type is wrong.
            l[1][9] = '3';
            p.control.replace("<PERIODO>2</PERIODO>", "<PERIODO>3</PERIODO>");
            p.base.replace(QStringLiteral("PERIODO 202502"), QStringLiteral("PERIODO 202503"));
            break;
        case 17:
            p.datos[datos("06") + 2] = '7';
            break;
        case 18: {
            // A second Control.xml of another period, hidden in the archive's comment, and the directory
            // pointing at it: every unzip tool would read that one.
            QByteArray otro = p.control;
            // The hidden copy differs from the real one only in its period, so a reader that
            // follows the directory sees a different declaration.
            otro.replace("<PERIODO>2</PERIODO>", "<PERIODO>3</PERIODO>");
            // The copy is stored uncompressed, so its CRC is that of the plain bytes.
            const quint32 crc = static_cast<quint32>(
                crc32(0L, reinterpret_cast<const Bytef*>(otro.constData()), static_cast<uInt>(otro.size())));
            const QByteArray nombre("Control.xml");
            // A local header per the zip format: version 20, no flags, method 0 (stored), a zero
            // time and date, then CRC, both sizes, the name length and no extra field, followed by
            // the name and the content.
            const QByteArray local = QByteArray("PK\x03\x04") + le(20, 2) + le(0, 2) + le(0, 2) + le(0, 4) + le(crc, 4) +
                                     le(static_cast<quint32>(otro.size()), 4) + le(static_cast<quint32>(otro.size()), 4) +
                                     le(static_cast<quint32>(nombre.size()), 2) + le(0, 2) + nombre + otro;
            // The end-of-central-directory record. Its 22 fixed bytes end with the comment length
            // at offset 20.
            const qsizetype fin = z.lastIndexOf("PK\x05\x06");
            const qsizetype c = centralDe(z, nombre);
            // The central record now says stored (method at +10), the new CRC (+16) and sizes
            // (+20, +24). It points (+42) to fin + 22, which is where the appended bytes start
            // when the end record is the archive's last 22 bytes.
            pongo(z, c + 10, 0, 2);
            pongo(z, c + 16, crc);
            pongo(z, c + 20, static_cast<quint32>(otro.size()));
            pongo(z, c + 24, static_cast<quint32>(otro.size()));
            pongo(z, c + 42, static_cast<quint32>(fin + 22));
            // The comment length grows to cover the appended header. The new local entry thus sits
            // inside the archive's comment.
            pongo(z, fin + 20, static_cast<quint32>(local.size()), 2);
            z += local;
            archivo = conDigesto(t.path(), p.base, z);
            break;
        }
        case 19: {
            const qsizetype c = centralDe(z, "Control.xml");
            // The central directory's CRC for Control.xml is off by one from the local header's,
            // which is left as it was.
            pongo(z, c + 16, u32(z, c + 16) + 1);
            archivo = conDigesto(t.path(), p.base, z);
            break;
        }
        case 20: {
            const qsizetype fin = z.lastIndexOf("PK\x05\x06");
            // The central directory offset at +16 moves back 46 bytes, one central record's fixed
            // size, so the end points at bytes that are not the directory's start.
            pongo(z, fin + 16, u32(z, fin + 16) - 46);
            archivo = conDigesto(t.path(), p.base, z);
            break;
        }
        case 21: {
            const qsizetype fin = z.lastIndexOf("PK\x05\x06");
            // A copy of the real end record goes into the comment. A reader that scans for the
            // last end signature then finds this copy.
            const QByteArray otroFin = z.mid(fin, 22);
            pongo(z, fin + 20, 22, 2);
            z += otroFin;
            archivo = conDigesto(t.path(), p.base, z);
            break;
        }
        case 22:
            l[9] += ' ';
            break;
        case 23:
            // The count occupies positions 5-11, after "9003", and here it claims 2 of the 3
            // customer records.
            l[primera(l, "9003")] = "90030000002";
            break;
        case 24: {
            const int i = primera(l, "03");
            // The duplicate lands after the third customer, not next to the original, so the
            // repeat is found without the two copies being adjacent. The count is raised to 4 so
            // it stays consistent.
            l.insert(i + 3, l[i]);
            l[primera(l, "9003")] = "90030000004";
            break;
        }
        case 26:
            // A ten-character customer record as the last line. The chop below removes its CR LF,
            // so the data ends inside the record.
            l.append("0330712345");
            break;
        case 25: {
            // The customers written last to first, and the one of the first consumption left out.
            const int i = primera(l, "03");
            std::reverse(l.begin() + i, l.begin() + i + 3);
            // The consuming customer's key is positions 3-13 of the first 04. It is matched
            // against position 66-76, or against positions 54-64 when position 65 holds '0'.
            const QByteArray clave = l[primera(l, "04")].mid(2, 11);
            for (int k = i; k < i + 3; ++k)
                if (l[k].mid(65, 11) == clave || (l[k].at(64) == '0' && l[k].mid(53, 11) == clave)) {
                    // Only one record is removed, so the count drops from 3 to 2 and still
                    // matches.
                    l.removeAt(k);
                    break;
                }
            l[primera(l, "9003")] = "90030000002";
            break;
        }
        }
        // Only the text declaration's lines are rejoined; the fines edits were made on the XML
        // bytes directly.
        if (!multa) p.datos = junto(l);
        if (caso == 26) p.datos.chop(2);
        // Cases that built their own archive from raw bytes skip repacking, because zip would
        // rewrite the edited structure.
        if (archivo.isEmpty())
            archivo = armo(t.path(), p, multa ? QStringLiteral("DJTOLV2.xml") : QStringLiteral("DJTOLV2.txt"));
        QVERIFY(!archivo.isEmpty());

        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        // `legible` must hold: the damage is reported as findings, not as a file that could not be
        // read.
        QVERIFY(r.legible);
        const QString texto = todo(r);
        QVERIFY2(!r.correcto(), qPrintable(texto));
        bool visto = false;
        for (const Hallazgo& h : r.hallazgos)
            visto = visto || (VerificadorArchivo::lineaTexto(r.archivo, h).contains(lugar) && h.mensaje.contains(mensaje));
        QVERIFY2(visto, qPrintable(texto));
        // The command must refuse the archive too, with exit status 1.
        QCOMPARE(cli({archivo}).estado, 1);
    }

    // What other systems write and the receiving side takes: a notice at most, never a problem.
    void acceptedArchives_data() {
        // Each row names a text that must appear in some notice. The archive must still be
        // correct.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("en el orden en que se cargaron") << 0 << "no vienen en el orden de la clave";
        QTest::newRow("sin firmante") << 1 << "Falta el registro 01 del firmante: ";
        QTest::newRow("texto UTF-8 leído como Windows-1252") << 2 << "parece escrito en UTF-8";
        QTest::newRow("sin la base de referencia") << 3 << "No se verificaron los códigos";
    }

    // Each case leaves the archive acceptable, so the checker must report it correct with at least
    // one notice.
    void acceptedArchives() {
        QFETCH(int, caso);
        QFETCH(QString, aviso);
        QTemporaryDir t;
        Partes p = desarmo(m_declaracion);
        QList<QByteArray> l = lineas(p.datos);
        switch (caso) {
        case 0:
            // Each type's block is reversed on its own, so the record types stay grouped and in
            // order and only the key order inside each block changes.
            for (const char* tipo : {"03", "04", "05"}) {
                const int i = primera(l, tipo);
                int n = i;
                while (n < l.size() && l[n].startsWith(tipo))
                    ++n;
                std::reverse(l.begin() + i, l.begin() + n);
            }
            break;
        case 1:
            l.removeAt(primera(l, "01"));
            // The count record for type 01 is set to zero, so it agrees with the missing signer.
            l[primera(l, "9001")] = "90010000000";
            break;
        case 2:
            // "MUÑOZ" in UTF-8 is six bytes: M, U, C3, 91, O, Z. Overwriting positions 3-8 keeps
            // the record's length.
            l[primera(l, "03")].replace(2, 6, "MU\xC3\x91OZ");
            break;
        }
        p.datos = junto(l);
        // Case 3 checks the sound archive unchanged; only the checker lacks its reference
        // database.
        const QString archivo = caso == 3 ? m_declaracion : armo(t.path(), p, QStringLiteral("DJTOLV2.txt"));
        VerificadorArchivo v = caso == 3 ? VerificadorArchivo() : conReferencia();
        const auto r = v.verifico(archivo);
        const QString texto = todo(r);
        QVERIFY2(r.correcto(), qPrintable(texto));
        QVERIFY2(r.cantidadAvisos >= 1, qPrintable(texto));
        bool visto = false;
        for (const Hallazgo& h : r.avisos)
            visto = visto || (h.aviso && h.mensaje.contains(aviso));
        QVERIFY2(visto, qPrintable(texto));
        QVERIFY2(VerificadorArchivo::cierreTexto(r).contains(QStringLiteral("correcto")), qPrintable(texto));
        // The command finds the codes by itself, so the no-reference case is not run through it.
        if (caso == 3) return;

        const Corrida c = cli({archivo});
        QCOMPARE(c.estado, 0);
        QVERIFY2(c.salida.contains(QStringLiteral(": aviso: ")), qPrintable(c.salida));
        // Marked as a notice in the other forms too.
        const Corrida csv = cli({archivo, "--formato", "csv"});
        QCOMPARE(csv.estado, 0);
        QVERIFY2(csv.salida.contains(QStringLiteral(";aviso\r\n")), qPrintable(csv.salida));
        const Corrida json = cli({archivo, "--formato", "json"});
        // The JSON output is an array with one object per archive; the first finding here must be
        // of class "aviso".
        const QJsonObject o = QJsonDocument::fromJson(json.bytes).array().at(0).toObject();
        QCOMPARE(o.value("correcto").toBool(), true);
        QCOMPARE(o.value("problemas").toInt(), 0);
        QVERIFY(o.value("avisos").toInt() >= 1);
        QCOMPARE(o.value("hallazgos").toArray().at(0).toObject().value("clase").toString(), QStringLiteral("aviso"));
    }

    // Archives damaged one way each, rebuilt and renamed with their right digest: each gives its problem.
    void damagedArchives_data() {
        // Case numbers are not in row order: 17 comes before 16. Each row is matched on the same
        // case number in the switch.
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("lugar");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("digesto") << 0 << "nombre del archivo"
                                 << "El digesto del nombre";
        QTest::newRow("entrada de más") << 1 << "archivo zip"
                                        << "entrada que no corresponde: otro.txt";
        QTest::newRow("falta Control.xml") << 2 << "archivo zip"
                                           << "Falta la entrada Control.xml.";
        QTest::newRow("letra en un número") << 3 << "DJTOLV2.txt línea 6, registro 04, posiciones 20-31"
                                            << "El campo numérico Djs_Monto tiene caracteres que no son dígitos";
        QTest::newRow("registro corto") << 4 << "DJTOLV2.txt línea 10, registro 05"
                                        << "El registro 05 tiene 249 caracteres y debe tener 250.";
        QTest::newRow("04 sin su 03") << 5 << "registro 04, posiciones 3-13"
                                      << "no tiene registro 03.";
        QTest::newRow("cuenta de 90") << 6 << "registro 90, posiciones 5-11"
                                      << "El registro 90 del tipo 05 cuenta 4 registros y el archivo tiene 3.";
        QTest::newRow("control roto") << 7 << "Control.xml"
                                      << "no es un documento XML bien formado";
        QTest::newRow("control en UTF-8") << 8 << "Control.xml"
                                          << "no declara la codificación ISO-8859-1";
        QTest::newRow("nombre de otro formato") << 9 << "nombre del archivo"
                                                << "El nombre no sigue el formato";
        QTest::newRow("no es zip") << 10 << "archivo zip"
                                   << "No es un archivo zip.";
        QTest::newRow("solo LF") << 11 << "DJTOLV2.txt línea 2"
                                 << "no termina con CR LF";
        QTest::newRow("minúsculas") << 12 << "registro 03, posiciones 3-52"
                                    << "tiene minúsculas";
        QTest::newRow("tamaño en el control") << 13 << "Control.xml"
                                              << "TAMANIO dice";
        QTest::newRow("clave repetida") << 14 << "registro 03"
                                        << "está repetida";
        QTest::newRow("tipos fuera de orden") << 15 << "registro 03"
                                              << "fuera de orden";
        QTest::newRow("sin fin de línea") << 17 << "DJTOLV2.txt línea 1"
                                          << "Una línea de 3145728 caracteres: ningún registro es tan largo";
        QTest::newRow("periodo del nombre") << 16 << "nombre del archivo"
                                            << "Período: el nombre dice \"03\"";
    }

    // Most cases edit one record and are packed by armo, which keeps TAMANIO in step with the new
    // size. Cases 0, 9 and 10 instead copy or write a file directly.
    void damagedArchives() {
        QFETCH(int, caso);
        QFETCH(QString, lugar);
        QFETCH(QString, mensaje);
        QTemporaryDir t;
        Partes p = desarmo(m_declaracion);
        QList<QByteArray> l = lineas(p.datos);
        // 17 lines: the record counts 1, 1, 3, 3, 4 and 5 reported for this declaration.
        QCOMPARE(l.size(), 17);
        const QString txt = QStringLiteral("DJTOLV2.txt");
        QString archivo;
        switch (caso) {
        case 0:
            // The first four uppercase hex digits after '_' become 0000, so the name no longer
            // carries the archive's digest.
            archivo =
                t.filePath(QFileInfo(m_declaracion).fileName().replace(QRegularExpression("_[0-9A-F]{4}"), "_0000"));
            QVERIFY(QFile::copy(m_declaracion, archivo));
            break;
        case 1:
            archivo = armo(t.path(), p, txt, {"Control.xml", "DJTOLV2.zip"}, QStringLiteral("otro.txt"));
            break;
        case 2:
            archivo = armo(t.path(), p, txt, {"DJTOLV2.zip"});
            break;
        case 3: {
            const int i = primera(l, "04");
            QCOMPARE(i, 5);
            l[i][24] = 'A';
            break;
        }
        case 4:
            l[9].chop(1);
            break;
        case 5: {
            // The customer's 03 goes, and its count with it: only the missing customer is wrong.
            const QByteArray clave = l[primera(l, "04")].mid(2, 11);
            // `i--` steps back after each removal so the record that moved into index i is not
            // skipped.
            for (int i = 0; i < l.size(); ++i)
                if (l[i].startsWith("03") &&
                    (l[i].mid(65, 11) == clave || (l[i].at(64) == '0' && l[i].mid(53, 11) == clave)))
                    l.removeAt(i--);
            l[primera(l, "9003")] = "90030000002";
            break;
        }
        case 6:
            // One address record is removed but its count of 4 is left as it was.
            l.removeAt(primera(l, "05"));
            break;
        case 7:
            // Cutting the last 20 bytes leaves the control document's closing tags unfinished.
            p.control.chop(20);
            break;
        case 8:
            p.control.replace("iso-8859-1", "UTF-8");
            break;
        case 9:
            archivo = t.filePath(QStringLiteral("declaracion.zip"));
            QVERIFY(QFile::copy(m_declaracion, archivo));
            break;
        case 10:
            archivo = t.filePath(QFileInfo(m_declaracion).fileName());
            QVERIFY(escribo(archivo, "CUIT;NOMBRE\r\n"));
            break;
        case 11:
            p.datos = junto(l);
            p.datos.replace(p.datos.indexOf("\r\n03"), 1, "");
            break;
        case 12:
            l[primera(l, "03")][4] = 'x';
            break;
        case 13:
            // A "1" is prefixed to the size, and armo is told below not to rewrite it.
            p.control.replace("<TAMANIO>", "<TAMANIO>1");
            break;
        case 14: {
            const int i = primera(l, "03");
            // The copy sits right after the original and the count goes to 4, so only the repeat
            // is wrong.
            l.insert(i + 1, l[i]);
            l[primera(l, "9003")] = "90030000004";
            break;
        }
        case 15: {
            const int i = primera(l, "03");
            // QList::move puts the first customer at the index the first 04 had, so that customer
            // now follows a consumption.
            l.move(i, primera(l, "04"));
            break;
        }
        case 17:
            // 3 << 20 is 3145728 bytes with no line end at all, matching the size in the expected
            // message.
            p.datos = QByteArray(3 << 20, '0');
            break;
        case 16:
            // Only the name's period changes; the control document and the records still say 02.
            p.base.replace(QStringLiteral("PERIODO 202502"), QStringLiteral("PERIODO 202503"));
            break;
        }
        // The cases that edited `l` rebuild the data from it. The others keep the original bytes
        // or their own change to `p`.
        if (QList<int>{3, 4, 5, 6, 12, 14, 15}.contains(caso)) p.datos = junto(l);
        // Case 13 turns off the TAMANIO rewrite, which would otherwise erase its damage.
        if (archivo.isEmpty()) archivo = armo(t.path(), p, txt, {"Control.xml", "DJTOLV2.zip"}, {}, caso != 13);
        QVERIFY(!archivo.isEmpty());

        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        QVERIFY(r.legible);
        QVERIFY(!r.correcto());
        const QString texto = todo(r);
        bool visto = false;
        for (const Hallazgo& h : r.hallazgos) {
            const QString linea = VerificadorArchivo::lineaTexto(r.archivo, h);
            if (linea.contains(lugar) && linea.contains(mensaje)) visto = true;
        }
        QVERIFY2(visto, qPrintable(texto));
        // One damage, one problem (a missing customer also tells of its addresses, a short record of nothing
        // else).
        if (!QList<int>{5, 9, 10, 15, 17}.contains(caso)) QVERIFY2(r.problemas == 1, qPrintable(texto));

        // Exit status 1 means the command found problems.
        QCOMPARE(cli({archivo}).estado, 1);
    }

    // Archives packed by other tools read alike: the inner archive compressed inside the outer one, sizes
    // and CRC after the data, Zip64 fields.
    void otherPackings() {
        QTemporaryDir t;
        // The Info-ZIP options: -n with a suffix no entry has makes zip compress everything,
        // including the inner .zip it would otherwise store. -fd writes sizes and CRC in data
        // descriptors after the data. -fz forces Zip64 fields.
        const QString archivo = armo(t.path(), desarmo(m_declaracion), QStringLiteral("DJTOLV2.txt"),
                                     {"Control.xml", "DJTOLV2.zip"}, {}, true, {"-n", ".ninguno", "-fd", "-fz"});
        QVERIFY(!archivo.isEmpty());
        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        QVERIFY2(r.correcto(), qPrintable(todo(r)));
        // Reading through these packings still yields all four address records.
        QCOMPARE(r.cantidad[5], 4);

        // The same archive cut short: a problem, not a crash or a file that cannot be read.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // Halving the file cuts it through the middle, so entries and the central directory can no
        // longer be found whole.
        QVERIFY(f.resize(f.size() / 2));
        f.close();
        const auto corto = v.verifico(archivo);
        // A truncated archive must stay `legible` and be reported as cut short.
        QVERIFY(corto.legible);
        QVERIFY2(todo(corto).contains(QStringLiteral("cortado")), qPrintable(todo(corto)));
    }

    // A fines presentation whose fine record lost its amount digit and whose 90 miscounts.
    void damagedFinesPresentation() {
        QTemporaryDir t;
        Partes p = desarmo(m_multa);
        QVERIFY(p.datos.contains("<DATOS>06"));
        // The count record now names type 07, so type 06 has no count and 07 is a type that is not
        // counted.
        p.datos.replace("<DATOS>9006", "<DATOS>9007");
        // +7 skips "<DATOS>", so `i` is the record's first character and i + 2 is position 3.
        const int i = p.datos.indexOf("<DATOS>06") + 7;
        p.datos[i + 2] = 'X'; // the fine type
        const QString archivo = armo(t.path(), p, QStringLiteral("DJTOLV2.xml"));
        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        const QString texto = todo(r);
        QVERIFY2(texto.contains(QStringLiteral("DJTOLV2.xml elemento DATOS 3, registro 06, posición 3: El campo "
                                               "numérico Tipo de multa")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Registro 90 de un tipo que no se cuenta: 07")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Falta el registro 90 del tipo 06.")), qPrintable(texto));
        // armo updated TAMANIO to the edited size, so the size must not be among the findings.
        QVERIFY2(texto.contains(QStringLiteral("TAMANIO")) == false, qPrintable(texto));
    }

    // The batch command: exit statuses, several archives, the CSV and JSON forms.
    void batchCommand() {
        // Two sound archives give exit status 0 and exactly two lines, one verdict each.
        Corrida c = cli({m_declaracion, m_multa});
        QCOMPARE(c.estado, 0);
        QCOMPARE(c.salida.count('\n'), 2);
        QVERIFY(c.salida.contains(QStringLiteral("correcto (presentación de multa)")));

        QTemporaryDir t;
        const QString roto = t.filePath(QStringLiteral("roto.zip"));
        QVERIFY(escribo(roto, "no soy un zip"));
        c = cli({m_declaracion, roto});
        QCOMPARE(c.estado, 1);
        QVERIFY(c.salida.contains(QStringLiteral("roto.zip: archivo zip: No es un archivo zip.")));
        // The broken file gets two problems: its name does not follow either format and its
        // content is not a zip archive.
        QVERIFY(c.salida.contains(QStringLiteral("roto.zip: 2 problemas.")));

        // Exit status 2 is for a run that cannot proceed: a missing file, an unknown format or no
        // archives at all.
        QCOMPARE(cli({m_declaracion, t.filePath(QStringLiteral("no-existe.zip"))}).estado, 2);
        QCOMPARE(cli({m_declaracion, "--formato", "xml"}).estado, 2);
        QCOMPARE(cli({}).estado, 2);

        c = cli({roto, "--formato", "csv"});
        QCOMPARE(c.estado, 1);
        // The CSV output starts with the UTF-8 byte-order mark, then its header, with CR LF line
        // ends.
        QVERIFY(c.bytes.startsWith("\xEF\xBB\xBF"
                                   "archivo;lugar;linea;registro;posiciones;mensaje;clase\r\n"));
        // Columns the finding lacks (line, record, positions) are left empty between the
        // separators.
        QVERIFY(c.salida.contains(roto + QStringLiteral(";archivo zip;;;;No es un archivo zip.;problema\r\n")));

        // "--formato=json" is accepted as well as the two-argument form.
        c = cli({m_declaracion, roto, "--formato=json"});
        QCOMPARE(c.estado, 1);
        const QJsonArray a = QJsonDocument::fromJson(c.salida.toUtf8()).array();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).toObject().value("correcto").toBool(), true);
        QCOMPARE(a.at(0).toObject().value("registros").toObject().value("05").toInt(), 4);
        // The first finding for the broken file is the name-format problem, which comes before the
        // zip problem.
        QCOMPARE(a.at(1).toObject().value("hallazgos").toArray().at(0).toObject().value("mensaje").toString(),
                 QStringLiteral("El nombre no sigue el formato de una declaración jurada (\"CUIT … - PERIODO … - "
                                "SERVICIO … - PRESENTACION … - TIPODJ … _DIGESTO.zip\") ni el de una presentación de "
                                "multa (\"… -MULTA n (PRES PAGO)_DIGESTO.zip\")."));
    }

    // The checker stops when asked, and says so.
    void cancelling() {
        // The callback says "stop" from its first call, so the check ends before any finding.
        VerificadorArchivo v = conReferencia();
        v.cancelar = [] { return true; };
        const auto r = v.verifico(m_declaracion);
        QVERIFY(r.cancelado);
        // A cancelled check is never reported correct, even with no problem found.
        QVERIFY(!r.correcto());
        QVERIFY(VerificadorArchivo::cierreTexto(r).endsWith(QStringLiteral("verificación cancelada.")));
    }
};

// QTEST_GUILESS_MAIN: these checks need no widgets, unlike the window test, which needs a full
// application.
QTEST_GUILESS_MAIN(TestVerificador)
#include "tst_verificador.moc"

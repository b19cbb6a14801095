#include "generation/Empaquetado.h"

#include "data/ExecCmdNoFocus.h"
#include "data/MessageService.h"
#include "data/Settings.h"
#include "data/Yield.h"
#include "generation/GeneradorXML.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace Empaquetado {

namespace {
const QString kZipInterior = QStringLiteral("DJTOLV2.zip");
const QString kZipExterior = QStringLiteral("DJTOLV.zip");

QString mensajeZip(const QString& programa, const CmdResult& r) {
    QString error;
    if (!r.started)
        error = QStringLiteral("No se pudo ejecutar el programa de compresión \"%1\". Verifique que esté instalado "
                               "o indique su ubicación en la configuración \"zip\".")
                    .arg(programa);
    else if (r.crashed)
        error = QStringLiteral("El programa de compresión \"%1\" terminó de forma anormal.").arg(programa);
    else
        error = QStringLiteral("El programa de compresión \"%1\" terminó con error (código %2).")
                    .arg(programa)
                    .arg(r.exitCode);
    const QString detalle = r.errorOutput.trimmed();
    if (r.started && !detalle.isEmpty()) error += QLatin1Char('\n') + detalle;
    return error;
}

bool corroZip(const QString& trabajo, const QStringList& argumentos, QString& error) {
    const QString programa = programaZip();
    // zip writes its errors ("No space left on device") to its normal output.
    const CmdResult r = ExecCmdNoFocus(programa, argumentos, trabajo, true);
    if (r.ok()) return true;
    error = mensajeZip(programa, r);
    return false;
}
} // namespace

QString programaZip() {
    const QString z = Settings::value(QStringLiteral("zip")).trimmed();
    return z.isEmpty() ? QStringLiteral("zip") : z;
}

QStringList archivosAnteriores(const QString& ruta, const QString& nombreSalida) {
    QStringList out;
    // Compared by hand rather than by a wildcard: the output name may hold wildcard characters.
    const QStringList archivos = QDir(ruta).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& a : archivos)
        if (a.startsWith(nombreSalida) && a.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive)) out.append(a);
    return out;
}

QString preguntaSobreescribir() {
    return QStringLiteral("Ya se generó un archivo de salida para esta DDJJ.") + QLatin1Char('\n') +
           QStringLiteral("¿Desea sobreescribirlo?");
}

bool compactoArchivo(const QString& trabajo, const QString& nomArch, const QString& aControl, QString& archzip,
                     QString& error, bool interiorHecho) {
    const QDir t(trabajo);
    archzip.clear();
    QFile::remove(t.filePath(kZipExterior));
    // -j: entries without folder names.
    if (!interiorHecho) {
        QFile::remove(t.filePath(kZipInterior));
        if (!corroZip(trabajo,
                      {QStringLiteral("-j"), QStringLiteral("-q"), t.filePath(kZipInterior), t.filePath(nomArch)},
                      error))
            return false;
    }
    // zip leaves out a file that is not there without a word: an empty inner archive stops here.
    if (QFileInfo(t.filePath(kZipInterior)).size() <= 0) {
        error = QStringLiteral("El programa de compresión \"%1\" no generó el archivo de salida.").arg(programaZip());
        return false;
    }
    if (!corroZip(trabajo,
                  {QStringLiteral("-j"), QStringLiteral("-q"), t.filePath(kZipExterior), t.filePath(aControl),
                   t.filePath(kZipInterior)},
                  error))
        return false;
    if (!QFileInfo(t.filePath(kZipExterior)).isFile()) {
        error = QStringLiteral("El programa de compresión \"%1\" no generó el archivo de salida.").arg(programaZip());
        return false;
    }
    archzip = t.filePath(kZipExterior);
    return true;
}

namespace {
// Flushes a file (or, with O_DIRECTORY, a folder's entries) to the disk.
bool grabo(const QString& ruta, int flags = O_RDONLY) {
    const int fd = ::open(QFile::encodeName(ruta).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool mismoSistemaDeArchivos(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev;
}

// The MD5 of `origen`'s bytes, read in large blocks while the screen keeps repainting; when `destino` is
// given, the bytes are copied there on the way. Empty, with the reason in `error`, on failure.
QString digestoCopiando(const QString& origen, const QString& destino, QString& error) {
    QFile in(origen);
    QFile out(destino);
    const QString carpeta = QDir::toNativeSeparators(QFileInfo(destino).absolutePath());
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("No se pudo leer el archivo generado ") + origen;
        return QString();
    }
    if (!destino.isEmpty() && !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        error = QStringLiteral("No se pudo copiar el archivo generado a la carpeta ") + carpeta + QStringLiteral(": ") +
                out.errorString();
        return QString();
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    QByteArray bloque(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(bloque.data(), bloque.size());
        // A short write (the disk filling up) is followed by one that fails and says why.
        auto copio = [&] {
            for (qint64 hecho = 0; hecho < n;) {
                const qint64 w = out.write(bloque.constData() + hecho, n - hecho);
                if (w <= 0) return false;
                hecho += w;
            }
            return true;
        };
        const bool falla = n < 0 || (n > 0 && !destino.isEmpty() && !copio());
        if (falla || (n == 0 && !destino.isEmpty() && !out.flush())) {
            error = n < 0 ? QStringLiteral("No se pudo leer el archivo generado ") + origen + QStringLiteral(": ") +
                                in.errorString()
                          : QStringLiteral("No se pudo copiar el archivo generado a la carpeta ") + carpeta +
                                QStringLiteral(": ") + out.errorString();
            if (!destino.isEmpty()) {
                out.close();
                QFile::remove(destino);
            }
            return QString();
        }
        if (n == 0) break;
        hash.addData(QByteArrayView(bloque.constData(), n));
        Yield::cedoControl();
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}
} // namespace

QString nombreTemporal(const QString& nombreSalida) {
    return nombreSalida + QStringLiteral("_COPIANDO.zip");
}

QString entregoArchivo(const QString& archzip, const QString& ruta, const QString& nombreSalida, const QString& base,
                       QString& error, bool& yaExiste, bool copiar,
                       const std::function<bool(const QString& copia, QString& error)>& antesDeNombrar) {
    yaExiste = false;
    const QDir dir(ruta);
    auto destinoDe = [&](const QString& digesto) {
        return dir.filePath(base + QLatin1Char('_') + digesto + QStringLiteral(".zip"));
    };
    if (!copiar && mismoSistemaDeArchivos(QFileInfo(archzip).absolutePath(), ruta)) {
        // One read for the name, then a rename: the archive appears whole or not at all.
        const QString digesto = digestoCopiando(archzip, QString(), error);
        if (digesto.isEmpty()) return QString();
        const QString destino = destinoDe(digesto);
        // The archive's bytes reach the disk before its final name does: after a power cut the name never
        // shows a short archive of a declaration already marked as generated.
        if (!grabo(archzip)) {
            error = QStringLiteral("No se pudo grabar el archivo generado ") + archzip + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
        if (antesDeNombrar && !antesDeNombrar(QString(), error)) return QString();
        if (QFileInfo::exists(destino)) {
            yaExiste = true;
            return QString();
        }
        if (::rename(QFile::encodeName(archzip).constData(), QFile::encodeName(destino).constData()) == 0) {
            grabo(ruta, O_RDONLY | O_DIRECTORY);
            return destino;
        }
        if (errno != EXDEV) {
            error = QStringLiteral("No se pudo mover el archivo generado a ") + destino + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno));
            return QString();
        }
    }
    // Another file system: a copy under a name the search for earlier archives finds, so a copy cut short
    // is replaced by the next generation; the digest is taken on the way, then the name is set.
    const QString temporal = dir.filePath(nombreTemporal(nombreSalida));
    QFile::remove(temporal);
    const QString digesto = digestoCopiando(archzip, temporal, error);
    if (digesto.isEmpty()) return QString();
    const QString destino = destinoDe(digesto);
    if (!grabo(temporal)) {
        error = QStringLiteral("No se pudo grabar el archivo generado en la carpeta ") +
                QDir::toNativeSeparators(ruta) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporal);
        return QString();
    }
    if (antesDeNombrar && !antesDeNombrar(temporal, error)) {
        QFile::remove(temporal);
        return QString();
    }
    if (QFileInfo::exists(destino)) {
        QFile::remove(temporal);
        yaExiste = true;
        return QString();
    }
    if (::rename(QFile::encodeName(temporal).constData(), QFile::encodeName(destino).constData()) != 0) {
        error = QStringLiteral("No se pudo renombrar el archivo generado como ") + destino + QStringLiteral(": ") +
                QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporal);
        return QString();
    }
    grabo(ruta, O_RDONLY | O_DIRECTORY);
    return destino;
}

ZipEnCurso::~ZipEnCurso() {
    aborto();
}

bool ZipEnCurso::inicio(const QString& trabajo, const QString& nomArch) {
    // A reader that goes away must give a write error, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
    m_tuberia = QDir(trabajo).filePath(nomArch);
    QFile::remove(m_tuberia);
    if (::mkfifo(QFile::encodeName(m_tuberia).constData(), 0600) != 0) {
        m_tuberia.clear();
        return false;
    }
    m_programa = programaZip();
    m_proceso.setProgram(m_programa);
    // -FI: read the named pipe; the entry is stored under its own name, like a file.
    m_proceso.setArguments({QStringLiteral("-j"), QStringLiteral("-q"), QStringLiteral("-FI"),
                            QDir(trabajo).filePath(kZipInterior), m_tuberia});
    m_proceso.setWorkingDirectory(trabajo);
    m_proceso.setStandardInputFile(QProcess::nullDevice());
    // zip writes its errors to its normal output; with -q that is all it writes.
    m_proceso.setProcessChannelMode(QProcess::MergedChannels);
    QFile::remove(QDir(trabajo).filePath(kZipInterior));
    m_proceso.start();
    if (!m_proceso.waitForStarted(10000)) {
        aborto();
        return false;
    }
    // The pipe opens for writing once the archiver opens it for reading; one that ends first never will.
    QElapsedTimer espera;
    espera.start();
    const QByteArray ruta = QFile::encodeName(m_tuberia);
    for (;;) {
        m_fd = ::open(ruta.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) break;
        if ((errno != ENXIO && errno != EINTR) || m_proceso.waitForFinished(5) || espera.elapsed() > 10000) {
            aborto();
            return false;
        }
        Yield::cedoControl();
    }
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    // A larger pipe lets the records run ahead of the compression a little.
    ::fcntl(m_fd, F_SETPIPE_SZ, 1 << 20);
    return true;
}

bool ZipEnCurso::escribo(const char* datos, qint64 largo) {
    while (largo > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, datos, static_cast<size_t>(largo));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        datos += n;
        largo -= n;
    }
    return m_fd >= 0;
}

bool ZipEnCurso::termino(QString& error) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    const CmdResult r = ExecCmdWaitFor(m_proceso);
    QFile::remove(m_tuberia);
    m_tuberia.clear();
    if (r.ok()) return true;
    error = mensajeZip(m_programa, r);
    return false;
}

void ZipEnCurso::aborto() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (m_proceso.state() != QProcess::NotRunning) {
        m_proceso.kill();
        m_proceso.waitForFinished(10000);
    }
    if (!m_tuberia.isEmpty()) QFile::remove(m_tuberia);
    m_tuberia.clear();
}

QString armoSalida(const Pedido& p) {
    const QDir trabajo(p.trabajo);
    const qint64 tamanio = p.tamanio >= 0 ? p.tamanio : QFileInfo(trabajo.filePath(p.nomArch)).size();

    QString error;
    const QString control = QStringLiteral("Control.xml");
    if (!GeneradorXML::guardoDocumento(p.control(tamanio), trabajo.filePath(control), &error)) {
        msg().ShowError(QStringLiteral("No se pudo grabar el documento de control: ") + error);
        return QString();
    }
    QString archzip;
    if (!compactoArchivo(p.trabajo, p.nomArch, control, archzip, error, p.interiorHecho)) {
        msg().ShowError(error + QLatin1Char('\n') +
                        QStringLiteral("No se generó el archivo de la Declaración Jurada."));
        return QString();
    }

    // base: the data file's descriptive name up to its first ".".
    const QString nombreDatos = p.nombreSalida + p.extension;
    const QString base = nombreDatos.left(nombreDatos.indexOf(QLatin1Char('.')));
    const QDir ruta(p.ruta);
    // Earlier archives go only once the new one is whole in the destination's file system: a failed packing
    // or copy keeps them.
    auto borroAnteriores = [&](const QString& copia, QString& motivo) {
        if (!p.sobreescribir) return true;
        for (const QString& viejo : archivosAnteriores(p.ruta, p.nombreSalida)) {
            if (ruta.filePath(viejo) == copia) continue;
            if (!QFile::remove(ruta.filePath(viejo))) {
                motivo = QStringLiteral("No se pudo eliminar el archivo anterior ") + ruta.filePath(viejo);
                return false;
            }
        }
        return true;
    };
    bool yaExiste = false;
    const QString destino =
        entregoArchivo(archzip, p.ruta, p.nombreSalida, base, error, yaExiste, false, borroAnteriores);
    if (yaExiste) {
        msg().ShowPlain(QStringLiteral("Ya existe un archivo del contribuyente generado hoy en está carpeta."));
        return QString();
    }
    if (destino.isEmpty()) {
        msg().ShowError(error);
        return QString();
    }
    if (p.alTerminar) p.alTerminar();
    Settings::remember(kUltimaCarpeta, p.ruta);
    msg().ShowFileDone(QStringLiteral("La Declaración Jurada ha sido generada con éxito."), destino);
    return destino;
}

} // namespace Empaquetado

#include "startup/Compactacion.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Yield.h"
#include "data/general.h"
#include "startup/Arranque.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Compactacion {

namespace {

// A private connection used only while compacting or checking one file.
class ConexionTemporal {
public:
    ConexionTemporal(const QString& path, bool readOnly)
        : m_name(QStringLiteral("compactacion-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        DbSession::preparoMotor();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=0;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        m_open = db.open();
        if (!m_open) m_error = db.lastError().text();
    }
    ~ConexionTemporal() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    // Runs one statement; false with the engine's text in `error` when it fails.
    bool exec(const QString& sql, const QVariantList& params, QStringList* rows = nullptr) {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        bool ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i)
            q.bindValue(i, params.at(i));
        ok = ok && q.exec();
        if (!ok) {
            m_error = q.lastError().text();
            return false;
        }
        while (rows && q.next())
            rows->append(q.value(0).toString());
        return true;
    }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

bool syncFile(const QByteArray& path, int flags) {
    const int fd = ::open(path.constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString sistemaError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

bool compactoArchivo(const QString& archivo, const QString& copia, QString* error) {
    const QByteArray fuente = QFile::encodeName(archivo);
    const QByteArray destino = QFile::encodeName(copia);
    bool copiaCreada = false;
    auto fail = [&](const QString& why) {
        if (copiaCreada) ::unlink(destino.constData());
        if (error) *error = why;
        return false;
    };

    struct stat st {};
    if (::stat(fuente.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return fail(QStringLiteral("No se encuentra el archivo '%1'.").arg(archivo));
    const mode_t permisos = st.st_mode & 07777;

    // A work copy left behind by an earlier failed run is replaced; anything else in its place stops us.
    struct stat resto {};
    if (::lstat(destino.constData(), &resto) == 0) {
        if (S_ISDIR(resto.st_mode) || ::unlink(destino.constData()) != 0)
            return fail(QStringLiteral("No se puede reemplazar la copia de trabajo '%1'.").arg(copia));
    }

    // The copy starts empty with the permissions of the file, so the data is never readable by others,
    // not even for a moment; the engine accepts an empty file as the target.
    const int fd = ::open(destino.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permisos);
    if (fd < 0) return fail(QStringLiteral("No se puede crear '%1': %2").arg(copia, sistemaError()));
    copiaCreada = true;
    const bool modoOk = ::fchmod(fd, permisos) == 0;
    ::close(fd);
    if (!modoOk) return fail(QStringLiteral("No se pueden fijar los permisos de '%1'.").arg(copia));

    {
        ConexionTemporal db(archivo, true);
        if (!db.isOpen()) return fail(db.error());
        if (!db.exec(QStringLiteral("VACUUM INTO ?"), {copia})) return fail(db.error());
    }
    {
        ConexionTemporal db(copia, true);
        QStringList rows;
        if (!db.isOpen()) return fail(db.error());
        if (!db.exec(QStringLiteral("PRAGMA integrity_check"), {}, &rows)) return fail(db.error());
        if (rows != QStringList{QStringLiteral("ok")})
            return fail(QStringLiteral("La copia compactada está dañada: ") + rows.join(QLatin1Char(' ')));
    }
    // The engine does not flush the copy; it must be on disk before it takes the file's place.
    if (!syncFile(destino, O_RDONLY)) return fail(QStringLiteral("No se puede grabar '%1'.").arg(copia));
    if (std::rename(destino.constData(), fuente.constData()) != 0)
        return fail(QStringLiteral("No se puede reemplazar '%1': %2").arg(archivo, sistemaError()));
    copiaCreada = false;
    const QByteArray carpeta = QFile::encodeName(QFileInfo(archivo).absolutePath());
    syncFile(carpeta, O_RDONLY | O_DIRECTORY);
    if (error) error->clear();
    return true;
}

namespace {
const QString kCopiaPropia = QStringLiteral("TOLVcomp.db");
const QString kCopiaSistema = QStringLiteral("SistemaComp.db");
} // namespace

bool compactoBases(QString* error) {
    if (!compactoArchivo(ProgramPaths::ownDatabase(), ProgramPaths::inDataDir(kCopiaPropia), error)) return false;
    // An installed reference database is never written, so there is nothing to compact (nor the right to).
    if (ProgramPaths::separateData()) return true;
    return compactoArchivo(ProgramPaths::referenceDatabase(), ProgramPaths::inProgramDir(kCopiaSistema), error);
}

QStringList limpioCopias() {
    QStringList borrados;
    const QString copias[] = {ProgramPaths::inDataDir(kCopiaPropia), ProgramPaths::inProgramDir(kCopiaSistema)};
    for (const QString& copia : copias) {
        for (const QString& sufijo :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
            const QString ruta = copia + sufijo;
            const QFileInfo info(ruta);
            // Only plain files: anything else in that place is not ours to remove.
            if (info.isFile() && !info.isSymLink() && QFile::remove(ruta)) borrados.append(ruta);
        }
    }
    return borrados;
}

bool cierroSistema(const std::function<void()>& antesDelMensaje) {
    Arranque::cierroBases();
    QString error;
    bool ok = compactoBases(&error);
    Yield::cedoControlAhora();
    if (ok) {
        // Both files must still open after the replacement.
        ok = general::OwnSession().OpenDatabase(ProgramPaths::ownDatabase(), false, false, &error) == 0 &&
             general::ReferenceSession().OpenDatabase(ProgramPaths::referenceDatabase(), false, false, &error) == 0;
        Yield::cedoControlAhora();
        general::OwnSession().Close();
        Yield::cedoControlAhora();
        general::ReferenceSession().Close();
    }
    if (!ok) {
        qWarning().noquote() << "compactacion:" << error;
        if (antesDelMensaje) antesDelMensaje();
        msg().ShowPlain(QStringLiteral("No se pudo compactar la base"));
        general::OwnSession().OpenDatabase(ProgramPaths::ownDatabase(), false, false);
        general::OwnSession().Close();
    }
    return ok;
}

} // namespace Compactacion

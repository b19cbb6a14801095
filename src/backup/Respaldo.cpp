/*
 * Names, dates and writes backups of the program's own database. nombreLibre builds a timestamped
 * name, and fechaDelNombre reads the moment back, which lets the daily copy sort and age backups.
 * hago prepares the folder, picks a free name and hands the session's raw connection to
 * CopiaBase::copio, which writes, checks and publishes the file.
 */
#include "backup/Respaldo.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/SqliteDirecto.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Respaldo {

QString carpetaAutomatica() {
    return QFileInfo(ProgramPaths::ownDatabase()).absolutePath() + QStringLiteral("/respaldos");
}

QString nombreLibre(const QString& carpeta, const QString& prefijo, const QDateTime& cuando) {
    const QString base = prefijo + cuando.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QDir dir(carpeta);
    QString nombre = base + QStringLiteral(".db");
    // A name also counts as taken when its .parcial work file exists, since CopiaBase writes
    // beside the target under that suffix; with X.db present the loop tries X-2.db, then X-3.db.
    for (int n = 2; QFileInfo::exists(dir.filePath(nombre)) || QFileInfo::exists(dir.filePath(nombre) +
                                                                                    QStringLiteral(".parcial"));
         ++n)
        nombre = base + QStringLiteral("-%1.db").arg(n);
    return dir.filePath(nombre);
}

QDateTime fechaDelNombre(const QString& nombre) {
    // Any lowercase-and-dash prefix after TOLV2- matches, so names built from kPrefijo and
    // kPrefijoAnterior are both read.
    static const QRegularExpression patron(QStringLiteral("^TOLV2-[a-z-]+-(\\d{8}-\\d{6})(-\\d+)?\\.db$"));
    const QRegularExpressionMatch m = patron.match(QFileInfo(nombre).fileName());
    if (!m.hasMatch()) return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyyMMdd-HHmmss"));
}

Resultado hago(const DbSession& s, const QString& carpeta, const Avisos& avisos, const QDateTime& cuando) {
    Resultado r;
    const QFileInfo info(carpeta);
    if (info.exists() && !info.isDir()) {
        r.error = QStringLiteral("'%1' no es una carpeta.").arg(QDir::toNativeSeparators(carpeta));
        return r;
    }
    if (!info.exists()) {
        if (!QDir().mkpath(carpeta)) {
            r.error = QStringLiteral("No se puede crear la carpeta '%1'.").arg(QDir::toNativeSeparators(carpeta));
            return r;
        }
        // The copies hold the whole database: only their owner may look into their folder.
        QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString destino = nombreLibre(carpeta, kPrefijo, cuando);
    try {
        // Only the base part of r is assigned, so archivo stays empty until the success check
        // below; a DbError raised while getting the connection becomes an ordinary failure.
        static_cast<CopiaBase::Resultado&>(r) = CopiaBase::copio(SqliteDirecto::conexion(s), destino, avisos);
    } catch (const DbError& e) {
        r.ok = false;
        r.error = e.description;
    }
    if (r.ok) r.archivo = destino;
    return r;
}

} // namespace Respaldo

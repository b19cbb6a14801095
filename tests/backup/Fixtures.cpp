/*
 * Helpers the backup tests use to build databases and look into them. Every file-level query goes
 * through conConexion, which opens its own uniquely named SQLite connection and removes it again.
 * Writes to the running program's database, marco and relleno, go instead through the open own
 * session. huella and contenido fingerprint files so a test can tell whether a folder changed.
 */
#include "Fixtures.h"

#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/general.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace Fixtures {

namespace {
// Returns f's result, or a default-constructed one (empty string, false) when the file cannot be
// opened.
template <typename F> auto conConexion(const QString& path, F f) {
    // A fresh name per call keeps this connection apart from the program's own and from other
    // calls.
    const QString nombre = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    decltype(f(std::declval<QSqlDatabase&>())) r{};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(path);
        if (db.open()) r = f(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(nombre);
    return r;
}
} // namespace

QByteArray huella(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    // Hex of SHA-256, 64 characters; an unreadable file gives an empty fingerprint.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

QStringList contenido(const QString& carpeta) {
    QStringList l;
    // Sorted by name so two listings of the same folder compare equal line by line; hidden files
    // count too.
    const auto archivos = QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& i : archivos)
        // A journal comes and goes with an open session; the files themselves are what must not change.
        if (!i.fileName().endsWith(QLatin1String("-journal")))
            l.append(i.fileName() + QLatin1Char(' ') + QString::fromLatin1(huella(i.absoluteFilePath())));
    return l;
}

QString marca(const QString& path) {
    // Checked first, because opening a missing path with SQLite would create an empty file there.
    if (!QFile::exists(path)) return QStringLiteral("(no existe)");
    return conConexion(path, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT Fir_ApelliyNombre FROM DatosFirmante WHERE cuit = 1")))
            return QStringLiteral("(ilegible)");
        return q.next() ? q.value(0).toString() : QStringLiteral("(sin marca)");
    });
}

void marco(const QString& texto) {
    DbSession& s = general::OwnSession();
    // Delete then insert leaves exactly one mark row (cuit 1), the row marca reads.
    s.Execute(QStringLiteral("DELETE FROM DatosFirmante WHERE cuit = 1"));
    s.Execute(QStringLiteral("INSERT INTO DatosFirmante (cuit, Fir_ApelliyNombre, Fir_NroDocume) VALUES (1, ?, '1')"),
              {texto});
}

void relleno(int megas) {
    DbSession& s = general::OwnSession();
    s.Execute(QStringLiteral("CREATE TABLE IF NOT EXISTS Relleno (b BLOB)"));
    // Counts from 1 to megas × 1000 and inserts one 1000-byte random blob per number; megas = 3
    // gives 3000 rows, about 3 MB before page overhead.
    s.Execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                             "INSERT INTO Relleno SELECT randomblob(1000) FROM n"),
              {megas * 1000});
}

QString integridad(const QString& path) {
    return conConexion(path, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        // Only the first row is read; SQLite returns "ok" there for a sound file.
        return q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next() ? q.value(0).toString()
                                                                             : QStringLiteral("(ilegible)");
    });
}

bool ejecutoEn(const QString& path, const QString& sql) {
    return conConexion(path, [&sql](QSqlDatabase& db) { return QSqlQuery(db).exec(sql); });
}

bool baseAntigua(const QString& path) {
    return conConexion(path, [](QSqlDatabase& db) {
        QSqlQuery q(db);
        for (const QString& t : GeneraBase::tableNames()) {
            QStringList lineas = GeneraBase::createStatement(t).split(QLatin1Char('\n'));
            // Drops every line that mentions Djs_NroCelular; the new file keeps SQLite's default
            // user_version of 0.
            lineas.erase(std::remove_if(lineas.begin(), lineas.end(),
                                        [](const QString& l) { return l.contains(QLatin1String("Djs_NroCelular")); }),
                         lineas.end());
            if (!q.exec(lineas.join(QLatin1Char('\n')))) return false;
        }
        // A declaration row and an "antigua" mark, so a test can see the old data survive.
        return q.exec(QStringLiteral("INSERT INTO ddjj (cuit, Dj_TipoDJ) VALUES (30712345671, '1')")) &&
               q.exec(QStringLiteral("INSERT INTO DatosFirmante (cuit, Fir_ApelliyNombre, Fir_NroDocume) "
                                     "VALUES (1, 'antigua', '1')"));
    });
}

} // namespace Fixtures

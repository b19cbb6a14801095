/*
 * Wraps one named Qt SQLite connection. It opens a file with checks the engine itself skips
 * (missing file, unwritable file, lock held elsewhere) and runs statements, throwing DbError built
 * from SQLite result codes. It also keeps a counter of nested transactions mapped onto savepoints,
 * attaches other files under generated aliases, and answers schema questions. OpenDatabase must
 * succeed before any statement. Close, also run by the destructor and by every failed opening,
 * drops the connection and forgets the depth and the attachments.
 */
#include "data/DbSession.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {
// SQLite result codes (primary part of the extended code).
constexpr int kSqliteError = 1;
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadonly = 8;
constexpr int kSqliteIoErr = 10;
constexpr int kSqliteFull = 13;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteConstraint = 19;
constexpr int kSqliteNotADb = 26;
// Extended constraint codes whose low byte is the primary constraint code 19.
constexpr int kConstraintPrimaryKey = 1555;
constexpr int kConstraintUnique = 2067;

// What the user is told before the engine's own words, for the failures an office machine meets.
QString explicacion(int primary) {
    switch (primary) {
    case kSqliteNotADb:
        return QStringLiteral("El archivo no es una base de datos o está dañado.");
    case kSqliteReadonly:
    case kSqlitePerm:
        return QStringLiteral("No se puede escribir en la base de datos: el archivo o su carpeta es de solo lectura.");
    case kSqliteCantOpen:
        return QStringLiteral("No se puede abrir o crear un archivo de la base de datos: la carpeta no existe, no "
                              "tiene permiso o es de solo lectura.");
    case kSqliteFull:
        return QStringLiteral("No hay espacio suficiente en el disco para guardar la base de datos: libere espacio y "
                              "repita la operación.");
    case kSqliteIoErr:
        return QStringLiteral("No se pudo leer o escribir la base de datos en el disco.");
    case kSqliteBusy:
    case kSqliteLocked:
        return QStringLiteral("La base de datos está bloqueada: otro programa la está usando.");
    default:
        return QString();
    }
}

// Embedded double quotes are doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}
} // namespace

DbSession::DbSession(const QString& connectionName) : m_name(connectionName) {}

DbSession::~DbSession() {
    Close();
}

// Prefers the engine's own text over Qt's combined text. A native code that is not a number gives
// 0, which maps to Generic.
DbError DbSession::errorFrom(const QSqlError& error) {
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) text = error.text().trimmed();
    return errorFromCode(error.nativeErrorCode().toInt(), text);
}

DbError DbSession::errorFromCode(int code, const QString& engineText) {
    // The low byte is the primary code: 1555 & 0xff and 2067 & 0xff are both 19 (constraint).
    const int primary = code & 0xff;
    QString text = engineText;
    int number = DbErrorNumber::Generic;
    switch (primary) {
    case kSqliteBusy:
    case kSqliteLocked:
        number = DbErrorNumber::InUse;
        break;
    case kSqliteCantOpen:
        number = DbErrorNumber::CannotOpen;
        break;
    case kSqlitePerm:
    case kSqliteReadonly:
        number = DbErrorNumber::CannotOpen;
        break;
    case kSqliteNotADb:
        number = DbErrorNumber::NotADatabase;
        break;
    case kSqliteConstraint:
        // A primary-key or unique clash is DuplicateKey; any other constraint, including a bare
        // primary code 19, is ValidationRule.
        number = (code == kConstraintPrimaryKey || code == kConstraintUnique) ? DbErrorNumber::DuplicateKey
                                                                              : DbErrorNumber::ValidationRule;
        break;
    case kSqliteError:
        // Matched on the engine's English text, since the primary code 1 covers every SQL error.
        if (text.contains(QLatin1String("already exists")))
            number = DbErrorNumber::ObjectExists;
        else if (text.startsWith(QLatin1String("no such table")))
            number = DbErrorNumber::ObjectNotFound;
        if (number == DbErrorNumber::ObjectNotFound)
            text = QStringLiteral("Falta una tabla en la base de datos.\n") + text;
        break;
    default:
        break;
    }
    // For example a busy file gives the Spanish "bloqueada" line, a newline, then the engine's
    // words; code 1 has no explanation, so the missing-table notice is not doubled.
    const QString antes = explicacion(primary);
    if (!antes.isEmpty()) text = antes + QLatin1Char('\n') + text;
    return DbError(number, text);
}

QSqlDatabase DbSession::database() const {
    return QSqlDatabase::database(m_name, false);
}

bool DbSession::isOpen() const {
    // Checks the name first so an absent connection is simply not open.
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void DbSession::preparoMotor() {
    // The static local runs its initializer once per process; sqlite3_config only takes effect
    // before the library is initialized, hence before the first connection.
    static const bool hecho = [] {
        sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)hecho;
}

int DbSession::OpenDatabase(const QString& path, bool exclusive, bool readOnly, QString* errorText) {
    // Any earlier connection under this name is removed first, so reopening replaces it.
    Close();
    // Every failure path closes, so no half-open connection is left behind.
    auto fail = [&](int number, const QString& text) {
        if (errorText) *errorText = text;
        Close();
        return number;
    };
    // SQLite would create a missing file; a missing database is an error here.
    if (!QFileInfo(path).isFile())
        return fail(DbErrorNumber::FileNotFound, QStringLiteral("No se encuentra el archivo '%1'.").arg(path));

    // The engine opens a file it may not write read-only without a word and fails only at the first
    // change; a file the program must write is refused now, while the user can still be told why.
    if (exclusive && !readOnly && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        return fail(DbErrorNumber::CannotOpen,
                    explicacion(kSqliteReadonly) + QLatin1Char('\n') + QString::fromLocal8Bit(std::strerror(errno)));

    std::optional<DbError> openError;
    {
        preparoMotor();
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A zero busy timeout makes a lock held by another process fail at once as busy (InUse)
        // instead of waiting.
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=0");
        if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        if (!db.open()) openError = errorFrom(db.lastError());
    }
    // The connection is let go only once no handle on it is left in this scope.
    if (openError) return fail(openError->number, openError->description);
    // Set only after the driver opened the file.
    m_path = path;
    m_depth = 0;
    try {
        // Reading the schema proves that the file is a database at all.
        query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (exclusive) {
            // Without the exclusive locking mode, the COMMIT below releases the lock again.
            if (m_holdLock) query(QStringLiteral("PRAGMA main.locking_mode=EXCLUSIVE"));
            // Taking the write lock now refuses a file held by another process at once; with the
            // exclusive locking mode the lock then stays until Close.
            Execute(QStringLiteral("BEGIN EXCLUSIVE"));
            Execute(QStringLiteral("COMMIT"));
        }
        // Foreign keys are off on every connection this class opens.
        query(QStringLiteral("PRAGMA foreign_keys=OFF"));
    } catch (const DbError& e) {
        return fail(e.number, e.description);
    }
    // On success the caller's error text is emptied, so an old message is not mistaken for a new
    // one.
    if (errorText) errorText->clear();
    return 0;
}

void DbSession::Close() {
    // The inner scope destroys the local handle before removeDatabase, which Qt expects to find no
    // handle still in use.
    if (QSqlDatabase::contains(m_name)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            if (db.isOpen()) db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Attachments and transaction depth belong to the connection just dropped.
    m_depth = 0;
    m_attached.clear();
    m_attachedFiles.clear();
}

namespace {
// Throws when the connection is closed, when preparing fails and when running fails; params bind
// positionally in list order.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& params, bool forwardOnly) {
    if (!db.isOpen()) throw DbError(DbErrorNumber::Generic, QStringLiteral("La base de datos no está abierta."));
    QSqlQuery q(db);
    // Forward-only results do not keep past rows, which lowers memory on large reads.
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql)) throw DbSession::errorFrom(q.lastError());
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) throw DbSession::errorFrom(q.lastError());
    return q;
}
} // namespace

QSqlQuery DbSession::scrollQuery(const QString& sql, const QVariantList& params) const {
    return runQuery(database(), sql, params, false);
}

QSqlQuery DbSession::query(const QString& sql, const QVariantList& params) const {
    return runQuery(database(), sql, params, true);
}

int DbSession::Execute(const QString& sql, const QVariantList& params) const {
    QSqlQuery q = query(sql, params);
    return q.numRowsAffected();
}

// The nesting level is a savepoint named after the depth before the increment: the second level is
// sp1. The depth grows only if the statement did not throw.
void DbSession::BeginTrans() {
    if (m_depth == 0)
        Execute(QStringLiteral("BEGIN"));
    else
        Execute(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

// Releases the savepoint matching BeginTrans: at depth 3, sp2 is released and depth becomes 2.
// With nothing open it does nothing.
void DbSession::CommitTrans() {
    if (m_depth <= 0) return;
    if (m_depth == 1)
        Execute(QStringLiteral("COMMIT"));
    else
        Execute(QStringLiteral("RELEASE sp%1").arg(m_depth - 1));
    --m_depth;
}

void DbSession::Rollback() {
    if (m_depth <= 0) return;
    // The depth drops first, so it falls even if the statement below throws.
    --m_depth;
    if (m_depth == 0) {
        Execute(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO leaves the savepoint open, so it is released after; at depth 2 both use sp1.
        Execute(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        Execute(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
}

void DbSession::AttachTable(const QString& sourceFile, const QString& table) {
    // The absolute path is the key, so one file named by different relative paths is attached
    // once.
    const QString canonical = QFileInfo(sourceFile).absoluteFilePath();
    int index = m_attachedFiles.indexOf(canonical);
    if (index < 0) {
        if (!QFileInfo(canonical).isFile())
            throw DbError(DbErrorNumber::FileNotFound,
                          QStringLiteral("No se encuentra el archivo '%1'.").arg(canonical));
        // Aliases follow attach order: the first file is adjunta1, the second adjunta2.
        const QString alias = QStringLiteral("adjunta%1").arg(m_attachedFiles.size() + 1);
        // The path is bound as a value; the alias in the text is made by the program.
        Execute(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias), {canonical});
        m_attachedFiles.append(canonical);
        index = m_attachedFiles.size() - 1;
    }
    const QString alias = QStringLiteral("adjunta%1").arg(index + 1);
    // The table must exist in that file as a table or view, in any case of letters; otherwise
    // ObjectNotFound is thrown and the file stays attached.
    QSqlQuery q = query(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type IN ('table','view') AND "
                                       "name = ? COLLATE NOCASE")
                            .arg(alias),
                        {table});
    if (!q.next())
        throw DbError(DbErrorNumber::ObjectNotFound,
                      QStringLiteral("No se encuentra la tabla '%1' en '%2'.").arg(table, canonical));
    // The name is stored as the caller wrote it, once regardless of case; it is used unqualified
    // later.
    if (!m_attached.contains(table, Qt::CaseInsensitive)) m_attached.append(table);
}

// Own tables in rowid order, without the engine's sqlite_ tables, then attached names in the order
// they were first attached.
QStringList DbSession::TableDefs() const {
    QStringList names;
    QSqlQuery q = query(QStringLiteral(
        "SELECT name FROM main.sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    while (q.next())
        names.append(q.value(0).toString());
    names.append(m_attached);
    return names;
}

// An unknown table makes the fallback query throw rather than return an empty list.
QStringList DbSession::tableColumns(const QString& table) const {
    QStringList cols;
    QSqlRecord rec = database().record(table);
    if (rec.isEmpty()) {
        // Attached tables are not seen by the driver's record(); ask the engine.
        QSqlQuery q = query(QStringLiteral("SELECT * FROM %1 WHERE 0").arg(quoteIdentifier(table)));
        rec = q.record();
    }
    for (int i = 0; i < rec.count(); ++i)
        cols.append(rec.fieldName(i));
    return cols;
}

bool DbSession::tableExists(const QString& table) const {
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN ('table','view') AND "
                                       "name = ? COLLATE NOCASE"),
                        {table});
    // Covers own tables and views, then attached names without case.
    return q.next() || m_attached.contains(table, Qt::CaseInsensitive);
}

void DbSession::CreateQueryDef(const QString& name, const QString& sql) const {
    // Any object of that name counts as taken, not only views.
    QSqlQuery q = query(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE name = ? COLLATE NOCASE"), {name});
    if (q.next()) throw DbError(DbErrorNumber::QueryExists, QStringLiteral("El objeto '%1' ya existe.").arg(name));
    // The lookup is finished before the view is created, so no read statement is left open.
    q.finish();
    Execute(QStringLiteral("CREATE VIEW %1 AS %2").arg(quoteIdentifier(name), sql));
}

// The argument is ignored; the file becomes read and write for its owner only.
void DbSession::SetDatabasePassword(const QString&) {
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

#pragma once

#include "data/DbError.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// One open database file through one named connection. Errors of statements are thrown as DbError.
class DbSession {
public:
    explicit DbSession(const QString& connectionName);
    ~DbSession();
    DbSession(const DbSession&) = delete;
    DbSession& operator=(const DbSession&) = delete;

    // 0 when usable, otherwise an engine-style error number (DbErrorNumber). An exclusive opening is
    // refused at once (InUse) when another process holds the file.
    int OpenDatabase(const QString& path, bool exclusive, bool readOnly, QString* errorText = nullptr);
    // Sets the engine up once, before its first connection: every connection is used by one thread
    // only, and no memory statistics are kept (both cost time on every statement step).
    static void preparoMotor();
    void Close();
    bool isOpen() const;
    QString path() const { return m_path; }
    QSqlDatabase database() const;

    // When false, an exclusive opening only proves that nobody else holds the file and then lets it go,
    // so that another session of this process can attach it.
    void setHoldExclusiveLock(bool hold) { m_holdLock = hold; }

    // Runs a statement with bound values and returns the active query (positioned before the first row).
    QSqlQuery query(const QString& sql, const QVariantList& params = {}) const;
    // The same, able to move back and forth: what a grid model needs.
    QSqlQuery scrollQuery(const QString& sql, const QVariantList& params = {}) const;
    // Runs an action statement; returns the number of rows it touched.
    int Execute(const QString& sql, const QVariantList& params = {}) const;

    // Transactions; a transaction begun inside another one is a savepoint.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionDepth() const { return m_depth; }

    // Makes a table of another file usable here under its own name (the file is attached once).
    void AttachTable(const QString& sourceFile, const QString& table);
    QStringList attachedTables() const { return m_attached; }
    // Own tables of the file followed by the attached ones, in creation order.
    QStringList TableDefs() const;
    QStringList tableColumns(const QString& table) const;
    bool tableExists(const QString& table) const;
    // Creates a stored view; an existing one raises QueryExists.
    void CreateQueryDef(const QString& name, const QString& sql) const;

    // Makes the new file private to its owner.
    void SetDatabasePassword(const QString& unused = QString());

    static DbError errorFrom(const class QSqlError& error);
    // The same from an engine result code (extended or primary) and the engine's own text.
    static DbError errorFromCode(int code, const QString& engineText);

private:
    QString m_name;
    QString m_path;
    bool m_holdLock = true;
    int m_depth = 0;
    QStringList m_attached;
    QStringList m_attachedFiles;
};

// Rolls back a transaction begun in a scope unless it was committed.
class TransactionGuard {
public:
    explicit TransactionGuard(DbSession& s) : m_s(s) { m_s.BeginTrans(); }
    ~TransactionGuard() {
        if (!m_done) {
            try {
                m_s.Rollback();
            } catch (...) {
            }
        }
    }
    void commit() {
        m_s.CommitTrans();
        m_done = true;
    }

private:
    DbSession& m_s;
    bool m_done = false;
};

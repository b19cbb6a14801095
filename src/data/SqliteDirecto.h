#pragma once

#include <QString>

#include <functional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;
class DbSession;
struct DbError;

// The engine's own interface on a session's connection, for the import's hot loops: one statement
// prepared once and bound with bytes and numbers per row, without a QVariant per value.
namespace SqliteDirecto {

sqlite3* conexion(const DbSession& s);

// The failure `rc` of a call on `db` as the screens see it: Spanish first, then the engine's text of that
// very code (the connection's own message only when it is about the same code).
DbError error(sqlite3* db, int rc);

class Sentencia {
public:
    Sentencia(const DbSession& s, const QString& sql);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Parameters are 1-based. Text is UTF-8 and must stay alive until step().
    void texto(int i, std::string_view utf8);
    void real(int i, double v);
    void entero(int i, qint64 v);
    void nulo(int i);
    // The value of column `col` of the current row of `origen`, as it is stored; it must be used before
    // `origen` steps again.
    void copio(int i, const Sentencia& origen, int col);
    // Runs the statement; true while it gives a row. Errors are thrown as DbError.
    bool paso();
    // Ready for the next bindings.
    void reinicio();

    double columnaReal(int i) const;
    qint64 columnaEntero(int i) const;
    std::string_view columnaTexto(int i) const; // UTF-8
    bool columnaNula(int i) const;

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_st = nullptr;
};

// Asks the system to start writing the changes already handed to it for the session's main database
// file, without waiting for them: the commit's sync then finds less to write, and the screen waits less
// for it. Nothing about when data counts as safe changes. Linux only; elsewhere it does nothing.
void adelantoEscritura(const DbSession& s);

// Before a large commit: writes the changed pages to the files and waits, on a thread of its own, until
// the system has them on disk, calling `cedo` about every 10 ms meanwhile. The commit's own syncs then
// find next to nothing to write (on a slow disk they kept the screen waiting 100 to 200 ms). The
// connection is not used while waiting. Errors of the first step are thrown as DbError.
void esperoEscritura(const DbSession& s, const std::function<void()>& cedo);

// Writes the pages the session's open transaction has changed so far to the database files (the
// transaction stays open, nothing is committed): the commit then has few pages left to write, and the
// screen waits less for it. Called now and then during long work. Errors are thrown as DbError.
void escriboCambios(const DbSession& s);

// While alive, the statements the session prepares do not evaluate the tables' CHECK rules (NOT NULL,
// keys and types still hold). Only for bulk writes whose every value was checked against the same rules
// before it was bound. Statements prepared earlier are prepared again on their next run.
class SinReglasDeColumna {
public:
    explicit SinReglasDeColumna(const DbSession& s);
    ~SinReglasDeColumna();
    SinReglasDeColumna(const SinReglasDeColumna&) = delete;
    SinReglasDeColumna& operator=(const SinReglasDeColumna&) = delete;

private:
    sqlite3* m_db = nullptr;
};

// While alive, `cada` runs every thousand engine steps of any statement of the session (long
// queries stay responsive); when it answers true the statement is interrupted.
class Progreso {
public:
    Progreso(const DbSession& s, std::function<bool()> cada);
    ~Progreso();

private:
    static int llamada(void* yo);
    sqlite3* m_db = nullptr;
    std::function<bool()> m_cada;
};

} // namespace SqliteDirecto

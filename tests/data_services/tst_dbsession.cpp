/*
 * Tests DbSession against real SQLite files made with the sqlite3 command-line tool, which must
 * therefore be on the path; the same tool plays the other process in the locking tests. m_dir
 * belongs to the test object, so every test shares one temporary folder and uses its own file and
 * connection names. OpenDatabase returns 0 or a DbErrorNumber and can fill an error text, while
 * Execute, query and CreateQueryDef throw DbError carrying a number and a description. As the
 * tests use it, a true second flag keeps other processes out and a true third flag makes writes
 * fail as read-only.
 */
#include "data/DbSession.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

class TestDbSession : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test, so a failed temporary folder stops every test at once.
    void init() { QVERIFY(m_dir.isValid()); }

    void missingFileIsAnErrorAndIsNotCreated() {
        DbSession s(QStringLiteral("t1"));
        const QString path = m_dir.filePath(QStringLiteral("nada.db"));
        // A plain SQLite open would create the missing file; the session must refuse and leave
        // nothing on disk.
        QCOMPARE(s.OpenDatabase(path, true, false), DbErrorNumber::FileNotFound);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!s.isOpen());
    }

    void fileHeldByAnotherProcessIsRefusedWithInUse() {
        const QString path = newDatabase(QStringLiteral("otro.db"));
        QProcess holder;
        holder.start(QStringLiteral("sqlite3"), {path});
        QVERIFY(holder.waitForStarted());
        // BEGIN EXCLUSIVE takes the lock, and waiting for the printed reply of the SELECT ensures
        // the lock is held before the session tries to open.
        holder.write("BEGIN EXCLUSIVE;\nSELECT 'listo';\n");
        QVERIFY(holder.waitForReadyRead(5000));

        DbSession s(QStringLiteral("t2"));
        QString error;
        QCOMPARE(s.OpenDatabase(path, true, false, &error), DbErrorNumber::InUse);
        QVERIFY(!error.isEmpty());
        // Closing the shell's input ends it and frees the lock, so the same session can then open
        // the file with result 0.
        holder.closeWriteChannel();
        holder.waitForFinished();
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
    }

    void exclusiveOpeningKeepsOtherProcessesOut() {
        const QString path = newDatabase(QStringLiteral("propia.db"));
        DbSession s(QStringLiteral("t3"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        QProcess reader;
        // While the exclusive session is open the sqlite3 reader exits with an error; after Close
        // the same command succeeds.
        reader.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM t;")});
        QVERIFY(reader.waitForFinished());
        QVERIFY(reader.exitCode() != 0);
        s.Close();
        reader.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM t;")});
        QVERIFY(reader.waitForFinished());
        QCOMPARE(reader.exitCode(), 0);
    }

    void nestedTransactionRollsBackOnlyItsOwnWork() {
        DbSession s(QStringLiteral("t4"));
        QCOMPARE(s.OpenDatabase(newDatabase(QStringLiteral("tx.db")), true, false), 0);
        // The inner BeginTrans nests inside the outer one; its Rollback undoes only the row with
        // 2, the outer commit keeps 1, so group_concat gives "1" and the depth falls back to 0.
        s.BeginTrans();
        s.Execute(QStringLiteral("INSERT INTO t VALUES (1)"));
        s.BeginTrans();
        s.Execute(QStringLiteral("INSERT INTO t VALUES (2)"));
        s.Rollback();
        s.CommitTrans();
        QSqlQuery q = s.query(QStringLiteral("SELECT group_concat(a) FROM t"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
        QCOMPARE(s.transactionDepth(), 0);
    }

    void errorsCarryEngineStyleNumbers() {
        DbSession s(QStringLiteral("t5"));
        QCOMPARE(s.OpenDatabase(newDatabase(QStringLiteral("err.db")), false, false), 0);
        s.Execute(QStringLiteral("CREATE TABLE k (a INTEGER PRIMARY KEY)"));
        s.Execute(QStringLiteral("INSERT INTO k VALUES (1)"));
        try {
            // The bound 1 repeats the primary key already inserted.
            s.Execute(QStringLiteral("INSERT INTO k VALUES (?)"), {1});
            QFAIL("duplicate accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErrorNumber::DuplicateKey);
        }
        s.CreateQueryDef(QStringLiteral("v"), QStringLiteral("SELECT a FROM k"));
        try {
            // "V" differs from "v" only in case, and SQLite names ignore case, so the second view
            // counts as existing.
            s.CreateQueryDef(QStringLiteral("V"), QStringLiteral("SELECT a FROM k"));
            QFAIL("second view accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErrorNumber::QueryExists);
        }
    }

    // The failures an office machine meets reach the user with a Spanish sentence before the engine's words.
    void commonEngineErrorsAreExplainedInSpanish() {
        const QString path = newDatabase(QStringLiteral("comun.db"));
        // Runs a step and returns the thrown description, or "sin error" when nothing threw, so a
        // missing failure shows as text in the comparison.
        auto falla = [](const std::function<void()>& paso) -> QString {
            try {
                paso();
            } catch (const DbError& e) {
                return e.description;
            }
            return QStringLiteral("sin error");
        };
        DbSession lleno(QStringLiteral("t7"));
        QCOMPARE(lleno.OpenDatabase(path, false, false), 0);
        QCOMPARE(falla([&] {
                     // Capping the file at three pages leaves no room for a 100000-byte blob,
                     // which SQLite reports as a full disk.
                     lleno.Execute(QStringLiteral("PRAGMA max_page_count = 3"));
                     lleno.Execute(QStringLiteral("INSERT INTO t VALUES (zeroblob(100000))"));
                 }),
                 QStringLiteral("No hay espacio suficiente en el disco para guardar la base de datos: libere "
                                "espacio y repita la operación.\ndatabase or disk is full"));
        lleno.Close();

        DbSession lectura(QStringLiteral("t8"));
        QCOMPARE(lectura.OpenDatabase(path, false, true), 0);
        QCOMPARE(falla([&] { lectura.Execute(QStringLiteral("INSERT INTO t VALUES (1)")); }),
                 QStringLiteral("No se puede escribir en la base de datos: el archivo o su carpeta es de solo "
                                "lectura.\nattempt to write a readonly database"));

        DbSession duenia(QStringLiteral("t9"));
        // The exclusive open succeeds while lectura is still open, and lectura's next read then
        // finds the file locked.
        QCOMPARE(duenia.OpenDatabase(path, true, false), 0);
        QCOMPARE(falla([&] { lectura.query(QStringLiteral("SELECT * FROM t")); }),
                 QStringLiteral("La base de datos está bloqueada: otro programa la está usando.\n"
                                "database is locked"));
        duenia.Close();
        lectura.Close();

        QFile basura(m_dir.filePath(QStringLiteral("basura.db")));
        QVERIFY(basura.open(QIODevice::WriteOnly));
        // Two kilobytes of 'x' carry no SQLite header, so opening the file must give NotADatabase
        // with the Spanish line before the engine's message.
        basura.write(QByteArray(2048, 'x'));
        basura.close();
        QString error;
        QCOMPARE(lectura.OpenDatabase(basura.fileName(), true, false, &error), DbErrorNumber::NotADatabase);
        QCOMPARE(error, QStringLiteral("El archivo no es una base de datos o está dañado.\nfile is not a database"));
    }

    void attachedTablesAreReachableAndListed() {
        const QString other = newDatabase(QStringLiteral("ref.db"));
        DbSession s(QStringLiteral("t6"));
        QCOMPARE(s.OpenDatabase(newDatabase(QStringLiteral("main.db")), true, false), 0);
        s.AttachTable(other, QStringLiteral("T"));
        // The repeated attach, spelled in another case, is accepted and the table stays listed
        // once under its first spelling.
        s.AttachTable(other, QStringLiteral("t")); // again: no error
        QCOMPARE(s.attachedTables(), QStringList{QStringLiteral("T")});
        QVERIFY(s.TableDefs().contains(QStringLiteral("T")));
        try {
            // ref.db holds only the table t, so this name cannot be found.
            s.AttachTable(other, QStringLiteral("noexiste"));
            QFAIL("missing table attached");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErrorNumber::ObjectNotFound);
        }
    }

private:
    // Builds a database holding the single table t(a INTEGER) through the sqlite3 tool and returns
    // its path inside m_dir.
    QString newDatabase(const QString& name) {
        const QString path = m_dir.filePath(name);
        QProcess p;
        p.start(QStringLiteral("sqlite3"), {path, QStringLiteral("CREATE TABLE t(a INTEGER);")});
        p.waitForFinished();
        return path;
    }
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestDbSession)
#include "tst_dbsession.moc"

/*
 * Tests Compactacion, which closes the program's sessions and compacts its own and reference
 * database files through work copies (TOLVcomp.db, SistemaComp.db) in the program folder. Each
 * test starts the program in a fresh TestProgramDir and prepares the files. It then runs
 * Compactacion::cierroSistema() while ScopedScriptedMessages captures the messages. Afterwards it
 * inspects the files with three helpers: huella hashes the bytes, permisos reads the mode bits,
 * and reviso opens a separate read-only connection. cleanup() stops the program after each test so
 * the next one starts clean. The last test calls compactoArchivo directly on a file that is not a
 * database.
 */
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "startup/Compactacion.h"
#include "testsupport/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray huella(const QString& path) {
    QFile f(path);
    // An unreadable file yields an empty array, which never equals a real SHA-256 hash.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

mode_t permisos(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    // Only the permission bits are kept, dropping the file-type bits. A failing stat leaves st
    // zeroed, so the result is 0.
    return st.st_mode & 07777;
}

// What a fresh connection finds in a file: the integrity verdict and the row count of a table.
QPair<QString, int> reviso(const QString& path, const QString& table) {
    // The null text and -1 stay in place if the open or either query fails, so a failed read never
    // looks like an "ok" check.
    QPair<QString, int> r{QString(), -1};
    {
        // The connection has its own name so it never shares state with the program's sessions.
        // The inner block destroys db before removeDatabase, which Qt requires to drop the
        // connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("revision"));
        db.setDatabaseName(path);
        // Read-only, so checking a file can never change the bytes later compared by huella.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next()) r.first = q.value(0).toString();
            if (q.exec(QStringLiteral("SELECT count(*) FROM ") + table) && q.next()) r.second = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("revision"));
    return r;
}

// Fills the own database with rows and deletes most of them again, so the file holds free pages.
void dejoEspacioLibre() {
    DbSession& own = general::OwnSession();
    own.Execute(QStringLiteral("CREATE TABLE Relleno (n INTEGER, t TEXT)"));
    own.BeginTrans();
    // 3000 rows of 200 characters each are inserted in one transaction. Deleting n >= 10 leaves
    // the 10 rows that reviso later expects, plus many free pages for compaction to drop.
    for (int i = 0; i < 3000; ++i)
        own.Execute(QStringLiteral("INSERT INTO Relleno VALUES (?, ?)"), {i, QString(200, QLatin1Char('x'))});
    own.CommitTrans();
    own.Execute(QStringLiteral("DELETE FROM Relleno WHERE n >= 10"));
}
} // namespace

class TestCompactacion : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function, including failed ones, so a left-open session never reaches
    // the next test.
    void cleanup() { stopProgram(); }

    void compactsBothFilesAndKeepsTheirData() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        dejoEspacioLibre();
        const QString own = ProgramPaths::ownDatabase();
        const mode_t modoAntes = permisos(own);
        // The 077 mask keeps only the group and other bits; all must be clear.
        QCOMPARE(modoAntes & 077, mode_t(0)); // owner-only from the creation on
        const qint64 tamAntes = QFileInfo(own).size();
        // A work copy left by an earlier failed run is simply replaced.
        QFile resto(dir.path(QStringLiteral("TOLVcomp.db")));
        QVERIFY(resto.open(QIODevice::WriteOnly));
        resto.write("restos de una corrida anterior");
        resto.close();

        ScopedScriptedMessages messages;
        // On success there is no message, all three sessions are closed, and neither work copy
        // remains.
        QVERIFY(Compactacion::cierroSistema());
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(!general::ReferenceSession().isOpen());
        QVERIFY(!general::HostSession().isOpen());
        QVERIFY(!QFileInfo::exists(dir.path(QStringLiteral("TOLVcomp.db"))));
        QVERIFY(!QFileInfo::exists(dir.path(QStringLiteral("SistemaComp.db"))));
        // The compacted file is smaller, keeps its permissions, passes the integrity check and
        // still holds all 10 rows.
        QVERIFY(QFileInfo(own).size() < tamAntes);
        QCOMPARE(permisos(own), modoAntes);
        QCOMPARE(reviso(own, QStringLiteral("Relleno")), qMakePair(QStringLiteral("ok"), 10));
        QCOMPARE(reviso(ProgramPaths::referenceDatabase(), QStringLiteral("MsgConfig")).first, QStringLiteral("ok"));
        // The compacted files serve the next start.
        QVERIFY(startProgramIn(dir));
        QVERIFY(general::OwnSession().tableExists(QStringLiteral("Relleno")));
    }

    // Something that cannot be replaced where a work copy goes (a folder: this fails even for root,
    // whom a read-only folder does not stop).
    void failureLeavesTheFilesAsTheyWere_data() {
        // bloqueada is the work-copy name turned into a folder. ownCompacted tells whether the own
        // file's bytes should have changed. In the reference row the own file is already compacted
        // when the reference work copy fails, yet the reference file stays byte-identical.
        QTest::addColumn<QString>("bloqueada");
        QTest::addColumn<bool>("ownCompacted");
        QTest::newRow("own work copy") << "TOLVcomp.db" << false;
        QTest::newRow("reference work copy") << "SistemaComp.db" << true;
    }
    void failureLeavesTheFilesAsTheyWere() {
        QFETCH(QString, bloqueada);
        QFETCH(bool, ownCompacted);
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        dejoEspacioLibre();
        general::OwnSession().Close(); // everything written, so the bytes can be compared
        const QString own = ProgramPaths::ownDatabase();
        const QString ref = ProgramPaths::referenceDatabase();
        const QByteArray ownAntes = huella(own);
        const QByteArray refAntes = huella(ref);
        // A directory at the work-copy path cannot be replaced by a file, so compaction fails at
        // exactly that step.
        QVERIFY(QDir().mkpath(dir.path(bloqueada)));

        ScopedScriptedMessages messages;
        QVERIFY(!Compactacion::cierroSistema());
        // One message, of kind "plain".
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("No se pudo compactar la base")});
        QCOMPARE(messages->entries.first().kind, QStringLiteral("plain"));
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(!general::ReferenceSession().isOpen());
        QCOMPARE(huella(ref), refAntes);
        QCOMPARE(huella(own) != ownAntes, ownCompacted);
        QCOMPARE(reviso(own, QStringLiteral("Relleno")), qMakePair(QStringLiteral("ok"), 10));
        // isFile rather than exists: the test's own folder stays there, but no work file may be
        // left.
        QVERIFY(!QFileInfo(dir.path(QStringLiteral("TOLVcomp.db"))).isFile());
        QVERIFY(!QFileInfo(dir.path(QStringLiteral("SistemaComp.db"))).isFile());
    }

    // A program folder nobody may write into (not a test root can run).
    void readOnlyFolder() {
        if (::geteuid() == 0) QSKIP("root writes into read-only folders; the folder case above covers it");
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        general::OwnSession().Close();
        const QByteArray ownAntes = huella(ProgramPaths::ownDatabase());
        // Without write permission no work copy can be created. Permissions are restored before
        // any assertion, so a failing check does not leave a folder the temporary directory cannot
        // remove.
        QFile::setPermissions(dir.programDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ScopedScriptedMessages messages;
        const bool ok = Compactacion::cierroSistema();
        QFile::setPermissions(dir.programDir(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!ok);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("No se pudo compactar la base")});
        QCOMPARE(huella(ProgramPaths::ownDatabase()), ownAntes);
    }

    // The routine on its own: a file that is not a database is never replaced.
    void damagedSourceIsNotReplaced() {
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("TOLV2.db"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 4096 bytes of 'z' cannot pass as a database.
        f.write(QByteArray(4096, 'z'));
        f.close();
        QString error;
        // compactoArchivo returns false with an error text. The source keeps its exact bytes and
        // no work copy is left behind.
        QVERIFY(!Compactacion::compactoArchivo(file, tmp.filePath(QStringLiteral("TOLVcomp.db")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(huella(file), QCryptographicHash::hash(QByteArray(4096, 'z'), QCryptographicHash::Sha256));
        QVERIFY(!QFileInfo::exists(tmp.filePath(QStringLiteral("TOLVcomp.db"))));
    }
};

QTEST_GUILESS_MAIN(TestCompactacion)
#include "tst_compactacion.moc"

/*
 * Runs the tolv2-cli executable as a child process for the respaldo and restaurar commands,
 * checking exit statuses, the text on standard output and error, and the program folder before and
 * after. initTestCase makes one large backup with its own mark, then saves a much smaller current
 * database as original.db. Before every slot, init puts that database back and deletes TOLV2-*
 * files, so each slot starts from the same files. corro points the command at this folder, turns
 * the daily copy off through the environment, and can cap the size of any file the child writes so
 * writes fail as on a full disk.
 */
#include "Fixtures.h"

#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Fixtures;

namespace {
// Result of one run; estado stays -1 when the command timed out or crashed.
struct Salida {
    int estado = -1;
    QString out;
    QString err;
};
// Taxpayer id placed before the command in runs that pass the optional <CUIT> argument.
const QString kCuit = QStringLiteral("30-71234567-1");
} // namespace

// tolv2-cli respaldo and restaurar as scripts see them: exit statuses, what they print, and a refusal that
// leaves everything as it was.
class TestRespaldoCli : public QObject {
    Q_OBJECT
private:
    // One folder for the whole test case, shared by every slot.
    TestProgramDir m_dir;
    QString m_base;
    QString m_copia;
    // Saved current database, which init reinstalls before each slot.
    QString m_original;

    // `limite`: the most bytes the command may write into one file (a disk that fills up).
    Salida corro(const QStringList& args, qint64 limite = 0) {
        QProcess p;
        // TOLV2_HOME points the command at this test's folder; TOLV2_RESPALDO_AUTOMATICO=no keeps
        // a daily copy from adding files the folder comparisons would notice.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), m_dir.programDir());
        env.insert(QStringLiteral("TOLV2_RESPALDO_AUTOMATICO"), QStringLiteral("no"));
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(m_dir.programDir());
        // The modifier runs in the child after fork and before the program starts, so the limit
        // binds only the command.
        if (limite > 0)
            p.setChildProcessModifier([limite] {
                // Past the limit a write fails with "file too large", as on a full disk, instead of a signal.
                ::signal(SIGXFSZ, SIG_IGN);
                // Soft and hard limits are equal, so the child cannot raise its own cap.
                const rlimit r{rlim_t(limite), rlim_t(limite)};
                ::setrlimit(RLIMIT_FSIZE, &r);
            });
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), args);
        // A run lasting over two minutes gives a Salida with estado -1.
        if (!p.waitForFinished(120000)) return {};
        // A crash reports estado -1 instead of an exit code.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(startProgramIn(m_dir));
        m_base = ProgramPaths::ownDatabase();
        marco(QStringLiteral("copia"));
        relleno(2);
        stopProgram();
        const Salida s = corro({QStringLiteral("respaldo"), QStringLiteral("--destino"), QStringLiteral("guardadas")});
        QCOMPARE(s.estado, 0);
        // The command prints the new copy's path on standard output.
        m_copia = s.out.trimmed();
        QVERIFY2(m_copia.startsWith(m_dir.path(QStringLiteral("guardadas/TOLV2-respaldo-"))), qPrintable(m_copia));
        // The current database is much smaller than the copy: a disk may have room for the one and not the other.
        QVERIFY(startProgramIn(m_dir));
        marco(QStringLiteral("antes"));
        // VACUUM after the delete shrinks the file itself instead of only freeing pages inside it.
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Relleno"));
        general::OwnSession().Execute(QStringLiteral("VACUUM"));
        stopProgram();
        m_original = m_dir.path(QStringLiteral("original.db"));
        QVERIFY(QFile::copy(m_base, m_original));
    }

    // Also called directly by restoreWithAndWithoutTaxpayer between its two runs.
    void init() {
        QFile::remove(m_base);
        QVERIFY(QFile::copy(m_original, m_base));
        // Removes databases kept aside by earlier restores, which land in the program folder with
        // the TOLV2- prefix.
        for (const QString& f : QDir(m_dir.programDir()).entryList({QStringLiteral("TOLV2-*")}, QDir::Files))
            QFile::remove(m_dir.path(f));
    }

    void backupWithAndWithoutTaxpayer() {
        // Without --destino the copy goes to respaldos in the program folder, with or without a
        // CUIT first.
        for (const QStringList& args : {QStringList{QStringLiteral("respaldo")}, QStringList{kCuit, "respaldo"}}) {
            const Salida s = corro(args);
            QCOMPARE(s.estado, 0);
            const QString copia = s.out.trimmed();
            QCOMPARE(QFileInfo(copia).absolutePath(), m_dir.path(QStringLiteral("respaldos")));
            QCOMPARE(marca(copia), QStringLiteral("antes"));
            QCOMPARE(integridad(copia), QStringLiteral("ok"));
        }
    }

    // Usage errors exit with 2, refused valid commands with 1, and help with 0; mensaje must
    // appear on standard error, and an empty one always matches.
    void statuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("respaldo help") << QStringList{"respaldo", "--help"} << 0 << "";
        QTest::newRow("restaurar help") << QStringList{kCuit, "restaurar", "--help"} << 0 << "";
        QTest::newRow("respaldo destination without its folder")
            << QStringList{"respaldo", "--destino"} << 2 << "Falta el valor de la opción --destino.";
        QTest::newRow("respaldo stray argument") << QStringList{"respaldo", "x"} << 2 << "Argumento de más: x";
        QTest::newRow("restaurar without file") << QStringList{"restaurar", "--si"} << 2 << "Falta el archivo";
        QTest::newRow("restaurar two files") << QStringList{"restaurar", "a.db", "b.db"} << 2 << "Argumento de más";
        QTest::newRow("restaurar unknown option")
            << QStringList{"restaurar", "a.db", "--forzar"} << 2 << "Opción desconocida: --forzar";
        QTest::newRow("restaurar missing file")
            << QStringList{"restaurar", "no-existe.db", "--si"} << 1 << "No se encuentra el archivo";
        QTest::newRow("restaurar not a database")
            << QStringList{kCuit, "restaurar", "texto.txt", "--si"} << 1 << "no es una base de datos";
        QTest::newRow("restaurar without confirmation")
            << QStringList{"restaurar", "COPIA"} << 1 << "Repita el comando con --si";
        QTest::newRow("respaldo into a file") << QStringList{"respaldo", "--destino", "texto.txt"} << 1
                                              << "no es una carpeta";
    }
    void statuses() {
        QFETCH(QStringList, args);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QFile texto(m_dir.path(QStringLiteral("texto.txt")));
        QVERIFY(texto.open(QIODevice::WriteOnly));
        texto.write("no soy una base de datos\n");
        texto.close();
        // COPIA in a row becomes the real backup path, which is known only after initTestCase.
        args.replaceInStrings(QStringLiteral("COPIA"), m_copia);
        const QStringList antes = contenido(m_dir.programDir());
        const Salida s = corro(args);
        QCOMPARE(s.estado, estado);
        QVERIFY2(s.err.contains(mensaje), qPrintable(s.err));
        if (args.contains(QLatin1String("--help")))
            QVERIFY(s.out.startsWith(QStringLiteral("Uso: tolv2-cli [<CUIT>] ")));
        // Any failing run must leave the folder listing unchanged.
        if (estado != 0) QCOMPARE(contenido(m_dir.programDir()), antes);
    }

    void restoreWithAndWithoutTaxpayer() {
        for (const QStringList& pre : {QStringList{}, QStringList{kCuit}}) {
            // Restoring again from the original, so the second run keeps aside "antes" and not
            // what the first run restored.
            init();
            const Salida s = corro(pre + QStringList{"restaurar", m_copia, "--si"});
            QCOMPARE(s.estado, 0);
            QVERIFY2(s.out.contains(QStringLiteral("Base de datos restaurada")), qPrintable(s.out));
            QCOMPARE(marca(m_base), QStringLiteral("copia"));
            const QStringList guardadas =
                QDir(m_dir.programDir()).entryList({QStringLiteral("TOLV2-antes-de-restaurar-*.db")}, QDir::Files);
            QCOMPARE(guardadas.size(), 1);
            QCOMPARE(marca(m_dir.path(guardadas.first())), QStringLiteral("antes"));
        }
    }

    // Another copy of the program holds the folder: both commands refuse and touch nothing.
    void refusedWhileAnotherCopyRuns() {
        // Holding tolv2.lock in the program folder makes the commands find another copy running.
        QLockFile lock(m_dir.path(QStringLiteral("tolv2.lock")));
        QVERIFY(lock.tryLock(0));
        const QStringList antes = contenido(m_dir.programDir());
        for (const QStringList& args : {QStringList{"respaldo"}, QStringList{"restaurar", m_copia, "--si"},
                                        QStringList{kCuit, "restaurar", m_copia, "--si"}}) {
            const Salida s = corro(args);
            QCOMPARE(s.estado, 1);
            QVERIFY2(s.err.contains(QStringLiteral("ya está abierta")), qPrintable(s.err));
        }
        const QStringList despues = contenido(m_dir.programDir());
        // Listed before unlocking, so the lock file appears in both listings.
        lock.unlock();
        QCOMPARE(despues, antes);
        QCOMPARE(marca(m_base), QStringLiteral("antes"));
    }

    // The disk fills up while the current database is kept aside or the copy is written.
    void fullDiskRefusesAndChangesNothing_data() {
        QTest::addColumn<qint64>("limite");
        QTest::newRow("nothing can be written") << qint64(4096);
        // Room to keep the current database aside (its size plus 64 KiB) but less than the much
        // larger copy.
        QTest::newRow("room for the current only") << QFileInfo(m_original).size() + 65536;
    }
    void fullDiskRefusesAndChangesNothing() {
        QFETCH(qint64, limite);
        const QStringList antes = contenido(m_dir.programDir());
        const Salida s = corro({"restaurar", m_copia, "--si"}, limite);
        QCOMPARE(s.estado, 1);
        QVERIFY2(s.err.contains(QStringLiteral("No se restauró la copia")), qPrintable(s.err));
        QCOMPARE(contenido(m_dir.programDir()), antes);
        QCOMPARE(marca(m_base), QStringLiteral("antes"));
        // With room for the whole current database a backup of it would fit, so only the 4096-byte
        // row goes on to try a backup.
        if (limite > QFileInfo(m_base).size()) return;

        const Salida r = corro({"respaldo", "--destino", "llenas"}, limite);
        QCOMPARE(r.estado, 1);
        QVERIFY2(r.err.contains(QStringLiteral("No se pudo hacer la copia de seguridad")), qPrintable(r.err));
        // Hidden files are included, so not even a temporary file may remain in llenas.
        QCOMPARE(QDir(m_dir.path(QStringLiteral("llenas"))).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRespaldoCli)
#include "tst_respaldo_cli.moc"

#include "Fixtures.h"

#include "backup/Respaldo.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Arranque.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

using namespace Fixtures;

// kill -9 at any point of a backup or a restore: the own database is the one before or the copy, whole,
// never a mix nor missing; the next start clears what the killed run left half written.
class TestRespaldoCorte : public QObject {
    Q_OBJECT
private:
    TestProgramDir m_dir;
    QString m_base;
    QString m_original; // the own database as it is before every run
    QString m_copia;    // the backup a restore brings back

    // Runs the child; true when it was killed (false: it ended by itself, with its status in `estado`).
    bool corro(const QString& trabajo, const QString& objetivo, const QString& punto, int* estado = nullptr) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral(TEST_BINARY_DIR "/hijo_respaldo"), {trabajo, m_dir.programDir(), objetivo, punto});
        if (!p.waitForFinished(120000)) return false;
        if (estado) *estado = p.exitCode();
        return p.exitStatus() == QProcess::CrashExit;
    }

    // What the next start finds once it has cleared the leftovers.
    void limpio() {
        ProgramPaths::setProgramDir(m_dir.programDir());
        QLockFile lock(ProgramPaths::inDataDir(QStringLiteral("tolv2.lock")));
        QVERIFY(lock.tryLock(0));
        Arranque::limpioRestos();
        lock.unlock();
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(startProgramIn(m_dir));
        m_base = ProgramPaths::ownDatabase();
        marco(QStringLiteral("copia"));
        relleno(10); // the online copy takes several steps
        const Respaldo::Resultado r = Respaldo::hago(general::OwnSession(), m_dir.path(QStringLiteral("guardadas")));
        QVERIFY2(r.ok, qPrintable(r.error));
        m_copia = r.archivo;
        marco(QStringLiteral("antes"));
        stopProgram();
        m_original = m_dir.path(QStringLiteral("original.db"));
        QVERIFY(QFile::copy(m_base, m_original));
    }

    void init() {
        QFile::remove(m_base);
        QVERIFY(QFile::copy(m_original, m_base));
        for (const QString& f : QDir(m_dir.programDir()).entryList({QStringLiteral("TOLV2-*")}, QDir::Files))
            QFile::remove(m_dir.path(f));
    }

    void restoreKilled_data() {
        QTest::addColumn<QString>("punto");
        QTest::addColumn<QString>("queda");
        // Keeping the current database aside, then writing, checking and putting the copy in place.
        QTest::newRow("first step of keeping the current") << "paso:1" << "antes";
        QTest::newRow("current's copy written") << "anterior-copia-escrita" << "antes";
        QTest::newRow("current kept") << "anterior-guardada" << "antes";
        QTest::newRow("midway through writing the copy") << "paso:5" << "antes";
        QTest::newRow("copy written") << "copia-escrita" << "antes";
        QTest::newRow("copy checked") << "copia-revisada" << "antes";
        QTest::newRow("copy in place") << "reemplazada" << "copia";
    }
    void restoreKilled() {
        QFETCH(QString, punto);
        QFETCH(QString, queda);
        QVERIFY2(corro(QStringLiteral("restaurar"), m_copia, punto), "the child was not killed");
        QCOMPARE(marca(m_base), queda);
        QCOMPARE(integridad(m_base), QStringLiteral("ok"));
        limpio();
        QCOMPARE(QDir(m_dir.programDir()).entryList({QStringLiteral("*.parcial*")}, QDir::Files), QStringList());
        // Nothing left behind stands in the way of the next restore.
        int estado = -1;
        QVERIFY(!corro(QStringLiteral("restaurar"), m_copia, QStringLiteral("nunca"), &estado));
        QCOMPARE(estado, 0);
        QCOMPARE(marca(m_base), QStringLiteral("copia"));
    }

    void backupKilled_data() {
        QTest::addColumn<QString>("punto");
        QTest::newRow("first step") << "paso:1";
        QTest::newRow("midway") << "paso:3";
        QTest::newRow("written") << "copia-escrita";
        QTest::newRow("checked") << "copia-revisada";
        QTest::newRow("in place") << "publicada";
    }
    void backupKilled() {
        QFETCH(QString, punto);
        const QString carpeta = m_dir.path(QStringLiteral("respaldos"));
        QDir(carpeta).removeRecursively();
        const QByteArray antes = huella(m_base);
        QVERIFY2(corro(QStringLiteral("respaldo"), carpeta, punto), "the child was not killed");
        QCOMPARE(huella(m_base), antes);
        // A copy under its final name is whole; a partial one keeps its temporary name until cleared.
        const QStringList hechas = QDir(carpeta).entryList({QStringLiteral("*.db")}, QDir::Files);
        QCOMPARE(hechas.size(), punto == QLatin1String("publicada") ? 1 : 0);
        for (const QString& h : hechas)
            QCOMPARE(marca(QDir(carpeta).filePath(h)), QStringLiteral("antes"));
        limpio();
        QCOMPARE(QDir(carpeta).entryList({QStringLiteral("*.parcial*")}, QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestRespaldoCorte)
#include "tst_respaldo_corte.moc"

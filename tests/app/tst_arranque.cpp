#include "app/Arranque.h"
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <unistd.h>

namespace {
const QString kEnUso = QStringLiteral(
    "No se pudo iniciar el sistema porque otro usuario está utilizando la base de datos. Posiblemente el sistema "
    "ya esté ejecutándose.");
}

class TestArranque : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { stopProgram(); }

    void firstStartCreatesAttachesAndNextStartFindsItAll() {
        TestProgramDir dir;
        QVERIFY(dir.isValid());
        ScopedScriptedMessages messages;
        QStringList captions;
        Arranque::Callbacks cb;
        cb.progress = [&](const QString& c) { captions.append(c); };
        QVERIFY(Arranque::secuenciaInicio({"tolv2", "30-71234567-1"}, cb));
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(!general::BaseExistia);
        QCOMPARE(general::CuitContribuyente, 30712345671.0);
        QCOMPARE(general::RazonSocialContribuyente, QStringLiteral("DISTRIBUIDORA DEL SUR S.A."));
        QCOMPARE(general::TipoPersona, 2);
        QCOMPARE(captions.first(), QStringLiteral("Verificando configuración del sistema..."));
        QCOMPARE(captions.last(), QStringLiteral("Cargando aplicación..."));
        // Reference tables are joined with own tables in one statement.
        QCOMPARE(general::OwnSession().attachedTables(), Arranque::tablasVinculadas());
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("SELECT s.descrip FROM TipoServicio s LEFT JOIN ddjj d ON d.Dj_TipoServ = s.IdTipoServ "
                           "WHERE s.IdTipoServ = 6"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Telefonia Movil"));
        q.finish();
        QVERIFY(general::OwnSession().tableExists(QStringLiteral("ConsuVista")));
        stopProgram();

        QVERIFY(startProgramIn(dir));
        QVERIFY(general::BaseExistia);
        QCOMPARE(messages->texts(), QStringList());
    }

    void failuresAsTheUserMeetsThem_data() {
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty command line") << ""
                                            << ""
                                            << "El ingreso al sistema se debe realizar por medio del módulo R.O.Fe.";
        QTest::newRow("unknown taxpayer") << "20-99999999-9"
                                          << ""
                                          << "Imposible localizar los datos del contribuyente 20-99999999-9";
        QTest::newRow("quote in cuit") << "30' OR '1'='1"
                                       << ""
                                       << "Imposible localizar los datos del contribuyente 30' OR '1'='1";
        QTest::newRow("digits without dashes") << "30712345671"
                                               << ""
                                               << "Imposible localizar los datos del contribuyente 30712345671";
        QTest::newRow("reference file missing")
            << "30-71234567-1"
            << "sinSistema"
            << "No se pudo abrir la base de datos del sistema.\nLa aplicación se cerrará.";
        QTest::newRow("reference file damaged")
            << "30-71234567-1"
            << "sistemaDanado"
            << "No se pudo abrir la base de datos del sistema.\nLa aplicación se cerrará.";
        // A file left empty by an interrupted first start counts as existing; it lacks the tables the
        // upgrade reads, and the start-up ends with the engine's words instead of breaking off.
        QTest::newRow("own file without tables") << "30-71234567-1"
                                                 << "propiaVacia"
                                                 << "no such table: Consumo";
        QTest::newRow("own file in use") << "30-71234567-1"
                                         << "propiaEnUso" << kEnUso;
        QTest::newRow("reference file in use") << "30-71234567-1"
                                               << "sistemaEnUso" << kEnUso;
    }

    void failuresAsTheUserMeetsThem() {
        QFETCH(QString, cuit);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TestProgramDir dir;
        QVERIFY(dir.isValid());
        QProcess holder;
        if (setup == QLatin1String("sinSistema")) QFile::remove(dir.path("Sistema.db"));
        if (setup == QLatin1String("sistemaDanado")) {
            QFile f(dir.path("Sistema.db"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        }
        if (setup == QLatin1String("propiaVacia")) {
            QFile f(dir.path("TOLV2.db"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        if (setup.endsWith(QLatin1String("EnUso"))) {
            if (setup == QLatin1String("propiaEnUso")) {
                QVERIFY(startProgramIn(dir));
                stopProgram();
            }
            holder.start(QStringLiteral("sqlite3"),
                         {dir.path(setup == QLatin1String("propiaEnUso") ? "TOLV2.db" : "Sistema.db")});
            QVERIFY(holder.waitForStarted());
            holder.write("BEGIN EXCLUSIVE;\nSELECT 'listo';\n");
            QVERIFY(holder.waitForReadyRead(5000));
        }
        ScopedScriptedMessages messages;
        QVERIFY(!Arranque::secuenciaInicio({"tolv2", cuit}));
        QCOMPARE(messages->texts(), QStringList{message});
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(!general::ReferenceSession().isOpen());
        if (setup.isEmpty() && !cuit.isEmpty()) QVERIFY(!general::HostSession().isOpen());
        holder.closeWriteChannel();
        holder.waitForFinished();
    }

    void secondCopyIsRefusedByTheFolderLock() {
        TestProgramDir dir;
        QLockFile first(dir.path("tolv2.lock"));
        QVERIFY(first.tryLock(0));
        QProcess second;
        second.setProgram(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"));
        second.setArguments({QStringLiteral("30-71234567-1")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
        second.setProcessEnvironment(env);
        second.start();
        QVERIFY(second.waitForFinished());
        QVERIFY(second.exitCode() != 0);
        QVERIFY(QString::fromUtf8(second.readAllStandardError())
                    .contains(QStringLiteral("La aplicación ya está abierta.")));
        QVERIFY(!QFile::exists(dir.path("TOLV2.db")));
    }

    // A folder the lock cannot be written into is not another copy running: the start goes on.
    void readOnlyFolderIsNotTakenForASecondCopy() {
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        stopProgram();
        QFile::setPermissions(dir.programDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QProcess cli;
        cli.setProgram(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"));
        cli.setArguments({QStringLiteral("30-71234567-1")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
        cli.setProcessEnvironment(env);
        cli.start();
        const bool finished = cli.waitForFinished();
        QFile::setPermissions(dir.programDir(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(finished);
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(!errors.contains(QStringLiteral("La aplicación ya está abierta.")), qPrintable(errors));
        QCOMPARE(cli.exitCode(), 0);
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput()).contains(QStringLiteral("DISTRIBUIDORA DEL SUR")));
    }
};

QTEST_GUILESS_MAIN(TestArranque)
#include "tst_arranque.moc"

/*
 * Tests shutting the program down. Every way of ending the main window (close box, Salir menu,
 * Ctrl+Q, SIGTERM, SIGTERM over a modal dialog, session logout) must call the MDI::cerrarSistema
 * hook exactly once, and later close attempts must not call it again. With frmCerrando::Ejecutar
 * as the hook, the test checks that the shutdown shows the backup reminder, closes the own,
 * reference and host sessions, removes the compaction files and leaves both databases passing
 * SQLite's integrity check. SenalTerminacion turns SIGTERM into its pedida signal, which the tests
 * connect to MDI::solicitarCierre.
 */
#include "app/MDI.h"
#include "app/SenalTerminacion.h"
#include "app/frmCerrando.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <csignal>

namespace {
// Counts the shutdowns of one window.
struct Contador {
    // Number of times the hook ran; the tests expect 0 before and exactly 1 after a shutdown.
    int veces = 0;
    Contador() {
        // The hook captures this, so a Contador must outlive every window that can call it; in the
        // test it is declared before the MDI window and so is destroyed after it.
        MDI::cerrarSistema = [this](QWidget*) { ++veces; };
    }
    ~Contador() { MDI::cerrarSistema = nullptr; }
};
} // namespace

class TestCierre : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { stopProgram(); }

    void shutdownRunsOnceWhateverClosesTheWindow_data() {
        QTest::addColumn<QString>("modo");
        QTest::newRow("close box") << "cierre";
        QTest::newRow("Salir") << "salir";
        QTest::newRow("Ctrl+Q") << "teclas";
        QTest::newRow("system request") << "senal";
        QTest::newRow("system request over a modal screen") << "senalModal";
        QTest::newRow("session logout") << "sesion";
    }
    void shutdownRunsOnceWhateverClosesTheWindow() {
        QFETCH(QString, modo);
        Contador contador;
        SenalTerminacion senales;
        // raise(SIGTERM) is only meaningful once the handler is installed, hence the validity
        // check first.
        QVERIFY(senales.isValid());
        MDI w;
        // SIGTERM reaches the window only through this connection and the event loop, which is why
        // the end of the test waits with QTRY rather than checking at once.
        connect(&senales, &SenalTerminacion::pedida, &w, &MDI::solicitarCierre);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.activateWindow();

        if (modo == QLatin1String("cierre")) {
            w.close();
        } else if (modo == QLatin1String("salir")) {
            w.findChild<QAction*>(QStringLiteral("mnuSalir"))->trigger();
        } else if (modo == QLatin1String("teclas")) {
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        } else if (modo == QLatin1String("senal")) {
            ::raise(SIGTERM);
        } else if (modo == QLatin1String("senalModal")) {
            // A working screen is open when the request comes: it is left first.
            bool dejada = false;
            // The dialog's exec runs inside the timer callback, and SIGTERM is raised from within
            // its loop; the counter is still 0 after exec returns, which shows the shutdown waited
            // for the dialog to be left.
            QTimer::singleShot(0, [&] {
                QDialog screen(&w);
                QTimer::singleShot(0, [] { ::raise(SIGTERM); });
                screen.exec();
                dejada = true;
                QCOMPARE(contador.veces, 0); // not while the screen's loop still runs
            });
            // Waits until the dialog's loop has ended before the shutdown count is checked.
            QTRY_VERIFY_WITH_TIMEOUT(dejada, 60000);
        } else if (modo == QLatin1String("sesion")) {
            w.solicitarCierre(); // what the session's commit request calls
        }
        QTRY_COMPARE_WITH_TIMEOUT(contador.veces, 1, 60000);
        QVERIFY(!w.isVisible());
        // Anything else that still closes or ends the program does not run it again.
        w.close();
        w.terminar();
        w.solicitarCierre();
        ::raise(SIGTERM);
        // The short wait lets any queued SIGTERM request reach solicitarCierre before the count is
        // checked a second time.
        QTest::qWait(50);
        QCOMPARE(contador.veces, 1);
        QVERIFY(w.terminado());
    }

    // The real shutdown screen behind the main window: reminder, sessions closed, files compacted.
    void closingTheProgramLeavesCompactedIntactFiles() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        // The real shutdown screen is installed as the hook here, unlike the counting hook used
        // above.
        MDI::cerrarSistema = &frmCerrando::Ejecutar;
        QStringList vistos;
        {
            MDI w;
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // What the shutdown screen shows while it works.
            QTimer::singleShot(0, [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String("frmCerrando"))
                        for (QLabel* l : top->findChildren<QLabel*>())
                            if (!l->text().isEmpty()) vistos << l->text();
            });
            w.close();
        }
        MDI::cerrarSistema = nullptr;
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(!general::ReferenceSession().isOpen());
        QVERIFY(!general::HostSession().isOpen());
        // The compacted copies must be gone after the shutdown, with only the compacted originals
        // left.
        QVERIFY(!QFileInfo::exists(dir.path(QStringLiteral("TOLVcomp.db"))));
        QVERIFY(!QFileInfo::exists(dir.path(QStringLiteral("SistemaComp.db"))));
        for (const QString& file : {ProgramPaths::ownDatabase(), ProgramPaths::referenceDatabase()}) {
            // A separate connection name keeps this check off the program's own session
            // connections.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("revision"));
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            q.finish();
            db.close();
            // The handle is emptied before removeDatabase, since Qt warns when a connection is
            // removed while a QSqlDatabase still refers to it.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("revision"));
        }
        QVERIFY(vistos.contains(QStringLiteral("Recuerde realizar diariamente un respaldo de la información.")));
    }

    void shutdownScreen() {
        frmCerrando screen;
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblRespaldo"))->text(),
                 QStringLiteral("Recuerde realizar diariamente un respaldo de la información."));
        QCOMPARE(screen.findChild<QLabel*>(QStringLiteral("lblEspere"))->text(),
                 QStringLiteral("Espere mientras se cierra el sistema..."));
        QVERIFY(!(screen.windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(screen.termino());
    }
};

QTEST_MAIN(TestCierre)
#include "tst_cierre.moc"

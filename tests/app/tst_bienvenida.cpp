/*
 * Tests the welcome screen shown at start-up: what it displays, where its help button and F1 lead,
 * and how its on/off switch in the reference database's MsgConfig table behaves across restarts.
 * Each helper in the anonymous namespace does one step of a start. respondoBienvenida queues an
 * answer for the next modal screen, and arrancoConBienvenida forces the switch on. arranco builds
 * a main window, runs continuarInicio and reports whether the screen appeared and how the menu
 * mark reads. init installs frmInicioMensaje::Ejecutar as the welcome hook before every test, and
 * cleanup removes it and stops the program, so each test starts its own folder.
 */
#include "app/CMsgIni.h"
#include "app/MDI.h"
#include "app/frmInicioMensaje.h"
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

namespace {
// Answers the next welcome screen: ticks its box when asked to, then leaves by the start button.
void respondoBienvenida(bool tildar, bool* visto) {
    // A zero-delay timer only fires once an event loop runs, here the modal loop of the welcome
    // screen opened by continuarInicio; that is why the answer can be queued before the window
    // even exists. With the screen switched off no modal widget is active, the lambda returns
    // early and visto stays false.
    QTimer::singleShot(0, [=] {
        auto* screen = qobject_cast<frmInicioMensaje*>(QApplication::activeModalWidget());
        if (!screen) return;
        *visto = true;
        if (tildar) screen->findChild<QCheckBox*>(QStringLiteral("chkNoMostrar"))->setChecked(true);
        QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("btnInicio")), Qt::LeftButton);
    });
}

// The built program folder may have been run by hand with the screen switched off.
bool arrancoConBienvenida(const TestProgramDir& dir) {
    if (!startProgramIn(dir)) return false;
    // The UPDATE has no WHERE clause, so every MsgConfig row is set to -1, which the tests read as
    // switched on.
    general::ReferenceSession().Execute(QStringLiteral("UPDATE MsgConfig SET Activo = -1"));
    return true;
}

// One start of the main window after the start-up: whether the welcome screen came up, and the menu mark.
QPair<bool, bool> arranco(bool tildar) {
    bool visto = false;
    // The responder must be queued before continuarInicio, because the welcome screen blocks
    // inside that call until it is answered.
    respondoBienvenida(tildar, &visto);
    MDI w;
    w.continuarInicio();
    // Read before closing, so the mark reflects the switch as loaded at start-up plus whatever the
    // screen just changed.
    const bool marca = w.findChild<QAction*>(QStringLiteral("mnuBienvenida"))->isChecked();
    // A no-op shutdown hook is set only for the close, so closing the window calls it and nothing
    // else; resetting it to nullptr keeps it from leaking into the next start.
    MDI::cerrarSistema = [](QWidget*) {};
    w.close();
    MDI::cerrarSistema = nullptr;
    return {visto, marca};
}
} // namespace

class TestBienvenida : public QObject {
    Q_OBJECT
private slots:
    void init() { MDI::mostrarBienvenida = &frmInicioMensaje::Ejecutar; }
    void cleanup() {
        MDI::mostrarBienvenida = nullptr;
        stopProgram();
    }

    void screenShowsTheStoredMessage() {
        TestProgramDir dir;
        QVERIFY(arrancoConBienvenida(dir));
        ScopedScriptedMessages messages;
        CMsgIni m;
        // The content checks below need an active stored message with a non-empty text.
        QVERIFY(m.Activo());
        QCOMPARE(m.NombreAplicativo(), QStringLiteral("Agentes de Información Tolvanor"));
        QVERIFY(!m.Mensaje().isEmpty());

        // The help pages are copied into the test folder's ayuda directory so the help dialog has
        // contexts.txt, index.html and inicio.html to open.
        QVERIFY(QDir().mkpath(dir.path("ayuda")));
        for (const char* f : {"contextos.txt", "index.html", "inicio.html"})
            QVERIFY(
                QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/ayuda/") + f, dir.path(QStringLiteral("ayuda/") + f)));
        frmInicioMensaje screen;
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        auto* nombre = screen.findChild<QLabel*>(QStringLiteral("lblNombre"));
        auto* sombra = screen.findChild<QLabel*>(QStringLiteral("lblNombreSombra"));
        QCOMPARE(nombre->text(), m.NombreAplicativo());
        QCOMPARE(sombra->text(), m.NombreAplicativo());
        QCOMPARE(nombre->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QVERIFY(nombre->font().italic());
        QVERIFY(sombra->x() > nombre->x() && sombra->y() > nombre->y());
        QCOMPARE(screen.findChild<QTextBrowser*>(QStringLiteral("txtMensaje"))->toPlainText(), m.Mensaje());
        QCOMPARE(screen.findChild<QCheckBox*>(QStringLiteral("chkNoMostrar"))->text(),
                 QStringLiteral("No mostrar esta ventana cada vez que inicia el sistema"));
        QCOMPARE(screen.findChild<QToolButton*>(QStringLiteral("btnAyuda"))->toolTip(), QStringLiteral("Ver ayuda"));
        QCOMPARE(screen.findChild<QToolButton*>(QStringLiteral("btnInicio"))->toolTip(),
                 QStringLiteral("Salir y ejecutar el sistema"));

        // The help button opens the help contents; F1 the page about the start and this screen.
        QString ayuda, pagina;
        // Queues a zero-delay timer that catches the help dialog the next click or key opens
        // modally, records its object name and the file name of the page in txtAyuda, then closes
        // it so the click or key press returns.
        auto leoAyuda = [&] {
            QTimer::singleShot(0, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    ayuda = w->objectName();
                    if (auto* t = w->findChild<QTextBrowser*>(QStringLiteral("txtAyuda")))
                        pagina = t->source().fileName();
                    w->close();
                }
            });
        };
        leoAyuda();
        QTest::mouseClick(screen.findChild<QToolButton*>(QStringLiteral("btnAyuda")), Qt::LeftButton);
        QCOMPARE(ayuda, QStringLiteral("frmAyuda"));
        QCOMPARE(pagina, QStringLiteral("index.html"));
        // ayuda is cleared so the second comparison proves F1 opened a dialog of its own rather
        // than reusing the first result.
        ayuda.clear();
        leoAyuda();
        // The screen is shown and made active again after the first help dialog closed, so the F1
        // key press reaches it.
        screen.show();
        QApplication::setActiveWindow(&screen);
        QTest::keyClick(&screen, Qt::Key_F1);
        QCOMPARE(ayuda, QStringLiteral("frmAyuda"));
        QCOMPARE(pagina, QStringLiteral("inicio.html"));
        // The scripted message service must have recorded no entries, meaning no message box came
        // up during the test.
        QVERIFY(messages->entries.isEmpty());
    }

    // The switch lives in the reference database and survives a restart, from the screen and the menu.
    void switchSurvivesRestarts() {
        TestProgramDir dir;
        QVERIFY(arrancoConBienvenida(dir));
        ScopedScriptedMessages messages;

        // Each pair reads (screen seen, menu checked).
        QCOMPARE(arranco(false), qMakePair(true, true)); // left without ticking: stays on
        stopProgram();
        // Restarting in the same folder makes the next start read the switch back from the stored
        // database.
        QVERIFY(startProgramIn(dir));
        QCOMPARE(arranco(true), qMakePair(true, false)); // ticked: off, and the menu shows it
        stopProgram();

        QVERIFY(startProgramIn(dir));
        QVERIFY(!CMsgIni().Activo());
        {
            bool visto = false;
            respondoBienvenida(false, &visto);
            MDI w;
            w.continuarInicio();
            // Lets the queued responder run; with the switch off no modal screen is active, so
            // visto must stay false.
            QApplication::processEvents();
            QVERIFY(!visto);
            auto* menu = w.findChild<QAction*>(QStringLiteral("mnuBienvenida"));
            QVERIFY(!menu->isChecked());
            menu->trigger(); // switched on again from the menu
            MDI::cerrarSistema = [](QWidget*) {};
            w.close();
            MDI::cerrarSistema = nullptr;
        }
        stopProgram();
        QVERIFY(startProgramIn(dir));
        QVERIFY(CMsgIni().Activo());
        QCOMPARE(arranco(false), qMakePair(true, true));
        QVERIFY(messages->entries.isEmpty());
    }

    void emptyTableCountsAsSwitchedOff() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        // Deleting every row leaves no stored switch; the checks below expect Activo to be false,
        // NoMostrarMas to be harmless and Ejecutar to return false.
        general::ReferenceSession().Execute(QStringLiteral("DELETE FROM MsgConfig"));
        CMsgIni m;
        QVERIFY(!m.Activo());
        m.NoMostrarMas();
        QVERIFY(!frmInicioMensaje::Ejecutar(nullptr));
        QVERIFY(messages->entries.isEmpty());
    }
};

QTEST_MAIN(TestBienvenida)
#include "tst_bienvenida.moc"

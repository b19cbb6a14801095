/*
 * Builds the main window, the start-up screen and the about box, then drives them through their
 * actions, keys and the PATH. ScopedScriptedMessages catches every message the code would show, so
 * an empty list means no dialog came up. Only showsWithItsMenuAndStatusPanels and
 * startupScreenRunsTheSequenceOnce need the throw-away program folder from TestProgramDir. The
 * main window test opens the program with startProgramIn before it builds MDI.
 */
#include "app/MDI.h"
#include "app/frmAcercaDe.h"
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void showsWithItsMenuAndStatusPanels() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        MDI w;
        // continuarInicio runs before show, so the title, menus and status panels checked below
        // are those of a started program.
        w.continuarInicio();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Agentes de Información Tolvanor"));
        QStringList menus;
        for (QAction* a : w.menuBar()->actions())
            menus.append(a->text());
        QCOMPARE(menus, (QStringList{"&Archivo", "&Ver", "Ay&uda"}));
        auto* salir = w.findChild<QAction*>(QStringLiteral("mnuSalir"));
        QCOMPARE(salir->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QCOMPARE(w.areaTrabajo()->background().color(), QColor(100, 118, 162));
        QStringList panels;
        for (QLabel* l : w.statusBar()->findChildren<QLabel*>())
            panels.append(l->toolTip());
        QVERIFY(panels.contains(QStringLiteral("Modo de inserción")));
        QVERIFY(panels.contains(QStringLiteral("Hora actual")));
        QVERIFY(panels.contains(QStringLiteral("Fecha de hoy")));

        // The welcome switch follows MsgConfig and writes it back.
        auto* bienvenida = w.findChild<QAction*>(QStringLiteral("mnuBienvenida"));
        const bool before = bienvenida->isChecked();
        // The reference database's Activo value must be the opposite of the switch's state before
        // the trigger, so one trigger both flips and saves it.
        bienvenida->trigger();
        QCOMPARE(UiHelper::LookupValue(general::ReferenceSession(), "MsgConfig", "Activo", "True", 0).toInt() != 0,
                 !before);
        QVERIFY(messages->entries.isEmpty());

        int closed = 0;
        // The static close hook is replaced by a counter, so the quit action and the window close
        // together must reach it exactly once.
        MDI::cerrarSistema = [&](QWidget*) { ++closed; };
        salir->trigger();
        w.close();
        QCOMPARE(closed, 1);
        // It goes back to null because the lambda holds a reference to the local counter, which
        // ends with this test.
        MDI::cerrarSistema = nullptr;
    }

    // Ver -> Calculadora starts the first desktop calculator on the PATH, and tells when there is none.
    void calculatorIsTheFirstFoundOnThePath() {
        QTemporaryDir bin;
        const QString marca = bin.filePath(QStringLiteral("iniciada"));
        // Both scripts write their own name to the marker, so the name read back tells which one
        // was started; kcalc is expected even though xcalc is also present.
        for (const char* nombre : {"kcalc", "xcalc"})
            QVERIFY(escriboGuion(bin.filePath(QLatin1String(nombre)),
                                 QByteArray("#!/bin/sh\necho ") + nombre + " > '" + QFile::encodeName(marca) + "'\n"));
        const QByteArray path = qgetenv("PATH");
        ScopedScriptedMessages messages;
        MDI w;
        auto* calculadora = w.findChild<QAction*>(QStringLiteral("mnuCalculadora"));
        QVERIFY(calculadora);

        // The PATH holds only the scripts' folder, so no calculator installed on the machine can
        // be found instead.
        qputenv("PATH", QFile::encodeName(bin.path()));
        calculadora->trigger();
        QTRY_VERIFY(QFile::exists(marca));
        QFile f(marca);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().trimmed(), QByteArray("kcalc"));
        QVERIFY(messages->entries.isEmpty());

        QTemporaryDir vacia;
        // An empty folder as the whole PATH leaves no calculator to find, which must give the
        // single "not available" message.
        qputenv("PATH", QFile::encodeName(vacia.path()));
        calculadora->trigger();
        // The PATH is put back before the comparison, because a failing QCOMPARE returns from the
        // test.
        qputenv("PATH", path);
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("La calculadora de Linux no está disponible.")});
    }

    // The start-up screen runs the sequence and closes itself; it cannot be dismissed meanwhile.
    void startupScreenRunsTheSequenceOnce() {
        TestProgramDir dir;
        ScopedScriptedMessages messages;
        frmAcercaDe startup;
        startup.comienzo = true;
        startup.arguments = {QStringLiteral("tolv2"), QStringLiteral("30-71234567-1")};
        // Escape is queued with a zero timer so it arrives once exec's event loop is running; the
        // result must still be Accepted, so Escape does not close the screen.
        QTimer::singleShot(0, &startup, [&] { QTest::keyClick(&startup, Qt::Key_Escape); });
        startup.exec();
        QVERIFY(startup.inicioCorrecto());
        QCOMPARE(startup.result(), int(QDialog::Accepted));
        QVERIFY(general::OwnSession().isOpen());
        QCOMPARE(messages->texts(), QStringList());
    }

    // The about box runs nothing and any key closes it.
    void aboutBoxClosesOnAnyKey() {
        ScopedScriptedMessages messages;
        frmAcercaDe about;
        about.comienzo = false;
        // If a plain key did not close the box, exec would never return and the test would hang.
        QTimer::singleShot(0, &about, [&] { QTest::keyClick(&about, Qt::Key_A); });
        about.exec();
        QVERIFY(!about.inicioCorrecto());
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(messages->entries.isEmpty());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

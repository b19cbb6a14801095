#include "Pantallas.h"

#include "data/ScriptedMessageService.h"
#include "testsupport/TestEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// What every screen shares: it fits a 1024x768 screen and lies inside the visible area, the first focus is
// where the clerk starts, Enter from a field presses the main button and Escape the cancel or exit button.
class TestPantallas : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(startProgramIn(m_dir));
        Pantallas::preparoDatos();
    }
    void cleanupTestCase() { stopProgram(); }

    void comportamientoComun_data() {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < Pantallas::todas().size(); ++i)
            QTest::newRow(qPrintable(Pantallas::todas().at(i).nombre)) << i;
    }

    void comportamientoComun() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        ScopedScriptedMessages messages;
        std::unique_ptr<QWidget> w(p.crear());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        QTest::qWait(50);

        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
        QVERIFY(area.contains(w->frameGeometry()));

        if (!p.primerFoco.isEmpty()) {
            QWidget* foco = QApplication::focusWidget();
            QCOMPARE(foco ? foco->objectName() : QString(), p.primerFoco);
        }
        // Enter from the first editable field (or the focused button) presses the main button.
        if (!p.botonEnter.isEmpty()) {
            auto* b = w->findChild<QAbstractButton*>(p.botonEnter);
            QVERIFY(b);
            QSignalSpy pulsado(b, &QAbstractButton::clicked);
            QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
            QTest::keyClick(foco, Qt::Key_Return);
            QCOMPARE(pulsado.count(), 1);
        }
    }

    void escapePulsaSalirOCancelar_data() { comportamientoComun_data(); }
    void escapePulsaSalirOCancelar() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        if (p.botonEscape.isEmpty()) QSKIP("Escape has no button on this screen");
        ScopedScriptedMessages messages;
        std::unique_ptr<QWidget> w(p.crear());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QApplication::setActiveWindow(w.get());
        auto* b = w->findChild<QAbstractButton*>(p.botonEscape);
        QVERIFY(b);
        QSignalSpy pulsado(b, &QAbstractButton::clicked);
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(foco, Qt::Key_Escape);
        QCOMPARE(pulsado.count(), 1);
    }

private:
    TestProgramDir m_dir;
};

QTEST_MAIN(TestPantallas)
#include "tst_pantallas.moc"

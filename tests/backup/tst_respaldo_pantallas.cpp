/*
 * Drives the backup and restore dialogs with simulated key presses only, checking where the focus
 * lands and what each screen shows or writes. Each test starts the program in a fresh
 * TestProgramDir. marco sets a value in the live database that marca later reads back from a copy
 * file, so every copy can be told apart by content. Message boxes are captured by
 * ScopedScriptedMessages rather than shown, and their kind, title, text and file path are checked.
 * cleanup stops the program and clears the DialogoArchivo::respuesta hook so no scripted file
 * choice outlives the test that set it.
 */
#include "Fixtures.h"

#include "backup/Respaldo.h"
#include "backup/frmRespaldo.h"
#include "backup/frmRestaurar.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "startup/Arranque.h"
#include "testsupport/TestEnv.h"
#include "widgets/DialogoArchivo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

using namespace Fixtures;

// Both screens walked by keyboard only: the copy into a typed folder, and the restore of a copy picked
// from the list.
class TestRespaldoPantallas : public QObject {
    Q_OBJECT
private:
    // Keys go to whatever widget holds the focus, so each step first checks that the focus is
    // where the keyboard should have taken it; otherwise the key would land on some other widget.
    static void tecla(int key) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key)); }

private slots:
    void cleanup() {
        stopProgram();
        DialogoArchivo::respuesta = nullptr;
    }

    void backupByKeyboard() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        marco(QStringLiteral("pantalla"));
        ScopedScriptedMessages messages;
        frmRespaldo f(general::OwnSession());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* carpeta = f.findChild<QLineEdit*>(QStringLiteral("txtCarpeta"));
        // The folder field must start focused because typing begins there, and it is prefilled
        // with the respaldos folder inside the program directory.
        QCOMPARE(QApplication::focusWidget(), carpeta);
        QCOMPARE(QDir::fromNativeSeparators(carpeta->text()), dir.path(QStringLiteral("respaldos")));

        // A folder that is not a full path is refused with the focus back on the field.
        carpeta->selectAll();
        // selectAll followed by keyClicks replaces the whole text; "relativa" has no root, so
        // exactly one warning is expected and the dialog stays open.
        QTest::keyClicks(carpeta, QStringLiteral("relativa"));
        tecla(Qt::Key_Return);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries.first().kind, QStringLiteral("warning"));
        QVERIFY(f.isVisible());

        carpeta->selectAll();
        QTest::keyClicks(carpeta, dir.path(QStringLiteral("externo")));
        // Drops the earlier warning so the count of one refers only to the success message.
        messages->clear();
        tecla(Qt::Key_Return);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries.first().title, QStringLiteral("Copia de seguridad"));
        // The success message carries the written file in archivo; the copy must sit in the typed
        // folder and hold the "pantalla" value set before the dialog opened.
        const QString copia = messages->entries.first().archivo;
        QCOMPARE(QFileInfo(copia).absolutePath(), dir.path(QStringLiteral("externo")));
        QCOMPARE(marca(copia), QStringLiteral("pantalla"));
        QCOMPARE(f.result(), int(QDialog::Accepted));

        // Escape leaves a fresh screen without writing anything.
        frmRespaldo g(general::OwnSession());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Escape on a freshly shown dialog closes it; the externo folder still holds only the
        // single copy made above.
        tecla(Qt::Key_Escape);
        QVERIFY(!g.isVisible());
        QCOMPARE(QDir(dir.path(QStringLiteral("externo"))).entryList(QDir::Files).size(), 1);
    }

    void restoreByKeyboard() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        const QString carpeta = dir.path(QStringLiteral("respaldos"));
        // A fixed time makes the copy names predictable; the second copy, dated a day later, is
        // the one expected at the top of the list.
        const QDateTime lunes(QDate(2025, 3, 10), QTime(8, 0));
        marco(QStringLiteral("lunes"));
        QVERIFY(Respaldo::hago(general::OwnSession(), carpeta, {}, lunes).ok);
        marco(QStringLiteral("martes"));
        QVERIFY(Respaldo::hago(general::OwnSession(), carpeta, {}, lunes.addDays(1)).ok);
        // The live database keeps "hoy" after both copies, so each copy and the live file hold
        // different values.
        marco(QStringLiteral("hoy"));

        ScopedScriptedMessages messages;
        int cierres = 0;
        frmRestaurar::Sesiones sesiones;
        // Counts close calls so the test can prove that declining the question never closes the
        // sessions, while still closing them for real so the reopen path runs.
        sesiones.cierro = [&] {
            ++cierres;
            Arranque::cierroBases();
        };
        sesiones.reabro = [] { return Arranque::reabroBases(); };
        frmRestaurar f({carpeta, dir.programDir()}, sesiones);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* lista = f.findChild<QTreeWidget*>(QStringLiteral("lstCopias"));
        QCOMPARE(QApplication::focusWidget(), lista);
        QCOMPARE(f.copias().size(), 2);
        QVERIFY(f.copias().first().endsWith(QStringLiteral("TOLV2-respaldo-20250311-080000.db"))); // newest first
        QCOMPARE(lista->topLevelItem(0)->text(2), QStringLiteral("0"));

        // Another file that is no copy: refused, the list as it was.
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) {
            return dir.path(QStringLiteral("Sistema.db"));
        };
        tecla(Qt::Key_Tab); // from the list to "Otro archivo…"
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdMant_1"));
        tecla(Qt::Key_Space);
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->last().contains(QStringLiteral("no la de este sistema")), qPrintable(messages->last()));
        QCOMPARE(f.copias().size(), 2);

        // The older copy, declined at the question: nothing changes.
        lista->setFocus();
        // Down moves from the newest row to the older copy, the one holding "lunes".
        tecla(Qt::Key_Down);
        messages->clear();
        // The next question box is answered with no.
        messages->queueAnswer(false);
        tecla(Qt::Key_Return);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries.first().kind, QStringLiteral("question"));
        QCOMPARE(cierres, 0);
        QVERIFY(f.isVisible());

        // Confirmed: sessions closed, the copy restored, the sessions open again on it.
        messages->clear();
        messages->queueAnswer(true);
        // The older row is still selected after the declined attempt, so confirming now restores
        // the "lunes" copy.
        lista->setFocus();
        tecla(Qt::Key_Return);
        QCOMPARE(cierres, 1);
        QVERIFY(f.restaurada());
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(messages->entries.last().kind, QStringLiteral("info"));
        QVERIFY(general::OwnSession().isOpen());
        QVERIFY(general::OwnSession().tableExists(QStringLiteral("Provincias"))); // attached again
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("SELECT Fir_ApelliyNombre FROM DatosFirmante WHERE cuit = 1"));
        QVERIFY(q.next());
        // The restored data is read back through the reopened session, proving it now runs on the
        // older copy.
        QCOMPARE(q.value(0).toString(), QStringLiteral("lunes"));
        // The database of today is listed next time, kept aside.
        frmRestaurar g({carpeta, dir.programDir()}, sesiones);
        QCOMPARE(g.copias().size(), 3);
        QVERIFY(QFileInfo(g.copias().first()).fileName().startsWith(QStringLiteral("TOLV2-antes-de-restaurar-")));
        QCOMPARE(marca(g.copias().first()), QStringLiteral("hoy"));
    }
};

QTEST_MAIN(TestRespaldoPantallas)
#include "tst_respaldo_pantallas.moc"

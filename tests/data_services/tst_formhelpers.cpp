/*
 * Tests the helpers that read a widget's tag, a string of semicolon-separated KEY=value pairs, to
 * enable, show, clear and require fields, along with window placement by general::ubicoFormulario
 * and the box shown when a file is done. Each test builds a small form of its own. Messages are
 * captured by ScopedScriptedMessages. AbreCarpetas is registered as the handler for file URLs, so
 * opening a folder records the URL instead of launching anything.
 */
#include "data/ScriptedMessageService.h"
#include "widgets/BoxMessageService.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// Stands in for the desktop's file manager.
class AbreCarpetas : public QObject {
    Q_OBJECT
public:
    // URLs received, in the order they were opened.
    QList<QUrl> abiertas;
public slots:
    // setUrlHandler names this slot by its string "abro", so it must stay a slot taking a QUrl.
    void abro(const QUrl& url) { abiertas.append(url); }
};

// The tag-driven chores every screen relies on, on a small form built here.
class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a tag, a form mode and the expected state: %-delimited lists name modes, "!4"
    // means every mode but 4, an empty ENABLED list disables mode 1, an absent key leaves the
    // widget enabled or shown, and an empty pair or a value before the first semicolon is ignored.
    void modesEnableAndShowByTag_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::newRow("listed") << ";ACC=A;ENABLED=%1%5%0%;VISIBLE=%1%5%0%;" << 5 << true << true;
        QTest::newRow("not listed") << ";ACC=A;ENABLED=%1%5%0%;VISIBLE=%1%5%0%;" << 2 << false << false;
        QTest::newRow("all but the excluded") << ";ENABLED=!4;VISIBLE=!4;" << 3 << true << true;
        QTest::newRow("the excluded") << ";ENABLED=!4;VISIBLE=!4;" << 4 << false << false;
        QTest::newRow("empty list") << ";ENABLED=;VISIBLE=1;" << 1 << false << true;
        // -1 names no mode in use, so mode 1 hides the button while the absent ENABLED key leaves
        // it enabled.
        QTest::newRow("unused mode") << ";VISIBLE=%-1%;" << 1 << true << false;
        QTest::newRow("empty pair") << ";ACC=S;;ENABLED=1;VISIBLE=1;" << 1 << true << true;
        QTest::newRow("stray value first") << "3;ACC=C;VISIBLE=3;" << 2 << true << false;
        QTest::newRow("no tag keys") << ";ACC=O;" << 7 << true << true;
    }
    void modesEnableAndShowByTag() {
        QFETCH(QString, tag);
        QFETCH(int, mode);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        QDialog form;
        auto* button = new QPushButton(&form);
        UiHelper::setTag(button, tag);
        form.show();
        // isVisibleTo below judges the button relative to the shown form, so only the mode's own
        // hiding can make it false.
        UiHelper::ApplyFormMode(&form, mode);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(button->isVisibleTo(&form), visible);
    }

    void clearPutsTheTagDefaultsInTheNamedContainersOnly() {
        QDialog form;
        auto* datos = new QFrame(&form);
        datos->setObjectName(QStringLiteral("fmeDatos"));
        auto* otros = new QFrame(&form);
        otros->setObjectName(QStringLiteral("fmeOtros"));
        auto* texto = new QLineEdit(QStringLiteral("algo"), datos);
        // DEF gives each kind its blank value: empty text, index -1 for a combo, 0 for unchecked.
        UiHelper::setTag(texto, QStringLiteral(";DEF=;"));
        auto* lista = new QComboBox(datos);
        lista->addItems({QStringLiteral("a"), QStringLiteral("b")});
        lista->setCurrentIndex(1);
        UiHelper::setTag(lista, QStringLiteral(";DEF=-1;"));
        auto* tilde = new QCheckBox(datos);
        tilde->setChecked(true);
        UiHelper::setTag(tilde, QStringLiteral(";DEF=0;"));
        auto* fuera = new QLineEdit(QStringLiteral("queda"), otros);
        UiHelper::setTag(fuera, QStringLiteral(";DEF=;"));

        // Only children of fmeDatos are reset, so the field in fmeOtros keeps "queda".
        UiHelper::ClearContainer(&form, QStringLiteral("fmeDatos"));
        QCOMPARE(texto->text(), QString());
        QCOMPARE(lista->currentIndex(), -1);
        QVERIFY(!tilde->isChecked());
        QCOMPARE(fuera->text(), QStringLiteral("queda"));

        // A semicolon-separated list of container names clears all of them, reaching the field
        // left untouched before.
        UiHelper::ClearContainer(&form, QStringLiteral(";fmeDatos;fmeOtros;"));
        QCOMPARE(fuera->text(), QString());
    }

    void requiredFieldsAreDemandedInOrder() {
        QDialog form;
        auto* opcional = new QLineEdit(&form);
        // REQ=NO exempts this field; the disabled one is skipped; nombre, with no REQ key, is
        // required by default.
        UiHelper::setTag(opcional, QStringLiteral(";REQ=NO;"));
        auto* apagado = new QLineEdit(&form);
        UiHelper::setTag(apagado, QStringLiteral(";ENABLED=1;"));
        apagado->setEnabled(false);
        auto* nombre = new QLineEdit(&form);
        UiHelper::setTag(nombre, QStringLiteral(";DEF=;"));
        form.show();
        // The form must be exposed so the helper's focus move can be seen through
        // QApplication::focusWidget.
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        ScopedScriptedMessages messages;
        // One message is shown and the focus goes to the first empty required field.
        QVERIFY(!UiHelper::CheckRequired(&form));
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("Debe completar este campo.")});
        QCOMPARE(QApplication::focusWidget(), nombre);

        nombre->setText(QStringLiteral("Perez"));
        QVERIFY(UiHelper::CheckRequired(&form));
        // With the field filled the check passes and no further message is added.
        QCOMPARE(messages->texts().size(), 1);
    }

    // Divisors 2 and 2 centre a window, 1 and 2 put it against the right edge, 2 and 3 one third down.
    void formIsPlacedByTheDivisors() {
        QWidget form;
        form.resize(200, 100);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        general::ubicoFormulario(&form, 2, 2);
        QVERIFY(qAbs(form.frameGeometry().center().x() - area.center().x()) <= 1);
        QVERIFY(qAbs(form.frameGeometry().center().y() - area.center().y()) <= 1);
        general::ubicoFormulario(&form, 1, 2);
        // With divisors 1 and 2 the frame's right edge is flush with the available area.
        QCOMPARE(form.frameGeometry().right(), area.right());
        general::ubicoFormulario(&form, 2, 3);
        const int above = form.frameGeometry().top() - area.top();
        const int below = area.bottom() - form.frameGeometry().bottom();
        // One third down means the gap below is about twice the gap above; two pixels allow for
        // rounding.
        QVERIFY(qAbs(2 * above - below) <= 2);
    }

    // The end of a generation names the archive on a line of its own and offers to open its folder in the
    // desktop's file manager.
    void fileDoneBoxOpensTheFolder() {
        QTemporaryDir dir;
        const QString archivo = dir.filePath(QStringLiteral("CUIT 1 - PERIODO 20252_ABC.zip"));
        // The box has no parent, so the unique_ptr owns it.
        std::unique_ptr<QMessageBox> box(BoxMessageService::cajaArchivo(
            QStringLiteral("La Declaración Jurada ha sido generada con éxito."), archivo, QString(), nullptr));
        const QStringList lineas = box->text().split(QLatin1Char('\n'));
        QCOMPARE(lineas.first(), QStringLiteral("La Declaración Jurada ha sido generada con éxito."));
        // The last line holds the file path with the platform's separators.
        QCOMPARE(lineas.last(), QDir::toNativeSeparators(archivo));
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
        QAbstractButton* abrir = nullptr;
        // The button is found by its visible text, mnemonic ampersand included.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("Abrir &carpeta")) abrir = b;
        QVERIFY(abrir);
        AbreCarpetas abridor;
        // Routes file URLs opened through QDesktopServices to abridor; it is removed straight
        // after so no later code hits the test object.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &abridor, "abro");
        abrir->click();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        // The click opens the folder that holds the archive, not the archive itself.
        QCOMPARE(abridor.abiertas, QList<QUrl>{QUrl::fromLocalFile(dir.path())});

        // With nothing to open it (no file manager installed) the user is told where the folder is.
        ScopedScriptedMessages m;
        // The second argument is the opener; returning false makes the helper show the folder path
        // instead.
        BoxMessageService::abroCarpeta(dir.path(), [](const QUrl&) { return false; });
        QCOMPARE(m->texts(), QStringList{QStringLiteral("No se pudo abrir la carpeta: no hay un administrador de "
                                                        "archivos instalado que la abra. La carpeta es:\n") +
                                         QDir::toNativeSeparators(dir.path())});
    }
};

QTEST_MAIN(TestFormHelpers)
#include "tst_formhelpers.moc"

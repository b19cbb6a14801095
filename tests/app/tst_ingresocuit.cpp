/*
 * Tests the CUIT entry screen frmIngresoCuit and the Anfitrion helpers behind it.
 * Anfitrion::contribuyentes reads the taxpayer list from the host database beside the program
 * folder, and cuitDeInicio turns typed text into the starting CUIT. The screen tests run the modal
 * dialog and act inside it from a zero-delay timer. When the dialog has to look for the host file,
 * its file chooser is replaced through the static frmIngresoCuit::elegirArchivo hook.
 * ScopedScriptedMessages collects every warning the screen posts.
 */
#include "app/frmIngresoCuit.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/Settings.h"
#include "startup/Anfitrion.h"
#include "testsupport/TestEnv.h"
#include "widgets/CampoCuit.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

class TestIngresoCuit : public QObject {
    Q_OBJECT
private slots:
    // The taxpayers offered are the host file's, by name, with their CUIT as the host file writes it.
    void offersTheHostFilesTaxpayers() {
        TestProgramDir dir;
        QString error;
        const QList<Anfitrion::Contribuyente> lista = Anfitrion::contribuyentes(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList vistos;
        for (const auto& c : lista)
            vistos.append(c.cuit + QLatin1Char(' ') + c.razonSocial);
        // The order and the CUIT text are those of the host file, not sorted or reformatted.
        QCOMPARE(vistos, (QStringList{"30-71234567-1 DISTRIBUIDORA DEL SUR S.A.", "20-12345678-6 GOMEZ JUAN CARLOS",
                                      "27-98765432-0 O'HIGGINS MARIA"}));

        // No host file: nothing to offer, and why.
        QVERIFY(QFile::remove(dir.path(QStringLiteral("../kovo.db"))));
        QVERIFY(Anfitrion::contribuyentes(&error).isEmpty());
        QVERIFY(!error.isEmpty());
    }

    // Without the host file the screen says so and offers to look for it; a file that holds no taxpayers'
    // table is refused, the right one is remembered for the start-up; the CUIT chosen comes first next time.
    void missingHostFileIsLookedFor() {
        TestProgramDir dir;
        ScopedScriptedMessages messages;
        const QString movido = dir.path(QStringLiteral("../otro-lugar.db"));
        QVERIFY(QFile::rename(dir.path(QStringLiteral("../kovo.db")), movido));
        const QString ajeno = dir.path(QStringLiteral("../ajeno.txt"));
        {
            QFile f(ajeno);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("no soy una base");
        }
        // Each click of cmdBuscar takes the next path: first the text file, then the moved
        // database.
        QStringList elegidos = {ajeno, movido};
        // A static hook; it is reset to nullptr after the run so later code uses the real chooser.
        frmIngresoCuit::elegirArchivo = [&](QWidget*) { return elegidos.takeFirst(); };
        QString visto;
        int filasAntes = -1, filasDespues = -1;
        // correr posts accion to run once Ejecutar's modal loop is going, finds the dialog as the
        // active modal widget, and returns the CUIT that Ejecutar gives back.
        auto correr = [&](const std::function<void(frmIngresoCuit*)>& accion) {
            QTimer::singleShot(0, [&] {
                auto* f = qobject_cast<frmIngresoCuit*>(QApplication::activeModalWidget());
                QVERIFY(f);
                accion(f);
            });
            return frmIngresoCuit::Ejecutar();
        };
        const QString cuit = correr([&](frmIngresoCuit* f) {
            auto* boton = f->findChild<QPushButton*>(QStringLiteral("cmdBuscar"));
            auto* lista = f->findChild<QTreeWidget*>(QStringLiteral("lstContribuyentes"));
            visto = f->findChild<QLabel*>(QStringLiteral("lblAnfitrion"))->text();
            // 0 rows before: no host file was found at start.
            filasAntes = lista->topLevelItemCount();
            QVERIFY(boton->isVisible());
            boton->click(); // the text file: refused, nothing changes
            boton->click(); // the moved host file
            filasDespues = lista->topLevelItemCount();
            QVERIFY(!boton->isVisible());
            // Row 1 in file order is GOMEZ JUAN CARLOS, so Enter must return 20-12345678-6.
            lista->setCurrentItem(lista->topLevelItem(1));
            QTest::keyClick(lista, Qt::Key_Return);
        });
        frmIngresoCuit::elegirArchivo = nullptr;
        QVERIFY2(visto.startsWith(QStringLiteral("No se encontró el archivo de contribuyentes (")), qPrintable(visto));
        QCOMPARE(filasAntes, 0);
        QCOMPARE(filasDespues, 3);
        QCOMPARE(messages->texts().size(), 1);
        QVERIFY(messages->last().startsWith(QStringLiteral("El archivo elegido no es un archivo de contribuyentes: ")));
        QCOMPARE(cuit, QStringLiteral("20-12345678-6"));
        // The chosen file becomes ProgramPaths::hostDatabase, compared by canonical path so
        // relative "../" parts do not matter.
        QCOMPARE(QFileInfo(ProgramPaths::hostDatabase()).canonicalFilePath(), QFileInfo(movido).canonicalFilePath());

        // The next start offers the last CUIT first, already in the field.
        QString primero, enCampo;
        correr([&](frmIngresoCuit* f) {
            // Row 0 now holds the CUIT chosen last. reject() closes the dialog without making a
            // new choice.
            primero = f->findChild<QTreeWidget*>(QStringLiteral("lstContribuyentes"))->topLevelItem(0)->text(0);
            enCampo = f->findChild<CampoCuit*>(QStringLiteral("txtCuit"))->text();
            f->reject();
        });
        QCOMPARE(primero, QStringLiteral("20-12345678-6"));
        QCOMPARE(enCampo, QStringLiteral("20-12345678-6"));
    }

    void typedCuitBecomesTheStartingOne_data() {
        QTest::addColumn<QString>("tipeado");
        QTest::addColumn<QString>("inicio");
        // A CUIT from the file, or its digits only, gives the file's form. A valid CUIT outside
        // the file is still accepted and formatted. A wrong check digit, a refused prefix, an
        // incomplete entry or empty text give an empty start.
        QTest::newRow("como en el archivo") << "30-71234567-1"
                                            << "30-71234567-1";
        QTest::newRow("solo dígitos, del archivo") << "20123456786"
                                                   << "20-12345678-6";
        QTest::newRow("válido, fuera del archivo") << "20111111112"
                                                   << "20-11111111-2";
        QTest::newRow("dígito verificador errado") << "20-12345678-5"
                                                   << "";
        QTest::newRow("prefijo no admitido") << "21-12345678-6"
                                             << "";
        QTest::newRow("incompleto") << "20-1234"
                                    << "";
        QTest::newRow("vacío") << ""
                               << "";
    }
    void typedCuitBecomesTheStartingOne() {
        QFETCH(QString, tipeado);
        QFETCH(QString, inicio);
        const QList<Anfitrion::Contribuyente> lista = {{"30-71234567-1", "DISTRIBUIDORA DEL SUR S.A."},
                                                       {"20-12345678-6", "GOMEZ JUAN CARLOS"}};
        QCOMPARE(Anfitrion::cuitDeInicio(tipeado, lista), inicio);
    }

    // A wrong CUIT is refused with a warning and the field keeps the focus; a row of the list is taken by Enter.
    void screenRefusesAWrongCuitAndTakesARow() {
        ScopedScriptedMessages messages;
        frmIngresoCuit form;
        form.cargo({{"30-71234567-1", "DISTRIBUIDORA DEL SUR S.A."}, {"20-12345678-6", "GOMEZ JUAN CARLOS"}});
        auto* campo = form.findChild<CampoCuit*>(QStringLiteral("txtCuit"));
        auto* lista = form.findChild<QTreeWidget*>(QStringLiteral("lstContribuyentes"));
        QVERIFY(campo && lista);
        QCOMPARE(lista->topLevelItemCount(), 2);
        QStringList avisos;
        QString tomado;
        bool seguiaAbierta = false;
        // The timer is tied to the form and fires only after exec() has started its loop, so the
        // keys reach a shown dialog.
        QTimer::singleShot(0, &form, [&] {
            // 20123456785 has a wrong check digit, so Return must warn and leave the dialog open.
            QTest::keyClicks(campo, QStringLiteral("20123456785"));
            QTest::keyClick(campo, Qt::Key_Return);
            avisos = messages->texts();
            seguiaAbierta = form.isVisible();
            lista->setFocus();
            lista->setCurrentItem(lista->topLevelItem(1));
            // Read before Return: selecting a row must already copy its CUIT into the field.
            tomado = campo->text();
            QTest::keyClick(lista, Qt::Key_Return);
            // Whatever happened above, the screen must not stay open.
            if (form.isVisible()) form.reject();
        });
        const int resultado = form.exec();
        QCOMPARE(avisos, QStringList{QStringLiteral("El C.U.I.T. ingresado es incorrecto.")});
        QVERIFY(seguiaAbierta);
        QCOMPARE(tomado, QStringLiteral("20-12345678-6"));
        QCOMPARE(resultado, int(QDialog::Accepted));
        QCOMPARE(messages->texts().size(), 1);
        QCOMPARE(form.cuitElegido(), QStringLiteral("20-12345678-6"));

        // Escape leaves without a CUIT.
        frmIngresoCuit otra;
        // Escape rejects the dialog, so exec() returns Rejected and no CUIT is chosen.
        QTimer::singleShot(0, &otra, [&] { QTest::keyClick(&otra, Qt::Key_Escape); });
        QCOMPARE(otra.exec(), int(QDialog::Rejected));
        QVERIFY(otra.cuitElegido().isEmpty());
    }
};

QTEST_MAIN(TestIngresoCuit)
#include "tst_ingresocuit.moc"

/*
 * Drives the fines screen frmLiqMulta, and the screens it opens, the way a clerk would: typing,
 * clicking buttons, sending mouse moves. Each test starts the program in a fresh directory, stores
 * a declaration through DatosPrueba, and captures every message box with ScopedScriptedMessages.
 * Tests read the outcome from the screen's modo(), its model and the captured texts. The static
 * hooks mostrarVista, mostrarPresentacion, mostrarDestino and abrirMultas stand in for showing the
 * preview, presentation, destination and list-opening dialogs. cleanup() resets the first three
 * after every test, and listShowsPresentation clears abrirMultas with a scope guard.
 */
#include "../generation/DatosPrueba.h"

#include "data/ExecCmdNoFocus.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "declarations/frmListaDDJJ.h"
#include "fines/FrmOpPresIntMul.h"
#include "fines/Multas.h"
#include "fines/frmLiqMulta.h"
#include "generation/Empaquetado.h"
#include "generation/FrmRutaXml.h"
#include "generation/frmLiqDDJJ.h"
#include "printing/frmImpresion.h"
#include "testsupport/TestEnv.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Finds a child widget by object name and type. A missing widget ends the whole test run through
// qFatal instead of returning null.
template <typename T> T* hijo(QWidget* w, const char* nombre) {
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    if (!c) qFatal("no %s", nombre);
    return c;
}

// Today's date in the screen's dd/MM/yyyy format, computed once when the tests start.
const QString kHoy = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));

// Screens kept for a look when TOLV2_CAPTURAS names a folder.
void capturo(QWidget* w, const QString& nombre) {
    // Saves a PNG of the widget only when the TOLV2_CAPTURAS variable is set; otherwise it does
    // nothing.
    const QString carpeta = qEnvironmentVariable("TOLV2_CAPTURAS");
    if (!carpeta.isEmpty()) w->grab().save(QDir(carpeta).filePath(nombre + QStringLiteral(".png")));
}

// Fills the add/modify fields directly without keystrokes. The type is chosen by its code, not by
// its position in the combo.
void lleno(frmLiqMulta& w, int tipo, const QString& importe, const QString& fecha = kHoy, const QStringList& exp = {},
           const QString& res = {}) {
    auto* cbo = hijo<QComboBox>(&w, "cboTipoMulta");
    cbo->setCurrentIndex(cbo->findData(tipo));
    hijo<QLineEdit>(&w, "txtNroRes")->setText(res);
    for (int i = 0; i < 5; ++i)
        hijo<QLineEdit>(&w, QStringLiteral("txtNroExp%1").arg(i + 1).toLatin1().constData())->setText(exp.value(i));
    hijo<QLineEdit>(&w, "txtFechaPago")->setText(fecha);
    hijo<QLineEdit>(&w, "txtTotalImp")->setText(importe);
}
} // namespace

// The fines screen as a clerk uses it.
class TestFrmLiqMulta : public QObject {
    Q_OBJECT
private slots:
    // Resets the hooks so that one test's handlers never run during the next.
    void cleanup() {
        frmImpresion::mostrarVista = nullptr;
        frmLiqMulta::mostrarPresentacion = nullptr;
        FrmOpPresIntMul::mostrarDestino = nullptr;
    }

    // The payment date and the due date behave alike: plain digits or with slashes, the same date; blank
    // is empty.
    void camposDeFecha_data() {
        QTest::addColumn<QString>("tecleado");
        QTest::addColumn<QString>("fecha");
        QTest::newRow("solo digitos") << "15012027"
                                      << "15/01/2027";
        QTest::newRow("con barras") << "15/01/2027"
                                    << "15/01/2027";
        QTest::newRow("nada") << ""
                              << "";
    }
    void camposDeFecha() {
        QFETCH(QString, tecleado);
        QFETCH(QString, fecha);
        // The same typed text must give the same stored date on both the fines screen and the
        // declaration screen's due-date field.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("3")));
        frmLiqMulta multas(DatosPrueba::declaracion());
        QVERIFY(multas.preparo(QStringLiteral("Pago de Multas")));
        multas.show();
        multas.accion(QStringLiteral("A"));
        auto* pago = hijo<QLineEdit>(&multas, "txtFechaPago");
        pago->setFocus();
        pago->setCursorPosition(0);
        // Typing starts at position 0 so each keystroke goes in where a clerk would begin. Eight
        // plain digits must come out with slashes added.
        QTest::keyClicks(pago, tecleado);
        QCOMPARE(multas.datosMulta().fechaPago, fecha);
        frmLiqDDJJ liq(DatosPrueba::declaracion());
        liq.show();
        auto* vence = hijo<QLineEdit>(&liq, "txtFechaVence");
        // The due-date field arrives already filled, so it is cleared before typing.
        vence->clear();
        vence->setFocus();
        vence->setCursorPosition(0);
        QTest::keyClicks(vence, tecleado);
        QCOMPARE(UiHelper::TextoFecha(vence), fecha);
    }

    // A full session on the screen: empty state, refused inputs, two accepted fines, sorting,
    // cancelling an edit, deleting, and the quick-help area.
    void addChangeSortAndDelete() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("3")));
        frmLiqMulta w(DatosPrueba::declaracion());
        QVERIFY(w.preparo(QStringLiteral("Pago de Multas   C.U.I.T. 30712345671   2-2025")));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Without fines: only "Agre" and "Salir".
        QCOMPARE(w.modo(), 4);
        QVERIFY(hijo<QPushButton>(&w, "cmdMant_0")->isVisible());
        QVERIFY(hijo<QPushButton>(&w, "cmdMant_6")->isVisible());
        QVERIFY(!hijo<QPushButton>(&w, "cmdMant_1")->isVisible());
        QVERIFY(!hijo<QPushButton>(&w, "cmdMant_3")->isVisible());
        QVERIFY(!hijo<QLineEdit>(&w, "txtTotalImp")->isEnabled());
        // The window size is kept so the end of the session can check that it never changed.
        const QSize tamanio = w.size();

        // Focus is put on Agre before clicking so the test can check later that focus comes back
        // to it.
        hijo<QPushButton>(&w, "cmdMant_0")->setFocus();
        hijo<QPushButton>(&w, "cmdMant_0")->click();
        QCOMPARE(w.modo(), 2);
        QVERIFY(hijo<QLineEdit>(&w, "txtTotalImp")->isEnabled());
        // Accepting with nothing typed must stop at the empty-field message before any other
        // check.
        hijo<QPushButton>(&w, "cmdMant_4")->click(); // nothing typed
        QCOMPARE(mensajes->last(), QStringLiteral("Debe completar este campo."));
        lleno(w, 1, "0");
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("El campo debe ser mayor a 0."));
        lleno(w, 1, "5", kHoy, {"", "", "77"});
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("El nro de expediente no es correcto."));
        lleno(w, 1, "5", QDate::currentDate().addDays(-1).toString("dd/MM/yyyy"));
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("La fecha de pago no puede ser anterior a la fecha del dia."));
        // The largest amount typed key by key stands whole; an eighth integer digit does not go in.
        auto* importe = hijo<QLineEdit>(&w, "txtTotalImp");
        // Each text is typed key by key and must be kept exactly as typed, with or without group
        // marks.
        for (const char* t : {"1.234.567,5", "123456,5", "100000,5", "12.345,5"}) {
            importe->clear();
            QTest::keyClicks(importe, QString::fromLatin1(t));
            QCOMPARE(importe->text(), QString::fromLatin1(t));
        }
        importe->clear();
        // The eighth integer digit and the second decimal are refused as they are typed, leaving
        // 1234567,5.
        QTest::keyClicks(importe, QStringLiteral("12345678,55"));
        QCOMPARE(importe->text(), QStringLiteral("1234567,5"));
        // File-number type and year out of their ranges are refused, the focus on the part.
        lleno(w, 1, "5", kHoy, {"1", "7", "77", "2004"});
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("El Tipo del nro de expediente debe ser 0 o 1."));
        // After the type error, focus sits on the second file-number field, the one holding the
        // type.
        QCOMPARE(w.focusWidget(), hijo<QLineEdit>(&w, "txtNroExp2"));
        lleno(w, 1, "5", kHoy, {"1", "1", "77", "1234"});
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("El Año del nro de expediente debe estar entre 1992 y 2900."));
        QCOMPARE(w.modo(), 2);
        // None of the refused attempts stored a fine.
        QCOMPARE(w.modelo()->rowCount(), 0);
        capturo(&w, QStringLiteral("frmLiqMulta_alta"));
        lleno(w, 1, "1.234,56");
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(w.modo(), 1);
        QCOMPARE(w.modelo()->rowCount(), 1);
        // Acep hides itself: the focus goes back where the add began (Agre), never to Salir, where Enter
        // would leave the screen.
        QCOMPARE(w.focusWidget(), hijo<QPushButton>(&w, "cmdMant_0"));
        // The accepted "1.234,56" is stored and shown with its second decimal dropped.
        QCOMPARE(hijo<QLineEdit>(&w, "txtTotalImp")->text(), QStringLiteral("1.234,5"));

        // The same values again, then other values of the same type.
        mensajes->clear();
        hijo<QPushButton>(&w, "cmdMant_0")->click();
        // Same type, same amount, no resolution, as the fine just stored.
        lleno(w, 1, "7");
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("Ya existe declarada una multa con los valores ingresados."));
        lleno(w, 1, "7", kHoy, {}, QStringLiteral("12"));
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        // Adding a resolution to a fine of the same type yields a different refusal, and the
        // screen stays in add mode.
        QCOMPARE(mensajes->last(), QStringLiteral("La multa ya se encuentra cargada para este período."));
        QCOMPARE(w.modo(), 2);
        lleno(w, 3, "99,9", kHoy, {"123", "1", "4567", "2004"}, QStringLiteral("12"));
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(w.modelo()->rowCount(), 2);
        QCOMPARE(hijo<QComboBox>(&w, "cboTipoMulta")->currentData().toInt(), 3);

        // "Importe " twice: ascending, then descending, the selected fine kept.
        auto* grilla = hijo<QTableView>(&w, "grdDatos");
        emit grilla->horizontalHeader()->sectionClicked(4);
        // The column sorts by amount, not by text: 99,9 comes before 1.234,5 ascending, though "1"
        // sorts before "9" as text.
        QCOMPARE(w.modelo()->index(0, 4).data().toString(), QStringLiteral("99,9"));
        QCOMPARE(hijo<QComboBox>(&w, "cboTipoMulta")->currentData().toInt(), 3);
        emit grilla->horizontalHeader()->sectionClicked(4);
        QCOMPARE(w.modelo()->index(0, 4).data().toString(), QStringLiteral("1.234,5"));
        QCOMPARE(hijo<QComboBox>(&w, "cboTipoMulta")->currentData().toInt(), 3);
        // The numbers show their fields' digits.
        QCOMPARE(hijo<QLineEdit>(&w, "txtNroExp3")->text(), QStringLiteral("0004567"));
        QCOMPARE(hijo<QLineEdit>(&w, "txtNroExp1")->text(), QStringLiteral("00123"));
        QCOMPARE(hijo<QLineEdit>(&w, "txtNroRes")->text(), QStringLiteral("00000012"));

        // Escape cancels an edit.
        hijo<QPushButton>(&w, "cmdMant_1")->click();
        // Escape is sent from inside the amount field and must cancel the edit, back to mode 1.
        hijo<QLineEdit>(&w, "txtTotalImp")->setFocus();
        QTest::keyClick(hijo<QLineEdit>(&w, "txtTotalImp"), Qt::Key_Escape);
        QCOMPARE(w.modo(), 1);
        // Back to browsing, the focus is on something the user can use.
        QVERIFY(w.focusWidget() && w.focusWidget()->isVisible() && w.focusWidget()->isEnabled());

        // Modify, cancel, delete.
        hijo<QPushButton>(&w, "cmdMant_1")->click();
        QCOMPARE(w.modo(), 3);
        hijo<QLineEdit>(&w, "txtTotalImp")->setText(QStringLiteral("50"));
        // Cancelling a modification restores the stored amount in the field.
        hijo<QPushButton>(&w, "cmdMant_5")->click();
        QCOMPARE(hijo<QLineEdit>(&w, "txtTotalImp")->text(), QStringLiteral("99,9"));
        // The next confirmation box is answered yes, so the delete goes ahead.
        mensajes->queueAnswer(true);
        hijo<QPushButton>(&w, "cmdMant_2")->click();
        QCOMPARE(mensajes->last(), QStringLiteral("¿Confirma eliminación?"));
        QCOMPARE(w.modelo()->rowCount(), 1);
        QCOMPARE(w.modo(), 1);
        QCOMPARE(w.size(), tamanio);

        // The quick help shows over the picture only.
        auto* ayuda = hijo<QGroupBox>(&w, "FmeAyudaRapida");
        QVERIFY(!ayuda->isVisible());
        // The same mouse move at (2,2) is sent to two widgets: over the picture it shows the quick
        // help, over the data frame it hides it.
        QMouseEvent sobre(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        hijo<QPushButton>(&w, "cmdMant_1")->click();
        QCoreApplication::sendEvent(hijo<QLabel>(&w, "Picture1"), &sobre);
        QVERIFY(ayuda->isVisible());
        capturo(&w, QStringLiteral("frmLiqMulta_ayuda"));
        QCoreApplication::sendEvent(hijo<QGroupBox>(&w, "fmeDatos"), &sobre);
        QVERIFY(!ayuda->isVisible());
        // Cancels the modification started to test the help.
        hijo<QPushButton>(&w, "cmdMant_5")->click();
        capturo(&w, QStringLiteral("frmLiqMulta"));
    }

    // Detail sheet into the preview; presentation: archive, then the payment form with its barcode.
    void printAndPresent() {
        // Copies the two report definitions and the barcode font into the fresh program directory
        // so printing and the payment form can run.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        for (const char* f : {"r111.json", "rpdetmul.json"})
            QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/") + f, dir.path(f)));
        QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/sistema/Fonts/bar25IT.TTF"),
                            dir.path("sistema/Fonts/bar25IT.TTF")));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("3")));
        DatosPrueba::agregoFirmante();
        frmLiqMulta w(DatosPrueba::declaracion());
        QVERIFY(w.preparo(QStringLiteral("Pago de Multas")));
        w.show();
        hijo<QPushButton>(&w, "cmdMant_0")->click();
        lleno(w, 2, "1.234,5", kHoy, {"123", "1", "4567", "2004"}, QStringLiteral("77"));
        hijo<QPushButton>(&w, "cmdMant_4")->click();
        QCOMPARE(w.modo(), 1);

        QMap<QString, QString> visto;
        int paginas = 0;
        // Instead of showing the preview, the hook records its page count and the formulas the
        // test compares.
        frmImpresion::mostrarVista = [&](frmImpresion& f) {
            f.show();
            paginas = f.vista()->pageCount();
            for (const char* n : {"datReg2", "datReg3", "datReg5", "txtnroBarra", "datMulta", "txtBarra"})
                visto[QString::fromLatin1(n)] = f.motor().formula(QString::fromLatin1(n));
            capturo(&f, QStringLiteral("frmImpresion_") + f.motor().titulo().left(7));
        };
        // Prints the detail sheet of the stored fine.
        hijo<QPushButton>(&w, "cmdMant_8")->click();
        QCOMPARE(paginas, 1);
        QCOMPARE(visto.value("datReg2"), QStringLiteral("Nro de resolución: 00000077"));
        QCOMPARE(visto.value("datReg5"), QStringLiteral("Importe: 1.234,5"));
        QCOMPARE(visto.value("datReg3"), QStringLiteral("Carácter : 00123      Tipo: 1       Número: 0004567      Año: "
                                                        "2004      Alcance:  -      Doble: 00"));

        QTemporaryDir destino;
        QString archivo;
        int corridas = 0, conSenal = 0;
        // Stands in for running the presentation screen: it checks the titles, then starts
        // generation and records the archive written.
        frmLiqMulta::mostrarPresentacion = [&](FrmOpPresIntMul& p) {
            p.show();
            QVERIFY(QTest::qWaitForWindowExposed(&p));
            QCOMPARE(p.windowTitle(), QStringLiteral("Imprimir y generar declaración jurada"));
            QCOMPARE(hijo<QLabel>(&p, "lblComentario")->text(),
                     QStringLiteral("Generando Declaración Jurada Multa del período 2-2025"));
            capturo(&p, QStringLiteral("FrmOpPresIntMul"));
            // While the archiver runs the screen shows it is working: the bar without a figure, the buttons
            // waiting, the hourglass.
            auto* barra = hijo<QProgressBar>(&p, "barraProg");
            // Each time the archiver reports busy, the hook counts the run, and counts it again in
            // conSenal if the bar has no range, the buttons are disabled and the wait cursor is
            // shown.
            ExecCmd::setBusyHook([&](bool ocupado) {
                if (!ocupado) return;
                ++corridas;
                if (barra->isVisible() && barra->maximum() == 0 && !hijo<QPushButton>(&p, "cmdMant_1")->isEnabled() &&
                    !hijo<QPushButton>(&p, "cmdMant_6")->isEnabled() && QApplication::overrideCursor() &&
                    QApplication::overrideCursor()->shape() == Qt::WaitCursor)
                    ++conSenal;
            });
            hijo<QPushButton>(&p, "cmdMant_1")->click();
            // The hook is cleared right after generation, so later archiver runs are not counted.
            ExecCmd::setBusyHook({});
            archivo = p.ultimoArchivo();
            QVERIFY(!barra->isVisible());
            QVERIFY(hijo<QPushButton>(&p, "cmdMant_1")->isEnabled());
            QCOMPARE(p.focusWidget(), hijo<QPushButton>(&p, "cmdMant_1"));
        };
        // Picks the temporary folder as destination and accepts, in place of the folder dialog.
        FrmOpPresIntMul::mostrarDestino = [&](FrmRutaXml& d) {
            d.elijoCarpeta(destino.path());
            d.acepto();
            return 0;
        };
        // Clears what the detail sheet recorded, so the values below come from the payment form
        // printed during the presentation.
        visto.clear();
        hijo<QPushButton>(&w, "cmdMant_3")->click();
        QVERIFY2(QFileInfo::exists(archivo), qPrintable(mensajes->texts().join('\n')));
        QVERIFY(archivo.contains(QStringLiteral(" -MULTA 2 (PRES PAGO)_")));
        QVERIFY(corridas >= 1);
        // Every archiver run showed all the busy signs.
        QCOMPARE(conSenal, corridas);
        // The success box names the archive by its full path.
        bool nombrado = false;
        // Only the last success message counts, and it must carry the archive's full path.
        for (const ScriptedMessageService::Entry& e : mensajes->entries)
            if (e.text == QStringLiteral("La Declaración Jurada ha sido generada con éxito."))
                nombrado = e.archivo == archivo;
        QVERIFY(nombrado);
        QCOMPARE(visto.value("datMulta"), QStringLiteral("1.234,50"));
        // 50 digits plus the trailing space.
        QCOMPARE(visto.value("txtnroBarra").size(), 51);
        QVERIFY(visto.value("txtnroBarra").startsWith(QStringLiteral("30712345671830183900")));
        QCOMPARE(visto.value("txtBarra").size(), 27);

        // A payment form that cannot be prepared shows its error and closes the fines screen.
        DatosPrueba::ejecuto(QStringLiteral("ALTER TABLE DatosFirmante RENAME TO DatosFirmanteAparte"));
        mensajes->clear();
        // Generation asks whether to overwrite the archive from the first run; the answer is yes.
        mensajes->queueAnswer(true); // the earlier archive is overwritten
        hijo<QPushButton>(&w, "cmdMant_3")->click();
        QVERIFY2(!mensajes->texts().isEmpty(), "no error shown");
        QCOMPARE(mensajes->entries.last().kind, QStringLiteral("error"));
        QVERIFY(!w.isVisible());
        // The failure closes the fines screen as rejected. The table is then restored and the
        // screen shown again for the last case.
        QCOMPARE(w.result(), int(QDialog::Rejected));
        DatosPrueba::ejecuto(QStringLiteral("ALTER TABLE DatosFirmanteAparte RENAME TO DatosFirmante"));
        w.show();

        // A payment date already past is refused before the presentation.
        hijo<QPushButton>(&w, "cmdMant_1")->click();
        // The past date is typed and then cancelled, so the screen's own checks never see it.
        hijo<QLineEdit>(&w, "txtFechaPago")->setText(QStringLiteral("01/01/2020"));
        hijo<QPushButton>(&w, "cmdMant_5")->click();
        // The past date is written straight into the table and the list reloaded, so only the
        // presentation check can refuse it.
        DatosPrueba::ejecuto(QStringLiteral("UPDATE liqMulta SET FechaPago = '2020-01-01'"));
        w.cargoMultas(true);
        mensajes->clear();
        hijo<QPushButton>(&w, "cmdMant_3")->click();
        QCOMPARE(mensajes->texts(), QStringList{"La Fecha de Pago No Debe ser Anterior a la Fecha de Proceso"});
    }

    // The declaration list shows a fines presentation as generated as soon as the fines screen closes.
    void listShowsPresentation() {
        // Opening the fines node must run generation and return to the list with the row's
        // generated column already updated.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        for (const char* f : {"r111.json", "rpdetmul.json"})
            QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/") + f, dir.path(f)));
        QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/sistema/Fonts/bar25IT.TTF"),
                            dir.path("sistema/Fonts/bar25IT.TTF")));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("3")));
        DatosPrueba::agregoFirmante();
        Multas::DatosMulta d;
        d.tipo = 1;
        d.posicionTipo = 0;
        d.fechaPago = kHoy;
        d.importe = QStringLiteral("5");
        // The fine is saved directly as a new one, without going through the screen.
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), d, true));

        frmListaDDJJ lista(contribuyentePrueba());
        QVERIFY(lista.inicializar());
        lista.show();
        auto* servicio = hijo<QComboBox>(&lista, "cboTipoServicio");
        // Selects service 1, which lists the single fines declaration, not yet generated.
        servicio->setCurrentIndex(servicio->findData(1));
        QCOMPARE(lista.modelo()->rowCount(), 1);
        QCOMPARE(lista.modelo()->index(0, 3).data().toString(), QStringLiteral("No"));

        QTemporaryDir destino;
        frmImpresion::mostrarVista = [](frmImpresion&) {};
        // Presentation hook that generates at once, with no interaction.
        frmLiqMulta::mostrarPresentacion = [](FrmOpPresIntMul& p) { p.genero(); };
        FrmOpPresIntMul::mostrarDestino = [&](FrmRutaXml& r) {
            r.elijoCarpeta(destino.path());
            r.acepto();
            return 0;
        };
        // inicializo returns only once the modal screen closes, so the clicks are queued with a
        // zero timer to run on the open modal widget. FG then generates the presentation and S
        // leaves.
        frmListaDDJJ::abrirMultas = [](QWidget* parent, const QString& titulo, const Declaracion& d) {
            QTimer::singleShot(0, [] {
                auto* w = qobject_cast<frmLiqMulta*>(QApplication::activeModalWidget());
                QVERIFY(w);
                w->accion(QStringLiteral("FG"));
                w->accion(QStringLiteral("S"));
            });
            frmLiqMulta::inicializo(parent, titulo, d, true);
        };
        // Clears abrirMultas on leaving the test, because cleanup() does not reset it.
        auto sinHook = qScopeGuard([] { frmListaDDJJ::abrirMultas = nullptr; });
        QTreeWidgetItem* multas = hijo<QTreeWidget>(&lista, "tvwDatos")->topLevelItem(0)->child(0);
        QCOMPARE(multas->text(0), QStringLiteral("Pago de Multas"));
        lista.abroNodo(multas);
        // Exactly one archive was written to the chosen folder, and the row now shows Si.
        QVERIFY2(QDir(destino.path()).entryList(QDir::Files).size() == 1, qPrintable(mensajes->texts().join('\n')));
        QCOMPARE(lista.modelo()->index(0, 3).data().toString(), QStringLiteral("Si"));
    }
};

QTEST_MAIN(TestFrmLiqMulta)
#include "tst_frmliqmulta.moc"

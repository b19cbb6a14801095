/*
 * Tests the print service end to end: it writes small JSON layouts into a throw-away program
 * folder, calls frmImpresion::imprimo toward a PDF file, a printer or the preview, and checks the
 * returned number, the scripted messages and the text pdftotext pulls out of the output. The
 * static hooks frmImpresion::mostrarVista and preparoImpresora let a test drive the preview window
 * and set up the printer in place of the real ones. cleanup clears both after every test function,
 * so no hook carries over into the next test. DialogoArchivo::respuesta stands in for the file
 * dialog and is cleared inside the one test that sets it. initTestCase has to run first, since
 * every layout and the barcode font are read from the folder it prepares.
 */
#include "data/ScriptedMessageService.h"
#include "printing/ErroresImpresion.h"
#include "printing/Formulas.h"
#include "printing/MotorInforme.h"
#include "printing/frmImpresion.h"
#include "testsupport/TestEnv.h"
#include "widgets/DialogoArchivo.h"

#include <QApplication>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
// Runs pdftotext with -layout and "-" as the output, so the page text goes to standard output and
// keeps roughly its position on the page. It waits up to 30 seconds. If the tool cannot be
// started, the output read is empty, and every contains-check on it fails.
QString textoPdf(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A QVERIFY in a void helper returns only from the helper. The calling test is still marked
// failed, but it keeps running.
void escribo(const QString& path, const QByteArray& contenido) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(contenido);
}

// A small layout of two formulas and a listing of the fine types, one row per band.
const QByteArray kPrueba = R"({
 "titulo": "Prueba",
 "pagina": {"tamanio": "A4", "margenes": [10, 10, 10, 10]},
 "consulta": "SELECT codigo, descrip FROM tipoMulta WHERE codigo >= :desde ORDER BY codigo",
 "formulas": {"txtNombre": "", "txtOtro": "por omisión"},
 "bandas": {
  "encabezadoInforme": {"alto": 20, "elementos": [
   {"tipo": "formula", "nombre": "txtNombre", "x": 0, "y": 0, "ancho": 190, "alto": 8},
   {"tipo": "formula", "nombre": "txtOtro", "x": 0, "y": 8, "ancho": 190, "alto": 8}]},
  "detalle": {"alto": 130, "elementos": [
   {"tipo": "campo", "columna": "descrip", "x": 0, "y": 0, "ancho": 100, "alto": 8},
   {"tipo": "caja", "x": 0, "y": 0, "ancho": 190, "alto": 90}]},
  "piePagina": {"alto": 8, "elementos": [
   {"tipo": "texto", "texto": "Página {pagina} de {paginas}", "x": 0, "y": 0, "ancho": 190, "alto": 8}]}
 }
})";
} // namespace

// The print service: layouts to preview, printer and PDF, and every failure in Spanish.
class TestImpresion : public QObject {
    Q_OBJECT
private:
    // The program folder that startProgramIn works in. Layouts are looked up here by their name
    // without ".json".
    TestProgramDir m_dir;
    // Holds the PDFs the tests produce. It is removed together with the test object.
    QTemporaryDir m_salida;

private slots:
    void initTestCase() {
        // Must come before any writes, because the layouts below go into this folder.
        QVERIFY(startProgramIn(m_dir));
        escribo(m_dir.path(QStringLiteral("prueba.json")), kPrueba);
        // QFile::copy does not overwrite, so each name has to be missing from the fresh folder or
        // the check fails. The font is the one the barcode layout names in its "fuente".
        for (const char* f : {"r111.json", "rpdetmul.json", "Tablas.json", "Tablas1.json", "disenioImportacion.json",
                              "sistema/Fonts/bar25IT.TTF"})
            QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/") + f, m_dir.path(f)));
    }
    void cleanup() {
        // Runs after each test function, so a hook set by one test never reaches the next.
        frmImpresion::mostrarVista = nullptr;
        frmImpresion::preparoImpresora = nullptr;
    }

    void failuresShowTheirMessage_data() {
        // Each row gives the layout name, the formulas passed, the number imprimo must return and
        // the single message it must show.
        QTest::addColumn<QString>("reporte");
        QTest::addColumn<QStringList>("formulas");
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("mensaje");
        // No "noexiste.json" is ever written, so the layout is missing.
        QTest::newRow("missing layout") << "noexiste" << QStringList{} << 20504
                                        << "Ha especificado un informe que no existe.";
        // "roto.json" is written in the test body as text that is not JSON.
        QTest::newRow("unreadable layout")
            << "roto" << QStringList{} << 20507 << "El archivo especificado es incorrecto.";
        // The same layout with its SELECT replaced by a DELETE. It is refused with the same number
        // as an unreadable file.
        QTest::newRow("statement that writes")
            << "borra" << QStringList{} << 20507 << "El archivo especificado es incorrecto.";
        // "txtNadie" is not among the layout's "formulas", so the name is unknown.
        QTest::newRow("unknown formula") << "prueba" << QStringList{"txtNadie= toText('x')"} << 20510
                                         << "El nombre del fórmula especificado no es válido o no existe.";
        QTest::newRow("formula that is code")
            << "prueba" << QStringList{"txtNombre= shell('x')"} << 20515
            << "Hay un error en el texto reemplazado en la fórmula. Revise la sintaxis "
               "y repítala.";
    }
    void failuresShowTheirMessage() {
        QFETCH(QString, reporte);
        QFETCH(QStringList, formulas);
        QFETCH(int, numero);
        QFETCH(QString, mensaje);
        // Both bad files are rewritten on every row, so each row finds them whatever order the
        // rows run in.
        escribo(m_dir.path(QStringLiteral("roto.json")), "{ esto no es un diseño");
        QByteArray borra = kPrueba;
        borra.replace("SELECT codigo, descrip FROM tipoMulta WHERE codigo >= :desde ORDER BY codigo",
                      "DELETE FROM tipoMulta");
        escribo(m_dir.path(QStringLiteral("borra.json")), borra);
        ScopedScriptedMessages mensajes;
        QCOMPARE(frmImpresion::imprimo(nullptr, reporte, formulas, {}, frmImpresion::Archivo,
                                       m_salida.filePath(QStringLiteral("x.pdf"))),
                 numero);
        QCOMPARE(mensajes->texts(), QStringList{mensaje});
        // Exactly one message, and it is of kind "error", not a warning or a notice.
        QCOMPARE(mensajes->entries.first().kind, QStringLiteral("error"));
        QVERIFY(!QFile::exists(m_salida.filePath(QStringLiteral("x.pdf"))));
    }

    void numbersOutsideTheTableShowNothing() {
        ScopedScriptedMessages mensajes;
        // Two numbers and one expected message: one call shows the database text, and the other
        // shows nothing at all.
        frmImpresion::errores(20516);
        frmImpresion::errores(20533);
        QCOMPARE(mensajes->texts(), QStringList{"Algo ha ido mal con la base de datos que ha especificado. Necesita "
                                                "verificarla con el comando Base de datos|Verificar."});
    }

    // To a file: formulas, parameters, pages; an existing file is not overwritten.
    void toPdf() {
        ScopedScriptedMessages mensajes;
        const QString pdf = m_salida.filePath(QStringLiteral("prueba.pdf"));
        // An apostrophe and double quotes check that formulaTexto quotes the value, so it reaches
        // the page unchanged.
        const QString nombre = QStringLiteral("O'Higgins \"La Nueva\"");
        // "desde" binds to :desde in the layout's query. Rows with a lower codigo are left out.
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("prueba"),
                                       {Formulas::formulaTexto(QStringLiteral("txtNombre"), nombre)},
                                       {{QStringLiteral("desde"), 2}}, frmImpresion::Archivo, pdf),
                 0);
        QVERIFY(mensajes->texts().isEmpty());
        const QString texto = textoPdf(pdf);
        QVERIFY2(texto.contains(nombre), qPrintable(texto));
        // txtOtro is not passed, so the default written in the layout must be printed.
        QVERIFY(texto.contains(QStringLiteral("por omisión")));
        QVERIFY(!texto.contains(QStringLiteral("Deberes formales"))); // filtered out by the parameter
        QVERIFY(texto.contains(QStringLiteral("Defraudación")));
        // A4 is 297 mm tall. Taking off 20 mm of margins, the 20 mm header and the 8 mm footer
        // leaves 249 mm, which holds one 130 mm detail band. So the two rows left by the filter
        // fill two pages.
        QVERIFY(texto.contains(QStringLiteral("Página 2 de 2"))); // two rows of 130 mm: two pages

        // The same path again. Since the file now exists, imprimo refuses with 20514 and shows the
        // text ErroresImpresion gives for that number.
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("prueba"), {}, {}, frmImpresion::Archivo, pdf), 20514);
        QCOMPARE(mensajes->last(), ErroresImpresion::mensaje(20514));
    }

    void toPrinter() {
        ScopedScriptedMessages mensajes;
        // Only on a machine with no default printer: printing to the printer without the hook
        // fails with 20526.
        if (QPrinterInfo::defaultPrinter().isNull()) {
            QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("prueba"), {}, {}, frmImpresion::Impresora), 20526);
            QCOMPARE(mensajes->last(),
                     QStringLiteral("No ha especificado una impresora predeterminada. Especifique una en la "
                                    "configuración de impresoras del sistema."));
        }
        const QString pdf = m_salida.filePath(QStringLiteral("impresora.pdf"));
        frmImpresion::preparoImpresora = [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        };
        mensajes->clear();
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("Tablas1"), {}, {}, frmImpresion::Impresora), 0);
        QVERIFY(mensajes->texts().isEmpty());
        QVERIFY(textoPdf(pdf).contains(QStringLiteral("Deberes formales")));
    }

    // The preview fills the screen with the pages; "Im&primir" prints and says so.
    void preview() {
        ScopedScriptedMessages mensajes;
        const QString pdf = m_salida.filePath(QStringLiteral("vista.pdf"));
        frmImpresion::preparoImpresora = [pdf](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            return true;
        };
        int paginas = -1;
        // Replaces showing the preview. imprimo calls this lambda and returns once it ends. A
        // QVERIFY in the lambda returns only from the lambda, which is why the test checks paginas
        // and revisada afterwards.
        frmImpresion::mostrarVista = [&](frmImpresion& f) {
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QCOMPARE(f.windowTitle(), QStringLiteral("Impresión"));
            paginas = f.vista()->pageCount();
            auto* imprimir = f.findChild<QPushButton*>(QStringLiteral("cmdImprimir_0"));
            QCOMPARE(imprimir->text(), QStringLiteral("Im&primir"));
            // Prints through preparoImpresora, then closes with the second button. The window must
            // be hidden after that.
            imprimir->click();
            f.findChild<QPushButton*>(QStringLiteral("cmdImprimir_1"))->click();
            QVERIFY(!f.isVisible());
        };
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("disenioImportacion")), 0);
        // paginas starts at -1, so this check also fails if the hook never ran.
        QVERIFY(paginas >= 2);
        QCOMPARE(mensajes->texts(), QStringList{"La impresión finalizó correctamente."});
        QVERIFY(QFile::exists(pdf));
    }

    // The preview zooms by buttons and keys, moves by its page keys while the focus stays on Im&primir,
    // saves a PDF beside printing, and stays open when printing fails.
    void previewKeyboardAndPdf() {
        ScopedScriptedMessages mensajes;
        frmImpresion::preparoImpresora = [](QPrinter&) { return false; }; // no printer
        const QString pdf = m_salida.filePath(QStringLiteral("guardado"));
        QList<DialogoArchivo::Pedido> pedidos;
        // Records each dialog request and answers it with the path, without showing a dialog.
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido& p, const QString&) {
            pedidos.append(p);
            return pdf;
        };
        bool revisada = false;
        frmImpresion::mostrarVista = [&](frmImpresion& f) {
            f.resize(1000, 700);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            QApplication::setActiveWindow(&f);
            auto* imprimir = f.findChild<QPushButton*>(QStringLiteral("cmdImprimir_0"));
            // The preview opens with the focus on Im&primir. The keys below are all sent to that
            // button.
            QCOMPARE(f.focusWidget(), imprimir);
            for (const char* nombre : {"cmdAlejar", "cmdAcercar", "cmdAncho", "cmdPagina"})
                QVERIFY2(f.findChild<QToolButton*>(QString::fromLatin1(nombre))->isVisible(), nombre);
            auto* guardar = f.findChild<QPushButton*>(QStringLiteral("cmdPdf"));
            QCOMPARE(guardar->text(), QStringLiteral("&Guardar PDF…"));

            QPrintPreviewWidget* v = f.vista();
            const qreal ancho = v->zoomFactor();
            QTest::keyClick(imprimir, Qt::Key_Plus, Qt::ControlModifier);
            // One Ctrl++ must zoom in by more than a fifth. Two Ctrl+- must end below the zoom the
            // preview started at.
            QVERIFY(v->zoomFactor() > ancho * 1.2);
            QTest::keyClick(imprimir, Qt::Key_Minus, Qt::ControlModifier);
            QTest::keyClick(imprimir, Qt::Key_Minus, Qt::ControlModifier);
            QVERIFY(v->zoomFactor() < ancho);
            f.findChild<QToolButton*>(QStringLiteral("cmdAncho"))->click();
            QCOMPARE(v->zoomMode(), QPrintPreviewWidget::FitToWidth);
            f.findChild<QToolButton*>(QStringLiteral("cmdPagina"))->click();
            QCOMPARE(v->zoomMode(), QPrintPreviewWidget::FitInView);
            f.findChild<QToolButton*>(QStringLiteral("cmdAcercar"))->click();
            QCOMPARE(v->zoomMode(), QPrintPreviewWidget::CustomZoom);

            // The page keys scroll the pages from the start, without Tab reaching them.
            f.findChild<QToolButton*>(QStringLiteral("cmdAncho"))->click();
            QApplication::processEvents();
            auto* barra = v->findChild<QGraphicsView*>()->verticalScrollBar();
            QVERIFY(barra->maximum() > barra->minimum());
            const int inicio = barra->value();
            QTest::keyClick(imprimir, Qt::Key_PageDown);
            QVERIFY(barra->value() > inicio);
            QTest::keyClick(imprimir, Qt::Key_End);
            QCOMPARE(barra->value(), barra->maximum());
            QTest::keyClick(imprimir, Qt::Key_PageUp);
            QVERIFY(barra->value() < barra->maximum());
            QTest::keyClick(imprimir, Qt::Key_Home);
            QCOMPARE(barra->value(), barra->minimum());
            QCOMPARE(f.focusWidget(), imprimir);

            // No printer: the message, and the preview stays.
            imprimir->click();
            // The failing printer hook gives the no-printer message, and the preview stays open.
            QCOMPARE(mensajes->last(), ErroresImpresion::mensaje(ErroresImpresion::SinImpresora));
            QVERIFY(f.isVisible());

            guardar->click();
            // Exactly one save request, with the PDF filter first and a suggested name taken from
            // the layout.
            QCOMPARE(pedidos.size(), 1);
            QCOMPARE(pedidos[0].modo, DialogoArchivo::Modo::Guardar);
            QCOMPARE(pedidos[0].filtros.value(0), QStringLiteral("Documentos PDF (*.pdf)"));
            QCOMPARE(pedidos[0].nombreSugerido, QStringLiteral("Diseño del archivo de importación.pdf"));
            QCOMPARE(mensajes->entries.last().archivo, pdf + QStringLiteral(".pdf"));
            QVERIFY(f.isVisible());
            f.findChild<QPushButton*>(QStringLiteral("cmdImprimir_1"))->click();
            // Reached only if no check above returned early from the lambda.
            revisada = true;
        };
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("disenioImportacion")), 0);
        // Cleared before the checks below, so a failure there cannot leave the dialog answer set.
        DialogoArchivo::respuesta = {};
        QVERIFY(revisada);
        QVERIFY(textoPdf(pdf + QStringLiteral(".pdf")).contains(QStringLiteral("Concepto")));
    }

    // The barcode is drawn as filled bars, not as text of a font: no glyph of it reaches the PDF's text.
    void barcodeIsDrawnAsBars() {
        const QString pdf = m_salida.filePath(QStringLiteral("barras.pdf"));
        // Removed first, or a leftover file from an earlier run would make imprimo return 20514.
        QFile::remove(pdf);
        escribo(m_dir.path(QStringLiteral("barras.json")), R"({
 "titulo": "Barras",
 "formulas": {"txtBarra": "", "txtNro": ""},
 "bandas": {"detalle": {"alto": 40, "elementos": [
   {"tipo": "barras", "nombre": "txtBarra", "x": 10, "y": 0, "ancho": 170, "alto": 16,
    "fuente": {"archivo": "bar25IT.TTF", "puntos": 18}},
   {"tipo": "formula", "nombre": "txtNro", "x": 10, "y": 20, "ancho": 170, "alto": 8}]}}
})");
        ScopedScriptedMessages mensajes;
        // The barcode value sits in braces. Only the plain number formula is expected to reach the
        // PDF as text.
        QCOMPARE(frmImpresion::imprimo(nullptr, QStringLiteral("barras"),
                                       {QStringLiteral("txtBarra='{ABCDE}'"), QStringLiteral("txtNro= toText('1234')")},
                                       {}, frmImpresion::Archivo, pdf),
                 0);
        const QString texto = textoPdf(pdf);
        QVERIFY2(texto.contains(QStringLiteral("1234")), qPrintable(texto));
        QVERIFY2(!texto.contains(QStringLiteral("ABCDE")), qPrintable(texto));
    }

    // Every layout the program ships reads its data.
    void shippedLayouts() {
        // Each shipped layout must prepare without error and give at least one page.
        for (const char* r : {"disenioImportacion", "Tablas", "Tablas1", "rpdetmul"}) {
            MotorInforme m;
            QCOMPARE(m.preparo(QString::fromLatin1(r)), 0);
            QVERIFY(m.paginas() >= 1);
        }
        MotorInforme m;
        // A fresh engine for Tablas, whose data must come to exactly two pages.
        QCOMPARE(m.preparo(QStringLiteral("Tablas")), 0);
        QCOMPARE(m.paginas(), 2);
    }
};

// QTEST_MAIN with a QObject test creates the QApplication that the preview and its widgets need.
QTEST_MAIN(TestImpresion)
#include "tst_impresion.moc"

/*
 * Widget tests of the declaration generation screen frmLiqDDJJ and of FrmRutaXml, the destination
 * folder dialog, each case on a freshly started program folder with the demo declaration of
 * DatosPrueba. Messages go to the scripted service, whose queued answers reply to questions and
 * whose entries are compared. The static hooks frmLiqDDJJ::mostrarDestino and
 * FrmRutaXml::pedirNombre stand in for the destination dialog and the folder-name prompt, and
 * TOLV2_ZIP points the archive program at a path that does not exist to force a failure. cleanup
 * clears the hook and the variable after every case so they cannot reach the next one.
 */
#include "DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "generation/Empaquetado.h"
#include "generation/FrmRutaXml.h"
#include "generation/LiqDDJJ.h"
#include "generation/frmLiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {
// Finds a child widget by object name; a name that is not there gives null.
template <typename T> T* hijo(QWidget* w, const char* nombre) {
    return w->findChild<T*>(QString::fromLatin1(nombre));
}

// Reads one column of the current declaration's ddjj row through UiHelper::LookupValue, as text.
QString columna(const char* nombre) {
    return UiHelper::LookupValue(general::OwnSession(), QStringLiteral("ddjj"), QString::fromLatin1(nombre),
                                 general::filtroDeclaracion(DatosPrueba::actual()), QString())
        .toString();
}
} // namespace

class TestFrmLiqDDJJ : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after each test function, whether it passed or not.
    void cleanup() {
        frmLiqDDJJ::mostrarDestino = nullptr;
        qunsetenv("TOLV2_ZIP");
    }

    void opensWithTheDeclarationAndTheDefaultDueDate() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        // A declaration with no customers, so the screen raises its no-data notice; QTRY_COMPARE
        // polls because the notice comes once the window is up.
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        {
            // This first screen lives in its own block so it is destroyed before the second is
            // built.
            frmLiqDDJJ w(DatosPrueba::declaracion());
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            QTRY_COMPARE(messages->texts(), QStringList{"UD. está generando una presentación sin datos.\nEn caso de no "
                                                        "corresponder, puede ser multado. Verifique."});
            QCOMPARE(hijo<QLineEdit>(&w, "txtAnio")->text(), QStringLiteral("2025"));
            QCOMPARE(hijo<QLineEdit>(&w, "txtPeriodo")->text(), QStringLiteral("2"));
            QCOMPARE(hijo<QLineEdit>(&w, "txtTipoDDJJ")->text(), QStringLiteral("Original"));
            QVERIFY(!hijo<QLineEdit>(&w, "txtAnio")->isEnabled());
            QVERIFY(hijo<QLineEdit>(&w, "txtFechaVence")->isEnabled());
            QVERIFY(!hijo<QLineEdit>(&w, "txtRectif")->isVisible());
            QVERIFY(!hijo<QLabel>(&w, "lblRectif")->isVisible());
            // The system due date is only shown until cmdRest copies it into txtFechaVence, which
            // opens empty as "//".
            QCOMPARE(hijo<QLabel>(&w, "lblVenceSist")->text(), QStringLiteral("16/02/2026"));
            QVERIFY(hijo<QToolButton>(&w, "cmdRest")->isVisible());
            QCOMPARE(hijo<QLineEdit>(&w, "txtFechaGene")->text(), QDate::currentDate().toString("dd/MM/yyyy"));
            QCOMPARE(hijo<QLineEdit>(&w, "txtFechaVence")->text(), QStringLiteral("//"));
            hijo<QToolButton>(&w, "cmdRest")->click();
            QCOMPARE(hijo<QLineEdit>(&w, "txtFechaVence")->text(), QStringLiteral("16/02/2026"));
            QTest::qWait(50);
            QCOMPARE(messages->entries.size(), 1); // the notice comes once
        }
        // A rectification without a due date in the table: number shown, no default, no restore.
        messages->clear();
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("2"), 2));
        // Moving the row to 2001 changes its key, so a key with that year is made current with
        // usoDeclaracion instead of being added again.
        DatosPrueba::ejecuto(QStringLiteral("UPDATE ddjj SET Dj_Anio = 2001 WHERE Dj_NroRectif = 2"));
        DeclarationKey k = DatosPrueba::clave(1, 2, QStringLiteral("2"), 2);
        k.anio = 2001;
        DatosPrueba::usoDeclaracion(k);
        frmLiqDDJJ w(DatosPrueba::declaracion());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(hijo<QLineEdit>(&w, "txtRectif")->isVisible());
        QCOMPARE(hijo<QLineEdit>(&w, "txtRectif")->text(), QStringLiteral("2"));
        QVERIFY(hijo<QLabel>(&w, "lblRectif")->isVisible());
        QVERIFY(!hijo<QLabel>(&w, "lblVenceSist")->isVisible());
        QVERIFY(!hijo<QToolButton>(&w, "cmdRest")->isVisible());
        messages->clear();
        // Generating with no due date is refused with an info message that sends focus back to
        // txtFechaVence.
        hijo<QPushButton>(&w, "cmdMant_0")->click();
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries[0].kind, QStringLiteral("info"));
        QCOMPARE(messages->entries[0].text, QStringLiteral("Fecha de vencimiento incorrecta."));
        QCOMPARE(messages->entries[0].focus, hijo<QLineEdit>(&w, "txtFechaVence"));
    }

    // A declaration that cannot be read shows the error and the screen is not opened.
    void aLoadErrorDiscardsTheScreen() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        // Renaming the table makes reading the declaration fail; it is renamed back at the end.
        DatosPrueba::ejecuto(QStringLiteral("ALTER TABLE ddjj RENAME TO ddjj_fuera"));
        bool abierta = false;
        // Closes the screen should it open, so the test never waits on it.
        QTimer guardia;
        // Every 10 ms, any modal dialog found is noted as opened and rejected.
        connect(&guardia, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                abierta = true;
                w->reject();
            }
        });
        guardia.start(10);
        // With no parent; the short wait lets queued events run before the checks.
        frmLiqDDJJ::Ejecutar(nullptr, DatosPrueba::declaracion());
        QTest::qWait(50);
        QVERIFY(!abierta);
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries[0].kind, QStringLiteral("error"));
        DatosPrueba::ejecuto(QStringLiteral("ALTER TABLE ddjj_fuera RENAME TO ddjj"));
    }

    // Opened from the list, the screen carries the list's title, the presentation type with it.
    void tituloDeLaLista() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        QString titulo;
        QTimer guardia;
        // The title is read as soon as the screen is the active modal widget, then reject lets
        // Ejecutar return.
        connect(&guardia, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<frmLiqDDJJ*>(QApplication::activeModalWidget())) {
                titulo = w->windowTitle();
                w->reject();
            }
        });
        guardia.start(10);
        const QString delaLista = QStringLiteral("Declaración Jurada  C.U.I.T. 30712345671  2-2025 Semestral");
        frmLiqDDJJ::Ejecutar(nullptr, DatosPrueba::declaracion(), delaLista);
        QCOMPARE(titulo, delaLista);
    }

    // Generate from the screen: a check failure stops before the destination; then the archive is made
    // and the declaration marked; a failing archive program marks nothing.
    void generatesAndMarksOnlyWhenTheArchiveExists() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        QTemporaryDir ruta;
        int destinos = 0;
        QStringList abiertoEn;
        // Stands in for the destination dialog: counts the calls, notes the folder it opened on,
        // picks `ruta` and accepts.
        frmLiqDDJJ::mostrarDestino = [&](FrmRutaXml& d) {
            ++destinos;
            abiertoEn << hijo<QLineEdit>(&d, "txtRuta")->text();
            d.elijoCarpeta(ruta.path());
            d.acepto();
            return 0;
        };
        frmLiqDDJJ w(DatosPrueba::declaracion());
        hijo<QLineEdit>(&w, "txtFechaVence")->setText(QStringLiteral("20/08/2025"));
        // A negative amount fails the checks, so genero returns empty with one error and the
        // destination is never asked.
        DatosPrueba::ejecuto(QStringLiteral("UPDATE Consumo SET Djs_Monto = -1 WHERE Djs_TipoPrestacion = 1"));
        messages->clear();
        QVERIFY(w.genero().isEmpty());
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries[0].kind, QStringLiteral("error"));
        QVERIFY(messages->last().startsWith(QStringLiteral("El Monto Facturado")));
        QCOMPARE(destinos, 0);
        DatosPrueba::ejecuto(QStringLiteral("UPDATE Consumo SET Djs_Monto = 1 WHERE Djs_TipoPrestacion = 1"));

        // A missing archive program: the destination is asked, the message names the path, nothing
        // is written and the declaration stays unmarked.
        qputenv("TOLV2_ZIP", "/no/existe/zip");
        messages->clear();
        QVERIFY(w.genero().isEmpty());
        QCOMPARE(destinos, 1);
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY(messages->last().contains(QStringLiteral("/no/existe/zip")));
        QVERIFY(QDir(ruta.path()).entryList(QDir::Files).isEmpty());
        QCOMPARE(columna("Dj_Generada"), QStringLiteral("No"));
        qunsetenv("TOLV2_ZIP");

        messages->clear();
        // The bar counts the records as they are written, and is gone when the closing message shows.
        QStringList avances;
        auto* barra = hijo<QProgressBar>(&w, "barraProg");
        // Notes whether the progress bar is still visible at the moment the success box is shown,
        // then lets the scripted service store the entry.
        struct Mensajes : ScriptedMessageService {
            QProgressBar* barra = nullptr;
            bool barraVisible = true;
            void ShowFileDone(const QString& text, const QString& path, const QString& title) override {
                barraVisible = barra->isVisibleTo(barra->window());
                ScriptedMessageService::ShowFileDone(text, path, title);
            }
        } conBarra;
        conBarra.barra = barra;
        // Installed only around this generation, the previous service is put back right after.
        MessageService* previo = &MessageService::instance();
        MessageService::install(&conBarra);
        connect(barra, &QProgressBar::valueChanged, this, [&] { avances << barra->text(); });
        const QString archivo = w.genero();
        MessageService::install(previo);
        QVERIFY(!conBarra.barraVisible);
        QCOMPARE(conBarra.texts(), QStringList{"La Declaración Jurada ha sido generada con éxito."});
        // The bar texts must include the first record, "1 de N registros", and one where both
        // counts match, through the \1 back-reference.
        QVERIFY2(!avances.filter(QRegularExpression(QStringLiteral("^1 de (\\d+) registros$"))).isEmpty() &&
                     !avances.filter(QRegularExpression(QStringLiteral("^(\\d+) de \\1 registros$"))).isEmpty(),
                 qPrintable(avances.join('|')));
        QVERIFY2(!archivo.isEmpty(), qPrintable(conBarra.texts().join('|')));
        QVERIFY(QFileInfo::exists(archivo));
        // The success box names the archive by its full path.
        QCOMPARE(conBarra.entries.last().archivo, archivo);
        // A success marks the row: Si, today's date in ISO form, the typed due date 20/08/2025
        // stored as 2025-08-20, and an hour.
        QCOMPARE(columna("Dj_Generada"), QStringLiteral("Si"));
        QCOMPARE(columna("Dj_FechaGenerada"), QDate::currentDate().toString(Qt::ISODate));
        QCOMPARE(columna("Dj_FechaVencimiento"), QStringLiteral("2025-08-20"));
        QVERIFY(!columna("Dj_Hora").isEmpty());
        QVERIFY(!hijo<QWidget>(&w, "barraProg")->isVisible());

        // The second time into the same folder the overwrite question comes; "no" keeps the dialog open.
        messages->clear();
        // The overwrite question answered no: nothing is generated and the folder still holds one
        // file.
        messages->queueAnswer(false);
        QVERIFY(w.genero().isEmpty());
        // The destination opened on the taxpayer's default folder until an archive went elsewhere, then there.
        const double cuit = DatosPrueba::declaracion().contribuyente.cuit;
        // Three calls: the first two opened on the default folder, since the failed archive did
        // not change the remembered one, the third on `ruta`; another taxpayer still gets its own
        // default.
        QCOMPARE(abiertoEn.size(), 3);
        QCOMPARE(abiertoEn[0], LiqDDJJ::carpetaPorDefecto(cuit));
        QCOMPARE(abiertoEn[1], LiqDDJJ::carpetaPorDefecto(cuit));
        QCOMPARE(abiertoEn[2], ruta.path());
        QCOMPARE(LiqDDJJ::carpetaDestino(cuit + 1), LiqDDJJ::carpetaPorDefecto(cuit + 1));
        // A remembered folder that is gone gives way to the default.
        LiqDDJJ::recuerdoDestino(cuit, ruta.path() + QStringLiteral("/borrada"));
        QCOMPARE(LiqDDJJ::carpetaDestino(cuit), LiqDDJJ::carpetaPorDefecto(cuit));
        // The real folder is remembered again so the later steps find it.
        LiqDDJJ::recuerdoDestino(cuit, ruta.path());
        QCOMPARE(messages->texts(),
                 QStringList{"Ya se generó un archivo de salida para esta DDJJ.\n¿Desea sobreescribirlo?"});
        QCOMPARE(QDir(ruta.path()).entryList(QDir::Files), QStringList{QFileInfo(archivo).fileName()});

        // Without a signer the screen says so first, then generates as always.
        DatosPrueba::ejecuto(QStringLiteral("DELETE FROM DatosFirmante"));
        messages->clear();
        messages->queueAnswer(true);
        QVERIFY(!w.genero().isEmpty());
        QCOMPARE(messages->texts(), (QStringList{LiqDDJJ::avisoSinFirmante(),
                                                 "Ya se generó un archivo de salida para esta DDJJ.\n¿Desea sobreescribirlo?",
                                                 "La Declaración Jurada ha sido generada con éxito."}));
        QCOMPARE(messages->entries[0].kind, QStringLiteral("info"));
    }

    void destinationDialog() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages messages;
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        // The default folder is the program folder plus the CUIT digits; the dialog's constructor
        // creates it.
        const QString porDefecto = QDir(dir.programDir()).filePath(QStringLiteral("30712345671"));
        QVERIFY(!QFileInfo::exists(porDefecto));
        FrmRutaXml d(LiqDDJJ::carpetaPorDefecto(DatosPrueba::actual().cuit));
        QCOMPARE(d.windowTitle(), QStringLiteral("Seleccione destino"));
        QCOMPARE(d.size(), QSize(399, 227)); // 5985 x 3405 twips
        QVERIFY(QFileInfo(porDefecto).isDir());
        QCOMPARE(d.DevolverRuta(), porDefecto);
        // With the name prefix set, the existing zip that starts with it makes accepting ask
        // first: no leaves the dialog open and unaccepted, yes closes it accepted with
        // sobreescribir set.
        d.setDevolverNombreXML(QStringLiteral("CUIT 30712345671 - X "));
        QFile viejo(QDir(porDefecto).filePath(QStringLiteral("CUIT 30712345671 - X _ABC.zip")));
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.close();
        d.show();
        // The tree opens on the chosen folder and shows it.
        auto* arbol = hijo<QTreeView>(&d, "Dir1");
        // QFileSystemModel loads folders in the background, so expansion and scrolling are polled.
        QTRY_VERIFY(arbol->isExpanded(arbol->currentIndex().parent()));
        QTRY_VERIFY(arbol->viewport()->rect().intersects(arbol->visualRect(arbol->currentIndex())));
        QCOMPARE(QDir::cleanPath(static_cast<QFileSystemModel*>(arbol->model())->filePath(arbol->currentIndex())),
                 porDefecto);
        messages->queueAnswer(false);
        hijo<QPushButton>(&d, "cmdMant_4")->click();
        QVERIFY(d.isVisible());
        QVERIFY(!d.CerroAceptando());
        QVERIFY(!d.sobreescribir());
        messages->queueAnswer(true);
        hijo<QPushButton>(&d, "cmdMant_4")->click();
        QVERIFY(d.CerroAceptando());
        QVERIFY(d.sobreescribir());
        // Two messages, the two overwrite questions.
        QCOMPARE(messages->entries.size(), 2);

        // A folder without earlier archives is accepted without a question; cancel is never accepted.
        QTemporaryDir otra;
        FrmRutaXml e(porDefecto);
        e.setDevolverNombreXML(QStringLiteral("CUIT 30712345671 - X "));
        e.elijoCarpeta(otra.path());
        e.acepto();
        QVERIFY(e.CerroAceptando());
        QCOMPARE(e.DevolverRuta(), otra.path());
        FrmRutaXml c(porDefecto);
        c.show();
        // cmdMant_5 closes without accepting and without a message.
        hijo<QPushButton>(&c, "cmdMant_5")->click();
        QVERIFY(!c.CerroAceptando());
        QCOMPARE(messages->entries.size(), 2);

        // The folder can be typed: one that does not exist is refused, one that does is taken.
        FrmRutaXml tipeada(porDefecto);
        tipeada.setDevolverNombreXML(QStringLiteral("CUIT 30712345671 - Y "));
        auto* campo = hijo<QLineEdit>(&tipeada, "txtRuta");
        QCOMPARE(QDir::fromNativeSeparators(campo->text()), porDefecto);
        // A typed folder is checked on accepting: a missing one is refused with a message naming
        // it.
        campo->setText(otra.filePath(QStringLiteral("no-existe")));
        messages->clear();
        tipeada.acepto();
        QVERIFY(!tipeada.CerroAceptando());
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("La carpeta no existe: ") + otra.filePath("no-existe")});
        campo->setText(otra.path());
        tipeada.acepto();
        QVERIFY(tipeada.CerroAceptando());
        QCOMPARE(tipeada.DevolverRuta(), otra.path());

        // "Nueva carpeta" makes a folder inside the chosen one and chooses it; a name with a slash is refused.
        FrmRutaXml nueva(otra.path());
        QStringList nombres = {QStringLiteral("a/b"), QStringLiteral("Presentaciones 2025")};
        // The prompt is replaced by a list of answers taken in order, and reset to null afterwards
        // so the hook does not outlive the case.
        FrmRutaXml::pedirNombre = [&](QWidget*) { return nombres.takeFirst(); };
        messages->clear();
        hijo<QPushButton>(&nueva, "cmdNueva")->click();
        // The slash name is refused; the second name creates the folder inside `otra` and makes it
        // the chosen path, with the refusal as the only message.
        QCOMPARE(messages->texts(), QStringList{QStringLiteral("El nombre de la carpeta no es válido: a/b")});
        hijo<QPushButton>(&nueva, "cmdNueva")->click();
        FrmRutaXml::pedirNombre = nullptr;
        QVERIFY(QFileInfo(otra.filePath(QStringLiteral("Presentaciones 2025"))).isDir());
        QCOMPARE(nueva.DevolverRuta(), otra.filePath(QStringLiteral("Presentaciones 2025")));
        QCOMPARE(messages->entries.size(), 1);
    }
};

// QTEST_MAIN builds a QApplication here, since the cases show real widgets.
QTEST_MAIN(TestFrmLiqDDJJ)
#include "tst_frmliqddjj.moc"

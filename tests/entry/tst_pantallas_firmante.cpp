/*
 * Drives the signer-data screen, the declaration list and the copy screen through simulated clicks
 * and keys, then checks the visible state, the messages shown and the rows stored. init starts the
 * program in m_dir before each test function or data row, and cleanup stops it and deletes the
 * database file, so stored rows never carry from one run to the next. Message boxes go through a
 * ScopedScriptedMessages object in each function, which records every message with its text, kind,
 * title and focus widget, and returns the answers queued with queueAnswer. Screens opened modally
 * are driven from a zero-delay timer that runs inside their modal loop, and a static hook on
 * frmListaDDJJ stands in for the presentation screen.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/Declaraciones.h"
#include "declarations/frmCopiarDDJJ.h"
#include "declarations/frmListaDDJJ.h"
#include "entry/frmDatosFir.h"
#include "testsupport/TestEnv.h"
#include "widgets/CampoCuit.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {
// Finds a descendant by type and object name. When none matches, it logs a warning naming the
// control and returns null, so a renamed widget shows up in the log by name.
template <class T> T* hijo(QWidget* w, const char* nombre) {
    T* c = w->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qWarning("no control %s", nombre);
    return c;
}

// Selects the item whose data equals dato rather than the item at an index. The position comes
// from UiHelper::FindComboItem and is passed straight to setCurrentIndex.
void elegir(QComboBox* c, const QVariant& dato) {
    c->setCurrentIndex(UiHelper::FindComboItem(dato, c));
}

// Types text that may hold characters beyond ASCII, which QTest::keyClicks does not take.
void teclear(QWidget* w, const QString& texto) {
    for (QChar c : texto) {
        // The key code is that of the uppercase character, the form Qt uses for letter keys. The
        // event text keeps the character as typed, so a filter receives a lowercase 'ñ' and must
        // do the uppercasing itself.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
} // namespace

// Each private slot is run by QTest as one test, with init before it and cleanup after it.
// recorroLista is a plain helper that the slot delFirmanteALaLista calls from its timer.
class TestPantallasFirmante : public QObject {
    Q_OBJECT
private slots:
    // QVERIFY inside init fails the coming test when the program cannot be started in m_dir.
    void init() { QVERIFY(startProgramIn(m_dir)); }
    void cleanup() {
        stopProgram();
        // Runs after stopProgram so the database file is no longer in use when it is deleted.
        QFile::remove(m_dir.path("TOLV2.db"));
    }

    void filtrosDeTeclas() {
        QLineEdit texto;
        FiltroTeclas::instalar(&texto, FiltroTeclas::Modo::Caracteres);
        // In character mode, "añ%!$b 1" loses the symbols %, ! and $, is uppercased and keeps the
        // space, which gives "AÑB 1".
        teclear(&texto, QString::fromUtf8("añ%!$b 1"));
        QCOMPARE(texto.text(), QString::fromUtf8("AÑB 1"));
        QTest::keyClick(&texto, Qt::Key_Backspace);
        QCOMPARE(texto.text(), QString::fromUtf8("AÑB "));

        QLineEdit numero;
        numero.setMaxLength(11);
        FiltroTeclas::instalar(&numero, FiltroTeclas::Modo::Numerico, 8, 0);
        // In numeric mode the A is dropped and the input stops at "123.4567", eight characters,
        // even though setMaxLength allows 11.
        QTest::keyClicks(&numero, "12A3.456789");
        QCOMPARE(numero.text(), QStringLiteral("123.4567"));

        CampoCuit cuit;
        // The x is dropped and the field lays out its own dashes, so the typed dash does not end
        // up doubled.
        QTest::keyClicks(&cuit, "20x12345678-6");
        QCOMPARE(cuit.text(), QStringLiteral("20-12345678-6"));
        QVERIFY(cuit.correcto());
        QTest::keyClick(&cuit, Qt::Key_Backspace);
        // Two Backspaces take three characters off "20-12345678-6": the dash left at the end goes
        // together with a digit, which leaves "20-1234567".
        QTest::keyClick(&cuit, Qt::Key_Backspace);
        QCOMPARE(cuit.text(), QStringLiteral("20-1234567"));
        QVERIFY(!cuit.correcto());
        cuit.setTipos(false, false, true, false);
        // setCuit takes the eleven digits without dashes. This is the same number that was
        // reported correct above, and only the allowed types have changed.
        cuit.setCuit("20123456786");
        QVERIFY(!cuit.correcto()); // a natural person where only legal persons are taken
    }

    // A new user: the notice, the signer stored through the checks, then the declaration list.
    void delFirmanteALaLista() {
        // Every message box shown while m lives is recorded here instead of being displayed.
        ScopedScriptedMessages m;
        frmDatosFir f(contribuyentePrueba());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.windowTitle(), QStringLiteral("Agentes de Información -  Tolvanor"));
        QCOMPARE(hijo<QLabel>(&f, "lblDatoCuit")->text(), QStringLiteral("30-71234567-1"));
        QVERIFY(!hijo<QLabel>(&f, "lblDatoAgente")->text().isEmpty());
        // No signer is stored yet, so the note asking for one is shown and the liquidation frame
        // stays hidden.
        QVERIFY(hijo<QGroupBox>(&f, "fmeNotas")->isVisible());
        QCOMPARE(hijo<QLabel>(&f, "lblNotas")->text(),
                 QStringLiteral("Debe completar los datos del firmante para poder realizar la liquidación"));
        QVERIFY(!hijo<QGroupBox>(&f, "fmeLiquidacion")->isVisible());
        auto* nombre = hijo<QLineEdit>(&f, "txtNombre");
        auto* tipo = hijo<QComboBox>(&f, "cboTipoDoc");
        auto* nro = hijo<QLineEdit>(&f, "txtNroDoc");
        auto* cuit = hijo<CampoCuit>(&f, "txtDocCUIT");
        auto* aceptar = hijo<QPushButton>(&f, "cmdMant_4");
        QVERIFY(!nombre->isEnabled());
        // Before editing starts, the fields are disabled, and both document-number fields stay
        // hidden until a document type is chosen.
        QVERIFY(!nro->isVisible() && !cuit->isVisible());

        // cmdMant_1 opens the edit, which estado reports as 1.
        QTest::mouseClick(hijo<QPushButton>(&f, "cmdMant_1"), Qt::LeftButton);
        QCOMPARE(f.estado(), 1);
        QVERIFY(nombre->isEnabled() && aceptar->isVisible());
        // Choosing a document type, or another one, moves nothing on the screen.
        {
            // Collects the geometry of the controls above, beside and below the document-number
            // area, so any shift in layout shows up as a different list.
            auto lugares = [&] {
                QList<QRect> r;
                for (const char* n : {"txtNombre", "cboTipoDoc", "lblNroDoc", "txtCarac", "txtNro", "txtmail"})
                    r.append(hijo<QWidget>(&f, n)->geometry());
                return r;
            };
            // Lets pending layout events run first, so the geometries read are the ones actually
            // on screen.
            QApplication::processEvents();
            const QList<QRect> antes = lugares();
            // Going 1, 5, 1 covers switching from DNI to CUIT and back again.
            for (int t : {1, 5, 1}) {
                elegir(tipo, t);
                QApplication::processEvents();
                QCOMPARE(lugares(), antes);
            }
            // Clears the type so that, once the name is filled in, Accept stops at the missing
            // type.
            tipo->setCurrentIndex(-1);
        }
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QCOMPARE(m->last(), QStringLiteral("Debe Ingresar los datos del Firmante"));
        // The entry also records the widget given focus with the message. Here the name field gets
        // focus so the user can type into it.
        QCOMPARE(m->entries.last().focus, nombre);
        QTest::keyClicks(nombre, "Ana Perez");
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QCOMPARE(m->last(), QStringLiteral("Debe Ingresar el Tipo de Documento "));
        elegir(tipo, 1); // DNI: the number field, digits only, at most 8
        QVERIFY(nro->isVisible() && nro->isEnabled() && !cuit->isVisible());
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QCOMPARE(m->last(), QStringLiteral("Debe Ingresar el Número de Documento "));
        // "12a3456.7890" keeps only digits and stops at eight of them, which gives "12345678".
        QTest::keyClicks(nro, "12a3456.7890");
        QCOMPARE(nro->text(), QStringLiteral("12345678"));
        elegir(tipo, 5); // CUIT: the CUIT field, both emptied
        QVERIFY(cuit->isVisible() && cuit->isEnabled() && !nro->isVisible());
        QVERIFY(nro->text().isEmpty());
        // Only the last digit differs from the number accepted further on, and the field refuses
        // it on Accept.
        QTest::keyClicks(cuit, "20123456780");
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QCOMPARE(m->last(), QStringLiteral("El número de documento ingresado es incorrecto."));
        cuit->clear();
        QTest::keyClicks(cuit, "20123456786");
        QCOMPARE(cuit->text(), QStringLiteral("20-12345678-6"));
        // Clearing the log first means that any message at all from the final Accept fails the
        // check below.
        m->clear();
        QTest::mouseClick(aceptar, Qt::LeftButton);
        QVERIFY2(m->entries.isEmpty(), qPrintable(m->texts().join('|')));
        // A successful Accept returns to state 0 and swaps the notes frame for the liquidation
        // frame.
        QCOMPARE(f.estado(), 0);
        QVERIFY(!hijo<QGroupBox>(&f, "fmeNotas")->isVisible());
        QVERIFY(hijo<QGroupBox>(&f, "fmeLiquidacion")->isVisible());
        QSqlQuery q = general::OwnSession().query("select Fir_ApelliyNombre, Fir_TipoDocume, Fir_NroDocume, Fir_Email "
                                                  "from DatosFirmante");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Ana Perez"));
        // The document type is stored as the combo data 5, and the number is stored with the
        // dashes the field shows.
        QCOMPARE(q.value(1).toInt(), 5);
        QCOMPARE(q.value(2).toString(), QStringLiteral("20-12345678-6"));
        // No e-mail was typed, so the column holds NULL rather than an empty string.
        QVERIFY(q.value(3).isNull());

        // A stored CUIT-kind signer loads into the CUIT field.
        frmDatosFir otra(contribuyentePrueba());
        // The screen is only constructed and never shown, so the stored signer is loaded when the
        // screen is built.
        QCOMPARE(hijo<CampoCuit>(&otra, "txtDocCUIT")->text(), QStringLiteral("20-12345678-6"));

        int generadas = 0;
        // Replaces the presentation screen. It counts calls, checks the window title for the CUIT,
        // year and presentation name (2 reads Trimestral, anything else Semestral), and marks the
        // declaration as generated in ddjj, so the list's column 3 then reads "Si".
        frmListaDDJJ::abrirPresentacion = [&](QWidget*, const QString& titulo, const Declaracion& d) {
            ++generadas;
            QVERIFY(titulo.startsWith(QStringLiteral("Declaración Jurada            C.U.I.T. 30712345671")));
            QVERIFY2(titulo.endsWith(QStringLiteral("-%1 %2").arg(d.clave.anio).arg(d.clave.tipoPresentacion == 2
                                                                                       ? QStringLiteral("Trimestral")
                                                                                       : QStringLiteral("Semestral"))),
                     qPrintable(titulo));
            QCOMPARE(d.contribuyente.razonSocial, QStringLiteral("DISTRIBUIDORA DEL SUR S.A."));
            general::OwnSession().Execute("update ddjj set Dj_Generada='Si' where " +
                                          general::filtroDeclaracion(d.clave));
        };
        // Resets the static hook however this function ends. Otherwise a later test could call a
        // lambda whose captured locals no longer exist.
        auto sinHook = qScopeGuard([] { frmListaDDJJ::abrirPresentacion = nullptr; });
        bool recorrida = false;
        // cmdDeposito opens the list modally and the click only returns once the list closes. This
        // zero-delay timer, queued before the click, therefore runs inside that modal loop and
        // drives the list from there.
        QTimer::singleShot(0, this, [&] {
            auto* lista = qobject_cast<frmListaDDJJ*>(QApplication::activeModalWidget());
            QVERIFY(lista);
            // Leaves the list with "S" even when a check inside recorroLista returns early,
            // because the click below would otherwise never return.
            auto cerrar = qScopeGuard([&] { lista->accion("S"); });
            recorroLista(lista, m.service());
            recorrida = true;
        });
        QTest::mouseClick(hijo<QPushButton>(&f, "cmdDeposito"), Qt::LeftButton);
        // A failed QVERIFY inside the timer lambda only returns from the lambda, so this flag is
        // what shows here whether the whole walk finished.
        QVERIFY(recorrida);
        // Exactly one branch in recorroLista reaches the hook, which is abroNodo on the second
        // child.
        QCOMPARE(generadas, 1);
    }

    // Enter accepts the signer from any field, the e-mail field among them.
    void enterAceptaDesdeCadaCampo_data() {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("correo");
        QTest::addColumn<bool>("enArea");
        // Three rows per field: with an e-mail, without one, and inside an MDI area after an
        // earlier message box.
        for (const char* c : {"txtNombre", "txtNroDoc", "txtCarac", "txtNro", "txtmail"}) {
            QTest::newRow(c) << QString::fromLatin1(c) << QStringLiteral("ana@ejemplo.com.ar") << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, sin correo").arg(c))) << QString::fromLatin1(c) << QString()
                                                                               << false;
            // As the program shows it: inside the main window's work area, after a message box was shown.
            QTest::newRow(qPrintable(QStringLiteral("%1, en el area tras un mensaje").arg(c)))
                << QString::fromLatin1(c) << QStringLiteral("ana@ejemplo.com.ar") << true;
        }
    }
    void enterAceptaDesdeCadaCampo() {
        QFETCH(QString, campo);
        QFETCH(QString, correo);
        QFETCH(bool, enArea);
        ScopedScriptedMessages m;
        // Starts each row with no stored signer, so the screen opens as for a new user.
        general::OwnSession().Execute(QStringLiteral("delete from DatosFirmante"));
        QMdiArea area;
        // Outside the area, the unique_ptr owns the screen. Inside it, addSubWindow hands the
        // screen to the area, and suelta then holds null.
        auto* propia = enArea ? nullptr : new frmDatosFir(contribuyentePrueba());
        std::unique_ptr<frmDatosFir> suelta(propia);
        frmDatosFir& f = enArea ? *new frmDatosFir(contribuyentePrueba()) : *propia;
        if (enArea) {
            area.addSubWindow(&f);
            area.resize(1024, 700);
            area.show();
            QApplication::setActiveWindow(&area);
            QVERIFY(QTest::qWaitForWindowActive(&area));
            // Shows a message before the screen appears, then clears the log so that only messages
            // from the Enter key are counted.
            msg().ShowInfo(QStringLiteral("Un aviso anterior"));
            m->clear();
        }
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::mouseClick(hijo<QPushButton>(&f, "cmdMant_1"), Qt::LeftButton);
        QCOMPARE(f.estado(), 1);
        QTest::keyClicks(hijo<QLineEdit>(&f, "txtNombre"), "Ana Perez");
        elegir(hijo<QComboBox>(&f, "cboTipoDoc"), 1);
        QTest::keyClicks(hijo<QLineEdit>(&f, "txtNroDoc"), "12345678");
        // With an empty correo nothing is typed, which covers accepting with the e-mail field left
        // empty.
        QTest::keyClicks(hijo<QLineEdit>(&f, "txtmail"), correo);
        auto* w = hijo<QLineEdit>(&f, qPrintable(campo));
        w->setFocus();
        // Lets the focus change take effect before Return is sent to the focused field.
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key_Return);
        QVERIFY2(m->entries.isEmpty(), qPrintable(m->texts().join('|')));
        // No message and a return to state 0 together mean that Enter accepted the signer.
        QCOMPARE(f.estado(), 0);
    }

    // Escape cancels an edit of the signer and never closes the screen.
    void escapeEnElFirmante() {
        ScopedScriptedMessages m;
        frmDatosFir f(contribuyentePrueba());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto* nombre = hijo<QLineEdit>(&f, "txtNombre");
        // Escape while not editing is ignored, and the screen stays open in state 0.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QCOMPARE(f.estado(), 0);
        QTest::mouseClick(hijo<QPushButton>(&f, "cmdMant_1"), Qt::LeftButton);
        QCOMPARE(f.estado(), 1);
        QTest::keyClicks(nombre, "Ana");
        QTest::keyClick(nombre, Qt::Key_Escape);
        QVERIFY(f.isVisible());
        QCOMPARE(f.estado(), 0);
        QVERIFY(nombre->text().isEmpty()); // nothing stored: the fields are cleared again
        QVERIFY(m->entries.isEmpty());
    }

    // The list's notices are plain boxes titled "Aviso"; Escape cancels an add and otherwise leaves the list.
    void listaAvisosYEscape() {
        ScopedScriptedMessages m;
        QVERIFY(Declaraciones::agregoDeclaracion(claveDemo(QStringLiteral("3"), 0, 2024, 1, 1, 1)));
        frmListaDDJJ lista(contribuyentePrueba());
        QVERIFY(lista.inicializar());
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        // With one stored declaration the list opens in mode 6, with that declaration current.
        QCOMPARE(lista.modo(), 6);
        QCOMPARE(lista.declaracionActual().tipoDJ, QStringLiteral("3"));
        // "R" asks for a copy, which is refused for this declaration's type with a plain "Aviso"
        // box.
        lista.accion("R");
        QCOMPARE(m->last(), QStringLiteral("No se puede realizar una copia de la Multa. "));
        QCOMPARE(m->entries.last().kind, QStringLiteral("plain"));
        QCOMPARE(m->entries.last().title, QStringLiteral("Aviso"));

        // "A" starts an add in mode 8. Escape from the year field cancels it, and a second Escape
        // on the list then hides the list.
        lista.accion("A");
        QCOMPARE(lista.modo(), 8);
        QTest::keyClick(hijo<QLineEdit>(&lista, "txtAño"), Qt::Key_Escape);
        QCOMPARE(lista.modo(), 6);
        QVERIFY(lista.isVisible());
        QTest::keyClick(&lista, Qt::Key_Escape);
        QVERIFY(!lista.isVisible());
    }

    // The sixth service: four-monthly presentation only, and a year from 2006 on when leaving the field.
    void sextoServicio() {
        ScopedScriptedMessages m;
        frmListaDDJJ lista(contribuyentePrueba());
        QVERIFY(lista.inicializar());
        lista.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lista));
        auto* servicio = hijo<QComboBox>(&lista, "cboTipoServicio");
        auto* presentacion = hijo<QComboBox>(&lista, "cboPresentacion");
        // Index 5 selects service 6, and the presentation combo is then left with a single item
        // whose data is 5.
        servicio->setCurrentIndex(5);
        QCOMPARE(lista.servicio(), 6);
        QCOMPARE(lista.modo(), 5);
        QCOMPARE(presentacion->count(), 1);
        QCOMPARE(presentacion->itemData(0).toInt(), 5);
        lista.accion("A");
        QCOMPARE(lista.modo(), 8);
        auto* anio = hijo<QLineEdit>(&lista, "txtAño");
        QTest::keyClicks(anio, "2005");
        QTest::keyClick(anio, Qt::Key_Return);
        // The 2006 minimum is checked when Enter leaves the field, and it is reported as an error
        // with focus returned to the year.
        QCOMPARE(m->last(), QStringLiteral("El año debe ser mayor o igual a 2006"));
        QCOMPARE(m->entries.last().kind, QStringLiteral("error"));
        QCOMPARE(m->entries.last().focus, anio);
        m->clear();
        anio->clear();
        QTest::keyClicks(anio, "2006");
        // The year passes; Enter goes on to "Acep", whose checks stop at the presentation not chosen yet.
        QTest::keyClick(anio, Qt::Key_Return);
        // The list holds exactly one message, so nothing was said about the year 2006 itself.
        QCOMPARE(m->texts(), QStringList{"Debe Seleccionar el Tipo de Presentación."});
        // A year outside the field's range is refused when leaving it, naming the range.
        m->clear();
        anio->clear();
        QTest::keyClicks(anio, "3000");
        QTest::keyClick(anio, Qt::Key_Return);
        QCOMPARE(m->texts(), QStringList{"El año debe estar entre 1990 y 2500."});
        QCOMPARE(m->entries.last().focus, anio);

        // Back to the first service: every presentation again.
        lista.accion("C");
        servicio->setCurrentIndex(0);
        QCOMPARE(presentacion->count(), 5);
    }

    void copiaDesdeLaPantalla() {
        ScopedScriptedMessages m;
        const DeclarationKey original = claveDemo(QStringLiteral("1"), 0, 2024, 1, 1, 1);
        QVERIFY(Declaraciones::agregoDeclaracion(original));
        frmCopiarDDJJ c(original);
        // Sets the window title shown below, together with a second argument "Original".
        c.preparo("Copia de declaración jurada", "Original");
        c.show();
        QCOMPARE(c.windowTitle(), QStringLiteral("Copia de declaración jurada"));
        QVERIFY(!hijo<QLineEdit>(&c, "txtNroOrigen")->isVisible());
        // Copying an original proposes destination number 1 of type Rectificativa, and the origin
        // number field stays hidden.
        QCOMPARE(hijo<QLineEdit>(&c, "txtNroDestino")->text(), QStringLiteral("1"));
        QCOMPARE(hijo<QLineEdit>(&c, "txtTipoDestino")->text(), QStringLiteral("Rectificativa"));
        c.accion("O");
        QVERIFY(c.copiaExitosa());
        QCOMPARE(m->last(), QStringLiteral("La copia se realizó con éxito."));
        // After a successful copy the action button is hidden and only "Salir" remains.
        QVERIFY(!hijo<QPushButton>(&c, "cmdMant_0")->isVisible());
        auto* salir = hijo<QPushButton>(&c, "cmdMant_2");
        QVERIFY(salir->isVisible());
        // Enter on the focused "Salir" closes the screen.
        QTest::keyClick(salir, Qt::Key_Return);
        QVERIFY(!c.isVisible());

        frmCopiarDDJJ otra(original);
        otra.preparo("Copia de declaración jurada", "Original");
        // The first copy already created the destination, so copying the same original again fails
        // with the "already exists" message.
        otra.accion("O");
        QVERIFY(!otra.copiaExitosa());
        QVERIFY(m->last().startsWith(QStringLiteral("La declaración jurada destino ya existe.")));
    }

private:
    // Called from the timer while the list is modal, and m is the same recorder the calling test
    // created.
    void recorroLista(frmListaDDJJ* lista, ScriptedMessageService& m) {
        QVERIFY(lista->windowTitle().startsWith(QStringLiteral("Datos de la Declaración Jurada C.U.I.T. 30712345671")));
        // The list opens in mode 5 with no service chosen, the tree hidden and cmdMant_1 hidden.
        QCOMPARE(lista->modo(), 5);
        QCOMPARE(lista->servicio(), 0);
        auto* tree = hijo<QTreeWidget>(lista, "tvwDatos");
        QVERIFY(!tree->isVisible());
        QVERIFY(!hijo<QPushButton>(lista, "cmdMant_1")->isVisible());
        // "A" with no service chosen gives a plain "Aviso" notice instead of starting an add.
        lista->accion("A");
        QCOMPARE(m.last(),
                 QStringLiteral("Primero debe Seleccionar el Tipo de Servicio, luego presionar el boton Agregar. "));
        QCOMPARE(m.entries.last().kind, QStringLiteral("plain"));
        QCOMPARE(m.entries.last().title, QStringLiteral("Aviso"));

        auto* servicio = hijo<QComboBox>(lista, "cboTipoServicio");
        elegir(servicio, 1);
        QCOMPARE(lista->servicio(), 1);
        // cmdMant_0 starts the add in mode 8 and locks the service combo until the add ends.
        QTest::mouseClick(hijo<QPushButton>(lista, "cmdMant_0"), Qt::LeftButton);
        QCOMPARE(lista->modo(), 8);
        QVERIFY(!servicio->isEnabled());
        auto* presentacion = hijo<QComboBox>(lista, "cboPresentacion");
        auto* anio = hijo<QLineEdit>(lista, "txtAño");
        auto* periodo = hijo<QComboBox>(lista, "cboperiodo");
        auto* tipo = hijo<QComboBox>(lista, "cboSecuencia");
        auto* acep = hijo<QPushButton>(lista, "cmdMant_4");
        QTest::mouseClick(acep, Qt::LeftButton);
        QCOMPARE(m.last(), QStringLiteral("Debe Seleccionar el Tipo de Presentación."));
        elegir(presentacion, 2);
        QCOMPARE(periodo->count(), 4); // the periods of the quarterly presentation
        QTest::keyClicks(anio, "2024");
        elegir(periodo, 3);
        QTest::mouseClick(acep, Qt::LeftButton);
        QCOMPARE(m.last(), QStringLiteral("Debe Seleccionar el tipo de Declaración Jurada."));
        // Index 1 of cboSecuencia shows the txtNroRec field and index 0 hides it again. This is
        // set by index, whereas the repeat below selects by data.
        tipo->setCurrentIndex(1);
        QVERIFY(hijo<QLineEdit>(lista, "txtNroRec")->isVisible());
        tipo->setCurrentIndex(0);
        QVERIFY(!hijo<QLineEdit>(lista, "txtNroRec")->isVisible());
        m.clear();
        QTest::mouseClick(acep, Qt::LeftButton);
        QVERIFY2(m.entries.isEmpty(), qPrintable(m.texts().join('|')));
        QCOMPARE(lista->modo(), 6);
        QCOMPARE(lista->modelo()->rowCount(), 1);
        // The saved key holds year 2024 and period 3. The year stays in its field after saving.
        QCOMPARE(lista->declaracionActual(), (claveDemo(QStringLiteral("1"), 0, 2024, 3, 1, 2)));
        QCOMPARE(anio->text(), QStringLiteral("2024"));
        // Column 3 reads "No" until the declaration is generated.
        QCOMPARE(lista->modelo()->data(lista->modelo()->index(0, 3)).toString(), QStringLiteral("No"));

        // The same key again.
        QTest::mouseClick(hijo<QPushButton>(lista, "cmdMant_0"), Qt::LeftButton);
        elegir(presentacion, 2);
        QTest::keyClicks(anio, "2024");
        elegir(periodo, 3);
        elegir(tipo, 1);
        QTest::mouseClick(acep, Qt::LeftButton);
        // A duplicate key is refused while the add stays open in mode 8 with its fields kept, and
        // cmdMant_5 then cancels the add.
        QCOMPARE(m.last(), QStringLiteral("La declaración jurada ya existe."));
        QCOMPARE(lista->modo(), 8);
        QCOMPARE(anio->text(), QStringLiteral("2024"));
        QTest::mouseClick(hijo<QPushButton>(lista, "cmdMant_5"), Qt::LeftButton);
        QCOMPARE(lista->modo(), 6);

        // A second declaration, then the first one selected again.
        QVERIFY(Declaraciones::agregoDeclaracion(claveDemo(QStringLiteral("1"), 0, 2023, 1, 1, 2)));
        // The declaration was added behind the list, so the list has to be reloaded to show it.
        lista->cargoLista(false);
        QCOMPARE(lista->modelo()->rowCount(), 2);
        auto* grilla = hijo<QTableView>(lista, "grdDatos");
        // The period reads with its presentation type: a quarterly and a half-yearly period never look alike.
        QCOMPARE(lista->modelo()->index(0, 1).data().toString(), QStringLiteral("1 Trimestral"));
        // After the reload the first row, year 2023, becomes current, and selecting row 1 moves
        // the current declaration to 2024.
        QCOMPARE(lista->declaracionActual().anio, 2023); // sorted by year
        grilla->setCurrentIndex(lista->modelo()->index(1, 0));
        QCOMPARE(lista->declaracionActual().anio, 2024);

        // The tree: root and the two branches of a consumption declaration, both empty.
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* raiz = tree->topLevelItem(0);
        QCOMPARE(raiz->text(0), QStringLiteral("Declaracion Jurada seleccionada"));
        QCOMPARE(raiz->childCount(), 2);
        QCOMPARE(raiz->child(0)->text(0), QStringLiteral("Detalle de Consumos"));
        // kRolImagen holds the name of each node's image: "vacio" for an empty branch and
        // "abierta" for the root.
        QCOMPARE(raiz->child(0)->data(0, frmListaDDJJ::kRolImagen).toString(), QStringLiteral("vacio"));
        QCOMPARE(raiz->data(0, frmListaDDJJ::kRolImagen).toString(), QStringLiteral("abierta"));

        // A branch whose screen is not there opens nothing; the generation hook marks the declaration.
        m.clear();
        lista->abroNodo(raiz->child(0));
        QVERIFY(m.entries.isEmpty());
        // The second branch goes through the hook. The current row stays 1, column 3 turns "Si"
        // and the branch image becomes "lleno".
        lista->abroNodo(tree->topLevelItem(0)->child(1));
        QCOMPARE(lista->declaracionActual().anio, 2024);
        QCOMPARE(grilla->currentIndex().row(), 1);
        QCOMPARE(lista->modelo()->data(lista->modelo()->index(1, 3)).toString(), QStringLiteral("Si"));
        QCOMPARE(tree->topLevelItem(0)->child(1)->data(0, frmListaDDJJ::kRolImagen).toString(),
                 QStringLiteral("lleno"));

        // Sorting by year descending keeps the selected declaration.
        QTest::mouseClick(grilla->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          QPoint(grilla->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
        QCOMPARE(lista->declaracionActual().anio, 2024);
        QCOMPARE(grilla->currentIndex().row(), 0);

        // Clearing the root resets the generation mark.
        tree->setCurrentItem(tree->topLevelItem(0));
        // The queued yes answers the "ATENCION !!!" question asked by "T" on the root, which sets
        // column 3 back to "No".
        m.queueAnswer(true);
        lista->accion("T");
        QCOMPARE(m.entries.last().kind, QStringLiteral("question"));
        QCOMPARE(m.entries.last().title, QStringLiteral("ATENCION !!!"));
        QCOMPARE(lista->modelo()->data(lista->modelo()->index(grilla->currentIndex().row(), 3)).toString(),
                 QStringLiteral("No"));

        // Deleting asks first; "no" keeps it.
        lista->accion("E");
        QCOMPARE(m.last(), QStringLiteral("Está seguro de eliminar la Declaración Jurada actual?"));
        QCOMPARE(lista->modelo()->rowCount(), 2);
        m.queueAnswer(true);
        lista->accion("E");
        // With yes queued, the question is followed by a plain notice, leaving one row and mode 6.
        QCOMPARE(m.last(), QStringLiteral("La Declaración Jurada ha sido eliminada. "));
        QCOMPARE(m.entries.last().kind, QStringLiteral("plain"));
        QCOMPARE(m.entries.last().title, QStringLiteral("Aviso"));
        QCOMPARE(m.entries.at(m.entries.size() - 2).title, QStringLiteral("ATENCION !!!"));
        QCOMPARE(lista->modelo()->rowCount(), 1);
        QCOMPARE(lista->modo(), 6);
    }

    // The directory that init starts the program in and that cleanup deletes TOLV2.db from.
    TestProgramDir m_dir;
};

// Builds the QApplication the widgets need and runs every private slot. The moc include is
// required because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPantallasFirmante)
#include "tst_pantallas_firmante.moc"

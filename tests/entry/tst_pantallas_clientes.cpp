/*
 * Drives the customer list (frmConsumo), the address screen (Act_Domicilio) and the postal-code
 * and province browsers through their widgets, and checks both what the screens show and what the
 * database holds. Each case runs against a program started in a test directory. The helpers find
 * child controls by object name, pick combo items by their data, set up one declaration row that
 * every case reads through the static key in dj(), and count the address rows stored for a
 * document key. cleanup clears the two static hooks of frmConsumo, stops the program and deletes
 * TOLV2.db, so no case inherits another's hooks or database file. Messages go to a scripted
 * service that records them, and queued answers reply to the screens' confirmation questions.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "entry/Act_Domicilio.h"
#include "entry/Clientes.h"
#include "entry/Domicilios.h"
#include "entry/frmCPostales.h"
#include "entry/frmConsumo.h"
#include "entry/frmPciaPartidos.h"
#include "testsupport/TestEnv.h"
#include "widgets/CampoCuit.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// findChild searches all descendants by object name. A missing control only produces a warning and
// a null return, so a renamed control shows up as a failing comparison or a crash in the caller,
// with this warning printed just before it.
template <class T> T* hijo(QWidget* w, const QString& nombre) {
    T* c = w->findChild<T*>(nombre);
    if (!c) qWarning("no control %s", qPrintable(nombre));
    return c;
}
// Builds names such as "cmdMant_4" from the prefix and the index. The address screen's buttons use
// "Cmdmant_", so calls on Act_Domicilio pass that prefix explicitly.
QPushButton* boton(QWidget* w, int i, const char* prefijo = "cmdMant_") {
    return hijo<QPushButton>(w, QString::fromLatin1(prefijo) + QString::number(i));
}
// The captions of the buttons shown, in the order of the bar.
QStringList visibles(QWidget* w, const char* prefijo = "cmdMant_") {
    QStringList l;
    // Only indices 0 to 9 are probed, and missing ones are skipped. isVisibleTo(w) judges
    // visibility relative to w, so the result holds even when the window was never shown, as with
    // the list in estadosDeLaLista.
    for (int i = 0; i < 10; ++i)
        if (QPushButton* b = w->findChild<QPushButton*>(QString::fromLatin1(prefijo) + QString::number(i));
            b && b->isVisibleTo(w))
            l << b->text();
    return l;
}
void elegir(QComboBox* c, const QVariant& dato) {
    // Selects by item data, not by displayed text, using the index that UiHelper::FindComboItem
    // returns for dato.
    c->setCurrentIndex(UiHelper::FindComboItem(dato, c));
}
// The declaration the cases work on, named by declaracion(), and the same with its taxpayer for the screens.
DeclarationKey& dj() {
    // A function-local static, so the helpers, the hooks' lambdas and the screens all see the key
    // that the last declaracion() call stored. It outlives each case, so every case that needs a
    // declaration calls declaracion() first.
    static DeclarationKey k;
    return k;
}
// Reads dj() at the time of the call, so it must come after declaracion(). Each frmConsumo built
// from it is tied to that declaration.
Declaracion decl() {
    return {contribuyentePrueba(), dj()};
}
void declaracion(qint64 tipoServ) {
    // The key is type "1", rectification 0, year 2025, period 2, the given service type and
    // presentation 1. The INSERT repeats these constants, so changing the claveDemo arguments
    // means changing the SQL as well.
    dj() = claveDemo(QStringLiteral("1"), 0, 2025, 2, tipoServ, 1);
    // cuit comes from dj() after the assignment, so the row and the key share the taxpayer. INSERT
    // OR IGNORE makes the call do nothing when that row already exists. teclasDePestanias calls it
    // with 1 and then 6, which adds a second row with a different service type.
    general::OwnSession().Execute(
        QStringLiteral("INSERT OR IGNORE INTO ddjj (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
                       "Dj_TipoPresentacion, Dj_Generada) VALUES (?, '1', 0, 2025, 2, ?, 1, 'No')"),
        {dj().cuit, tipoServ});
}
int domicilios(double clave) {
    // Counts the Domicilio rows for one document key, limited to the current declaration by the
    // condition text that filtroDeclaracion appends. The key is a double, so an 11-digit CUIT such
    // as 30712345671 is held exactly. One stored address number yields two rows, which is why the
    // counts in the cases step 0, 2, 4.
    QSqlQuery q = general::OwnSession().query(
        QStringLiteral("select count(*) from Domicilio where Djc_claveDoc=? and ") + general::filtroDeclaracion(dj()),
        {clave});
    // Returns -1 when the query yields no row, so a failed query cannot be mistaken for zero
    // addresses.
    return q.next() ? q.value(0).toInt() : -1;
}
// Fills a whole address number on the address screen, which must be adding.
void llenoDomicilio(Act_Domicilio* a, const QString& calle) {
    // Suffixes _0 and _1 are the two addresses of one number. pantallaDomicilio shows that a
    // missing _0 locality is reported as the supply address.
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i);
        QTest::keyClicks(a->findChild<QLineEdit*>("VTB_Calle_" + n), calle);
        QTest::keyClicks(a->findChild<QLineEdit*>("VTB_NroCasa_" + n), QStringLiteral("123"));
        // The postal code is typed into the editable combo's line edit, so the screen's
        // as-you-type completion runs just as it does for a user.
        QTest::keyClicks(a->findChild<QComboBox*>("Cbo_CPostal_" + n)->lineEdit(), QStringLiteral("1900"));
        QTest::keyClicks(a->findChild<QLineEdit*>("VTB_Localidad_" + n), QStringLiteral("la plata"));
    }
    a->findChild<QCheckBox*>("chkNoPartida")->setChecked(true);
    elegir(a->findChild<QComboBox*>("cboFacturacion"), 1);
    elegir(a->findChild<QComboBox*>("cboTipoPrestacion"), 1);
    a->findChild<QCheckBox*>("chkNoMetros")->setChecked(true);
    elegir(a->findChild<QComboBox*>("cboMedida"), 1);
    QTest::keyClicks(a->findChild<QLineEdit*>("txtCantidad"), QStringLiteral("10"));
    elegir(a->findChild<QComboBox*>("cbotipoConexion"), 1);
    // A comma is the decimal mark, as in the amounts checked in pantallaDomicilio.
    QTest::keyClicks(a->findChild<QLineEdit*>("txtMonto"), QStringLiteral("100,50"));
}
// Runs `pasos` on the address screen once it is shown modally, then leaves it with "Salir".
void enPantallaDomicilio(std::function<void(Act_Domicilio*)> pasos, int intentos = 500) {
    // Act_Domicilio is opened modally, so the click that opens it does not return until the screen
    // closes. The steps are therefore scheduled before that click, and the timer fires inside the
    // modal loop. It retries every 10 ms, up to 500 times, until a visible Act_Domicilio exists;
    // if none appears it gives up without any message. pasos is copied into each retry's lambda,
    // so it outlives the caller's expression.
    QTimer::singleShot(10, [pasos, intentos] {
        Act_Domicilio* a = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<Act_Domicilio*>(w); d && d->isVisible()) a = d;
        if (!a) {
            if (intentos > 0) enPantallaDomicilio(pasos, intentos - 1);
            return;
        }
        pasos(a);
        // Closing through the screen's own button ends the modal loop, so the caller's click on
        // Domi returns and the case goes on.
        a->findChild<QPushButton*>("Cmdmant_3")->click();
    });
}
// Both addresses get the same street, province 2, postal code 1900 and town. The cases store it
// with Domicilios::guardoDomicilios directly, which puts an address number in the database without
// going through the address screen.
Domicilios::Datos unDomicilio() {
    Domicilios::Datos d;
    for (Domicilios::Direccion* a : {&d.sum, &d.fac}) {
        a->calle = QStringLiteral("CALLE 7");
        a->numero = QStringLiteral("10");
        a->provincia = 2;
        a->cpostal = 1900;
        a->localidad = QStringLiteral("LA PLATA");
    }
    d.partida.noInforma = true;
    d.consumo.facturacion = 1;
    d.consumo.prestacion = 1;
    d.consumo.sinMetros = true;
    d.consumo.medida = 1;
    d.consumo.cantidad = QStringLiteral("10");
    d.consumo.conexion = 1;
    d.consumo.monto = QStringLiteral("100,00");
    return d;
}
} // namespace

// Each private slot is one case. QtTest calls init before each case and cleanup after it, and init
// fails the case if the program cannot be started in m_dir.
class TestPantallasClientes : public QObject {
    Q_OBJECT
    TestProgramDir m_dir;

private slots:
    void init() { QVERIFY(startProgramIn(m_dir)); }
    void cleanup() {
        // The hooks are static members of frmConsumo, so a replacement set by one case would
        // otherwise still be active in the next.
        frmConsumo::abrirDomicilios = nullptr;
        frmConsumo::abrirImportacion = nullptr;
        stopProgram();
        // The file is removed only after stopProgram, so the next init starts without this case's
        // database file.
        QFile::remove(m_dir.path("TOLV2.db"));
    }

    // States 5 -> 2 -> 1 with their buttons; "Acep" only once the new customer has an address; cancelling an
    // add removes what it stored; the legal-entity CUIT clears the document while modifying; deleting the last
    // customer returns to state 5.
    void estadosDeLaLista() {
        declaracion(1);
        ScopedScriptedMessages m;
        // Addresses left by an add that never finished go when the screen opens.
        double nro = 0;
        // Key 777 has no customer in the list. The QCOMPARE after cargo shows that opening the
        // screen deletes these rows.
        QVERIFY(Domicilios::guardoDomicilios(general::OwnSession(), dj(), unDomicilio(), 1, 777, nro, true));
        frmConsumo f(decl());
        QVERIFY(f.cargo(QStringLiteral("Detalle de Consumos")));
        QCOMPARE(domicilios(777), 0);
        QCOMPARE(f.windowTitle(), QStringLiteral("Detalle de Consumos"));
        // The states the cases walk through are 5 for an empty list, 2 while adding, 1 while
        // browsing and 3 while modifying.
        QCOMPARE(f.estado(), 5);
        QCOMPARE(visibles(&f), (QStringList{"Agre", "Salir"}));
        QCOMPARE(hijo<QStatusBar>(&f, "sbClientes")->currentMessage(),
                 QStringLiteral("Cantidad de Clientes listados: 0"));

        // The address screen is replaced by one that stores an address number for the key it is given.
        frmConsumo::abrirDomicilios = [](QWidget*, const DeclarationKey& k, double clave, double) {
            double n = 0;
            Domicilios::guardoDomicilios(general::OwnSession(), k, unDomicilio(), 1, clave, n, true);
        };
        // Button indices used on this bar: 0 Agre, 1 Mod, 2 Elim, 4 Acep, 5 Canc, 9 Domi.
        boton(&f, 0)->click();
        QCOMPARE(f.estado(), 2);
        QCOMPARE(visibles(&f), (QStringList{"Canc", "Domi"}));
        hijo<QLineEdit>(&f, "txtNombre")->setText(QStringLiteral("PEREZ ANA"));
        hijo<QLineEdit>(&f, "txtNroDoc")->setText(QStringLiteral("12345678"));
        // A number without its type: a stop box with the program's title, the focus on the type.
        boton(&f, 9)->click();
        // Errors carry kind "error" and the application's name as title; the VAT check below
        // carries kind "warning" and "Atención". The focus goes to the control that needs fixing.
        QCOMPARE(m->last(), QStringLiteral("Debe seleccionar el tipo de documento."));
        QCOMPARE(m->entries.last().kind, QStringLiteral("error"));
        QCOMPARE(m->entries.last().title, general::NombreAplicacion);
        QCOMPARE(m->entries.last().focus, hijo<QComboBox>(&f, "cbotipoDoc"));
        elegir(hijo<QComboBox>(&f, "cbotipoDoc"), 1);
        // Without a VAT category the addresses are not opened.
        boton(&f, 9)->click();
        QCOMPARE(m->last(), QStringLiteral("Debe seleccionar la Categorización frente al IVA."));
        QCOMPARE(m->entries.last().kind, QStringLiteral("warning"));
        QCOMPARE(m->entries.last().title, QStringLiteral("Atención"));
        QCOMPARE(domicilios(12345678), 0);
        elegir(hijo<QComboBox>(&f, "cboCategIva"), 5);
        boton(&f, 9)->click();
        // Once every check passes, Domi calls the hook once: one address number, two rows, and one
        // grid row per number.
        QCOMPARE(domicilios(12345678), 2);
        QCOMPARE(visibles(&f), (QStringList{"Acep", "Canc", "Domi"}));
        // The document number is locked once addresses are stored under it.
        QVERIFY(!hijo<QLineEdit>(&f, "txtNroDoc")->isEnabled());
        QCOMPARE(hijo<QTableView>(&f, "grdDomi")->model()->rowCount(), 1);
        boton(&f, 4)->click();
        QCOMPARE(f.estado(), 1);
        QCOMPARE(visibles(&f), (QStringList{"Agre", "Mod", "Elim", "Salir", "Domi"}));
        QCOMPARE(f.modelo()->rowCount(), 1);
        QCOMPARE(f.modelo()->index(0, 2).data().toString(), QStringLiteral("12345678"));
        // Column 2 holds the document number and column 1 the CUIT, which is empty here and is
        // filled after the modification below.
        QCOMPARE(f.modelo()->index(0, 1).data().toString(), QString());

        // A cancelled add takes its addresses along.
        boton(&f, 0)->click();
        hijo<QLineEdit>(&f, "txtNombre")->setText(QStringLiteral("GOMEZ LUIS"));
        elegir(hijo<QComboBox>(&f, "cbotipoDoc"), 1);
        hijo<QLineEdit>(&f, "txtNroDoc")->setText(QStringLiteral("22222222"));
        elegir(hijo<QComboBox>(&f, "cboCategIva"), 5);
        boton(&f, 9)->click();
        QCOMPARE(domicilios(22222222), 2);
        // Canc deletes the rows stored under the cancelled customer's key and goes back to state
        // 1, with the previously selected customer's data in the fields again.
        boton(&f, 5)->click();
        QCOMPARE(domicilios(22222222), 0);
        QCOMPARE(f.estado(), 1);
        QCOMPARE(hijo<QLineEdit>(&f, "txtNombre")->text(), QStringLiteral("PEREZ ANA"));

        // Modifying: a legal-entity CUIT clears and locks the document at once; Domi is not offered.
        boton(&f, 1)->click();
        QCOMPARE(f.estado(), 3);
        QVERIFY(!visibles(&f).contains(QStringLiteral("Domi")));
        elegir(hijo<QComboBox>(&f, "cboTipoClave"), 1);
        // keyClicks types one key at a time, so CampoCuit's per-key handling runs. The checks
        // right after it show the document is cleared and locked while typing, before Acep.
        QTest::keyClicks(hijo<CampoCuit>(&f, "txtDocCUIT"), QStringLiteral("30712345671"));
        QVERIFY(hijo<QLineEdit>(&f, "txtNroDoc")->text().isEmpty());
        QVERIFY(!hijo<QComboBox>(&f, "cbotipoDoc")->isEnabled());
        boton(&f, 4)->click();
        QCOMPARE(f.estado(), 1);
        // After Acep the customer's two address rows are found under the CUIT. The double literal
        // matches domicilios' parameter, since the value does not fit in an int.
        QCOMPARE(domicilios(30712345671.0), 2);
        QCOMPARE(f.modelo()->index(0, 1).data().toString(), QStringLiteral("30712345671"));

        // Deleting the last customer.
        m->queueAnswer(true);
        boton(&f, 2)->click();
        QCOMPARE(m->entries.last().title, QStringLiteral("ATENCIÓN !!"));
        QCOMPARE(f.estado(), 5);
        // Deleting the customer also deletes its address rows.
        QCOMPARE(domicilios(30712345671.0), 0);
        QVERIFY(hijo<QLineEdit>(&f, "txtNombre")->text().isEmpty());
        QCOMPARE(hijo<QStatusBar>(&f, "sbClientes")->currentMessage(),
                 QStringLiteral("Cantidad de Clientes listados: 0"));

        // An add cancelled takes the addresses stored under its key along.
        boton(&f, 0)->click();
        hijo<QLineEdit>(&f, "txtNombre")->setText(QStringLiteral("GOMEZ LUIS"));
        elegir(hijo<QComboBox>(&f, "cbotipoDoc"), 1);
        hijo<QLineEdit>(&f, "txtNroDoc")->setText(QStringLiteral("22222222"));
        elegir(hijo<QComboBox>(&f, "cboCategIva"), 5);
        boton(&f, 9)->click();
        QCOMPARE(domicilios(22222222), 2);
        boton(&f, 5)->click();
        QCOMPARE(domicilios(22222222), 0);
        // With no customer left, cancelling an add goes back to state 5 instead of 1 and empties
        // the address grid.
        QCOMPARE(f.estado(), 5);
        QCOMPARE(hijo<QTableView>(&f, "grdDomi")->model()->rowCount(), 0);

        // The Importar button appears only on a form built while abrirImportacion is set; f was
        // built without it, and its bar at state 5 had only Agre and Salir.
        frmConsumo::abrirImportacion = [](QWidget*, const Declaracion&) {};
        frmConsumo g(decl());
        QVERIFY(g.cargo(QStringLiteral("x")));
        QCOMPARE(visibles(&g), (QStringList{"Agre", "Salir", "Importar"}));
    }

    // Mod with a wrong CUIT and Enter: one box. A real box takes the window's focus from the field, which
    // must not warn again on top of the screen's own check.
    void cuitErroneoUnaCaja() {
        declaracion(1);
        // Records messages like the scripted service, then sends a FocusOut to the focused widget,
        // as a real modal box does when it takes the focus. dentro stops the recursion when that
        // FocusOut itself raises another box.
        struct CajasConFoco : ScriptedMessageService {
            bool dentro = false;
            void tomoFoco() {
                if (dentro) return;
                dentro = true;
                if (QWidget* w = QApplication::focusWidget()) {
                    // ActiveWindowFocusReason is the reason used when the focus leaves for another
                    // window.
                    QFocusEvent e(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
                    QCoreApplication::sendEvent(w, &e);
                }
                dentro = false;
            }
            void ShowWarning(const QString& t, QObject* f, const QString& ti) override {
                ScriptedMessageService::ShowWarning(t, f, ti);
                tomoFoco();
            }
            void ShowError(const QString& t, QObject* f, const QString& ti) override {
                ScriptedMessageService::ShowError(t, f, ti);
                tomoFoco();
            }
        } cajas;
        MessageService* previo = &MessageService::instance();
        MessageService::install(&cajas);
        // The guard puts the previous service back on every exit from the case, including an early
        // return after a failed QCOMPARE.
        auto restauro = qScopeGuard([previo] { MessageService::install(previo); });
        frmConsumo::abrirDomicilios = [](QWidget*, const DeclarationKey& k, double clave, double) {
            double n = 0;
            Domicilios::guardoDomicilios(general::OwnSession(), k, unDomicilio(), 1, clave, n, true);
        };
        frmConsumo f(decl());
        QVERIFY(f.cargo(QStringLiteral("Detalle de Consumos")));
        f.show();
        // The form must be the active window for setFocus on the CUIT field to give it real focus,
        // which the simulated box then takes away.
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        boton(&f, 0)->click();
        hijo<QLineEdit>(&f, "txtNombre")->setText(QStringLiteral("PEREZ ANA"));
        elegir(hijo<QComboBox>(&f, "cbotipoDoc"), 1);
        hijo<QLineEdit>(&f, "txtNroDoc")->setText(QStringLiteral("12345678"));
        elegir(hijo<QComboBox>(&f, "cboCategIva"), 5);
        boton(&f, 9)->click();
        boton(&f, 4)->click();
        QCOMPARE(f.estado(), 1);

        boton(&f, 1)->click();
        elegir(hijo<QComboBox>(&f, "cboTipoClave"), 1);
        auto* cuit = hijo<CampoCuit>(&f, "txtDocCUIT");
        cuit->setFocus();
        // The screen rejects this number, as the expected message shows.
        QTest::keyClicks(cuit, QStringLiteral("20301112223"));
        // Drops the messages from the steps above, so only those raised by Enter are compared.
        cajas.clear();
        QTest::keyClick(cuit, Qt::Key_Return);
        // Exactly one text: the Enter check raises one box, and the focus loss it causes must not
        // raise a second.
        QCOMPARE(cajas.texts(), QStringList{QStringLiteral("El número de documento ingresado es incorrecto.")});
        // The rejected value keeps the screen in the modify state.
        QCOMPARE(f.estado(), 3);
    }

    // The clerk's way through the real screens: a customer with its first address number, its CUIT changed
    // (the addresses follow), a second address number, one of them deleted.
    void recorridoCompleto() {
        declaracion(1);
        ScopedScriptedMessages m;
        frmConsumo f(decl());
        QVERIFY(f.cargo(QStringLiteral("Detalle de Consumos")));
        f.show();
        boton(&f, 0)->click();
        hijo<QLineEdit>(&f, "txtNombre")->setText(QStringLiteral("PEREZ ANA"));
        elegir(hijo<QComboBox>(&f, "cbotipoDoc"), 1);
        hijo<QLineEdit>(&f, "txtNroDoc")->setText(QStringLiteral("12345678"));
        elegir(hijo<QComboBox>(&f, "cboCategIva"), 5);
        // Scheduled before the Domi click, because that click does not return until the screen
        // closes.
        enPantallaDomicilio([&m](Act_Domicilio* a) {
            a->findChild<QPushButton*>("Cmdmant_0")->click();
            llenoDomicilio(a, QStringLiteral("calle 7"));
            a->findChild<QPushButton*>("Cmdmant_4")->click();
            // State 1 after Acep means the number was saved. Otherwise the recorded messages are
            // printed, and the count checked after Domi fails.
            if (a->estado() != 1) qWarning() << "no se guardó:" << m->texts();
        });
        boton(&f, 9)->click();
        // Acep is offered only once the new customer has addresses.
        QVERIFY(boton(&f, 4)->isVisible());
        boton(&f, 4)->click();
        QCOMPARE(f.estado(), 1);
        QCOMPARE(domicilios(12345678), 2);

        boton(&f, 1)->click();
        elegir(hijo<QComboBox>(&f, "cboTipoClave"), 1);
        QTest::keyClicks(hijo<CampoCuit>(&f, "txtDocCUIT"), QStringLiteral("20123456786"));
        boton(&f, 4)->click();
        // Changing the CUIT moves the rows: none remain under the old document number and both
        // appear under the CUIT.
        QCOMPARE(domicilios(12345678), 0);
        QCOMPARE(domicilios(20123456786.0), 2);

        // In state 1, Domi opens the screen for the selected customer. A second number adds two
        // more rows, for a total of 4.
        enPantallaDomicilio([](Act_Domicilio* a) {
            a->findChild<QPushButton*>("Cmdmant_0")->click();
            llenoDomicilio(a, QStringLiteral("calle 8"));
            a->findChild<QPushButton*>("Cmdmant_4")->click();
        });
        boton(&f, 9)->click();
        QCOMPARE(domicilios(20123456786.0), 4);
        QTableView* grilla = hijo<QTableView>(&f, "grdDomi");
        QCOMPARE(grilla->model()->rowCount(), 2);
        // The grid's text is stored upper-cased even though "calle 8" was typed, and it is
        // followed by the padded "N°" and the house number.
        QVERIFY(grilla->model()->index(1, 0).data().toString().startsWith(QStringLiteral("CALLE 8   N°  123")));

        // Selecting the first row makes nroDomicilio 1, which is the number the screen then works
        // on. Cmdmant_1 is its delete button, and the queued true answers its question.
        grilla->setCurrentIndex(grilla->model()->index(0, 0));
        QCOMPARE(f.nroDomicilio(), 1.0);
        m->queueAnswer(true);
        enPantallaDomicilio([](Act_Domicilio* a) { a->findChild<QPushButton*>("Cmdmant_1")->click(); });
        boton(&f, 9)->click();
        QCOMPARE(domicilios(20123456786.0), 2);
        QCOMPARE(grilla->model()->rowCount(), 1);
        // The row that remains is the second number's.
        QVERIFY(grilla->model()->index(0, 0).data().toString().startsWith(QStringLiteral("CALLE 8")));
        QCOMPARE(m->texts(), QStringList{QStringLiteral("Desea Borrar este Domicilio y su Consumo?")});
    }

    // The address screen: a whole address number typed and written, the first failing check with its tab,
    // "S/N" against the house number, the last address that cannot be deleted.
    void pantallaDomicilio() {
        declaracion(1);
        ScopedScriptedMessages m;
        // No number is stored for document 12345678 yet, so the screen opens in state 1 offering
        // only Alta; Alta moves it to state 3.
        Act_Domicilio a(dj(), 12345678, 1);
        QVERIFY(!a.cargaFallida());
        QCOMPARE(a.estado(), 1);
        QCOMPARE(visibles(&a, "Cmdmant_"), (QStringList{"Alta", "Salir"}));
        boton(&a, 0, "Cmdmant_")->click();
        QCOMPARE(a.estado(), 3);
        QCOMPARE(visibles(&a, "Cmdmant_"), (QStringList{"Acep", "Canc"}));
        for (int i = 0; i < 2; ++i) {
            const QString n = QString::number(i);
            QTest::keyClicks(hijo<QLineEdit>(&a, "VTB_Calle_" + n), QStringLiteral("calle 7"));
            QCheckBox* sn = hijo<QCheckBox>(&a, "Chk_SNro_" + n);
            // The S/N box is enabled until a house number is typed, then disabled.
            QVERIFY(sn->isEnabled());
            QTest::keyClicks(hijo<QLineEdit>(&a, "VTB_NroCasa_" + n), QStringLiteral("123"));
            QVERIFY(!sn->isEnabled());
            QComboBox* cp = hijo<QComboBox>(&a, "Cbo_CPostal_" + n);
            QTest::keyClicks(cp->lineEdit(), QStringLiteral("1900"));
            QCOMPARE(cp->currentText(), QStringLiteral("1900"));
        }
        // The _1 address gets a different province, postal code and town from _0, which the stored
        // row of type 1 below tells apart.
        elegir(hijo<QComboBox>(&a, "Cbo_Provincia_1"), 1);
        QTest::keyClicks(hijo<QComboBox>(&a, "Cbo_CPostal_1")->lineEdit(), QStringLiteral("1005"));
        QTest::keyClicks(hijo<QLineEdit>(&a, "VTB_Localidad_1"), QStringLiteral("caba"));
        // The partido is typed with a leading zero, which the stored text keeps ("012").
        QTest::keyClicks(hijo<QLineEdit>(&a, "Vtb_Partido"), QStringLiteral("012"));
        QTest::keyClicks(hijo<QLineEdit>(&a, "Vtb_Partida"), QStringLiteral("123456"));
        QTest::keyClicks(hijo<QLineEdit>(&a, "Vtb_Digito"), QStringLiteral("7"));
        // Only the first failing check is reported, and the tab holding that field is brought
        // forward: tab 0 for the supply locality, tab 2 for the billing period.
        boton(&a, 4, "Cmdmant_")->click();
        QCOMPARE(m->last(), QStringLiteral("Debe Ingresar la Localidad del domicilio de Suministro!"));
        QCOMPARE(hijo<QTabWidget>(&a, "SSTab")->currentIndex(), 0);
        QTest::keyClicks(hijo<QLineEdit>(&a, "VTB_Localidad_0"), QStringLiteral("la plata"));
        boton(&a, 4, "Cmdmant_")->click();
        QCOMPARE(m->last(), QStringLiteral("Debe Seleccionar el Periodo de Facturacion."));
        QCOMPARE(hijo<QTabWidget>(&a, "SSTab")->currentIndex(), 2);
        elegir(hijo<QComboBox>(&a, "cboFacturacion"), 1);
        elegir(hijo<QComboBox>(&a, "cboTipoPrestacion"), 1);
        hijo<QCheckBox>(&a, "chkNoMetros")->setChecked(true);
        elegir(hijo<QComboBox>(&a, "cboMedida"), 1);
        // The quantity is typed with a thousands dot and a decimal comma; after saving it is shown
        // with two decimals, "1.234,50".
        QTest::keyClicks(hijo<QLineEdit>(&a, "txtCantidad"), QStringLiteral("1.234,5"));
        elegir(hijo<QComboBox>(&a, "cbotipoConexion"), 1);
        // A large amount typed key by key: thousands marks take no digit place, the hundredths are kept.
        QTest::keyClicks(hijo<QLineEdit>(&a, "txtMonto"), QStringLiteral("158.539.362,20"));
        QCOMPARE(hijo<QLineEdit>(&a, "txtMonto")->text(), QStringLiteral("158.539.362,20"));
        // A successful Acep adds no message, which the unchanged count proves.
        const int mensajes = m->entries.size();
        boton(&a, 4, "Cmdmant_")->click();
        QCOMPARE(m->entries.size(), mensajes);
        // Back to the state before the add: the first number is shown, Alta and Salir offered.
        QCOMPARE(a.estado(), 1);
        QCOMPARE(visibles(&a, "Cmdmant_"), (QStringList{"Alta", "Salir"}));
        QCOMPARE(domicilios(12345678), 2);
        // The row of type 1 holds the _0 values: the town is LA PLATA, not the "caba" typed on _1,
        // and text is upper-cased.
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("select t_Calle, n_Numero, n_CPostal, n_Localidad, n_NroPdo, n_DigitoV from Domicilio where "
                           "Djc_claveDoc=12345678 and Djd_TipoDomicilio=1"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("CALLE 7"));
        QCOMPARE(q.value(1).toInt(), 123);
        QCOMPARE(q.value(2).toInt(), 1900);
        QCOMPARE(q.value(3).toString(), QStringLiteral("LA PLATA"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("012"));
        QCOMPARE(q.value(5).toInt(), 7);
        // Ends the query, so it no longer holds the result set while the next screen reads the
        // table.
        q.finish();
        QCOMPARE(hijo<QLineEdit>(&a, "txtCantidad")->text(), QStringLiteral("1.234,50"));
        QCOMPARE(hijo<QLineEdit>(&a, "txtMonto")->text(), QStringLiteral("158.539.362,20"));

        // Opened again on the stored number: state 0; its only address number cannot be deleted here.
        Act_Domicilio b(dj(), 12345678, 1);
        QCOMPARE(b.estado(), 0);
        QCOMPARE(visibles(&b, "Cmdmant_"), (QStringList{"Alta", "Eliminar", "Modificar", "Salir"}));
        QCOMPARE(hijo<QLineEdit>(&b, "VTB_Calle_0")->text(), QStringLiteral("CALLE 7"));
        // Deleting the only number gives the kUnicoDomicilio warning, and both rows stay.
        boton(&b, 1, "Cmdmant_")->click();
        QCOMPARE(m->last(), Domicilios::kUnicoDomicilio);
        QCOMPARE(m->entries.last().title, QStringLiteral("Atención"));
        QCOMPARE(domicilios(12345678), 2);
    }

    // Typing in the postal-code list completes the first code that begins with the text; deleting keys do
    // not complete; a leading zero is ignored.
    void completadoDelCodigoPostal() {
        declaracion(1);
        ScopedScriptedMessages m;
        // Document 1 has no addresses, so Alta puts the screen into editing.
        Act_Domicilio a(dj(), 1, 1);
        boton(&a, 0, "Cmdmant_")->click();
        QComboBox* cp = hijo<QComboBox>(&a, "Cbo_CPostal_0");
        QLineEdit* e = cp->lineEdit();
        // "19" completes to the first code that begins with it, and the completed "00" is left
        // selected so the next key replaces it.
        QTest::keyClicks(e, QStringLiteral("19"));
        QVERIFY(cp->currentIndex() >= 0);
        QCOMPARE(cp->currentText(), QStringLiteral("1900"));
        QCOMPARE(e->selectedText(), QStringLiteral("00"));
        // Backspace deletes the selected part and does not complete again, leaving "19" with no
        // item matched (index -1).
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(cp->currentText(), QStringLiteral("19"));
        QCOMPARE(cp->currentIndex(), -1);
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClick(e, Qt::Key_Backspace);
        QCOMPARE(cp->currentText(), QString());
        // A leading "0" is dropped, leaving the text empty.
        QTest::keyClicks(e, QStringLiteral("0"));
        QCOMPARE(cp->currentText(), QString());
        QTest::keyClicks(e, QStringLiteral("7"));
        QVERIFY(cp->currentText().startsWith(QLatin1Char('7')));
        QCOMPARE(cp->currentText().size(), 4);
        // The box holds no more than the longest code.
        e->clear();
        // The text stays at four characters, the length of the codes.
        QTest::keyClicks(e, QStringLiteral("10051005"));
        QCOMPARE(cp->currentText().size(), 4);

        QComboBox lista;
        lista.setEditable(true);
        lista.addItems({QStringLiteral("1800"), QStringLiteral("1900"), QStringLiteral("1901")});
        // With false the first matching item wins: for "19", "1900" at index 1 rather than "1901".
        // "2" matches nothing, so the index is -1 and the typed text remains. With true no
        // completion happens even though "1800" matches "18".
        Act_Domicilio::autocompletoCombo(QStringLiteral("19"), &lista, false);
        QCOMPARE(lista.currentIndex(), 1);
        Act_Domicilio::autocompletoCombo(QStringLiteral("2"), &lista, false);
        QCOMPARE(lista.currentIndex(), -1);
        QCOMPARE(lista.currentText(), QStringLiteral("2"));
        Act_Domicilio::autocompletoCombo(QStringLiteral("18"), &lista, true);
        QCOMPARE(lista.currentIndex(), -1);
    }

    // The open postal-code list shows each code's towns; the locality field offers the province's towns while
    // typing, and choosing one puts in its postal code too.
    void localidadesDeLosCodigos() {
        declaracion(1);
        ScopedScriptedMessages m;
        Act_Domicilio a(dj(), 1, 1);
        boton(&a, 0, "Cmdmant_")->click();
        QComboBox* cp = hijo<QComboBox>(&a, "Cbo_CPostal_0");
        // The model's second column lists each code's towns, while itemText shows column 0, the
        // code.
        const int fila = UiHelper::FindComboItem(1900, cp);
        QVERIFY(fila >= 0);
        QCOMPARE(cp->model()->columnCount(), 2);
        QVERIFY2(cp->model()->index(fila, 1).data().toString().contains(QStringLiteral("LA PLATA")),
                 qPrintable(cp->model()->index(fila, 1).data().toString()));
        QCOMPARE(cp->itemText(fila), QStringLiteral("1900")); // the box itself holds the code alone

        QLineEdit* localidad = hijo<QLineEdit>(&a, "VTB_Localidad_0");
        QCompleter* c = localidad->completer();
        QVERIFY(c);
        // Each completion item carries the town in UserRole and its postal code in UserRole+1, and
        // its display text includes that code.
        c->setCompletionPrefix(QStringLiteral("la plata"));
        QModelIndex elegido;
        for (int r = 0; r < c->completionCount() && !elegido.isValid(); ++r)
            if (c->completionModel()->index(r, 0).data(Qt::UserRole).toString() == QStringLiteral("LA PLATA"))
                elegido = c->completionModel()->index(r, 0);
        QVERIFY(elegido.isValid());
        QVERIFY(elegido.data().toString().contains(elegido.data(Qt::UserRole + 1).toString()));
        // Emitting activated acts as choosing the item from the popup; processEvents lets any
        // queued handling finish before the fields are read.
        emit c->activated(elegido);
        QApplication::processEvents();
        QCOMPARE(localidad->text(), QStringLiteral("LA PLATA"));
        QCOMPARE(cp->currentText(), elegido.data(Qt::UserRole + 1).toString());
        QVERIFY(cp->currentIndex() >= 0);
        // Towns of another province are not offered on the supply tab (province 2 only).
        c->setCompletionPrefix(QStringLiteral("CAPITAL FEDERAL"));
        QCOMPARE(c->completionCount(), 0);
        // None of the completion steps raised a message.
        QVERIFY(m->entries.isEmpty());
    }

    // The postal-code browser: the whole heading, the towns and province of the selected code, and a search by
    // code or by town (accents and case aside) from the search field.
    void buscadorDeCodigosPostales() {
        frmCPostales c;
        QVERIFY(c.inicializo());
        auto* grilla = hijo<QTableView>(&c, "grdCPostal");
        QFont negrita = grilla->horizontalHeader()->font();
        negrita.setBold(true);
        // The first column must fit the header text as drawn in bold.
        QVERIFY(grilla->columnWidth(0) >= QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Codigos Postales")));
        // busco moves the current row to the match and returns true. Matching works by code or by
        // town, with case and accents ignored, as "cañuelas" finding CAÑUELAS shows; with no match
        // it returns false.
        QVERIFY(c.busco(QStringLiteral("1900")));
        QCOMPARE(c.modelo()->index(c.filaActual(), 0).data().toString(), QStringLiteral("1900"));
        QVERIFY(hijo<QLabel>(&c, "lblProvincia")->text().contains(QStringLiteral("Buenos Aires")));
        QVERIFY(hijo<QPlainTextEdit>(&c, "txtLocalidades")->toPlainText().contains(QStringLiteral("LA PLATA")));
        QVERIFY(c.busco(QStringLiteral("cañuelas")));
        QVERIFY(hijo<QPlainTextEdit>(&c, "txtLocalidades")->toPlainText().contains(QStringLiteral("CAÑUELAS")));
        QVERIFY(!c.busco(QStringLiteral("no hay tal pueblo")));
        // Typed in the search field, the list follows; the arrows walk it from there.
        auto* buscar = hijo<QLineEdit>(&c, "txtBuscar");
        c.show();
        buscar->clear();
        // Typing in the search field searches as you type; "capital federal" lands on code 1000.
        QTest::keyClicks(buscar, QStringLiteral("capital federal"));
        const int fila = c.filaActual();
        QCOMPARE(c.modelo()->index(fila, 0).data().toString(), QStringLiteral("1000"));
        // Down moves the list one row, and F3 goes to a later match that still lists CAPITAL
        // FEDERAL.
        QTest::keyClick(buscar, Qt::Key_Down);
        QCOMPARE(c.filaActual(), fila + 1);
        QTest::keyClick(buscar, Qt::Key_F3);
        QVERIFY(c.filaActual() > fila);
        QVERIFY(hijo<QPlainTextEdit>(&c, "txtLocalidades")->toPlainText().contains(QStringLiteral("CAPITAL FEDERAL")));
    }

    // Ctrl+Tab and Ctrl+PageDown go to the next tab, Ctrl+Shift+Tab and Ctrl+PageUp to the one before, from a
    // field inside the tab, as in every tabbed window.
    void teclasDePestanias() {
        declaracion(1);
        ScopedScriptedMessages m;
        // Document 5 has no stored addresses here.
        Act_Domicilio a(dj(), 5, 1);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        QTabWidget* t = hijo<QTabWidget>(&a, "SSTab");
        t->setCurrentIndex(0);
        // The screen opens for reading: the focus is on its buttons, outside the tabs.
        auto enFoco = [&]() -> QWidget* {
            QApplication::processEvents();
            return a.focusWidget() ? a.focusWidget() : &a;
        };
        // Each case gives the key with its modifiers, the starting tab and the tab expected
        // afterwards.
        const struct {
            Qt::Key tecla;
            Qt::KeyboardModifiers mods;
            int desde, hasta;
        } casos[] = {{Qt::Key_Tab, Qt::ControlModifier, 0, 1},
                     {Qt::Key_PageDown, Qt::ControlModifier, 1, 2},
                     {Qt::Key_PageUp, Qt::ControlModifier, 2, 1},
                     {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1, 0}};
        for (const auto& c : casos) {
            // Each case sets its own starting tab, so the cases do not depend on one another.
            t->setCurrentIndex(c.desde);
            QWidget* foco = enFoco();
            QVERIFY(foco);
            QTest::keyClick(foco, c.tecla, c.mods);
            QCOMPARE(t->currentIndex(), c.hasta);
        }
        // Mobile telephony has no supply tab: the keys pass over it.
        declaracion(6);
        Act_Domicilio movil(dj(), 5, 1);
        movil.show();
        QVERIFY(QTest::qWaitForWindowExposed(&movil));
        QTabWidget* tm = hijo<QTabWidget>(&movil, "SSTab");
        // With tab 0 hidden the screen opens on tab 1, and Ctrl+Tab from tab 2 wraps back to 1,
        // skipping the hidden tab.
        QCOMPARE(tm->currentIndex(), 1);
        QWidget* foco = movil.focusWidget() ? movil.focusWidget() : &movil;
        QTest::keyClick(foco, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tm->currentIndex(), 2);
        QTest::keyClick(foco, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(tm->currentIndex(), 1);
    }

    // Mobile telephony: the billing and consumption tabs alone, with the mobile number.
    void telefoniaMovil() {
        declaracion(6);
        ScopedScriptedMessages m;
        Act_Domicilio a(dj(), 5, 1);
        QTabWidget* t = hijo<QTabWidget>(&a, "SSTab");
        // The screen is never shown, so the checks use isTabVisible and isHidden, which reflect
        // explicit hiding rather than whether the window is on screen.
        QVERIFY(!t->isTabVisible(0));
        QVERIFY(t->isTabVisible(1) && t->isTabVisible(2));
        QCOMPARE(t->currentIndex(), 1);
        QVERIFY(!hijo<QLineEdit>(&a, "txtNroCelular")->isHidden());
        QVERIFY(hijo<QComboBox>(&a, "cboMedida")->isHidden());
        QVERIFY(hijo<QComboBox>(&a, "cbotipoConexion")->isHidden());
    }

    // The consumption tab asks for what each service type has: measure and quantity for 1 to 3, the connection
    // for 1 alone, the mobile number for 6 alone; every type but 6 has the supply tab.
    void consumoPorServicio() {
        ScopedScriptedMessages m;
        const struct {
            int servicio;
            bool medida, conexion, celular;
        } casos[] = {{1, true, true, false},   {2, true, false, false},  {3, true, false, false},
                     {4, false, false, false}, {5, false, false, false}, {6, false, false, true}};
        for (const auto& c : casos) {
            // Each service type gets its own declaration row and a fresh screen for document 5.
            declaracion(c.servicio);
            Act_Domicilio a(dj(), 5, 1);
            const QByteArray caso = QByteArray::number(c.servicio);
            QCOMPARE(!hijo<QComboBox>(&a, "cboMedida")->isHidden(), c.medida);
            QCOMPARE(!hijo<QLineEdit>(&a, "txtCantidad")->isHidden(), c.medida);
            // The service number is passed as the failure message, so a failed row names its case.
            QVERIFY2(!hijo<QComboBox>(&a, "cbotipoConexion")->isHidden() == c.conexion, caso);
            QVERIFY2(!hijo<QLineEdit>(&a, "txtNroCelular")->isHidden() == c.celular, caso);
            QVERIFY2(hijo<QTabWidget>(&a, "SSTab")->isTabVisible(0) == (c.servicio != 6), caso);
        }
        QVERIFY(m->entries.isEmpty());
    }

    // Checks that both reference browsers load their tables. Province and partido codes are shown
    // zero-padded to four digits, as in row 1 (Buenos Aires, "0002"). The postal-code list starts
    // at 1000 and holds more than 1000 codes.
    void navegadoresDeReferencia() {
        frmPciaPartidos p;
        QVERIFY(p.inicializo());
        QCOMPARE(p.modelo()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cod. Provincia"));
        QCOMPARE(p.modelo()->index(1, 0).data().toString(), QStringLiteral("0002"));
        QCOMPARE(p.modelo()->index(1, 1).data().toString(), QStringLiteral("Buenos Aires"));
        QCOMPARE(p.modelo()->index(1, 2).data().toString(), QStringLiteral("0002"));
        frmCPostales c;
        QVERIFY(c.inicializo());
        QCOMPARE(c.modelo()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Codigos Postales"));
        QCOMPARE(c.modelo()->index(0, 0).data().toString(), QStringLiteral("1000"));
        QVERIFY(c.modelo()->rowCount() > 1000);
    }
};

// QTEST_MAIN builds a QApplication, which the widgets need. The moc include is there because the
// class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestPantallasClientes)
#include "tst_pantallas_clientes.moc"

/*
 * Runs the modal screen that lists the fines of one declaration and lets the user add, modify,
 * delete, print and present them. The table's model reads liqMulta through cargoMultas; moving the
 * current row fills the edit fields through cargoDatosMulta, and each cmdMant_ button sends its
 * ACC tag to accion, which switches the screen mode through pongoEstado (2 adding, 3 modifying, 1
 * the list, 4 an empty list). Accepting runs the Multas checks in order before storing and
 * reloading. m_programando marks model and selection changes made by the code itself, so they do
 * not reload the fields midway.
 */
#include "fines/frmLiqMulta.h"
#include "ui_frmLiqMulta.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "fines/CodigoBarras.h"
#include "fines/FormulasMulta.h"
#include "fines/FrmOpPresIntMul.h"
#include "printing/EntornoFuentes.h"
#include "printing/frmImpresion.h"
#include "widgets/Ayuda.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {
// Sort columns for the five shown columns; textoOrden indexes them with |estado| - 1, and a state
// out of range falls back to tipo.
const QStringList kColumnas = {QStringLiteral("tipo"), QStringLiteral("nroRes"), QStringLiteral("nroExp"),
                               QStringLiteral("fechaPago"), QStringLiteral("importe")};

// Read-only model that formats the five shown columns: column 3 holds the payment date and column
// 4 the amount, shown with one decimal.
class ModeloMultas : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& index, int role) const override {
        // Alignment is answered before the base data is read, so every cell, null or not, is
        // centered in the type column and right-aligned elsewhere; null values and roles other
        // than display pass through unformatted.
        if (role == Qt::TextAlignmentRole)
            return int(index.column() == 0 ? Qt::AlignCenter : Qt::AlignRight | Qt::AlignVCenter);
        const QVariant v = QSqlQueryModel::data(index, role);
        if (role != Qt::DisplayRole || v.isNull()) return v;
        if (index.column() == 3) return Regional::formatDate(SAD::leoFecha(v));
        if (index.column() == 4) return Multas::importeEnPantalla(v.toDouble());
        return v;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList titulos = {QStringLiteral("Tipo"), QStringLiteral("Nro res"), QStringLiteral("Número"),
                                            QStringLiteral("Fecha pago"), QStringLiteral("Importe ")};
        // Titles cover only the first five sections; the hidden columns that * adds keep the base
        // model's headers.
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titulos.size())
            return titulos.at(section);
        return QSqlQueryModel::headerData(section, orientation, role);
    }
};

QString textoOrden(int estado) {
    // The sign of estado gives the direction through UiHelper::SortDirection; for example 5 or -5
    // picks "importe".
    return kColumnas.value(qAbs(estado) - 1, kColumnas.first()) + QLatin1Char(' ') + UiHelper::SortDirection(estado);
}
} // namespace

frmLiqMulta::frmLiqMulta(const Declaracion& declaracion, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmLiqMulta>()), m_declaracion(declaracion) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    m_modelo = new ModeloMultas(this);
    QTableView* g = ui->grdDatos;
    g->setModel(m_modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setSectionsClickable(true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The key filters allow as many digits as stored values are zero-filled to when shown: eight
    // for the resolution and 5, 1, 7, 4, 4 for the file-number parts.
    FiltroTeclas::instalar(ui->txtNroRes, FiltroTeclas::Modo::Numerico, 8, 0)->setSoloDigitos(true);
    const int digitos[] = {5, 1, 7, 4, 4};
    QLineEdit* partes[] = {ui->txtNroExp1, ui->txtNroExp2, ui->txtNroExp3, ui->txtNroExp4, ui->txtNroExp5};
    for (int i = 0; i < 5; ++i)
        FiltroTeclas::instalar(partes[i], FiltroTeclas::Modo::Numerico, digitos[i], 0)->setSoloDigitos(true);
    // The amount field gets 7 and 1 and is the one numeric field here left without setSoloDigitos.
    FiltroTeclas::instalar(ui->txtTotalImp, FiltroTeclas::Modo::Numerico, 7, 1);
    UiHelper::CampoFecha(ui->txtFechaPago);
    // The quick help floats over the list, so showing it never changes the screen's size.
    ui->layoutPrincipal->removeWidget(ui->FmeAyudaRapida);
    // A filled background keeps the list underneath from showing through while the help covers it.
    ui->FmeAyudaRapida->setAutoFillBackground(true);
    ui->FmeAyudaRapida->hide();
    // The quick help shows while the mouse rests on the small picture and goes when it moves elsewhere.
    for (QWidget* w : {static_cast<QWidget*>(ui->Picture1), static_cast<QWidget*>(this),
                       static_cast<QWidget*>(ui->grdDatos->viewport()), static_cast<QWidget*>(ui->fmeDatos)}) {
        // Mouse tracking makes MouseMove arrive without a pressed button; the dialog, the list's
        // viewport and the data frame are watched only so that moving over them hides the help.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("A"), QStringLiteral("S")},
                        {QStringLiteral("C"), QStringLiteral("S")});
    const auto botones = findChildren<QPushButton*>();
    for (QPushButton* b : botones) {
        // Only buttons named cmdMant_ are wired; each passes the ACC value of its tag, such as
        // "A", "M" or "O", to accion.
        if (!b->objectName().startsWith(QLatin1String("cmdMant_"))) continue;
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    }
    connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Row changes made by the user reload the fields; changes made while m_programando is set
        // are left to the code that made them, which loads the fields itself.
        if (!m_programando) cargoDatosMulta();
    });
    connect(g->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmLiqMulta::alOrdenar);
}

frmLiqMulta::~frmLiqMulta() = default;

void frmLiqMulta::inicializo(QWidget* parent, const QString& p_titulo, const Declaracion& declaracion, bool) {
    // Builds the dialog on the stack and runs it modally; when preparo fails (already reported)
    // nothing is shown. The trailing bool is unused, and a DbError thrown while building or
    // running the dialog is shown here.
    try {
        frmLiqMulta pantalla(declaracion, parent);
        if (!pantalla.preparo(p_titulo)) return;
        QApplication::restoreOverrideCursor();
        pantalla.exec();
        QApplication::processEvents();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

bool frmLiqMulta::preparo(const QString& p_titulo) {
    try {
        setWindowTitle(p_titulo);
        // Starts in mode 1, sorted by the first column; the combo is filled before cargoMultas so
        // that cargoDatosMulta can select the row's type in it.
        m_modo = 1;
        m_orden = 1;
        m_textoOrden = textoOrden(1);
        UiHelper::FillCombo(general::ReferenceSession(), QStringLiteral("select * from tipoMulta order by codigo"),
                            ui->cboTipoMulta, QStringLiteral("descrip"), QStringLiteral("codigo"));
        cargoMultas(false);
        UiHelper::MarkSortColumn(ui->grdDatos, 1, 0);
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

void frmLiqMulta::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Size and position are fixed only on the first show, from the laid-out size hint; focus goes
    // through FirstFocus with A and S on every show.
    if (!m_ubicado) {
        m_ubicado = true;
        setFixedSize(sizeHint().expandedTo(size()));
        general::ubicoFormulario(this, 2, 2);
    }
    UiHelper::FirstFocus(this, {QStringLiteral("A"), QStringLiteral("S")});
}

void frmLiqMulta::pongoEstado(int modo) {
    m_modo = modo;
    UiHelper::ApplyFormMode(this, modo);
}

QVariant frmLiqMulta::tipoActual() const {
    // An invalid QVariant when no row is current; accion uses that to ignore M and E on an empty
    // list.
    const QModelIndex i = ui->grdDatos->currentIndex();
    if (!i.isValid()) return {};
    return m_modelo->record(i.row()).value(QStringLiteral("Tipo"));
}

void frmLiqMulta::cargoMultas(bool mantengoPosicion) {
    // With mantengoPosicion the current row's type is remembered and selected again after the
    // reload; otherwise, or when that type is gone, the first row is selected.
    const QVariant buscado = mantengoPosicion ? tipoActual() : QVariant();
    m_programando = true;
    // The five shown columns come first, so they are columns 0 to 4 whatever * adds; the rest are
    // hidden below but stay readable through record().
    m_modelo->setQuery(QStringLiteral("select tipo, nroRes, nroExp, fechaPago, importe, * from liqMulta where ") +
                           general::filtroDeclaracion(m_declaracion.clave) + QStringLiteral(" order by ") +
                           m_textoOrden,
                       general::OwnSession().database());
    // Every row is fetched, so rowCount is the full count for the search and the mode choice that
    // follow.
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    m_programando = false;
    // The model's error becomes a DbError, so callers catch it like any other database failure.
    if (m_modelo->lastError().isValid()) throw DbSession::errorFrom(m_modelo->lastError());
    QTableView* g = ui->grdDatos;
    for (int c = 5; c < m_modelo->columnCount(); ++c)
        g->setColumnHidden(c, true);
    // Each column wide enough for its longest value.
    const int anchos[] = {60, 100, 100, 100, 120};
    int total = 0;
    for (int c = 0; c < 5; ++c) {
        g->setColumnWidth(c, anchos[c]);
        total += anchos[c];
    }
    g->setMinimumWidth(total + g->frameWidth() * 2 + 20);
    int fila = -1;
    // The last row with the remembered type wins; with no match, or nothing remembered, row 0 is
    // chosen when the list has rows.
    for (int r = 0; buscado.isValid() && r < m_modelo->rowCount(); ++r)
        if (m_modelo->record(r).value(QStringLiteral("Tipo")) == buscado) fila = r;
    if (fila < 0 && m_modelo->rowCount() > 0) fila = 0;
    // The selection is set quietly; the fields are loaded once, at the end, after the mode is
    // settled.
    m_programando = true;
    if (fila >= 0) ui->grdDatos->setCurrentIndex(m_modelo->index(fila, 0));
    m_programando = false;
    int modo = m_modo;
    // Mode 1 becomes 4 on an empty list and 4 becomes 1 once rows exist; the adding and modifying
    // modes are kept as they are.
    if (modo == 1 && m_modelo->rowCount() == 0) modo = 4;
    if (modo == 4 && m_modelo->rowCount() > 0) modo = 1;
    pongoEstado(modo);
    cargoDatosMulta();
}

void frmLiqMulta::cargoDatosMulta() {
    QLineEdit* partes[] = {ui->txtNroExp1, ui->txtNroExp2, ui->txtNroExp3,
                           ui->txtNroExp4, ui->txtNroExp5, ui->txtNroExp6};
    const QModelIndex i = ui->grdDatos->currentIndex();
    // With no current row, or while adding, the data frame and all six file-number parts are
    // emptied; while modifying, the fields are left as typed.
    if (!i.isValid() || m_modo == 2 || m_modo == 3) {
        if (m_modo == 3) return; // the fine being modified keeps what the user typed
        UiHelper::ClearContainer(this, QStringLiteral("fmeDatos"));
        for (QLineEdit* p : partes)
            p->clear();
        return;
    }
    // Multas::datosDeFila converts the stored row, zero-filling numbers and leaving the file parts
    // empty when NroExp holds nothing.
    const Multas::DatosMulta d = Multas::datosDeFila(m_modelo->record(i.row()));
    ui->cboTipoMulta->setCurrentIndex(UiHelper::FindComboItem(d.tipo, ui->cboTipoMulta));
    ui->txtNroRes->setText(d.nroRes);
    for (int p = 0; p < 6; ++p)
        partes[p]->setText(d.expediente[p]);
    ui->txtFechaPago->setText(d.fechaPago);
    ui->txtTotalImp->setText(d.importe);
}

Multas::DatosMulta frmLiqMulta::datosMulta() const {
    // Collects the fields for the Multas checks: text is trimmed, the date comes through
    // UiHelper::TextoFecha, and the type's code, position and text come from the combo.
    Multas::DatosMulta d;
    d.tipo = UiHelper::ComboData(ui->cboTipoMulta);
    d.posicionTipo = ui->cboTipoMulta->currentIndex();
    d.tipoTexto = ui->cboTipoMulta->currentText();
    d.nroRes = ui->txtNroRes->text().trimmed();
    const QLineEdit* partes[] = {ui->txtNroExp1, ui->txtNroExp2, ui->txtNroExp3,
                                 ui->txtNroExp4, ui->txtNroExp5, ui->txtNroExp6};
    for (int p = 0; p < 6; ++p)
        d.expediente[p] = partes[p]->text().trimmed();
    d.fechaPago = UiHelper::TextoFecha(ui->txtFechaPago);
    d.importe = ui->txtTotalImp->text().trimmed();
    return d;
}

void frmLiqMulta::focoEn(Multas::Campo campo) {
    // Campo values with no field here, such as Ninguno, leave the focus where it is.
    QWidget* w = nullptr;
    switch (campo) {
    case Multas::Campo::Tipo:
        w = ui->cboTipoMulta;
        break;
    case Multas::Campo::NroRes:
        w = ui->txtNroRes;
        break;
    case Multas::Campo::Expediente1:
        w = ui->txtNroExp1;
        break;
    case Multas::Campo::Expediente2:
        w = ui->txtNroExp2;
        break;
    case Multas::Campo::Expediente4:
        w = ui->txtNroExp4;
        break;
    case Multas::Campo::FechaPago:
        w = ui->txtFechaPago;
        break;
    case Multas::Campo::Importe:
        w = ui->txtTotalImp;
        break;
    default:
        break;
    }
    if (w) UiHelper::FocusControl(w);
}

bool frmLiqMulta::muestro(const Multas::Veredicto& v) {
    // Each notice is shown in order and moves the focus to its field, so with several notices the
    // last one's field keeps the focus; the result is the verdict's ok.
    for (const Multas::Aviso& a : v.avisos) {
        msg().ShowInfo(a.mensaje);
        focoEn(a.campo);
    }
    return v.ok;
}

bool frmLiqMulta::validoMulta() {
    try {
        // Mode 2 is adding, the only mode in which the duplicate query runs; a database error in
        // that query is shown and counts as a failed check.
        return muestro(
            Multas::validoMulta(datosMulta(), m_modo == 2, QDate::currentDate(), [this](const Multas::DatosMulta& m) {
                return Multas::existeMultaIgual(m_declaracion.clave, m);
            }));
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

bool frmLiqMulta::guardoMulta() {
    // m_tipoEditado, taken from the row when M was pressed, selects the row to update; it is
    // invalid when adding.
    return Multas::guardoMulta(m_declaracion.clave, datosMulta(), m_modo == 2, m_tipoEditado);
}

void frmLiqMulta::accion(const QString& acc) {
    try {
        if (acc == QLatin1String("A")) {
            // A remembers the focused widget for devuelvoFoco, forgets any edited type and empties
            // the fields for a new fine.
            m_focoPrevio = focusWidget();
            m_tipoEditado = QVariant();
            pongoEstado(2);
            cargoDatosMulta();
            UiHelper::FirstFocus(this);
        } else if (acc == QLatin1String("M")) {
            // M needs a current row; the fields keep that row's values for editing.
            if (!tipoActual().isValid()) return;
            m_focoPrevio = focusWidget();
            m_tipoEditado = tipoActual();
            pongoEstado(3);
            UiHelper::FirstFocus(this);
        } else if (acc == QLatin1String("E")) {
            const QVariant tipo = tipoActual();
            // E needs a current row and a yes; a failed delete leaves the screen as it was.
            if (!tipo.isValid() || !msg().AskYesNo(QStringLiteral("¿Confirma eliminación?"))) return;
            if (!Multas::eliminoMulta(m_declaracion.clave, tipo)) return;
            pongoEstado(1);
            cargoMultas(false);
        } else if (acc == QLatin1String("O")) {
            // O runs the required fields, then verificoAceptar, then validoMulta, each stopping at
            // its first failure; the fields are read before storing so the saved type can be found
            // again after the reload.
            if (!UiHelper::CheckRequired(this, QStringLiteral("fmeDatos"))) return;
            if (!muestro(Multas::verificoAceptar(datosMulta()))) return;
            if (!validoMulta()) return;
            const Multas::DatosMulta d = datosMulta();
            if (!guardoMulta()) return;
            // The saved fine stays selected, under its possibly new type.
            pongoEstado(1);
            cargoMultas(false);
            // Types are compared as integers; this setCurrentIndex is not guarded by
            // m_programando, so the fields reload from the saved row.
            for (int r = 0; r < m_modelo->rowCount(); ++r)
                if (m_modelo->record(r).value(QStringLiteral("Tipo")).toInt() == d.tipo.toInt())
                    ui->grdDatos->setCurrentIndex(m_modelo->index(r, 0));
            devuelvoFoco();
        } else if (acc == QLatin1String("C")) {
            // C goes back to mode 1 and reloads keeping the selected row, which replaces the typed
            // values with the stored ones.
            pongoEstado(1);
            cargoMultas(true);
            devuelvoFoco();
        } else if (acc == QLatin1String("I")) {
            imprimoDetalleMulta();
        } else if (acc == QLatin1String("FG")) {
            presento();
        } else if (acc == QLatin1String("S")) {
            accept();
        }
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmLiqMulta::devuelvoFoco() {
    // Acep and Canc hide themselves: without this the focus falls on Salir and Enter leaves the screen.
    QWidget* w = m_focoPrevio;
    m_focoPrevio = nullptr;
    // The remembered widget is used only if it is still enabled, visible and inside this dialog;
    // otherwise FirstFocus picks among FG, A and S.
    if (w && w->isEnabled() && w->isVisible() && isAncestorOf(w)) {
        w->setFocus(Qt::OtherFocusReason);
        return;
    }
    UiHelper::FirstFocus(this, {QStringLiteral("FG"), QStringLiteral("A"), QStringLiteral("S")});
}

void frmLiqMulta::alOrdenar(int columna) {
    // Clicks are ignored while adding or modifying, and on columns past the five sort columns.
    // MarkSortColumn gets the one-based column and the previous state and returns the new state;
    // clicking Importe (column 4) passes 5.
    if (columna >= kColumnas.size() || m_modo == 2 || m_modo == 3) return;
    m_orden = UiHelper::MarkSortColumn(ui->grdDatos, columna + 1, m_orden);
    m_textoOrden = textoOrden(m_orden);
    try {
        cargoMultas(true);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmLiqMulta::presento() {
    // The date is read from the field, not from the stored row, and an unreadable date is treated
    // as before today.
    const QDate pago = Regional::parseDate(UiHelper::TextoFecha(ui->txtFechaPago));
    if (!pago.isValid() || pago < QDate::currentDate()) {
        msg().ShowWarning(QStringLiteral("La Fecha de Pago No Debe ser Anterior a la Fecha de Proceso"),
                          ui->txtFechaPago);
        UiHelper::FocusControl(ui->txtFechaPago);
        return;
    }
    const DeclarationKey& k = m_declaracion.clave;
    // The presentation screen's print hook is set only when nothing else has set it, and it stays
    // set for later presentations.
    if (!FrmOpPresIntMul::imprimoFormulario) FrmOpPresIntMul::imprimoFormulario = &frmLiqMulta::cargoFormulas;
    FrmOpPresIntMul pantalla(m_declaracion, datosMulta(), this);
    pantalla.setComentario(QStringLiteral("Generando Declaración Jurada Multa del período ") +
                           QString::number(k.periodo) + QLatin1Char('-') + QString::number(k.anio));
    // mostrarPresentacion, when set, runs the screen instead of exec.
    if (mostrarPresentacion)
        mostrarPresentacion(pantalla);
    else
        pantalla.exec();
    // A payment form that could not be prepared closes this screen too, as the detail sheet does.
    if (pantalla.formularioFallido()) reject();
}

bool frmLiqMulta::cargoFormulas(QWidget* parent, const Declaracion& declaracion, const Multas::DatosMulta& multa) {
    // Without its font the barcode would print as letters: the form is not printed at all.
    if (!Entorno::instaloFuenteBarras()) return true;
    try {
        // The wait cursor covers gathering the data and reading the barcode table; it is restored
        // before any message or print view appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const QStringList formulas =
            FormulasMulta::cargoFormulas(FormulasMulta::reunoDatos(declaracion.contribuyente, declaracion.clave, multa),
                                         CodigoBarras::leoTabla(general::ReferenceSession()));
        QApplication::restoreOverrideCursor();
        // An empty formula list means no payment code could be built, and that is reported as a
        // failure.
        if (formulas.isEmpty()) {
            msg().ShowError(QStringLiteral("No se pudo armar el código de pago de la multa."));
            return false;
        }
        frmImpresion::imprimo(parent, FormulasMulta::kFormulario, formulas, {}, frmImpresion::Vista);
        return true;
    } catch (const DbError& e) {
        // The cursor is restored only if one is still set, since the error may come after the
        // restore above.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        msg().ShowError(e.description);
        return false;
    }
}

void frmLiqMulta::imprimoDetalleMulta() {
    // The font result is ignored here; the detail sheet is printed from the fields as typed, and a
    // database error closes the whole screen.
    Entorno::instaloFuenteBarras();
    try {
        const QStringList formulas = FormulasMulta::formulasDetalle(
            FormulasMulta::reunoDatos(m_declaracion.contribuyente, m_declaracion.clave, datosMulta()));
        frmImpresion::imprimo(this, FormulasMulta::kDetalle, formulas, {}, frmImpresion::Vista);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        reject();
    }
}

void frmLiqMulta::keyPressEvent(QKeyEvent* event) {
    // F1 shows this screen's help topic, and Escape is swallowed so QDialog's default Escape
    // handling never rejects the dialog directly.
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 19);
        return;
    }
    if (event->key() == Qt::Key_Escape) return; // the keys of SetupKeys press Canc or Salir
    QDialog::keyPressEvent(event);
}

bool frmLiqMulta::eventFilter(QObject* watched, QEvent* event) {
    // Enter or any mouse move over the small picture shows the help over the list's exact
    // geometry, raised above it; a mouse move over any other watched widget hides it.
    const bool sobre = event->type() == QEvent::MouseMove || event->type() == QEvent::Enter;
    if (sobre && watched == ui->Picture1) {
        ui->FmeAyudaRapida->setGeometry(ui->grdDatos->geometry());
        ui->FmeAyudaRapida->raise();
        ui->FmeAyudaRapida->show();
        return true; // not passed on to the frame below, which would hide the help again
    } else if (event->type() == QEvent::MouseMove && watched != ui->Picture1) {
        ui->FmeAyudaRapida->hide();
    }
    return QDialog::eventFilter(watched, event);
}

/*
 * A dialog for the customers of one declaration: a sorted grid of customers, the fields of the
 * selected one, and the list of its addresses. Each button named cmdMant_ passes the ACC value of
 * its tag to accion, which handles the codes A, M, E, O, C, D, IMPORTAR and S. m_estado holds the
 * mode, 2 for an add and 3 for a modify, when several handlers do nothing; 1 and 5, and 0 and 4,
 * are chosen by whether the declaration has customers. m_cargando mutes the selection and CUIT
 * reactions while code fills the fields. A new customer's accept button stays hidden until the
 * address screen has stored an address for it.
 */
#include "entry/frmConsumo.h"
#include "ui_frmConsumo.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/Yield.h"
#include "data/general.h"
#include "entry/Act_Domicilio.h"
#include "entry/Domicilios.h"
#include "widgets/Ayuda.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QHeaderView>
#include <QShortcut>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStandardItemModel>

namespace {
// The query's first three columns are shown; further columns are hidden but still read by name
// from the records.
constexpr int kColumnasVisibles = 3;

// Sets the three headings and left-aligns every cell of the list that Clientes::consultaLista
// fills.
class ModeloClientes : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList titulos = {QStringLiteral("Apellido y Nombre/ Razón Social"),
                                            QStringLiteral("Clave Fiscal"), QStringLiteral("Documento")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titulos.size())
            return titulos.at(section);
        return QSqlQueryModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        return QSqlQueryModel::data(index, role);
    }
};

// The stop box of the customer checks carries the program's own title.
QString tituloError() {
    return general::NombreAplicacion;
}
} // namespace

// Wires both grids, the field filters, the buttons, the selection handlers and the keys; loading
// happens in cargo.
frmConsumo::frmConsumo(const Declaracion& declaracion, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmConsumo>()), m_declaracion(declaracion) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmConsumo"));
    // No close box: the screen is left with "Salir" (or Escape).
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_modelo = new ModeloClientes(this);
    ui->grdDatos->setModel(m_modelo);
    for (QTableView* g : {ui->grdDatos, ui->grdDomi}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    }
    ui->grdDatos->horizontalHeader()->setSectionsClickable(true);
    // Two columns: the address text, which carries its number and type as user data, and an empty
    // second column.
    m_domicilios = new QStandardItemModel(0, 2, this);
    ui->grdDomi->setModel(m_domicilios);
    ui->grdDomi->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    armoGrillaDomi();
    // Widths in twips of the original layout, at 15 twips a pixel.
    const int anchos[kColumnasVisibles] = {3900, 1500, 1500};
    int total = 0;
    for (int c = 0; c < kColumnasVisibles; ++c)
        total += anchos[c] / 15;
    // The widths 3900, 1500 and 1500 twips give 260 + 100 + 100 = 460 pixels, plus 24 for room.
    ui->grdDatos->setMinimumSize(total + 24, 200);
    ui->grdDomi->setMinimumHeight(90);

    FiltroTeclas::instalar(ui->txtNombre, FiltroTeclas::Modo::Caracteres);
    FiltroTeclas::instalar(ui->txtNroDoc, FiltroTeclas::Modo::Numerico, Clientes::kMaxDigitosDocumento, 0);
    ui->txtNroDoc->setMinimumWidth(ui->txtNroDoc->fontMetrics().horizontalAdvance(QStringLiteral("99.999.999")) + 16);
    ui->txtDocCUIT->setMinimumWidth(ui->txtDocCUIT->fontMetrics().horizontalAdvance(QStringLiteral("99-99999999-9")) +
                                    16);
    ui->txtNombre->setMinimumWidth(ui->txtNombre->fontMetrics().horizontalAdvance(QString(50, QLatin1Char('N'))) * 3 /
                                   4);
    ui->txtDocCUIT->setTextoError(QStringLiteral("El número de documento ingresado es incorrecto."));

    const auto botones = findChildren<QPushButton*>();
    for (QPushButton* b : botones) {
        // Only buttons named cmdMant_ are wired, and the ACC value of the tag is the action code.
        if (!b->objectName().startsWith(QLatin1String("cmdMant_"))) continue;
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    }
    // Ignored while cargoClientes replaces the query and sets the row, because that method loads
    // the customer itself at its end.
    connect(ui->grdDatos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_cargando) cargoDatosCliente();
    });
    connect(ui->grdDomi->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { cargoDatosDomi(); });
    connect(ui->grdDatos->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmConsumo::alOrdenar);
    connect(ui->txtDocCUIT, &QLineEdit::textChanged, this, &frmConsumo::alCambiarCuit);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] {
        const QWidget* f = focusWidget();
        // The help page follows the focus: 15 on cmdMant_1, 16 on cmdMant_2, otherwise 9.
        Ayuda::mostrar(this, f == ui->cmdMant_1 ? 15 : (f == ui->cmdMant_2 ? 16 : 9));
    });
    UiHelper::SetupButtonBar(this);
    // Enter accepts an edit; browsing, or before a new customer has an address, it opens the addresses.
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("D"), QStringLiteral("A"), QStringLiteral("S")},
                        {QStringLiteral("C"), QStringLiteral("S")});
}

frmConsumo::~frmConsumo() = default;

// Returns without showing anything when cargo fails, after cargo has shown the error.
void frmConsumo::inicializo(QWidget* parent, const QString& titulo, const Declaracion& declaracion) {
    frmConsumo form(declaracion, parent);
    if (!form.cargo(titulo)) return;
    QApplication::restoreOverrideCursor();
    // Modal before it is shown: exec() on a window already shown leaves the screens behind usable.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    general::ubicoFormulario(&form, 2, 2);
    UiHelper::FirstFocus(&form, {QStringLiteral("A"), QStringLiteral("S")});
    form.exec();
    QApplication::processEvents();
}

// The three combos are filled before any customer is shown, because cargoDatosCliente selects
// their items by data.
bool frmConsumo::cargo(const QString& titulo) {
    try {
        setWindowTitle(titulo);
        DbSession& ref = general::ReferenceSession();
        UiHelper::FillCombo(ref,
                            QStringLiteral("select * from Tipodocumento where IdTipoClaveDoc =1  order by descrip"),
                            ui->cbotipoDoc, QStringLiteral("descrip"), QStringLiteral("idTipodocumento"));
        UiHelper::FillCombo(ref,
                            QStringLiteral("select * from Tipodocumento where IdTipoClaveDoc =2  order by descrip"),
                            ui->cboTipoClave, QStringLiteral("descrip"), QStringLiteral("idTipodocumento"));
        UiHelper::FillCombo(ref, QStringLiteral("select * from CategIva order by descrip"), ui->cboCategIva,
                            QStringLiteral("descrip"), QStringLiteral("idCategIva"));
        ui->fmeDomi->setTitle(m_declaracion.clave.tipoServ == Domicilios::kMovil ? QStringLiteral("Facturación")
                                                                                 : QStringLiteral("Suministro"));
        // The "Importar" button needs the import screen.
        if (!abrirImportacion) UiHelper::setTag(ui->cmdMant_8, QStringLiteral(";ACC=IMPORTAR;ENABLED=;VISIBLE=;"));
        // Addresses and consumption of an add that never finished have no customer: they go first. On a
        // large declaration that takes a moment: the screen repaints meanwhile, but takes no clicks.
        if (!UiHelper::conEspera([this] {
                // A negative count from borroHuerfanos ends the load with false.
                return Clientes::borroHuerfanos(general::OwnSession(), m_declaracion.clave, Yield::repinto) >= 0;
            }))
            return false;
        // Starts in mode 1, browsing in the initial order and marked as sorted on the first
        // column.
        m_estado = 1;
        m_orden = 1;
        m_textoOrden = Clientes::kOrdenInicial;
        cargoClientes(false);
        cargoDomicilios(m_claveSeleccionada);
        UiHelper::MarkSortColumn(ui->grdDatos, 1, 0);
        adjustSize();
        setFixedSize(size());
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

int frmConsumo::filaActual() const {
    const QModelIndex i = ui->grdDatos->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Reads ahead with fetchMore only until the key turns up or the model has no more rows; returns -1
// when the key is not found.
int frmConsumo::buscoFila(double clave) {
    // The list is read as it is scrolled; a search reads on only as far as the row.
    for (int r = 0;; ++r) {
        if (r >= m_modelo->rowCount()) {
            if (!m_modelo->canFetchMore()) return -1;
            m_modelo->fetchMore();
            if (r >= m_modelo->rowCount()) return -1;
        }
        if (claveFila(r) == clave) return r;
    }
}

// The row's key comes from the Djc_claveDoc column; a missing row or value reads 0.
double frmConsumo::claveFila(int fila) const {
    return m_modelo->record(fila).value(QStringLiteral("Djc_claveDoc")).toDouble();
}

// Runs the list query again in the current order. With mantenerPosicion it returns to the same
// customer by key, otherwise it goes to row 0; an empty list leaves no row current.
void frmConsumo::cargoClientes(bool mantenerPosicion) {
    const int antes = filaActual();
    // The key is taken before setQuery, which resets the model and loses the current row.
    const double clave = mantenerPosicion && antes >= 0 ? claveFila(antes) : 0;
    m_cargando = true;
    m_modelo->setQuery(Clientes::consultaLista(m_declaracion.clave, m_textoOrden), general::OwnSession().database());
    armoGrillaClientes();
    int fila = m_modelo->rowCount() > 0 ? 0 : -1;
    // qMax keeps row 0 when the key is no longer found (-1).
    if (mantenerPosicion && clave != 0) fila = qMax(fila, buscoFila(clave));
    if (fila >= 0) ui->grdDatos->setCurrentIndex(m_modelo->index(fila, 0));
    m_cargando = false;
    // The count shown comes from its own query, not from the model, whose row count covers only
    // the rows fetched so far.
    ui->sbClientes->showMessage(
        QStringLiteral("Cantidad de Clientes listados: ") +
        QString::number(Clientes::cantidadClientes(general::OwnSession(), m_declaracion.clave)));
    actualizoEstado(m_estado);
    cargoDatosCliente();
}

// Hides every column past the third and sets the widths again after each setQuery, which resets
// the model.
void frmConsumo::armoGrillaClientes() {
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        ui->grdDatos->setColumnHidden(c, c >= kColumnasVisibles);
    const int anchos[kColumnasVisibles] = {3900, 1500, 1500};
    for (int c = 0; c < kColumnasVisibles; ++c)
        ui->grdDatos->setColumnWidth(c, anchos[c] / 15);
}

void frmConsumo::armoGrillaDomi() {
    m_domicilios->setHorizontalHeaderLabels({QStringLiteral("Dirección"), QString()});
    // The address is wider than the grid: it scrolls rather than being cut.
    ui->grdDomi->setColumnWidth(0, 8000 / 15);
}

// Lists the customer's addresses of the type the service type uses. Each row keeps its address
// number in UserRole and its type in UserRole + 1. The first row becomes current, and
// m_nroDomicilio follows it.
void frmConsumo::cargoDomicilios(double clave) {
    const int tipo = Domicilios::tipoDomicilioLista(int(m_declaracion.clave.tipoServ));
    m_domicilios->removeRows(0, m_domicilios->rowCount());
    QSqlQuery q = general::OwnSession().query(Domicilios::consultaDomicilios(m_declaracion.clave), {clave, tipo});
    while (q.next()) {
        auto* texto = new QStandardItem(Domicilios::textoDomicilio(q.record()));
        texto->setData(q.value(QStringLiteral("Djd_NroDomicilio")), Qt::UserRole);
        texto->setData(q.value(QStringLiteral("Djd_TipoDomicilio")), Qt::UserRole + 1);
        m_domicilios->appendRow({texto, new QStandardItem()});
    }
    if (m_domicilios->rowCount() > 0) ui->grdDomi->setCurrentIndex(m_domicilios->index(0, 0));
    cargoDatosDomi();
}

void frmConsumo::cargoDatosDomi() {
    const QModelIndex i = ui->grdDomi->currentIndex();
    if (!i.isValid()) {
        // With no address row, number 1 is used.
        m_nroDomicilio = 1;
        return;
    }
    m_nroDomicilio = m_domicilios->item(i.row(), 0)->data(Qt::UserRole).toDouble();
}

// Fills the customer fields from the stored row of the current key. With no current row it clears
// the fields; during an add or a modify it leaves them alone so that typing is not overwritten.
void frmConsumo::cargoDatosCliente() {
    const int fila = filaActual();
    if (fila < 0 || m_estado == 2 || m_estado == 3) {
        if (fila < 0) {
            m_cargando = true;
            UiHelper::ClearContainer(this, QStringLiteral("fmeDatos_0"));
            m_cargando = false;
            m_docCargado.clear();
            m_cuitCargado.clear();
        }
        return;
    }
    const double clave = claveFila(fila);
    std::optional<Clientes::Datos> d;
    try {
        d = Clientes::leoCliente(general::OwnSession(), m_declaracion.clave, clave);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return;
    }
    // A key with no stored row leaves the fields as they were.
    if (!d) return;
    // The CUIT field's reaction stays off while the fields are filled.
    m_cargando = true;
    ui->txtNombre->setText(d->nombre);
    ui->cbotipoDoc->setCurrentIndex(UiHelper::FindComboItem(d->tipoDoc, ui->cbotipoDoc));
    ui->txtNroDoc->setText(d->nroDoc);
    ui->cboTipoClave->setCurrentIndex(UiHelper::FindComboItem(d->tipoClave, ui->cboTipoClave));
    ui->txtDocCUIT->setCuit(d->docCuit);
    ui->cboCategIva->setCurrentIndex(UiHelper::FindComboItem(d->categIva, ui->cboCategIva));
    // The numbers are kept as the screen shows them once loaded, and datosPantalla passes them
    // along with the edited values.
    m_docCargado = ui->txtNroDoc->text();
    m_cuitCargado = ui->txtDocCUIT->text();
    m_cargando = false;
    // Set only after a successful read, so a failed read keeps the previous key.
    m_claveSeleccionada = clave;
    try {
        cargoDomicilios(clave);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmConsumo::alCambiarCuit() {
    // Skipped while code fills the fields, during an add, and on an empty field.
    if (m_cargando || m_estado == 2 || ui->txtDocCUIT->text().isEmpty()) return;
    // A CUIT whose digits start with 3 clears and disables the document type and number; any other
    // first digit enables them again.
    const bool juridica = general::soloDigitos(ui->txtDocCUIT->text()).startsWith(QLatin1Char('3'));
    if (juridica) {
        ui->cbotipoDoc->setCurrentIndex(-1);
        ui->txtNroDoc->clear();
    }
    ui->cbotipoDoc->setEnabled(!juridica);
    ui->txtNroDoc->setEnabled(!juridica);
    UiHelper::ApplyReadOnlyLook(this);
}

// Once a new customer has addresses under its key, the key fields are locked so that the key
// cannot change.
void frmConsumo::bloqueoClave() {
    for (QWidget* w : {static_cast<QWidget*>(ui->cbotipoDoc), static_cast<QWidget*>(ui->txtNroDoc),
                       static_cast<QWidget*>(ui->cboTipoClave), static_cast<QWidget*>(ui->txtDocCUIT)})
        w->setEnabled(false);
    UiHelper::ApplyReadOnlyLook(this);
}

// Mode 1 becomes 5 and mode 0 becomes 4 when the declaration has no customer, and they go back
// once it has one; 2 and 3 pass unchanged. A count that fails to read counts as zero.
void frmConsumo::actualizoEstado(int estado) {
    int cantidad = 0;
    try {
        cantidad = Clientes::cantidadClientes(general::OwnSession(), m_declaracion.clave);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
    if (estado == 1 || estado == 5) estado = cantidad > 0 ? 1 : 5;
    if (estado == 0 || estado == 4) estado = cantidad > 0 ? 0 : 4;
    m_estado = estado;
    UiHelper::ApplyFormMode(this, estado);
    // A new customer is accepted only once it has an address.
    if (estado == 2 && !m_hayDomicilios) ui->cmdMant_4->setVisible(false);
}

// Gathers the fields together with the mode and the loaded numbers, for the checks and the accept.
Clientes::Datos frmConsumo::datosPantalla() const {
    Clientes::Datos d;
    d.nombre = ui->txtNombre->text();
    d.tipoDoc = UiHelper::ComboData(ui->cbotipoDoc);
    d.nroDoc = ui->txtNroDoc->text();
    d.tipoClave = UiHelper::ComboData(ui->cboTipoClave);
    d.docCuit = ui->txtDocCUIT->text();
    d.categIva = UiHelper::ComboData(ui->cboCategIva);
    d.estado = m_estado;
    d.docCargado = m_docCargado;
    d.cuitCargado = m_cuitCargado;
    return d;
}

// Maps a check's field to its widget; Ninguno or any other value gives nullptr.
QWidget* frmConsumo::campo(Clientes::Campo c) const {
    switch (c) {
    case Clientes::Campo::Nombre:
        return ui->txtNombre;
    case Clientes::Campo::TipoDoc:
        return ui->cbotipoDoc;
    case Clientes::Campo::NroDoc:
        return ui->txtNroDoc;
    case Clientes::Campo::TipoClave:
        return ui->cboTipoClave;
    case Clientes::Campo::DocCuit:
        return ui->txtDocCUIT;
    case Clientes::Campo::CategIva:
        return ui->cboCategIva;
    default:
        return nullptr;
    }
}

// Runs the checks with a duplicate test against the own session. On failure it clears the fields
// the verdict lists, shows an error or a warning as v.error says, and focuses the field.
bool frmConsumo::validoCliente() {
    const Clientes::Veredicto v = Clientes::validoCliente(datosPantalla(), [this](const Clientes::PruebaDuplicado& p) {
        return Clientes::hayDuplicado(general::OwnSession(), m_declaracion.clave, p);
    });
    if (v.ok) return true;
    for (Clientes::Campo c : v.limpiar) {
        if (auto* combo = qobject_cast<QComboBox*>(campo(c))) combo->setCurrentIndex(-1);
        if (auto* linea = qobject_cast<QLineEdit*>(campo(c))) linea->clear();
    }
    QWidget* foco = campo(v.foco);
    if (v.error)
        msg().ShowError(v.mensaje, foco, tituloError());
    else
        msg().ShowWarning(v.mensaje, foco, QStringLiteral("Atención"));
    UiHelper::FocusControl(foco);
    return false;
}

void frmConsumo::alOrdenar(int columna) {
    // No sorting during an add or a modify.
    if (m_estado == 2 || m_estado == 3) return;
    m_orden = UiHelper::MarkSortColumn(ui->grdDatos, columna + 1, m_orden);
    const int fila = filaActual();
    const QVariant doc = fila >= 0 ? m_modelo->record(fila).value(QStringLiteral("Djc_doc")) : QVariant();
    // The order text also depends on whether the current customer has a non-zero document number.
    // An empty result keeps the previous order.
    const QString orden = Clientes::ordenLista(columna, m_orden, !doc.isNull() && doc.toDouble() != 0);
    if (!orden.isEmpty()) m_textoOrden = orden;
    try {
        cargoClientes(true);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmConsumo::reject() {
    // Escape and the window's close work like the buttons: an edit is cancelled first.
    if (m_estado == 2 || m_estado == 3)
        accion(QStringLiteral("C"));
    else
        accion(QStringLiteral("S"));
}

void frmConsumo::accion(const QString& acc) {
    DbSession& s = general::OwnSession();
    try {
        if (acc == QLatin1String("A")) {
            // Starts an add in mode 2 with no addresses yet. The fields are cleared with their
            // reactions muted, and the accept button stays hidden.
            m_hayDomicilios = false;
            actualizoEstado(2);
            m_cargando = true;
            ui->txtDocCUIT->clear();
            UiHelper::ClearContainer(this, QStringLiteral("fmeDatos_1"));
            m_cargando = false;
            m_docCargado.clear();
            m_cuitCargado.clear();
            ui->cmdMant_4->setVisible(false);
            m_domicilios->removeRows(0, m_domicilios->rowCount());
            UiHelper::FocusControl(ui->txtNombre);
        } else if (acc == QLatin1String("M")) {
            if (filaActual() < 0) return;
            actualizoEstado(3);
            UiHelper::FocusControl(ui->txtNombre);
        } else if (acc == QLatin1String("E")) {
            if (msg().AskYesNo(QStringLiteral("Desea eliminar la información del registro actual?"),
                               QStringLiteral("ATENCIÓN !!"))) {
                // The key to delete is read from the fields on screen, not from the grid; a key
                // that does not read deletes nothing.
                const std::optional<double> clave = Clientes::obtenerDoc(ui->txtNroDoc->text(), ui->txtDocCUIT->text());
                if (clave && Clientes::borroCliente(s, m_declaracion.clave, *clave)) {
                    cargoClientes(false);
                    if (m_modelo->rowCount() == 0) m_claveSeleccionada = 0;
                    cargoDomicilios(m_claveSeleccionada);
                }
            }
            // With the list empty, the fields and the address number are reset whether or not
            // anything was deleted.
            if (m_modelo->rowCount() == 0) {
                cargoDatosCliente();
                cargoDatosDomi();
            }
            actualizoEstado(m_estado);
        } else if (acc == QLatin1String("O")) {
            if (!validoCliente()) return;
            const Clientes::Datos d = datosPantalla();
            // When the write fails, the screen stays in its mode with the typed values.
            if (!Clientes::aceptoCliente(s, m_declaracion.clave, d, m_claveSeleccionada)) return;
            // The list comes back on the customer just written.
            const double clave = Clientes::obtenerDoc(d.nroDoc, d.docCuit).value_or(0);
            m_estado = 1;
            cargoClientes(false);
            if (const int fila = buscoFila(clave); fila >= 0) ui->grdDatos->setCurrentIndex(m_modelo->index(fila, 0));
            UiHelper::FirstFocus(this, {QStringLiteral("A"), QStringLiteral("S")});
        } else if (acc == QLatin1String("C")) {
            if (m_estado == 2) {
                // What an add stored under its key goes with it. The key of a customer of the declaration is
                // left alone whatever the selection holds (it may still name a customer of another declaration).
                const std::optional<double> clave = Clientes::obtenerDoc(ui->txtNroDoc->text(), ui->txtDocCUIT->text());
                if (clave) Clientes::borroSinCliente(s, m_declaracion.clave, *clave);
            }
            m_estado = 1;
            m_hayDomicilios = false;
            actualizoEstado(1);
            cargoDomicilios(m_claveSeleccionada);
            cargoDatosCliente();
            UiHelper::FirstFocus(this, {QStringLiteral("A"), QStringLiteral("S")});
        } else if (acc == QLatin1String("D")) {
            // Opens the address screen for the customer. During an add or a modify the customer
            // must pass the checks first. In an add the key comes from the fields, otherwise from
            // the selection.
            const bool agregando = m_estado == 2;
            if ((m_estado == 2 || m_estado == 3) && !validoCliente()) return;
            double clave = 0;
            if (agregando)
                clave = Clientes::obtenerDoc(ui->txtNroDoc->text(), ui->txtDocCUIT->text()).value_or(0);
            else
                clave = m_claveSeleccionada;
            if (clave == 0) {
                msg().ShowWarning(QStringLiteral("Debe Ingresar primero los datos del cliente."), nullptr,
                                  QStringLiteral("Atención"));
                return;
            }
            // Number 1 when the customer has no listed address yet, or when a new customer has
            // none stored.
            if (!agregando && m_domicilios->rowCount() == 0) m_nroDomicilio = 1;
            if (agregando && !m_hayDomicilios) m_nroDomicilio = 1;
            // abrirDomicilios, when set, is called instead of Act_Domicilio::Ejecutar.
            if (abrirDomicilios)
                abrirDomicilios(this, m_declaracion.clave, clave, m_nroDomicilio);
            else
                Act_Domicilio::Ejecutar(this, m_declaracion.clave, clave, m_nroDomicilio);
            // Only when the customer has addresses after the screen closes: an add then locks its
            // key and shows the accept button.
            if (Validacion::Tiene_Domicilios(m_declaracion.clave, clave)) {
                if (agregando) {
                    bloqueoClave();
                    m_hayDomicilios = true;
                    ui->cmdMant_4->setVisible(true);
                }
                cargoDomicilios(clave);
            }
        } else if (acc == QLatin1String("IMPORTAR")) {
            if (!abrirImportacion) return;
            abrirImportacion(this, m_declaracion);
            // After an import the list is reloaded from row 0.
            cargoClientes(false);
        } else if (acc == QLatin1String("S")) {
            m_estado = 1;
            accept();
        }
    } catch (const DbError& e) {
        // A DbError in any action shows its message and leaves the screen in whatever mode the
        // action had reached.
        msg().ShowError(e.description);
    }
}

/*
 * Lists a taxpayer's declarations for one service type in a sortable grid. Selecting a row fills
 * the add fields and a tree of that declaration's data branches; from there the user can add,
 * delete, clear a branch, copy into a rectification or open a branch's work screen. cargoLista
 * rebuilds the query from m_servicio and m_textoOrden, finds a row again by its key criteria and
 * calls muestroSeleccion, which fills the combos and rebuilds the tree through armoArbol.
 * m_programando marks the changes the code makes itself, so the selection and service handlers do
 * not read them as user choices; m_apertura does the same for the first service change while
 * opening. m_modo (4, 5 and 6 when listing, 8 when adding) drives ApplyFormMode and decides
 * whether the selection is shown.
 */
#include "declarations/frmListaDDJJ.h"
#include "ui_frmListaDDJJ.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "declarations/Declaraciones.h"
#include "declarations/frmCopiarDDJJ.h"
#include "widgets/Ayuda.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QAbstractItemView>
#include <QHash>
#include <QSqlRecord>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyle>

namespace {
// The four visible columns come first in the list query; every other column is hidden.
constexpr int kColumnasVisibles = 4;

// A read-only query model that centers every cell, gives the four visible columns their headings,
// and adds the presentation name to the period cell. presentaciones is filled once, by
// inicializar.
class ModeloLista : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // The presentation types' names by code: a quarterly and a half-yearly period 2 must not read alike.
    QHash<qint64, QString> presentaciones;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
        // Column 1 is Dj_Periodo. Period 2 with a presentation code whose name is "Cuatrimestral"
        // shows "2 Cuatrimestral"; a code with no name shows just "2".
        if (role == Qt::DisplayRole && index.column() == 1) {
            const QString tipo =
                presentaciones.value(record(index.row()).value(QStringLiteral("Dj_TipoPresentacion")).toLongLong());
            const QString periodo = QSqlQueryModel::data(index, role).toString();
            return tipo.isEmpty() ? periodo : periodo + QLatin1Char(' ') + tipo;
        }
        return QSqlQueryModel::data(index, role);
    }
    // Sections from 4 on keep the base model's headings; those columns are hidden.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        static const QStringList titulos = {QStringLiteral("Año"), QStringLiteral("Período"), QStringLiteral("Tipo DJ"),
                                            QStringLiteral("Generada")};
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < titulos.size())
            return titulos.at(section);
        return QSqlQueryModel::headerData(section, orientation, role);
    }
};

// "cerrada" and "abierta" use the style's folder icons. Any other name draws a 16×16 rounded
// rectangle, filled green for "lleno" and white otherwise (the "vacio" case).
QIcon icono(const QString& nombre, QStyle* estilo) {
    if (nombre == QLatin1String("cerrada")) return estilo->standardIcon(QStyle::SP_DirClosedIcon);
    if (nombre == QLatin1String("abierta")) return estilo->standardIcon(QStyle::SP_DirOpenIcon);
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(40, 60, 120), 1.5));
    g.setBrush(nombre == QLatin1String("lleno") ? QBrush(QColor(60, 140, 60)) : QBrush(Qt::white));
    g.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
    return QIcon(p);
}

const QString kAviso = QStringLiteral("Aviso");
} // namespace

frmListaDDJJ::frmListaDDJJ(const Contribuyente& contribuyente, bool apertura, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmListaDDJJ>()), m_apertura(apertura) {
    m_declaracion.contribuyente = contribuyente;
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmListaDDJJ"));
    ui->txtAnio->setObjectName(QStringLiteral("txtAño"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_modelo = new ModeloLista(this);
    ui->grdDatos->setModel(m_modelo);
    ui->grdDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->grdDatos->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->grdDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->grdDatos->verticalHeader()->hide();
    ui->grdDatos->horizontalHeader()->setSectionsClickable(true);
    FiltroTeclas::instalar(ui->txtAnio, FiltroTeclas::Modo::Numerico, 4, 0)->setSoloDigitos(true);
    FiltroTeclas::instalar(ui->txtNroRec, FiltroTeclas::Modo::Numerico, 2, 0)->setSoloDigitos(true);
    // The rectification number comes and goes with the type; its place stays, so nothing moves.
    for (QWidget* w : {static_cast<QWidget*>(ui->lblInfoRec), static_cast<QWidget*>(ui->txtNroRec)}) {
        QSizePolicy sp = w->sizePolicy();
        sp.setRetainSizeWhenHidden(true);
        w->setSizePolicy(sp);
        w->hide();
    }
    UiHelper::SizeToChars(ui->txtAnio, 4);
    UiHelper::SizeToChars(ui->txtNroRec, 2);
    // The last column takes the spare width, so the rectification number stays beside its label.
    ui->layoutDatos->setColumnStretch(3, 1);
    ui->layoutDatos->setAlignment(ui->txtNroRec, Qt::AlignLeft | Qt::AlignVCenter);
    // Lists as wide as their usual texts, not as their longest: the window keeps one width.
    for (QComboBox* c : {ui->cboPresentacion, ui->cboperiodo, ui->cboSecuencia, ui->cboTipoServicio}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // A 16-character minimum for the period and 10 for the others; inicializar later raises
        // the period's minimum to its longest item.
        c->setMinimumContentsLength(c == ui->cboperiodo ? 16 : 10);
    }
    UiHelper::SetupButtonBar(this);
    // Enter accepts an add; Escape cancels it, or leaves the list. Enter on a branch opens it.
    UiHelper::SetupKeys(this, {QStringLiteral("O")}, {QStringLiteral("C"), QStringLiteral("S")});
    ui->tvwDatos->setProperty("enterPropio", true);

    const auto botones = findChildren<QPushButton*>();
    // Every cmdMant_ button goes to accion with its ACC tag, so the action letter comes from the
    // form's tags, not from the button's name.
    for (QPushButton* b : botones) {
        if (!b->objectName().startsWith(QLatin1String("cmdMant_"))) continue;
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    }
    // While m_programando is set, the row changes cargoLista makes are ignored; cargoLista calls
    // muestroSeleccion itself once it has settled.
    connect(ui->grdDatos->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_programando) muestroSeleccion();
    });
    connect(ui->grdDatos->horizontalHeader(), &QHeaderView::sectionClicked, this, &frmListaDDJJ::alOrdenar);
    connect(ui->cboTipoServicio, &QComboBox::currentIndexChanged, this, &frmListaDDJJ::alElegirServicio);
    connect(ui->cboPresentacion, &QComboBox::currentIndexChanged, this, &frmListaDDJJ::alElegirPresentacion);
    connect(ui->cboSecuencia, &QComboBox::currentIndexChanged, this, &frmListaDDJJ::alElegirTipo);
    connect(ui->txtAnio, &QLineEdit::editingFinished, this, &frmListaDDJJ::alDejarAnio);
    connect(ui->tvwDatos, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* n) { abroNodo(n); });
    // Only the root swaps its folder icon. The branches keep their lleno or vacio rectangle.
    connect(ui->tvwDatos, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* n) {
        if (n->data(0, kRolClave).toString() == QLatin1String("main")) {
            n->setIcon(0, icono(QStringLiteral("abierta"), style()));
            n->setData(0, kRolImagen, QStringLiteral("abierta"));
        }
    });
    connect(ui->tvwDatos, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* n) {
        if (n->data(0, kRolClave).toString() == QLatin1String("main")) {
            n->setIcon(0, icono(QStringLiteral("cerrada"), style()));
            n->setData(0, kRolImagen, QStringLiteral("cerrada"));
        }
    });
    // Help opens topic 17 when cmdMant_2 has the focus, and topic 8 otherwise.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { Ayuda::mostrar(this, focusWidget() == ui->cmdMant_2 ? 17 : 8); });
}

frmListaDDJJ::~frmListaDDJJ() = default;

void frmListaDDJJ::Ejecutar(QWidget* parent, const Contribuyente& contribuyente, bool apertura) {
    frmListaDDJJ form(contribuyente, apertura, parent);
    // When inicializar fails, it has already shown the error and the dialog never opens.
    if (!form.inicializar()) return;
    form.exec();
}

// The combos are filled before the list loads, because muestroSeleccion looks its values up in
// them. A DbError anywhere is shown and answered with false.
bool frmListaDDJJ::inicializar() {
    try {
        setWindowTitle(QStringLiteral("Datos de la Declaración Jurada") + QStringLiteral(" C.U.I.T. ") +
                       general::plainNumber(m_declaracion.contribuyente.cuit) + QStringLiteral("  "));
        DbSession& ref = general::ReferenceSession();
        UiHelper::FillCombo(ref, QStringLiteral("select * from TipoDDJJ order by IdTipoDJ"), ui->cboSecuencia,
                            QStringLiteral("descrip"), QStringLiteral("IdTipoDJ"));
        UiHelper::FillCombo(ref, QStringLiteral("select * from TipoServicio order by IdTipoServ"), ui->cboTipoServicio,
                            QStringLiteral("descrip"), QStringLiteral("IdTipoServ"));
        UiHelper::FillCombo(ref, QStringLiteral("select * from Periodo order by IdPeriodo"), ui->cboperiodo,
                            QStringLiteral("descrip"), QStringLiteral("IdPeriodo"));
        UiHelper::FillCombo(ref, QStringLiteral("select * from TipoPresentacion order by IdPresentacion"),
                            ui->cboPresentacion, QStringLiteral("descrip"), QStringLiteral("IdPresentacion"));
        // Captured from the full presentation list before angostoPresentacion can narrow it, so
        // every code in the grid has a name.
        for (int i = 0; i < ui->cboPresentacion->count(); ++i)
            static_cast<ModeloLista*>(m_modelo)->presentaciones.insert(ui->cboPresentacion->itemData(i).toLongLong(),
                                                                      ui->cboPresentacion->itemText(i));
        // The open lists show their longest item whole; the period, on a row of its own, shows it closed too.
        for (QComboBox* c : {ui->cboPresentacion, ui->cboperiodo, ui->cboSecuencia, ui->cboTipoServicio})
            c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
        // The period's closed width is its longest item's length, and never less than 16.
        int largoPeriodo = 16;
        for (int i = 0; i < ui->cboperiodo->count(); ++i)
            largoPeriodo = qMax(largoPeriodo, int(ui->cboperiodo->itemText(i).size()));
        ui->cboperiodo->setMinimumContentsLength(largoPeriodo);
        // State 1 puts Dj_Anio first, and column 1 is marked as sorted, to match.
        m_orden = 1;
        m_textoOrden = Declaraciones::ordenLista(1);
        ponerModo(4);
        // With no declarations this is 0, and the list loads empty in mode 5.
        m_servicio = Declaraciones::ObtengoPrimerServicio(m_declaracion.contribuyente.cuit);
        cargoLista(false);
        // The opening selection is over; with no declaration to show, the user's first choice must count.
        m_apertura = false;
        UiHelper::MarkSortColumn(ui->grdDatos, 1, 0);
        general::ubicoFormulario(this, 2, 2);
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

void frmListaDDJJ::ponerModo(int modo) {
    m_modo = modo;
    UiHelper::ApplyFormMode(this, modo);
}

// Hides every column from the fifth on. Each visible column is as wide as its header text plus 16,
// or its sample value, whichever is wider, plus 28; "0 Cuatrimestral" stands for a period cell
// with its presentation name.
void frmListaDDJJ::definoGrilla() {
    QTableView* g = ui->grdDatos;
    for (int c = 0; c < m_modelo->columnCount(); ++c)
        g->setColumnHidden(c, c >= kColumnasVisibles);
    // Each column as wide as its heading or its longest value, whichever is wider.
    const QString muestras[kColumnasVisibles] = {QStringLiteral("0000"), QStringLiteral("0 Cuatrimestral"),
                                                 QStringLiteral("Rectificativa"), QStringLiteral("No")};
    const QFontMetrics cabecera(g->horizontalHeader()->font());
    int total = 0;
    for (int c = 0; c < kColumnasVisibles; ++c) {
        const int texto = qMax(cabecera.horizontalAdvance(m_modelo->headerData(c, Qt::Horizontal).toString()) + 16,
                               g->fontMetrics().horizontalAdvance(muestras[c]));
        g->setColumnWidth(c, texto + 28);
        total += g->columnWidth(c);
    }
    // The minimum width adds the column widths, both frames and a vertical scroll bar, so the
    // visible columns fit without scrolling sideways.
    g->setMinimumWidth(total + g->frameWidth() * 2 + g->verticalScrollBar()->sizeHint().width());
}

// Builds SQL text with the values written in, for FindRow. plainNumber keeps cuit free of an
// exponent and textoSql quotes the text type, giving for example cuit=30 and Dj_TipoDj='2' and
// Dj_NroRectif=1 and ….
QString frmListaDDJJ::criterioClave(const DeclarationKey& k) const {
    return QStringLiteral("cuit=%1 and Dj_TipoDj=%2 and Dj_NroRectif=%3 and Dj_Anio=%4 and Dj_Periodo=%5 and "
                          "Dj_TipoServ=%6 and Dj_TipoPresentacion=%7")
        .arg(general::plainNumber(k.cuit), general::textoSql(k.tipoDJ))
        .arg(k.nroRectif)
        .arg(k.anio)
        .arg(k.periodo)
        .arg(k.tipoServ)
        .arg(k.tipoPresentacion);
}

int frmListaDDJJ::filaActual() const {
    const QModelIndex i = ui->grdDatos->currentIndex();
    // -1 when the grid has no current index.
    return i.isValid() ? i.row() : -1;
}

DeclarationKey frmListaDDJJ::claveFila(int fila) const {
    const QSqlRecord r = m_modelo->record(fila);
    DeclarationKey k;
    k.cuit = r.value(QStringLiteral("cuit")).toDouble();
    k.tipoDJ = r.value(QStringLiteral("Dj_TipoDj")).toString();
    k.nroRectif = r.value(QStringLiteral("Dj_NroRectif")).toLongLong();
    k.anio = r.value(QStringLiteral("Dj_Anio")).toLongLong();
    k.periodo = r.value(QStringLiteral("Dj_Periodo")).toLongLong();
    k.tipoServ = r.value(QStringLiteral("Dj_TipoServ")).toLongLong();
    k.tipoPresentacion = r.value(QStringLiteral("Dj_TipoPresentacion")).toLongLong();
    return k;
}

// The key alone finds the row again: the other columns (the generation mark) may have changed meanwhile.
QString frmListaDDJJ::criterioActual() const {
    const int fila = filaActual();
    return fila < 0 ? QString() : criterioClave(claveFila(fila));
}

// buscado is worked out before setQuery, because resetting the model loses the current row. An
// explicit criterio wins over the current row's key.
void frmListaDDJJ::cargoLista(bool mantenerSeleccion, const QString& criterio) {
    const QString buscado = mantenerSeleccion ? (criterio.isEmpty() ? criterioActual() : criterio) : QString();
    // The first four selected columns are the visible ones. d.* and t.* follow so that claveFila
    // finds the key columns by name. The CAST matches the text type code to tipoddjj's numeric id.
    const QString sql =
        QStringLiteral("select d.Dj_Anio, d.Dj_Periodo, t.descrip, d.Dj_Generada, d.*, t.* from ddjj d, tipoddjj t "
                       "where d.cuit = ") +
        general::plainNumber(m_declaracion.contribuyente.cuit) + QStringLiteral(" and d.Dj_TipoServ=") +
        QString::number(m_servicio) + QStringLiteral(" and CAST(d.Dj_TipoDj AS INTEGER) = t.idTipoDj order by ") +
        m_textoOrden;
    // Every row is fetched, so that FindRow sees all of them and rowCount is complete. The row
    // changes made meanwhile are suppressed.
    m_programando = true;
    m_modelo->setQuery(sql, general::OwnSession().database());
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    m_programando = false;
    // The error is read after the fetch and thrown as a DbError, for the caller to show.
    if (m_modelo->lastError().isValid()) throw DbSession::errorFrom(m_modelo->lastError());
    definoGrilla();
    const int filas = m_modelo->rowCount();
    // Mode 6 when there are rows, mode 5 when the list is empty.
    ponerModo(filas > 0 ? 6 : 5);
    int fila = buscado.isEmpty() ? -1 : UiHelper::FindRow(m_modelo, buscado);
    // A row that is no longer found falls back to the first row, and an empty list leaves none.
    if (fila < 0 && filas > 0) fila = 0;
    m_programando = true;
    if (fila >= 0) ui->grdDatos->setCurrentIndex(m_modelo->index(fila, 0));
    m_programando = false;
    muestroSeleccion();
}

void frmListaDDJJ::muestroSeleccion() {
    const int fila = filaActual();
    // With no row, or outside the listing modes (for example 8, while adding), the key is cleared,
    // so the tree and the actions see no declaration.
    if (fila < 0 || !(m_modo == 4 || m_modo == 5 || m_modo == 6)) {
        m_declaracion.clave = DeclarationKey();
        ui->tvwDatos->clear();
        UiHelper::ClearContainer(this, QStringLiteral("fmeDatos"));
        return;
    }
    const DeclarationKey k = claveFila(fila);
    ui->cboTipoServicio->setEnabled(true);
    m_programando = true;
    // The order matters here. The service goes first, because it narrows the presentation list.
    // The presentation goes before the period, because choosing it refills the period list through
    // alElegirPresentacion.
    ui->cboTipoServicio->setCurrentIndex(UiHelper::FindComboItem(k.tipoServ, ui->cboTipoServicio));
    ui->txtAnio->setText(QString::number(k.anio));
    ui->cboPresentacion->setCurrentIndex(UiHelper::FindComboItem(k.tipoPresentacion, ui->cboPresentacion));
    ui->cboperiodo->setCurrentIndex(UiHelper::FindComboItem(k.periodo, ui->cboperiodo));
    ui->cboSecuencia->setCurrentIndex(UiHelper::FindComboItem(k.tipoDJ, ui->cboSecuencia));
    m_programando = false;
    // The rectification number is shown for type "2" only.
    const bool rectificativa = k.tipoDJ == QLatin1String("2");
    ui->lblInfoRec->setVisible(rectificativa);
    ui->txtNroRec->setVisible(rectificativa);
    ui->txtNroRec->setText(rectificativa ? QString::number(k.nroRectif) : QString());
    m_declaracion.clave = k;
    armoArbol();
}

void frmListaDDJJ::pintoNodo(QTreeWidgetItem* nodo) {
    QString imagen;
    try {
        imagen = Declaraciones::ramaLlena(m_declaracion.clave, nodo->data(0, kRolClave).toString())
                     ? QStringLiteral("lleno")
                     : QStringLiteral("vacio");
    } catch (const DbError&) {
        // A failing lookup paints the branch as empty instead of stopping the tree.
        imagen = QStringLiteral("vacio");
    }
    nodo->setIcon(0, icono(imagen, style()));
    nodo->setData(0, kRolImagen, imagen);
}

void frmListaDDJJ::armoArbol() {
    QTreeWidget* t = ui->tvwDatos;
    // The tree is hidden while it is rebuilt. At the end it shows only when m_modo is among the
    // modes in its VISIBLE tag.
    t->hide();
    t->clear();
    auto* raiz = new QTreeWidgetItem(t, {Declaraciones::textoRama(QStringLiteral("main"))});
    raiz->setData(0, kRolClave, QStringLiteral("main"));
    raiz->setData(0, kRolImagen, QStringLiteral("cerrada"));
    raiz->setIcon(0, icono(QStringLiteral("cerrada"), style()));
    for (const QString& rama : Declaraciones::ramasDe(m_declaracion.clave.tipoDJ)) {
        auto* hijo = new QTreeWidgetItem(raiz, {Declaraciones::textoRama(rama)});
        hijo->setData(0, kRolClave, rama);
        pintoNodo(hijo);
        t->scrollToItem(hijo);
    }
    raiz->setExpanded(true);
    t->setVisible(
        UiHelper::ModeListContains(UiHelper::GetTagValue(UiHelper::tagOf(t), QStringLiteral("VISIBLE")), m_modo));
}

void frmListaDDJJ::angostoPresentacion() {
    // With service index 5, only presentation 5 is offered; otherwise, every presentation.
    // Refilling the combo triggers alElegirPresentacion, which refills the periods.
    const QString sql = ui->cboTipoServicio->currentIndex() == 5
                            ? QStringLiteral("select * from TipoPresentacion where idPresentacion=") +
                                  QStringLiteral("5") + QStringLiteral(" ")
                            : QStringLiteral("select * from TipoPresentacion  order by IdPresentacion");
    UiHelper::FillCombo(general::ReferenceSession(), sql, ui->cboPresentacion, QStringLiteral("descrip"),
                        QStringLiteral("IdPresentacion"));
}

void frmListaDDJJ::alElegirServicio() {
    // Index -1 (a cleared combo) is ignored.
    if (ui->cboTipoServicio->currentIndex() < 0) return;
    try {
        // A service shown for the selected row only narrows the presentation list; the list stays as it is.
        if (m_apertura || m_programando) {
            angostoPresentacion();
            // m_apertura is used once: the next service change counts as the user's.
            m_apertura = false;
            return;
        }
        // The user's service becomes the list's service, and the list reloads from its first row.
        m_servicio = UiHelper::ComboData(ui->cboTipoServicio).toLongLong();
        angostoPresentacion();
        cargoLista(false);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmListaDDJJ::alElegirPresentacion() {
    // An empty text, as while the combo is being cleared or refilled, is skipped. Otherwise the
    // periods are limited to those of the chosen presentation.
    if (ui->cboPresentacion->currentText().isEmpty()) return;
    try {
        UiHelper::FillCombo(general::ReferenceSession(),
                            QStringLiteral("select distinct * from Periodo where idPresentacion=?  order by IdPeriodo"),
                            ui->cboperiodo, QStringLiteral("descrip"), QStringLiteral("IdPeriodo"),
                            {UiHelper::ComboData(ui->cboPresentacion)});
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmListaDDJJ::alElegirTipo() {
    // The type is judged by its position in the list (index 1), not by its IdTipoDJ. Switching to
    // it clears any old number.
    const bool rectificativa = ui->cboSecuencia->currentIndex() == 1;
    if (rectificativa) ui->txtNroRec->clear();
    ui->lblInfoRec->setVisible(rectificativa);
    ui->txtNroRec->setVisible(rectificativa);
}

void frmListaDDJJ::alDejarAnio() {
    const QString anio = ui->txtAnio->text().trimmed();
    if (anio.isEmpty()) return;
    // A year the list cannot hold is refused where it is typed, not later as a missing year.
    if (anio.toInt() < Declaraciones::kAnioMinimo || anio.toInt() > Declaraciones::kAnioMaximo) {
        msg().ShowWarning(Declaraciones::mensajeAnioFueraDeRango(), ui->txtAnio, QStringLiteral("Atención"));
        ui->txtAnio->selectAll();
        UiHelper::FocusControl(ui->txtAnio);
        return;
    }
    // Only service index 5 has the 2006 floor: 2005 is refused and 2006 passes.
    if (ui->cboTipoServicio->currentIndex() != 5 || anio.toInt() >= 2006) return;
    msg().ShowError(QStringLiteral("El año debe ser mayor o igual a 2006"), ui->txtAnio);
    UiHelper::FocusControl(ui->txtAnio);
}

void frmListaDDJJ::alOrdenar(int columna) {
    // Clicks on hidden columns are ignored. MarkSortColumn takes the 1-based column and the
    // previous state, and returns the new state, which the reload sorts by while keeping the
    // selected row.
    if (columna >= kColumnasVisibles) return;
    m_orden = UiHelper::MarkSortColumn(ui->grdDatos, columna + 1, m_orden);
    m_textoOrden = Declaraciones::ordenLista(m_orden);
    try {
        cargoLista(true);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

bool frmListaDDJJ::validoDatos() {
    Declaraciones::DatosAlta d;
    d.servicio = UiHelper::ComboData(ui->cboTipoServicio);
    d.presentacion = UiHelper::ComboData(ui->cboPresentacion);
    d.anio = ui->txtAnio->text();
    d.periodo = UiHelper::ComboData(ui->cboperiodo);
    d.tipo = UiHelper::ComboData(ui->cboSecuencia);
    d.nroRectif = ui->txtNroRec->text();
    const Declaraciones::Veredicto v = Declaraciones::validoDatos(d);
    if (v.ok) return true;
    QWidget* foco = nullptr;
    // Servicio and Ninguno both send the focus to the service combo.
    switch (v.foco) {
    case Declaraciones::Campo::Presentacion:
        foco = ui->cboPresentacion;
        break;
    case Declaraciones::Campo::Anio:
        foco = ui->txtAnio;
        break;
    case Declaraciones::Campo::Periodo:
        foco = ui->cboperiodo;
        break;
    case Declaraciones::Campo::Tipo:
        foco = ui->cboSecuencia;
        break;
    case Declaraciones::Campo::NroRectif:
        foco = ui->txtNroRec;
        break;
    default:
        foco = ui->cboTipoServicio;
        break;
    }
    msg().ShowWarning(v.mensaje, foco);
    UiHelper::FocusControl(foco);
    return false;
}

bool frmListaDDJJ::agregoDeclaracion() {
    Declaraciones::DatosAlta d;
    d.servicio = UiHelper::ComboData(ui->cboTipoServicio);
    d.presentacion = UiHelper::ComboData(ui->cboPresentacion);
    d.anio = ui->txtAnio->text();
    d.periodo = UiHelper::ComboData(ui->cboperiodo);
    d.tipo = UiHelper::ComboData(ui->cboSecuencia);
    d.nroRectif = ui->txtNroRec->text();
    // claveAlta runs after validoDatos has passed, since it reads the boxes as numbers without
    // checking them.
    const DeclarationKey clave = Declaraciones::claveAlta(m_declaracion.contribuyente.cuit, d);
    if (!Declaraciones::agregoDeclaracion(clave)) return false;
    // The list switches to the new declaration's service, so its row is among those loaded. Mode 4
    // is set before muestroSeleccion so the reload can show it, and the reload then selects it by
    // its own key.
    m_servicio = clave.tipoServ;
    ponerModo(4);
    muestroSeleccion();
    cargoLista(true, criterioClave(clave));
    return true;
}

void frmListaDDJJ::accion(const QString& acc) {
    try {
        if (acc == QLatin1String("S")) {
            reject();
            return;
        }
        if (acc == QLatin1String("A")) {
            // Adding needs a chosen service. Mode 8 clears the tree and the fields for the new
            // entry.
            if (ui->cboTipoServicio->currentIndex() < 0) {
                msg().ShowPlain(
                    QStringLiteral("Primero debe Seleccionar el Tipo de Servicio, luego presionar el boton Agregar. "),
                    kAviso);
            } else {
                ponerModo(8);
                ui->tvwDatos->clear();
                UiHelper::ClearContainer(this, QStringLiteral("fmeDatos"));
                UiHelper::FocusControl(ui->cboPresentacion);
            }
        } else if (acc == QLatin1String("O")) {
            if (validoDatos()) agregoDeclaracion();
        } else if (acc == QLatin1String("C")) {
            cargoLista(false);
        } else if (acc == QLatin1String("E")) {
            const int fila = filaActual();
            // The delete runs only when a row exists and the user confirms. The list then reloads
            // from its first row.
            if (fila >= 0 &&
                msg().AskYesNo(QStringLiteral("Está seguro de eliminar la Declaración Jurada actual?"),
                               QStringLiteral("ATENCION !!!")) &&
                UiHelper::conEspera([&] { return Declaraciones::eliminoDeclaracion(claveFila(fila)); })) {
                msg().ShowPlain(QStringLiteral("La Declaración Jurada ha sido eliminada. "), kAviso);
                cargoLista(false);
            }
        } else if (acc == QLatin1String("T")) {
            QTreeWidgetItem* nodo = ui->tvwDatos->currentItem();
            if (nodo && msg().AskYesNo(QStringLiteral("Está usted seguro de eliminar la información contenida en ") +
                                           QStringLiteral("la rama dependiente del objeto seleccionado?"),
                                       QStringLiteral("ATENCION !!!"))) {
                const QString clave = nodo->data(0, kRolClave).toString();
                // The result is not checked, because a failed branch has already shown its error.
                // The reload keeps the same declaration selected so the tree is repainted.
                UiHelper::conEspera([&] { return Declaraciones::borroRama(m_declaracion.clave, clave); });
                cargoLista(true);
            }
        } else if (acc == QLatin1String("R")) {
            // Type "3" cannot be copied. After a copy the list reloads keeping the selection, and
            // the keys go back to the list either way.
            if (m_declaracion.clave.tipoDJ == QLatin1String("3")) {
                msg().ShowPlain(QStringLiteral("No se puede realizar una copia de la Multa. "), kAviso);
            } else if (m_declaracion.clave.isValid()) {
                const QPointer<QWidget> foco = QApplication::focusWidget();
                if (frmCopiarDDJJ::Ejecutar(this, m_declaracion.clave, QStringLiteral("Copia de declaración jurada"),
                                            ui->cboSecuencia->currentText()))
                    cargoLista(true);
                tomoTeclado(foco);
            }
        }
        // A failed add keeps what the user typed.
        UiHelper::ApplyFormMode(this, m_modo);
        if (m_modo != 8) muestroSeleccion();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmListaDDJJ::abroNodo(QTreeWidgetItem* nodo) {
    // Nodes with children (the root, when its type has branches) do not open a screen.
    if (!nodo || nodo->childCount() > 0) return;
    const QString clave = nodo->data(0, kRolClave).toString().toLower();
    const DeclarationKey& k = m_declaracion.clave;
    const QString cuitTexto = general::plainNumber(k.cuit);
    // The presentation type beside the period, as the list shows it.
    const QString presentacion = static_cast<ModeloLista*>(m_modelo)->presentaciones.value(k.tipoPresentacion);
    // For example, period 2, year 2024 and a presentation named "Cuatrimestral" give "2-2024
    // Cuatrimestral".
    const QString periodoAnio = QString::number(k.periodo) + QLatin1Char('-') + QString::number(k.anio) +
                                (presentacion.isEmpty() ? QString() : QLatin1Char(' ') + presentacion);
    AbroPantalla abrir;
    QString titulo;
    if (clave == QLatin1String("consu")) {
        abrir = abrirClientes;
        titulo = QStringLiteral("Detalle de Consumos          ") + QStringLiteral("  C.U.I.T. ") + cuitTexto +
                 QStringLiteral("        ") + periodoAnio;
    } else if (clave == QLatin1String("liq")) {
        abrir = abrirPresentacion;
        titulo = QStringLiteral("Declaración Jurada          ") + QStringLiteral("  C.U.I.T. ") + cuitTexto +
                 QStringLiteral("             ") + periodoAnio;
    } else if (clave == QLatin1String("mul")) {
        abrir = abrirMultas;
        titulo = nodo->text(0) + QStringLiteral("   C.U.I.T. ") + cuitTexto + QStringLiteral("   ") + periodoAnio;
    } else {
        msg().ShowInfo(QStringLiteral("Función no implementada aún"));
        return;
    }
    // When the chosen handler is empty, nothing opens.
    if (!abrir) return;
    // Held as a QPointer, so a widget deleted while the work screen is open reads as null.
    const QPointer<QWidget> foco = QApplication::focusWidget();
    abrir(this, titulo, m_declaracion);
    // The work screen may have filled the branch or generated the declaration: show it.
    try {
        cargoLista(true);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
    tomoTeclado(foco);
}

void frmListaDDJJ::tomoTeclado(QWidget* foco) {
    // Back from a work screen the list takes the keys at once: some desktops activate the main window,
    // which this list blocks, when a dialog closes, and the clerk's next key would be lost.
    window()->raise();
    window()->activateWindow();
    // The remembered widget gets the keys back only when it is still inside this window, visible
    // and enabled; otherwise the tree takes them.
    QWidget* w = foco && isAncestorOf(foco) && foco->isVisible() && foco->isEnabled() ? foco : ui->tvwDatos;
    w->setFocus(Qt::OtherFocusReason);
}

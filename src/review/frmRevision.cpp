/*
 * Runs a declaration's review in a window and shows what it finds. The constructor builds a
 * seven-column model that sorts by a role of its own. reviso() fills the model through agrego() as
 * findings arrive, then writes the summary. guardar() asks for a path that guardo() fills by
 * running the review again. Both runs go through comienzo()/termino() on the exit button and hand
 * control away through cedo(), so the clerk can stop them. The list stops at kMaximoLista rows
 * while m_hallazgos keeps counting, which is why saving reads the findings anew.
 */
#include "review/frmRevision.h"
#include "ui_frmRevision.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "data/general.h"
#include "widgets/DialogoArchivo.h"
#include "widgets/UiHelperForms.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace {
constexpr int kAyuda = 43;
// What a column sorts by: numbers as numbers, amounts by their hundredths, texts as they read.
constexpr int kRolOrden = Qt::UserRole;

// The value a cell sorts by under kRolOrden. Column 0 never reaches here, because agrego() stores
// the kind's enum value so kinds group in Tipo order. Other texts are lower-cased so that case
// does not split the order.
QVariant orden(int columna, const Revision::Hallazgo& h, const QString& texto) {
    switch (columna) {
    case 1:
        return h.clave;
    case 3:
        return h.nroDomicilio;
    case 4:
    case 5: {
        QString t = texto;
        // "1.234,50" loses its thousands dots to "1234,50", and its decimal comma becomes a point,
        // "1234.50", which reads as 1234.5.
        t.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
        // An empty before or now value sorts below every number, zero and negatives included.
        return t.isEmpty() ? QVariant(-1e300) : QVariant(t.toDouble());
    }
    default:
        return texto.toLower();
    }
}
} // namespace

frmRevision::frmRevision(const Declaracion& declaracion, QWidget* parent)
    : DialogoTrabajo(kAyuda, parent), ui(std::make_unique<Ui::frmRevision>()), m_declaracion(declaracion) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    QFont fijo(QStringLiteral("DejaVu Sans Mono"));
    fijo.setStyleHint(QFont::TypeWriter);
    ui->txtResumen->setFont(fijo);
    m_modelo = new QStandardItemModel(0, 7, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Hallazgo"), QStringLiteral("Clave"), QStringLiteral("Nombre"),
                                         QStringLiteral("Domicilio"), QStringLiteral("Antes"), QStringLiteral("Ahora"),
                                         QStringLiteral("Detalle")});
    // Header clicks sort by the values orden() stored, not by the displayed text, so "9,00" comes
    // before "10,00".
    m_modelo->setSortRole(kRolOrden);
    QTableView* g = ui->grdHallazgos;
    g->setModel(m_modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    g->setSortingEnabled(true);
    // No column starts as the sort column, so the list begins in the order the findings arrive.
    g->sortByColumn(-1, Qt::AscendingOrder);
    // The columns fit the window on a 1024-wide screen; the detail takes what is left.
    for (const auto& [columna, ancho] : {std::pair{0, 215}, {1, 95}, {2, 170}, {3, 70}, {4, 90}, {5, 90}})
        g->setColumnWidth(columna, ancho);
    QSizePolicy barra = ui->barraProg->sizePolicy();
    // The hidden bar keeps its place in the layout, so nothing moves when it shows or hides during
    // a run.
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    // A range of 0 to 0 makes the bar a busy indicator, since a review's length is not known
    // beforehand.
    ui->barraProg->setRange(0, 0);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("S")}, {QStringLiteral("S")});
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &frmRevision::guardar);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmRevision::salir);
    // Saving stays off until a review finishes with findings and without being cancelled.
    ui->cmdMant_0->setEnabled(false);
    ui->lblDeclaracion->setText(QStringLiteral("Declaración Jurada ") + Revision::nombre(declaracion.clave) +
                                QStringLiteral("   C.U.I.T. ") + general::plainNumber(declaracion.contribuyente.cuit));
}

frmRevision::~frmRevision() = default;

// show() comes before reviso() so the window is on screen while the review runs and yields. exec()
// then waits until the clerk closes it.
void frmRevision::Ejecutar(QWidget* parent, const Declaracion& declaracion) {
    frmRevision f(declaracion, parent);
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.reviso();
    f.exec();
}

bool frmRevision::cedo() {
    Yield::cedoControl();
    // True once the clerk has asked to stop, which ends the review's statements with
    // Resultado::cancelado set.
    return cancelado();
}

void frmRevision::agrego(const Revision::Hallazgo& h) {
    // Every finding is counted, even past the list's limit, so the summary can tell when the list
    // is short.
    ++m_hallazgos;
    if (m_modelo->rowCount() >= kMaximoLista) return;
    const QStringList c = Revision::columnas(h);
    QList<QStandardItem*> fila;
    for (int i = 0; i < c.size(); ++i) {
        auto* item = new QStandardItem(i == 0 ? Revision::descripcion(h.tipo) : c.at(i));
        item->setData(i == 0 ? QVariant(int(h.tipo)) : orden(i, h, c.at(i)), kRolOrden);
        if (i == 1 || (i >= 3 && i <= 5)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        fila.append(item);
    }
    m_modelo->appendRow(fila);
}

// Sorting is off while rows are appended so each new row lands at the end instead of re-sorting
// the model; it is turned back on after the run.
void frmRevision::reviso() {
    comienzo(ui->cmdMant_6, QStringLiteral("Detener la revisión (Esc)"));
    m_hallazgos = 0;
    m_modelo->removeRows(0, m_modelo->rowCount());
    ui->grdHallazgos->setSortingEnabled(false);
    ui->cmdMant_0->setEnabled(false);
    ui->barraProg->setVisible(true);
    ui->txtResumen->setPlainText(QStringLiteral("Revisando la declaración..."));
    Revision::Opciones o;
    o.cedo = [this] { return cedo(); };
    o.etapa = [this](const QString& t) { ui->lblEstado->setText(t); };
    try {
        m_resultado = Revision::reviso(general::OwnSession(), m_declaracion.clave, o,
                                       [this](const Revision::Hallazgo& h) { agrego(h); });
        QStringList l = Revision::resumen(m_resultado);
        // More findings than rows means the list hit kMaximoLista.
        if (m_hallazgos > m_modelo->rowCount())
            l << QString()
              << QStringLiteral("La lista muestra los primeros %1 hallazgos; \"Guardar…\" los graba todos.")
                     .arg(m_modelo->rowCount());
        ui->txtResumen->setPlainText(l.join(QLatin1Char('\n')));
        ui->lblEstado->setText(m_resultado.cancelado ? QStringLiteral("Revisión cancelada.")
                                                     : QStringLiteral("Hallazgos: %1").arg(m_hallazgos));
    } catch (const DbError& e) {
        ui->txtResumen->clear();
        ui->lblEstado->clear();
        msg().ShowError(e.description);
    }
    ui->barraProg->setVisible(false);
    ui->grdHallazgos->setSortingEnabled(true);
    termino(ui->cmdMant_6);
    ui->cmdMant_0->setEnabled(m_hallazgos > 0 && !m_resultado.cancelado);
}

// The file's header goes first. The review then runs again against the same declaration the window
// compared with, or none if it compared with none, because buscoAnterior is false. No etapa is
// set, so the status line keeps its text.
bool frmRevision::guardo(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        msg().ShowError(QStringLiteral("No se pudo guardar la revisión en ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(":\n") + f.errorString());
        return false;
    }
    // The findings are read again and written as they come: the file has them all, whatever the list holds.
    bool bien = f.write(Revision::cabeceraCsv()) > 0;
    comienzo(ui->cmdMant_6, QStringLiteral("Detener la grabación (Esc)"));
    ui->barraProg->setVisible(true);
    Revision::Opciones o;
    o.contra = m_resultado.contra;
    o.buscoAnterior = false;
    o.cedo = [this] { return cedo(); };
    Revision::Resultado r;
    try {
        r = Revision::reviso(general::OwnSession(), m_declaracion.clave, o, [&](const Revision::Hallazgo& h) {
            // After the first failed write, no further rows are written; the flag carries the
            // failure to the end.
            if (bien) bien = f.write(Revision::filaCsv(h)) >= 0;
        });
    } catch (const DbError& e) {
        termino(ui->cmdMant_6);
        ui->barraProg->setVisible(false);
        f.close();
        // A database error leaves no partial file behind.
        f.remove();
        msg().ShowError(e.description);
        return false;
    }
    termino(ui->cmdMant_6);
    ui->barraProg->setVisible(false);
    // A cancelled run counts as a failure, so its incomplete file is removed as well.
    bien = bien && !r.cancelado;
    if (!f.flush()) bien = false;
    if (!bien) {
        // The reason is read before close(); a cancelled run may have none, hence the optional
        // second line.
        const QString motivo = f.errorString();
        f.close();
        f.remove();
        msg().ShowError(QStringLiteral("No se pudo guardar la revisión en ") + QDir::toNativeSeparators(path) +
                        (motivo.isEmpty() ? QString() : QStringLiteral(":\n") + motivo));
        return false;
    }
    msg().ShowFileDone(QStringLiteral("La revisión se guardó."), path);
    return true;
}

void frmRevision::guardar() {
    DialogoArchivo::Pedido p;
    p.modo = DialogoArchivo::Modo::Guardar;
    p.clave = kDialogoDetalle;
    p.titulo = QStringLiteral("Guardar la revisión");
    p.filtros = {QStringLiteral("Planilla CSV (*.csv)")};
    p.nombreSugerido =
        QStringLiteral("revision_%1_%2.csv").arg(m_declaracion.clave.anio).arg(m_declaracion.clave.periodo);
    const QString path = DialogoArchivo::pido(this, p);
    // Nothing is written when the dialog gives back no path.
    if (!path.isEmpty()) guardo(path);
}

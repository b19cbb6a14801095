/*
 * Shows a read-only table of provinces and their district codes from the reference database in a
 * fixed-size modal dialog. A file-local model subclass supplies the column titles and zero-pads
 * the code columns. The constructor sets up the grid, button, keys and help shortcut. inicializo
 * loads every row and sizes the columns from kColumnas. Ejecutar runs construction, loading and a
 * modal exec in that order, and returns without showing anything when loading fails.
 */
#include "entry/frmPciaPartidos.h"
#include "ui_frmPciaPartidos.h"

#include "app/Ayuda.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/UiHelperForms.h"
#include "data/general.h"

#include <QApplication>
#include <QHeaderView>
#include <QShortcut>
#include <QSqlQueryModel>

namespace {
// One visible grid column, taken by the query's column position; any query column past the end of
// kColumnas is hidden by inicializo.
struct Columna {
    const char* titulo;
    int ancho;  // twips
    bool ceros; // shown as "0000"
};
const Columna kColumnas[] = {{"Cod. Provincia", 1200, true}, {"Provincia", 2600, false}, {"Cod. Partido", 1200, true}};

class Modelo : public QSqlQueryModel {
public:
    using QSqlQueryModel::QSqlQueryModel;
    // Only the first three horizontal sections get the titles from kColumnas; every other section
    // or role falls back to the query model's own header.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < int(std::size(kColumnas)))
            return QString::fromUtf8(kColumnas[section].titulo);
        return QSqlQueryModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Every cell is left-aligned, whatever its column.
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        const QVariant v = QSqlQueryModel::data(index, role);
        // A code column shows a non-null value with at least four digits, padded with zeros: 7
        // becomes "0007" and 123 "0123", while 12345 keeps all five digits. A null value stays as
        // the base model gives it.
        if (role == Qt::DisplayRole && index.column() < int(std::size(kColumnas)) && kColumnas[index.column()].ceros &&
            !v.isNull())
            return QStringLiteral("%1").arg(v.toLongLong(), 4, 10, QLatin1Char('0'));
        return v;
    }
};
} // namespace

frmPciaPartidos::frmPciaPartidos(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmPciaPartidos>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmPciaPartidos"));
    // Only a title bar is asked for, so the window shows no close button and the button wired to
    // accept is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_modelo = new Modelo(this);
    QTableView* g = ui->grdPP;
    g->setModel(m_modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    // Each row is one line of the grid's font plus 6 pixels.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &QDialog::accept);
    // The help key opens this screen's help topic.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { Ayuda::mostrar(this, 18); });
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("S")}, {QStringLiteral("S")});
}

frmPciaPartidos::~frmPciaPartidos() = default;

bool frmPciaPartidos::inicializo() {
    try {
        m_modelo->setQuery(general::ReferenceSession().scrollQuery(
            QStringLiteral("SELECT codigo, Provincia, partido From provincias order by codigo")));
        // Every row is fetched now, so the model holds the whole table instead of fetching batches
        // as the view scrolls.
        while (m_modelo->canFetchMore())
            m_modelo->fetchMore();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    QTableView* g = ui->grdPP;
    int total = 0;
    for (int c = 0; c < m_modelo->columnCount(); ++c) {
        const bool visible = c < int(std::size(kColumnas));
        g->setColumnHidden(c, !visible);
        if (!visible) continue;
        // Widths in twips of the original layout, at 15 twips a pixel and a little wider for today's fonts.
        g->setColumnWidth(c, kColumnas[c].ancho * 3 / 2 / 15);
        total += g->columnWidth(c);
    }
    // Worked example: 1200 * 3 / 2 / 15 gives 120 pixels and 2600 gives 260, so total is 500. The
    // grid is at least 500 plus both frame edges plus 24 pixels wide and 280 high. The dialog is
    // then fixed at its adjusted size.
    g->setMinimumSize(total + g->frameWidth() * 2 + 24, 280);
    adjustSize();
    setFixedSize(size());
    return true;
}

void frmPciaPartidos::Ejecutar(QWidget* parent) {
    frmPciaPartidos form(parent);
    if (!form.inicializo()) return;
    // One level of the application's override cursor is popped before the dialog waits for input.
    QApplication::restoreOverrideCursor();
    // Modal before it is shown: exec() on a window already shown leaves the screens behind usable.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    general::ubicoFormulario(&form, 1, 2);
    UiHelper::FirstFocus(&form, {QStringLiteral("S")});
    form.exec();
    QApplication::processEvents();
}

/*
 * Builds, fills and shows the read-only reference lists. preparo must run first, because it puts a
 * Modelo on the grid and cargo later casts the model it is given back to Modelo. cargo reads every
 * row from the reference session and then sizes the grid and the dialog to the visible columns.
 * muestro shows the loaded dialog modally, places it, and blocks until the dialog closes.
 */
#include "entry/ListaReferencia.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTimer>
#include <QWindow>

namespace ListaReferencia {

namespace {
// A query model that takes its headings and its display rules from the Columna list. Columns
// beyond the list keep the query's own headers and values, and cargo hides them.
class Modelo : public QSqlQueryModel {
public:
    Modelo(QList<Columna> columnas, QObject* parent) : QSqlQueryModel(parent), m_columnas(std::move(columnas)) {}
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_columnas.size())
            return m_columnas.at(section).titulo;
        return QSqlQueryModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Every cell is left-aligned, numbers included.
        if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
        const QVariant v = QSqlQueryModel::data(index, role);
        // In a ceros column a non-null value is shown as an integer padded to four digits: 2 shows
        // "0002" and 12345 stays "12345". A null value stays empty rather than showing "0000".
        if (role == Qt::DisplayRole && index.column() < m_columnas.size() && m_columnas.at(index.column()).ceros &&
            !v.isNull())
            return QStringLiteral("%1").arg(v.toLongLong(), 4, 10, QLatin1Char('0'));
        return v;
    }
    int columnasVisibles() const { return int(m_columnas.size()); }
    int ancho(int columna) const { return m_columnas.at(columna).ancho; }

private:
    QList<Columna> m_columnas;
};
} // namespace

// The model is parented to form, so it lives exactly as long as the dialog.
QSqlQueryModel* preparo(QDialog* form, QTableView* grilla, QPushButton* salir, const QList<Columna>& columnas,
                        int ayuda) {
    // Leaves the title bar without a close button, so the dialog is left through its button or the
    // keys.
    form->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* modelo = new Modelo(columnas, form);
    grilla->setModel(modelo);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->setSelectionMode(QAbstractItemView::SingleSelection);
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->verticalHeader()->hide();
    grilla->verticalHeader()->setDefaultSectionSize(grilla->fontMetrics().height() + 6);
    QObject::connect(salir, &QPushButton::clicked, form, &QDialog::accept);
    // F1 (HelpContents) opens help page `ayuda` over this dialog.
    QObject::connect(new QShortcut(QKeySequence::HelpContents, form), &QShortcut::activated, form,
                     [form, ayuda] { Ayuda::mostrar(form, ayuda); });
    UiHelper::SetupButtonBar(form);
    UiHelper::SetupKeys(form, {QStringLiteral("S")}, {QStringLiteral("S")});
    return modelo;
}

bool cargo(QDialog* form, QTableView* grilla, QSqlQueryModel* modelo, const QString& sql) {
    try {
        // Fetches until the driver has no more rows, so the whole list is in memory before the
        // columns are sized. On a DbError the sizing below is skipped.
        modelo->setQuery(general::ReferenceSession().scrollQuery(sql));
        while (modelo->canFetchMore())
            modelo->fetchMore();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    const auto* m = static_cast<Modelo*>(modelo);
    int total = 0;
    for (int c = 0; c < modelo->columnCount(); ++c) {
        const bool visible = c < m->columnasVisibles();
        grilla->setColumnHidden(c, !visible);
        if (!visible) continue;
        // At 15 twips a pixel and a little wider for today's fonts.
        grilla->setColumnWidth(c, m->ancho(c) * 3 / 2 / 15);
        total += grilla->columnWidth(c);
    }
    // The minimum width is the visible columns plus both frame edges plus 24 pixels of room, and
    // the minimum height is 280 pixels.
    grilla->setMinimumSize(total + grilla->frameWidth() * 2 + 24, 280);
    form->adjustSize();
    // Fixing the size right after adjustSize keeps the user from resizing the dialog.
    form->setFixedSize(form->size());
    return true;
}

void muestro(QDialog& form) {
    // Undoes an override cursor, such as a wait cursor, before the dialog takes input.
    QApplication::restoreOverrideCursor();
    // Modal before it is shown: exec() on a window already shown leaves the screens behind usable.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    general::ubicoFormulario(&form, 1, 2);
    // Against the right edge the window's frame counts: a window manager adds it only once the window is
    // mapped, so the place is taken again when the window is on screen, or the frame would run past the edge.
    QTimer::singleShot(0, &form, [&form] {
        QElapsedTimer espera;
        espera.start();
        // Waits at most 1000 ms for the window to be exposed, in 20 ms slices that skip user
        // input, then places it a second time.
        while (form.isVisible() && form.windowHandle() && !form.windowHandle()->isExposed() && espera.elapsed() < 1000)
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        if (form.isVisible()) general::ubicoFormulario(&form, 1, 2);
    });
    UiHelper::FirstFocus(&form, {QStringLiteral("S")});
    form.exec();
    // Lets pending events run after the dialog closes, before control returns to the caller.
    QApplication::processEvents();
}

} // namespace ListaReferencia

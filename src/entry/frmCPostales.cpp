/*
 * A read-only dialog that lists postal codes from the reference database and, beside the list,
 * shows the provinces and towns of the selected code. The grid is filled through ListaReferencia
 * with its own query, while the details come from Localidades::codigos, read separately into
 * m_codigos. Both are ordered by code, and muestroDetalle pairs them by row and checks that the
 * codes agree. The search field drives Localidades::busco and moves the grid's current row, which
 * in turn refreshes the details.
 */
#include "entry/frmCPostales.h"
#include "ui_frmCPostales.h"

#include "data/DbError.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "entry/ListaReferencia.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSqlQueryModel>
#include <QStyle>
#include <QTableView>

frmCPostales::frmCPostales(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmCPostales>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmCPostales"));
    // One column with the code unpadded, using help page 18.
    m_modelo = ListaReferencia::preparo(this, ui->grdCPostal, ui->cmdMant_0,
                                        {{QStringLiteral("Codigos Postales"), 1000, false}}, 18);
    // Makes the towns box wide enough for 34 letters.
    ui->txtLocalidades->setMinimumWidth(
        ui->txtLocalidades->fontMetrics().horizontalAdvance(QString(34, QLatin1Char('N'))));
    // The filter lets the search field hand arrow keys and F3 to the list (see eventFilter).
    ui->txtBuscar->installEventFilter(this);
    // textEdited fires only on typing, so setting the text in code does not start a search.
    connect(ui->txtBuscar, &QLineEdit::textEdited, this, [this](const QString& t) { busco(t); });
}

frmCPostales::~frmCPostales() = default;

bool frmCPostales::inicializo() {
    if (!ListaReferencia::cargo(this, ui->grdCPostal, m_modelo,
                                QStringLiteral("SELECT N_CPostal From CPostales order by N_CPostal")))
        return false;
    try {
        // If this read fails, false is returned and Ejecutar does not show the dialog.
        m_codigos = Localidades::codigos(general::ReferenceSession());
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    // The heading must show whole: the column is as wide as its caption at least.
    QHeaderView* cabecera = ui->grdCPostal->horizontalHeader();
    QFont negrita = cabecera->font();
    negrita.setBold(true);
    const int titulo = QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Codigos Postales")) + 24;
    // The column gets 24 pixels of margin over the width of the bold caption.
    if (ui->grdCPostal->columnWidth(0) < titulo) ui->grdCPostal->setColumnWidth(0, titulo);
    // The list is as wide as its one column; the room left goes to the towns beside it.
    QTableView* g = ui->grdCPostal;
    g->setFixedWidth(g->columnWidth(0) + g->frameWidth() * 2 +
                     g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g) + 4);
    // ListaReferencia::cargo fixed the size, so the limits are released to let adjustSize fit the
    // narrowed grid before the size is fixed again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size());
    // UniqueConnection keeps a repeated inicializo from connecting the handler twice.
    connect(ui->grdCPostal->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &frmCPostales::muestroDetalle, Qt::UniqueConnection);
    ui->grdCPostal->setCurrentIndex(m_modelo->index(0, 0));
    // Called directly so that the details show even when setting the row emitted no change.
    muestroDetalle();
    return true;
}

int frmCPostales::filaActual() const {
    return ui->grdCPostal->currentIndex().row();
}

void frmCPostales::muestroDetalle() {
    const int fila = filaActual();
    // The grid and the list of towns hold the same codes in the same order; a mismatch shows nothing wrong.
    const bool igual =
        fila >= 0 && fila < m_codigos.size() && m_modelo->index(fila, 0).data().toInt() == m_codigos.at(fila).cpostal;
    if (!igual) {
        ui->lblProvincia->clear();
        ui->txtLocalidades->clear();
        return;
    }
    const Localidades::Codigo& c = m_codigos.at(fila);
    // The provinces are HTML-escaped because the label shows rich text around the bold code.
    ui->lblProvincia->setText(QStringLiteral("<b>%1</b> — %2").arg(c.cpostal).arg(c.provincias.toHtmlEscaped()));
    // Shows one town per line.
    ui->txtLocalidades->setPlainText(QString(c.localidades).replace(QStringLiteral(", "), QStringLiteral("\n")));
}

bool frmCPostales::busco(const QString& texto, bool siguiente) {
    // Typing searches from the top; F3 goes on from the selected code.
    const int desde = siguiente ? qMax(0, filaActual()) + 1 : 0;
    const int fila = Localidades::busco(m_codigos, texto, desde < m_codigos.size() ? desde : 0);
    if (fila < 0) return false;
    ui->grdCPostal->setCurrentIndex(m_modelo->index(fila, 0));
    ui->grdCPostal->scrollTo(m_modelo->index(fila, 0), QAbstractItemView::PositionAtCenter);
    return true;
}

bool frmCPostales::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui->txtBuscar && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // From the search field the arrows walk the list; F3 finds the next code that matches.
        if (k->key() == Qt::Key_F3) {
            busco(ui->txtBuscar->text(), true);
            return true;
        }
        // The key is copied and sent to the grid, so the arrows move the selection while the focus
        // stays in the search field.
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down || k->key() == Qt::Key_PageUp ||
            k->key() == Qt::Key_PageDown) {
            QKeyEvent copia(k->type(), k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(ui->grdCPostal, &copia);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmCPostales::Ejecutar(QWidget* parent) {
    frmCPostales form(parent);
    if (form.inicializo()) ListaReferencia::muestro(form);
}

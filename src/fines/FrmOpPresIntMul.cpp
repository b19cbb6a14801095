/*
 * Runs one fine's presentation from a small dialog. The constructor reads the declaration's due
 * date once through a GeneradorMulta. genero asks for a destination through FrmRutaXml and has a
 * fresh GeneradorMulta build and pack the files, with the progress bar following its callbacks. It
 * remembers the destination when an archive results, and then calls the imprimoFormulario hook,
 * closing the dialog when that hook reports failure. The static hooks let other code decide how
 * the destination dialog is shown and what prints the form.
 */
#include "fines/FrmOpPresIntMul.h"
#include "ui_FrmOpPresIntMul.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "fines/GeneradorMulta.h"
#include "generation/FrmRutaXml.h"
#include "generation/LiqDDJJ.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>

FrmOpPresIntMul::FrmOpPresIntMul(const Declaracion& declaracion, const Multas::DatosMulta& multa, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmOpPresIntMul>()), m_declaracion(declaracion), m_multa(multa) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    ui->lblComentario->setBackgroundRole(QPalette::ToolTipBase);
    ui->lblComentario->setForegroundRole(QPalette::ToolTipText);
    ui->Shape1->setBackgroundRole(QPalette::Mid);
    // The bar keeps its place while idle, so the window keeps one size when the generation shows it.
    QSizePolicy barra = ui->barraProg->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("FG")}, {QStringLiteral("S")});
    connect(ui->cmdMant_1, &QPushButton::clicked, this, [this] { genero(); });
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &QDialog::reject);
    // A read failure shows its error and leaves m_vencimiento a null date. The dialog still opens,
    // and genero passes that date on.
    try {
        GeneradorMulta g(general::OwnSession(), m_declaracion.contribuyente, m_declaracion.clave);
        g.leoVencimiento();
        m_vencimiento = g.fechaVencimiento;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

FrmOpPresIntMul::~FrmOpPresIntMul() = default;

void FrmOpPresIntMul::setComentario(const QString& texto) {
    ui->lblComentario->setText(texto);
}

void FrmOpPresIntMul::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show fixes the size (at least the size hint) and places the window; later
    // shows only set the focus.
    if (!m_ubicado) {
        m_ubicado = true;
        setFixedSize(sizeHint().expandedTo(size()));
        general::ubicoFormulario(this, 2, 2);
    }
    UiHelper::FirstFocus(this, {QStringLiteral("FG")});
}

void FrmOpPresIntMul::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 40);
        return;
    }
    // Escape is swallowed so the dialog does not reject; it closes through the exit button.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

QString FrmOpPresIntMul::genero() {
    // Cleared first, so a cancelled or failed run leaves ultimoArchivo empty.
    m_archivo.clear();
    try {
        GeneradorMulta g(general::OwnSession(), m_declaracion.contribuyente, m_declaracion.clave);
        g.multa = m_multa;
        g.fechaVencimiento = m_vencimiento;
        g.leoDescripPresentacion();
        const QString nombre = g.nombreSalida();

        FrmRutaXml destino(LiqDDJJ::carpetaDestino(m_declaracion.contribuyente.cuit), this);
        // A cancelled destination returns before the cursor, the bar or the buttons change, and
        // the print hook is not called.
        if (!destino.pido(nombre, mostrarDestino)) return QString();

        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The bar stays up from the first record to the end of the packing; while the archiver runs it
        // shows that work goes on without a figure. The buttons wait meanwhile.
        g.progreso = [this](int p) {
            QProgressBar* barra = ui->barraProg;
            // Callback values: -2 or less hides the bar, -1 switches it to a busy indicator with
            // no figure, and 0 to 100 set its value.
            if (p <= -2) {
                barra->setVisible(false);
                return;
            }
            if (p < 0) {
                barra->setRange(0, 0);
            } else {
                barra->setRange(0, 100);
                barra->setValue(p);
            }
            barra->setVisible(true);
        };
        ui->barraProg->setRange(0, 100);
        ui->barraProg->setValue(0);
        ui->barraProg->setVisible(true);
        ui->picMant->setEnabled(false);
        ui->cmdMant_1->setEnabled(false);
        // The bar and the hourglass show before the work starts, not after it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_archivo = g.genero(destino.DevolverRuta(), nombre, destino.sobreescribir());
        if (!m_archivo.isEmpty()) LiqDDJJ::recuerdoDestino(m_declaracion.contribuyente.cuit, destino.DevolverRuta());
        ui->barraProg->setVisible(false);
        ui->picMant->setEnabled(true);
        ui->cmdMant_1->setEnabled(true);
        QApplication::restoreOverrideCursor();
    } catch (const DbError& e) {
        ui->barraProg->setVisible(false);
        ui->picMant->setEnabled(true);
        ui->cmdMant_1->setEnabled(true);
        // The throw can come before the wait cursor is set, for instance from the generator's
        // reads, so it is restored only if one is active.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        msg().ShowError(e.description);
    }
    UiHelper::FocusControl(ui->cmdMant_1);
    // The payment form follows whatever the packing did.
    m_formularioFallido = imprimoFormulario && !imprimoFormulario(this, m_declaracion, m_multa);
    if (m_formularioFallido) reject();
    return m_archivo;
}

/*
 * Shows a frameless blue panel that either runs the start-up sequence, when comienzo is set, or
 * serves as an about box that any key or click closes. showEvent picks the mode once. runSequence
 * calls Arranque::secuenciaInicio with callbacks that update the labels, then stores the result
 * and the taxpayer. On failure it rejects; otherwise it accepts about a second later.
 */
#include "app/frmAcercaDe.h"
#include "ui_frmAcercaDe.h"

#include "startup/Arranque.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <qdrawutil.h>

frmAcercaDe::frmAcercaDe(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmAcercaDe>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmAcercaDe"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(100, 118, 162));
    p.setColor(QPalette::WindowText, Qt::white);
    setPalette(p);
    QFont big = ui->lblFondo->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    big.setItalic(true);
    ui->lblFondo->setFont(big);
    ui->lblRelease->setText(QStringLiteral("Release ") + QStringLiteral(TOLV2_RELEASE));
    resize(480, 300);
    general::ubicoFormulario(this, 2, 2);
}

frmAcercaDe::~frmAcercaDe() = default;

void frmAcercaDe::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    general::ubicoFormulario(this, 2, 2);
    // showEvent runs again whenever the screen is re-shown. m_started stops the sequence from
    // starting twice, while the placement is still repeated each time.
    if (m_started) return;
    m_started = true;
    if (comienzo) {
        ui->lblProgreso->show();
        ui->lblDerechos->hide();
        // A zero timer defers the sequence so the dialog is painted and its exec loop is running
        // before the blocking work starts.
        QTimer::singleShot(0, this, &frmAcercaDe::runSequence);
    } else {
        ui->lblDerechos->show();
        ui->lblProgreso->hide();
        QApplication::restoreOverrideCursor();
    }
}

void frmAcercaDe::runSequence() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Arranque::Callbacks cb;
    cb.progress = [this](const QString& caption) { setProgress(caption); };
    cb.showUpdating = [this](bool on) { showUpdating(on); };
    m_ok = Arranque::secuenciaInicio(arguments, m_contribuyente, cb);
    // This is set before reject, because the overridden reject ignores calls until the sequence
    // has finished.
    m_secuenciaTerminada = true;
    QApplication::restoreOverrideCursor();
    if (!m_ok) {
        reject();
        return;
    }
    // One timer tick after the sequence the screen goes away.
    QTimer::singleShot(1000, this, [this] {
        hide();
        QApplication::processEvents();
        accept();
    });
}

void frmAcercaDe::setProgress(const QString& caption) {
    ui->lblProgreso->setText(caption);
    ui->lblProgreso->repaint();
    // The sequence blocks the event loop. Processing events here, without user input, lets the new
    // caption appear and keeps clicks and keys from reaching the screen.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmAcercaDe::showUpdating(bool on) {
    ui->lblActualizando->setVisible(on);
    ui->lblDerechos->setVisible(false);
    ui->lblProgreso->setVisible(!on);
    ui->lblFondo->setVisible(!on);
    ui->lblActualizando->repaint();
}

void frmAcercaDe::keyPressEvent(QKeyEvent* event) {
    if (comienzo) {
        event->ignore();
        return;
    }
    accept();
}

void frmAcercaDe::reject() {
    // Escape or a close request does nothing while the start-up screen's sequence is still
    // running.
    if (comienzo && !m_secuenciaTerminada) return;
    QDialog::reject();
}

// A window without a frame: a raised double border keeps it apart from what lies behind it.
void frmAcercaDe::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    QPainter p(this);
    qDrawWinPanel(&p, rect(), palette(), false);
    p.setPen(QColor(40, 50, 80));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void frmAcercaDe::mousePressEvent(QMouseEvent*) {
    if (!comienzo) accept();
}

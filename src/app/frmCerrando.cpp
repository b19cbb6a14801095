#include "app/frmCerrando.h"
#include "ui_frmCerrando.h"

#include "startup/Compactacion.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QWindow>

frmCerrando::frmCerrando(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmCerrando>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmCerrando"));
    // Fixed, without caption buttons: the shutdown cannot be interrupted.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    const QIcon icono = parent ? parent->windowIcon() : QApplication::windowIcon();
    setWindowIcon(icono);
    ui->imgIcono->setPixmap(icono.pixmap(32, 32));
    adjustSize();
    setFixedSize(size());
}

frmCerrando::~frmCerrando() = default;

void frmCerrando::Ejecutar(QWidget* parent) {
    // The work runs here and not from an event loop of the screen: at the end of the application the
    // event loops no longer start, and the shutdown must still happen.
    frmCerrando screen(parent);
    screen.setWindowModality(Qt::ApplicationModal);
    screen.show();
    screen.cierro();
}

void frmCerrando::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    general::ubicoFormulario(this, 2, 2);
}

void frmCerrando::cierro() {
    // A window manager maps the window some moments after show(): painting before that paints nothing and
    // the work would start behind an empty frame. Wait (briefly) until it is on screen, then paint it.
    QElapsedTimer espera;
    espera.start();
    while (windowHandle() && !windowHandle()->isExposed() && espera.elapsed() < 1000)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    repaint();
    ui->lblRespaldo->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (termino()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool espera = true;
        // The reminder stays on screen while the files are compacted; it goes before any message.
        Compactacion::cierroSistema([&] {
            hide();
            QApplication::restoreOverrideCursor();
            espera = false;
        });
        if (espera) QApplication::restoreOverrideCursor();
    }
    m_terminado = true;
    hide();
}

void frmCerrando::closeEvent(QCloseEvent* event) {
    if (m_terminado)
        event->accept();
    else
        event->ignore();
}

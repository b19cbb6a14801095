#include "app/frmInicioMensaje.h"
#include "ui_frmInicioMensaje.h"

#include "app/CMsgIni.h"
#include "data/DbError.h"
#include "data/MessageService.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QShortcut>
#include <QStyle>

namespace {
const QColor kAzul(0, 0, 128);

void pinto(QWidget* w, QPalette::ColorRole role, const QColor& color) {
    QPalette p = w->palette();
    p.setColor(role, color);
    w->setPalette(p);
}
} // namespace

frmInicioMensaje::frmInicioMensaje(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmInicioMensaje>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmInicioMensaje"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    if (parent) setWindowIcon(parent->windowIcon());

    // The heading is drawn twice, the shadow a little to the right and below the blue one.
    const QColor sombra = palette().color(QPalette::Dark);
    pinto(ui->lblNombre, QPalette::WindowText, kAzul);
    pinto(ui->lblNombreSombra, QPalette::WindowText, sombra);
    pinto(ui->linRegla, QPalette::Window, kAzul);
    pinto(ui->linReglaSombra, QPalette::Window, sombra);
    ui->btnAyuda->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ui->btnInicio->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));

    m_msg = std::make_unique<CMsgIni>();
    ui->txtMensaje->setPlainText(m_msg->Mensaje());
    ui->lblNombre->setText(m_msg->NombreAplicativo());
    ui->lblNombreSombra->setText(m_msg->NombreAplicativo());

    connect(ui->btnAyuda, &QToolButton::clicked, this, &frmInicioMensaje::btnAyuda_Click);
    // F1 opens the page about the start and this screen; the help button keeps showing the contents.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this, [this] {
        setCursor(Qt::WaitCursor);
        Ayuda::mostrar(this, 1);
        unsetCursor();
    });
    connect(ui->btnInicio, &QToolButton::clicked, this, &frmInicioMensaje::btnInicio_Click);
    // Enter and Escape both start; the message can still be scrolled with the mouse or by Tab.
    UiHelper::SetupKeys(this, {QStringLiteral("btnInicio")}, {QStringLiteral("btnInicio")});
    ui->btnInicio->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(ui->btnInicio);
    ui->btnInicio->setFocus();
    general::ubicoFormulario(this, 2, 2);
}

frmInicioMensaje::~frmInicioMensaje() = default;

bool frmInicioMensaje::Ejecutar(QWidget* parent) {
    try {
        if (!CMsgIni().Activo()) return false;
        frmInicioMensaje screen(parent);
        screen.exec();
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

void frmInicioMensaje::btnAyuda_Click() {
    setCursor(Qt::WaitCursor);
    Ayuda::mostrar(this, 0);
    unsetCursor();
}

void frmInicioMensaje::btnInicio_Click() {
    if (ui->chkNoMostrar->isChecked()) {
        try {
            m_msg->NoMostrarMas();
        } catch (const DbError& e) {
            msg().ShowError(e.description);
        }
    }
    m_msg.reset();
    accept();
}

// Escape leaves the screen as its start button does.
void frmInicioMensaje::reject() {
    btnInicio_Click();
}

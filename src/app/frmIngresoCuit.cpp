#include "app/frmIngresoCuit.h"
#include "ui_frmIngresoCuit.h"

#include "data/MessageService.h"
#include "data/general.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QHeaderView>

namespace {
const QString kCuitIncorrecto = QStringLiteral("El C.U.I.T. ingresado es incorrecto.");
}

frmIngresoCuit::frmIngresoCuit(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmIngresoCuit>()) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmIngresoCuit"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    ui->txtCuit->setTextoError(kCuitIncorrecto);
    // Choosing from the list passes through the field: the CUIT is checked once, on accepting.
    ui->txtCuit->setAvisoAlSalir(false);
    ui->lstContribuyentes->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &frmIngresoCuit::aceptar);
    connect(ui->cmdMant_1, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->lstContribuyentes, &QTreeWidget::currentItemChanged, this, &frmIngresoCuit::elegirFila);
    connect(ui->lstContribuyentes, &QTreeWidget::itemActivated, this, &frmIngresoCuit::aceptar);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("O")}, {QStringLiteral("C")});
    ui->txtCuit->setFocus();
    general::ubicoFormulario(this, 2, 2);
}

frmIngresoCuit::~frmIngresoCuit() = default;

QString frmIngresoCuit::Ejecutar(QWidget* parent) {
    frmIngresoCuit form(parent);
    QString error;
    form.cargo(Anfitrion::contribuyentes(&error));
    QApplication::restoreOverrideCursor();
    if (form.exec() != QDialog::Accepted) return QString();
    return form.cuitElegido();
}

void frmIngresoCuit::cargo(const QList<Anfitrion::Contribuyente>& lista) {
    m_lista = lista;
    ui->lstContribuyentes->clear();
    for (const Anfitrion::Contribuyente& c : lista)
        new QTreeWidgetItem(ui->lstContribuyentes, {c.cuit, c.razonSocial});
    ui->lstContribuyentes->setEnabled(!lista.isEmpty());
}

void frmIngresoCuit::elegirFila() {
    const QTreeWidgetItem* item = ui->lstContribuyentes->currentItem();
    if (item) ui->txtCuit->setCuit(item->text(0));
}

void frmIngresoCuit::aceptar() {
    const QString cuit = Anfitrion::cuitDeInicio(ui->txtCuit->text(), m_lista);
    if (cuit.isEmpty()) {
        msg().ShowWarning(kCuitIncorrecto, ui->txtCuit);
        ui->txtCuit->setFocus();
        return;
    }
    m_cuit = cuit;
    accept();
}

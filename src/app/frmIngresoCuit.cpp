/*
 * Lets the clerk pick a taxpayer's CUIT. Ejecutar loads the host file's taxpayers into the list,
 * shows why the file is missing when it cannot be read, and moves the remembered last CUIT to the
 * top. It then runs the dialog and remembers the accepted CUIT. Choosing a row copies its CUIT
 * into the field. Accepting, by button or by activating a row, checks the field through
 * Anfitrion::cuitDeInicio against the loaded list. buscarArchivo loads another host file and saves
 * its path for later start-ups.
 */
#include "app/frmIngresoCuit.h"
#include "ui_frmIngresoCuit.h"

#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Settings.h"
#include "data/general.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>

namespace {
const QString kCuitIncorrecto = QStringLiteral("El C.U.I.T. ingresado es incorrecto.");
const QString kUltimoCuit = QStringLiteral("ultimo_cuit");
const QString kAnfitrion = QStringLiteral("anfitrion");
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
    connect(ui->cmdBuscar, &QPushButton::clicked, this, &frmIngresoCuit::buscarArchivo);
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
    // Failure is reported through error alone. The list may then be empty, and cargo disables it.
    if (!error.isEmpty()) form.faltaAnfitrion(error);
    form.ofrezcoPrimero(Settings::remembered(kUltimoCuit));
    QApplication::restoreOverrideCursor();
    // On cancel, an empty string is returned and the remembered CUIT is left unchanged.
    if (form.exec() != QDialog::Accepted) return QString();
    Settings::remember(kUltimoCuit, form.cuitElegido());
    return form.cuitElegido();
}

void frmIngresoCuit::faltaAnfitrion(const QString& error) {
    ui->lblAnfitrion->setText(QStringLiteral("No se encontró el archivo de contribuyentes (%1): %2")
                                  .arg(QDir::toNativeSeparators(ProgramPaths::hostDatabase()), error));
    ui->lblAnfitrion->setVisible(true);
    ui->cmdBuscar->setVisible(true);
}

void frmIngresoCuit::ofrezcoPrimero(const QString& cuit) {
    if (cuit.isEmpty()) return;
    ui->txtCuit->setCuit(cuit);
    auto* lista = ui->lstContribuyentes;
    // Both sides go through general::soloDigitos before comparing. Only the first matching row is
    // moved. Making it current fires currentItemChanged, so elegirFila copies that row's text into
    // the field.
    for (int i = 0; i < lista->topLevelItemCount(); ++i)
        if (general::soloDigitos(lista->topLevelItem(i)->text(0)) == general::soloDigitos(cuit)) {
            lista->insertTopLevelItem(0, lista->takeTopLevelItem(i));
            lista->setCurrentItem(lista->topLevelItem(0));
            break;
        }
    // The field keeps the focus with its text selected, so typing replaces the offered CUIT.
    ui->txtCuit->setFocus();
    ui->txtCuit->selectAll();
}

void frmIngresoCuit::buscarArchivo() {
    // When the elegirArchivo hook is set, it replaces the file dialog. An empty result, as from a
    // cancel, leaves everything as it was.
    const QString archivo =
        elegirArchivo ? elegirArchivo(this)
                      : QFileDialog::getOpenFileName(this, QStringLiteral("Buscar archivo de contribuyentes"),
                                                     QDir::homePath(),
                                                     QStringLiteral("Bases de datos (*.db);;Todos los archivos (*)"));
    if (archivo.isEmpty()) return;
    QString error;
    const QList<Anfitrion::Contribuyente> lista = Anfitrion::contribuyentesDe(archivo, &error);
    // A file that cannot be read as a taxpayer list leaves the shown list and the saved setting
    // untouched.
    if (!error.isEmpty()) {
        msg().ShowWarning(QStringLiteral("El archivo elegido no es un archivo de contribuyentes: ") + error,
                          ui->cmdBuscar);
        return;
    }
    // The start-up opens the host file by this setting from now on.
    Settings::remember(kAnfitrion, QFileInfo(archivo).absoluteFilePath());
    // The list is replaced only after a successful read. The notice and the search button then go
    // away.
    cargo(lista);
    ui->lblAnfitrion->setVisible(false);
    ui->cmdBuscar->setVisible(false);
    ui->lstContribuyentes->setFocus();
    if (ui->lstContribuyentes->topLevelItemCount() > 0)
        ui->lstContribuyentes->setCurrentItem(ui->lstContribuyentes->topLevelItem(0));
}

void frmIngresoCuit::cargo(const QList<Anfitrion::Contribuyente>& lista) {
    // m_lista keeps the list as given so aceptar validates against the same taxpayers shown in the
    // tree.
    m_lista = lista;
    ui->lstContribuyentes->clear();
    for (const Anfitrion::Contribuyente& c : lista)
        new QTreeWidgetItem(ui->lstContribuyentes, {c.cuit, c.razonSocial});
    // An empty list disables the tree, leaving the typed CUIT as the only way forward.
    ui->lstContribuyentes->setEnabled(!lista.isEmpty());
}

void frmIngresoCuit::elegirFila() {
    const QTreeWidgetItem* item = ui->lstContribuyentes->currentItem();
    if (item) ui->txtCuit->setCuit(item->text(0));
}

void frmIngresoCuit::aceptar() {
    // An empty result means the text was not accepted. The warning is shown, the focus returns to
    // the field and the dialog stays open.
    const QString cuit = Anfitrion::cuitDeInicio(ui->txtCuit->text(), m_lista);
    if (cuit.isEmpty()) {
        msg().ShowWarning(kCuitIncorrecto, ui->txtCuit);
        ui->txtCuit->setFocus();
        return;
    }
    m_cuit = cuit;
    accept();
}

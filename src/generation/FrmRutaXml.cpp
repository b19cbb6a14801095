/*
 * Lets the user pick the folder a generation's archive goes to, with the folder tree, a typed path
 * and a new-folder button all kept in step. Whatever is chosen ends in m_ruta and the path field.
 * The tree model reads folders in the background, so elijoCarpeta is applied again each time a
 * folder finishes loading, until the chosen folder itself has loaded (m_enVista). Accepting checks
 * for earlier archives named after m_nombre, so setDevolverNombreXML must come before acepto,
 * which pido ensures.
 */
#include "generation/FrmRutaXml.h"
#include "ui_FrmRutaXml.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "generation/Empaquetado.h"
#include "generation/LiqDDJJ.h"
#include "widgets/UiHelperForms.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>

FrmRutaXml::FrmRutaXml(const QString& carpeta, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmRutaXml>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The size the form has after setupUi becomes fixed, so the window cannot be resized.
    setFixedSize(size());
    m_modelo = new QFileSystemModel(this);
    // Only folders and drives are listed, and "." and ".." are left out, so every row is a place
    // an archive can go.
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setRootPath(QDir::rootPath());
    ui->Dir1->setModel(m_modelo);
    // Column 0 holds the name; every other column of the file system model is hidden.
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        ui->Dir1->hideColumn(c);
    connect(ui->Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& actual) {
        if (!actual.isValid()) return;
        m_ruta = QDir::cleanPath(m_modelo->filePath(actual));
        ui->txtRuta->setText(QDir::toNativeSeparators(m_ruta));
    });
    // The folders are read in the background: keep the chosen one in view as its parents fill in.
    connect(m_modelo, &QFileSystemModel::directoryLoaded, this, [this](const QString& cargada) {
        // Once the chosen folder's own load has arrived, later loads no longer move the view, so
        // the user can browse freely.
        if (m_enVista) return;
        if (QDir::cleanPath(cargada) == m_ruta) m_enVista = true;
        // A copy, because elijoCarpeta rewrites m_ruta (directly, and through currentChanged when
        // it sets the current index) while it still reads its argument.
        const QString ruta = m_ruta;
        elijoCarpeta(ruta);
    });
    connect(ui->cmdMant_4, &QPushButton::clicked, this, &FrmRutaXml::accion);
    connect(ui->cmdMant_5, &QPushButton::clicked, this, &FrmRutaXml::accion);
    connect(ui->cmdNueva, &QPushButton::clicked, this, &FrmRutaXml::nuevaCarpeta);
    UiHelper::SetupButtonBar(this);
    // Enter on a folder accepts it, Escape cancels.
    UiHelper::SetupKeys(this, {QStringLiteral("O")}, {QStringLiteral("C")});
    general::ubicoFormulario(this, 2, 2);
    elijoCarpeta(carpeta);
    ui->Dir1->setFocus();
}

FrmRutaXml::~FrmRutaXml() = default;

void FrmRutaXml::elijoCarpeta(const QString& carpeta) {
    // A different folder starts the tracking again; choosing the same folder keeps m_enVista and
    // skips the re-rooting below.
    if (QDir::cleanPath(carpeta) != m_ruta) m_enVista = false;
    m_ruta = QDir::cleanPath(carpeta);
    ui->txtRuta->setText(QDir::toNativeSeparators(m_ruta));
    // Reading starts from the chosen folder, so its branch is there to open.
    if (!m_enVista) m_modelo->setRootPath(m_ruta);
    const QModelIndex i = m_modelo->index(m_ruta);
    // The index stays invalid until the folder's parents have been read; the directoryLoaded
    // handler calls back here when they have.
    if (!i.isValid()) return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        ui->Dir1->expand(p);
    ui->Dir1->expand(i);
    ui->Dir1->setCurrentIndex(i);
    ui->Dir1->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void FrmRutaXml::accion() {
    auto* boton = qobject_cast<QWidget*>(sender());
    // Both buttons lead here, and the "ACC" value of the button's tag decides: "O" accepts,
    // anything else cancels.
    const QString acc = UiHelper::GetTagValue(UiHelper::tagOf(boton), QStringLiteral("ACC"));
    if (acc == QLatin1String("O")) {
        acepto();
    } else {
        m_aceptado = false;
        reject();
    }
}

void FrmRutaXml::acepto() {
    // The typed path is normalised the same way as m_ruta, so a path that only differs in
    // separators or a trailing slash counts as unchanged.
    const QString escrita = QDir::cleanPath(QDir::fromNativeSeparators(ui->txtRuta->text().trimmed()));
    if (!escrita.isEmpty() && escrita != m_ruta) {
        if (!QFileInfo(escrita).isDir()) {
            msg().ShowWarning(QStringLiteral("La carpeta no existe: ") + QDir::toNativeSeparators(escrita), ui->txtRuta);
            return;
        }
        // absoluteFilePath turns a relative path such as "salida" into a full path before it
        // becomes the chosen folder.
        elijoCarpeta(QFileInfo(escrita).absoluteFilePath());
    }
    // Reset on every attempt, so an earlier "yes" does not carry over to a different folder.
    m_sobreescribir = false;
    if (!Empaquetado::archivosAnteriores(m_ruta, m_nombre).isEmpty()) {
        m_sobreescribir = msg().AskYesNo(Empaquetado::preguntaSobreescribir(), QStringLiteral("ATENCION !!!"), false);
        // A "no" leaves the dialog open, so the user can pick another folder.
        if (!m_sobreescribir) return;
    }
    m_aceptado = true;
    accept();
}

bool FrmRutaXml::pido(const QString& nombre, const std::function<int(FrmRutaXml&)>& mostrar) {
    setDevolverNombreXML(nombre);
    if (mostrar)
        mostrar(*this);
    else
        exec();
    // True only when acepto got through; the cancel button sets the flag false.
    return CerroAceptando();
}

void FrmRutaXml::nuevaCarpeta() {
    // The pedirNombre hook replaces the input dialog when it is set. An empty or cancelled answer
    // ends here without a message.
    const QString nombre = (pedirNombre ? pedirNombre(this)
                                        : QInputDialog::getText(this, QStringLiteral("Nueva carpeta"),
                                                                QStringLiteral("Nombre de la carpeta nueva:")))
                               .trimmed();
    if (nombre.isEmpty()) return;
    // Separators and dot names are refused, so the new folder is always a direct child of the
    // chosen one.
    if (nombre.contains(QLatin1Char('/')) || nombre.contains(QLatin1Char('\\')) || nombre == QLatin1String(".") ||
        nombre == QLatin1String("..")) {
        msg().ShowWarning(QStringLiteral("El nombre de la carpeta no es válido: ") + nombre, ui->cmdNueva);
        return;
    }
    const QString nueva = QDir(m_ruta).filePath(nombre);
    // An existing name is checked before mkdir, and the message ends in ": ya existe." only in
    // that case.
    if (QFileInfo::exists(nueva) || !QDir(m_ruta).mkdir(nombre)) {
        msg().ShowWarning(QStringLiteral("No se pudo crear la carpeta ") + QDir::toNativeSeparators(nueva) +
                              (QFileInfo::exists(nueva) ? QStringLiteral(": ya existe.") : QStringLiteral(".")),
                          ui->cmdNueva);
        return;
    }
    elijoCarpeta(nueva);
    ui->Dir1->setFocus();
}

#include "generation/FrmRutaXml.h"
#include "ui_FrmRutaXml.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "generation/Empaquetado.h"
#include "generation/LiqDDJJ.h"
#include "widgets/UiHelperForms.h"

#include <QDir>
#include <QFileSystemModel>

FrmRutaXml::FrmRutaXml(const QString& carpeta, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::FrmRutaXml>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size());
    m_modelo = new QFileSystemModel(this);
    m_modelo->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_modelo->setRootPath(QDir::rootPath());
    ui->Dir1->setModel(m_modelo);
    for (int c = 1; c < m_modelo->columnCount(); ++c)
        ui->Dir1->hideColumn(c);
    connect(ui->Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& actual) {
        if (actual.isValid()) m_ruta = QDir::cleanPath(m_modelo->filePath(actual));
    });
    // The folders are read in the background: keep the chosen one in view as its parents fill in.
    connect(m_modelo, &QFileSystemModel::directoryLoaded, this, [this](const QString& cargada) {
        if (m_enVista) return;
        if (QDir::cleanPath(cargada) == m_ruta) m_enVista = true;
        const QString ruta = m_ruta;
        elijoCarpeta(ruta);
    });
    connect(ui->cmdMant_4, &QPushButton::clicked, this, &FrmRutaXml::accion);
    connect(ui->cmdMant_5, &QPushButton::clicked, this, &FrmRutaXml::accion);
    UiHelper::SetupButtonBar(this);
    // Enter on a folder accepts it, Escape cancels.
    UiHelper::SetupKeys(this, {QStringLiteral("O")}, {QStringLiteral("C")});
    general::ubicoFormulario(this, 2, 2);
    elijoCarpeta(carpeta);
    ui->Dir1->setFocus();
}

FrmRutaXml::~FrmRutaXml() = default;

void FrmRutaXml::elijoCarpeta(const QString& carpeta) {
    if (QDir::cleanPath(carpeta) != m_ruta) m_enVista = false;
    m_ruta = QDir::cleanPath(carpeta);
    // Reading starts from the chosen folder, so its branch is there to open.
    if (!m_enVista) m_modelo->setRootPath(m_ruta);
    const QModelIndex i = m_modelo->index(m_ruta);
    if (!i.isValid()) return;
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        ui->Dir1->expand(p);
    ui->Dir1->expand(i);
    ui->Dir1->setCurrentIndex(i);
    ui->Dir1->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void FrmRutaXml::accion() {
    auto* boton = qobject_cast<QWidget*>(sender());
    const QString acc = UiHelper::GetTagValue(UiHelper::tagOf(boton), QStringLiteral("ACC"));
    if (acc == QLatin1String("O")) {
        acepto();
    } else {
        m_aceptado = false;
        reject();
    }
}

void FrmRutaXml::acepto() {
    m_sobreescribir = false;
    if (!Empaquetado::archivosAnteriores(m_ruta, m_nombre).isEmpty()) {
        m_sobreescribir = msg().AskYesNo(Empaquetado::preguntaSobreescribir(), QStringLiteral("ATENCION !!!"), false);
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
    return CerroAceptando();
}

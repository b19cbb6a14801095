#include "printing/frmImpresion.h"
#include "ui_frmImpresion.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "printing/ErroresImpresion.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

namespace {
bool impresoraPredeterminada(QPrinter& impresora) {
    if (frmImpresion::preparoImpresora) return frmImpresion::preparoImpresora(impresora);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) return false;
    impresora.setPrinterName(info.printerName());
    return impresora.isValid();
}
} // namespace

frmImpresion::frmImpresion(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::frmImpresion>()) {
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("I")}, {QStringLiteral("S")});
    connect(ui->cmdImprimir_0, &QPushButton::clicked, this, &frmImpresion::accion);
    connect(ui->cmdImprimir_1, &QPushButton::clicked, this, &frmImpresion::accion);
}

frmImpresion::~frmImpresion() = default;

void frmImpresion::errores(int pError) {
    const QString texto = ErroresImpresion::mensaje(pError);
    if (!texto.isEmpty()) msg().ShowError(texto);
}

int frmImpresion::imprimo(QWidget* parent, const QString& reporte, const QStringList& formulas,
                          const QVariantMap& parametros, int destino, const QString& archivo) {
    frmImpresion pantalla(parent);
    pantalla.reporte = reporte;
    pantalla.formulas = formulas;
    pantalla.parametros = parametros;
    pantalla.destino = destino;
    pantalla.nombreArchivo = archivo;
    pantalla.titulo = QStringLiteral("Impresión");
    return pantalla.inicializar();
}

int frmImpresion::inicializar() {
    if (destino < Vista || destino > Archivo) {
        errores(ErroresImpresion::DestinoInvalido);
        return ErroresImpresion::DestinoInvalido;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int r = m_motor.preparo(reporte, formulas, parametros);
    if (r == 0 && destino == Archivo) r = m_motor.aPdf(nombreArchivo);
    if (r == 0 && destino == Impresora) r = imprimir();
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        errores(r);
        return r;
    }
    if (destino != Vista) return 0;

    // The preview is drawn inside this screen, on a printer that only feeds it.
    m_impresoraVista = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_impresoraVista->setPageLayout(m_motor.disenioPagina());
    m_vista = new QPrintPreviewWidget(m_impresoraVista.get(), ui->rpt);
    ui->layoutVista->addWidget(m_vista);
    connect(m_vista, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { m_motor.imprimo(p); });
    m_vista->setZoomMode(QPrintPreviewWidget::FitToWidth);
    m_vista->updatePreview();
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    if (mostrarVista) {
        mostrarVista(*this);
    } else {
        showMaximized();
        exec();
    }
    return 0;
}

int frmImpresion::imprimir() {
    QPrinter impresora(QPrinter::HighResolution);
    if (!impresoraPredeterminada(impresora)) return ErroresImpresion::SinImpresora;
    // The job carries the print service's own title, whatever the layout.
    impresora.setDocName(QStringLiteral("Impresión de Formularios"));
    return m_motor.imprimo(&impresora);
}

void frmImpresion::accion() {
    auto* boton = qobject_cast<QWidget*>(sender());
    const QString acc = UiHelper::GetTagValue(UiHelper::tagOf(boton), QStringLiteral("ACC"));
    if (acc == QLatin1String("S")) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        reject();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int r = imprimir();
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        errores(r);
        return;
    }
    msg().ShowInfo(QStringLiteral("La impresión finalizó correctamente."));
}

void frmImpresion::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 41);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        ui->cmdImprimir_1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

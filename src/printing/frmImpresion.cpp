/*
 * A report window and its one-call entry point. The static imprimo builds the dialog on the stack,
 * fills its public fields and calls inicializar, which checks the destination and has the engine
 * prepare the report. It then writes a PDF, prints, or builds a preview and runs the dialog
 * modally. The preview draws on a private printer, and each of its repaints asks the engine to
 * draw every page again. The zoom and scroll methods act on that preview and do nothing until
 * preparoVista has built it. The three bottom buttons all go through accion, which picks the
 * action from the button's tag.
 */
#include "printing/frmImpresion.h"
#include "ui_frmImpresion.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "printing/ErroresImpresion.h"
#include "widgets/Ayuda.h"
#include "widgets/DialogoArchivo.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLocale>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>

namespace {
// When the test seam is set it decides alone. Otherwise the system's default printer is used, and
// false comes back when there is none or its name does not give a valid printer; the caller turns
// false into SinImpresora.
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
    // A top-level window with title, maximize and close buttons only, so the preview can fill the
    // screen.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("I")}, {QStringLiteral("S")});
    // All three buttons share one slot; accion tells them apart by the ACC value of the clicked
    // button's tag.
    connect(ui->cmdImprimir_0, &QPushButton::clicked, this, &frmImpresion::accion);
    connect(ui->cmdPdf, &QPushButton::clicked, this, &frmImpresion::accion);
    connect(ui->cmdImprimir_1, &QPushButton::clicked, this, &frmImpresion::accion);

    const QStyle* st = style();
    ui->cmdAlejar->setIcon(st->standardIcon(QStyle::SP_ArrowDown));
    ui->cmdAcercar->setIcon(st->standardIcon(QStyle::SP_ArrowUp));
    ui->cmdAncho->setIcon(st->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    ui->cmdPagina->setIcon(st->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(ui->cmdAlejar, &QToolButton::clicked, this, &frmImpresion::alejo);
    connect(ui->cmdAcercar, &QToolButton::clicked, this, &frmImpresion::acerco);
    connect(ui->cmdAncho, &QToolButton::clicked, this, &frmImpresion::ajustoAncho);
    connect(ui->cmdPagina, &QToolButton::clicked, this, &frmImpresion::ajustoPagina);
    // The keys work from the start, wherever the focus is: no need to Tab to the page first.
    // One shortcut per action with all its keys: two shortcuts on one key would cancel each other.
    auto unidas = [](QList<QKeySequence> teclas, const QList<QKeySequence>& mas) {
        for (const QKeySequence& k : mas)
            if (!k.isEmpty() && !teclas.contains(k)) teclas.append(k);
        return teclas;
    };
    const std::pair<QList<QKeySequence>, std::function<void()>> teclas[] = {
        {unidas(QKeySequence::keyBindings(QKeySequence::ZoomIn),
                {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)}),
         [this] { acerco(); }},
        {unidas(QKeySequence::keyBindings(QKeySequence::ZoomOut), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}),
         [this] { alejo(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_1)}, [this] { ajustoAncho(); }},
        {{QKeySequence(Qt::CTRL | Qt::Key_0)}, [this] { ajustoPagina(); }},
        {{QKeySequence(Qt::Key_PageDown)}, [this] { avanzo(1); }},
        {{QKeySequence(Qt::Key_PageUp)}, [this] { avanzo(-1); }},
        {{QKeySequence(Qt::Key_Home)}, [this] { extremo(false); }},
        {{QKeySequence(Qt::Key_End)}, [this] { extremo(true); }},
    };
    for (const auto& [secuencias, hago] : teclas) {
        auto* atajo = new QShortcut(this);
        atajo->setKeys(secuencias);
        // The window context makes each shortcut fire while the dialog is active, whichever child
        // has the focus; the dialog is the parent, so it owns them.
        atajo->setContext(Qt::WindowShortcut);
        connect(atajo, &QShortcut::activated, this, hago);
    }
}

QGraphicsView* frmImpresion::lienzo() const {
    // Null until the preview exists. Scrolling goes through this inner view because it holds the
    // vertical scroll bar.
    return m_vista ? m_vista->findChild<QGraphicsView*>() : nullptr;
}

void frmImpresion::acerco() {
    if (!m_vista) return;
    // The zoom is multiplied by 1.25 and alejo divides it by the same factor, so 100 % becomes 125
    // % and one step back returns to 100 %.
    m_vista->zoomIn(1.25);
    muestroZoom();
}

void frmImpresion::alejo() {
    if (!m_vista) return;
    m_vista->zoomOut(1.25);
    muestroZoom();
}

void frmImpresion::ajustoAncho() {
    if (!m_vista) return;
    m_vista->fitToWidth();
    muestroZoom();
}

void frmImpresion::ajustoPagina() {
    if (!m_vista) return;
    m_vista->fitInView();
    muestroZoom();
}

void frmImpresion::avanzo(int pantallas) {
    if (QGraphicsView* v = lienzo()) {
        QScrollBar* barra = v->verticalScrollBar();
        // One screenful per unit: 1 moves down a page step and -1 moves up. The scroll bar clamps
        // the value, so repeated presses stop at either end.
        barra->setValue(barra->value() + pantallas * barra->pageStep());
    }
}

void frmImpresion::extremo(bool final) {
    if (QGraphicsView* v = lienzo()) {
        QScrollBar* barra = v->verticalScrollBar();
        barra->setValue(final ? barra->maximum() : barra->minimum());
    }
}

void frmImpresion::muestroZoom() {
    if (!m_vista) return;
    // Rounded to whole percent, so a zoom factor of 1.25 reads "125 %".
    ui->lblZoom->setText(QString::number(qRound(m_vista->zoomFactor() * 100)) + QStringLiteral(" %"));
    ui->lblPagina->setText(QStringLiteral("Página %1 de %2").arg(m_vista->currentPage()).arg(m_vista->pageCount()));
}

QString frmImpresion::guardoPdf() {
    DialogoArchivo::Pedido pedido;
    pedido.modo = DialogoArchivo::Modo::Guardar;
    pedido.clave = kDialogoPdf;
    pedido.titulo = QStringLiteral("Guardar PDF");
    pedido.filtros = {QStringLiteral("Documentos PDF (*.pdf)")};
    // The layout's title, without the characters a file name cannot carry.
    QString nombre = m_motor.titulo().trimmed();
    nombre.replace(QRegularExpression(QStringLiteral("[\\/:*?\"<>|]")), QStringLiteral(" "));
    pedido.nombreSugerido = (nombre.isEmpty() ? QStringLiteral("Impresión") : nombre) + QStringLiteral(".pdf");
    const QString archivo = DialogoArchivo::pido(this, pedido);
    if (archivo.isEmpty()) return QString();
    // The wait cursor is restored before any message, so an error box does not show a busy cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The dialog has already asked before replacing a file.
    const int r = m_motor.aPdf(archivo, true);
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        errores(r);
        return QString();
    }
    msg().ShowFileDone(QStringLiteral("El documento se guardó como PDF."), archivo);
    return archivo;
}

frmImpresion::~frmImpresion() = default;

void frmImpresion::errores(int pError) {
    // ErroresImpresion answers an empty text for numbers it has no message for, and then nothing
    // is shown.
    const QString texto = ErroresImpresion::mensaje(pError);
    if (!texto.isEmpty()) msg().ShowError(texto);
}

int frmImpresion::imprimo(QWidget* parent, const QString& reporte, const QStringList& formulas,
                          const QVariantMap& parametros, int destino, const QString& archivo) {
    // The dialog lives on this stack frame. With the preview, exec runs inside inicializar, so the
    // dialog is gone once this call returns.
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
    // Only 0 to 2 (Vista, Impresora, Archivo) are accepted; anything else is reported before the
    // engine runs.
    if (destino < Vista || destino > Archivo) {
        errores(ErroresImpresion::DestinoInvalido);
        return ErroresImpresion::DestinoInvalido;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    int r = m_motor.preparo(reporte, formulas, parametros);
    // Each step runs only if the one before it gave 0. A file destination uses aPdf without
    // replacing, so an existing file stops with that error.
    if (r == 0 && destino == Archivo) r = m_motor.aPdf(nombreArchivo);
    if (r == 0 && destino == Impresora) r = imprimir();
    // The cursor is restored before errores, for the same reason as in guardoPdf.
    QApplication::restoreOverrideCursor();
    if (r != 0) {
        errores(r);
        return r;
    }
    // The printer and file destinations end here without showing the window.
    if (destino != Vista) return 0;

    preparoVista();
    // The window takes the screen's available area before it is shown.
    if (QScreen* s = screen()) setGeometry(s->availableGeometry());
    if (mostrarVista) {
        mostrarVista(*this);
    } else {
        // Modal before it is shown: exec() on a window already shown leaves the screens behind usable, and
        // their boxes (not the preview) become the owners of the preview's messages.
        setWindowModality(Qt::ApplicationModal);
        showMaximized();
        exec();
    }
    return 0;
}

void frmImpresion::preparoVista() {
    // A second call keeps the preview already built.
    if (m_vista) return;
    // The preview is drawn inside this screen, on a printer that only feeds it.
    m_impresoraVista = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_impresoraVista->setPageLayout(m_motor.disenioPagina());
    m_vista = new QPrintPreviewWidget(m_impresoraVista.get(), ui->rpt);
    ui->layoutVista->addWidget(m_vista);
    // Every repaint of the preview redraws all pages through the engine; the engine's error number
    // is not used here.
    connect(m_vista, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { m_motor.imprimo(p); });
    connect(m_vista, &QPrintPreviewWidget::previewChanged, this, &frmImpresion::muestroZoom);
    m_vista->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // The first paint runs now, so muestroZoom already sees the page count.
    m_vista->updatePreview();
    muestroZoom();
}

int frmImpresion::imprimir() {
    QPrinter impresora(QPrinter::HighResolution);
    // With no usable printer the engine is never called.
    if (!impresoraPredeterminada(impresora)) return ErroresImpresion::SinImpresora;
    // The job carries the print service's own title, whatever the layout.
    impresora.setDocName(QStringLiteral("Impresión de Formularios"));
    return m_motor.imprimo(&impresora);
}

void frmImpresion::accion() {
    // The ACC value of the clicked button's tag picks the action: "S" closes, "PDF" saves, and any
    // other value prints.
    auto* boton = qobject_cast<QWidget*>(sender());
    const QString acc = UiHelper::GetTagValue(UiHelper::tagOf(boton), QStringLiteral("ACC"));
    if (acc == QLatin1String("S")) {
        // A wait cursor still set is cleared before the dialog closes.
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        reject();
        return;
    }
    // After a message box the window manager may hand the focus to the screen below the preview, which then
    // covers the preview and seems to be all that is left: the preview takes the front again.
    struct AlFrente {
        frmImpresion* f;
        ~AlFrente() {
            f->raise();
            f->activateWindow();
        }
    } alFrente{this};
    if (acc == QLatin1String("PDF")) {
        guardoPdf();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Printing again reuses the report already prepared; nothing is read from the database.
    const int r = imprimir();
    QApplication::restoreOverrideCursor();
    // A failed print leaves the preview open: the user can save a PDF or try again.
    if (r != 0) {
        errores(r);
        // The focus goes back to the print button, so Enter tries again.
        ui->cmdImprimir_0->setFocus(Qt::OtherFocusReason);
        return;
    }
    msg().ShowInfo(QStringLiteral("La impresión finalizó correctamente."));
}

void frmImpresion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Enter prints, as the one main button; the page and zoom keys work from here too.
    if (m_vista && !m_enfocado) {
        m_enfocado = true;
        ui->cmdImprimir_0->setFocus(Qt::OtherFocusReason);
    }
}

void frmImpresion::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 41);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape clicks that button, so it takes the same tag-driven path in accion instead of
        // QDialog's default rejection.
        ui->cmdImprimir_1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

/*
 * Lets the user pick one or more archives, verifies each with VerificadorArchivo and shows the
 * findings in a fixed-width text box, from which they can be saved as text, CSV or JSON. Ejecutar
 * builds the dialog, shows it and runs verifico before exec, so the work happens with the window
 * visible and the progress callback yielding control to keep it responsive. verifico gathers
 * m_lineas and m_resultados across archives, and guardo later writes them in the format the chosen
 * file's extension asks for.
 */
#include "verification/frmVerificarArchivo.h"
#include "ui_frmVerificarArchivo.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "data/general.h"
#include "verification/CodigosReferencia.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>

namespace {
constexpr int kAyuda = 42;
}

frmVerificarArchivo::frmVerificarArchivo(QWidget* parent)
    : DialogoTrabajo(kAyuda, parent), ui(std::make_unique<Ui::frmVerificarArchivo>()) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    QFont fijo(QStringLiteral("DejaVu Sans Mono"));
    fijo.setStyleHint(QFont::TypeWriter);
    ui->txtHallazgos->setFont(fijo);
    QSizePolicy barra = ui->barraProg->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    ui->barraProg->setRange(0, 100);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("S")}, {QStringLiteral("S")});
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &frmVerificarArchivo::guardar);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmVerificarArchivo::salir);
    ui->cmdMant_0->setEnabled(false);
}

frmVerificarArchivo::~frmVerificarArchivo() = default;

void frmVerificarArchivo::Ejecutar(QWidget* parent, const QString& carpeta) {
    const QStringList archivos =
        elegirArchivos ? elegirArchivos(parent, carpeta)
                       : QFileDialog::getOpenFileNames(parent, QStringLiteral("Verificar archivo"), carpeta,
                                                       QStringLiteral("Archivos de presentación (*.zip)"));
    if (archivos.isEmpty()) return;
    // The dialog lives on the stack for the whole run; verifico returns before exec, which then
    // only waits for the user to save or leave.
    frmVerificarArchivo f(parent);
    f.setWindowModality(Qt::ApplicationModal);
    f.show();
    f.verifico(archivos);
    f.exec();
}

void frmVerificarArchivo::verifico(const QStringList& archivos) {
    comienzo(ui->cmdMant_6, QStringLiteral("Detener la verificación (Esc)"));
    ui->cmdMant_0->setEnabled(false);
    const QString referencia = VerificadorArchivo::buscoReferencia();
    // Read once for all the archives.
    const std::optional<CodigosReferencia> codigos = CodigosReferencia::leo(referencia);
    for (const QString& archivo : archivos) {
        if (cancelado()) break;
        ui->lblArchivo->setText(QStringLiteral("Verificando ") + QDir::toNativeSeparators(archivo));
        ui->barraProg->setValue(0);
        ui->barraProg->setVisible(true);
        VerificadorArchivo v;
        v.referencia = referencia;
        // Points into the optional read once above, which outlives every archive's verifier; null
        // when leo returned nothing.
        v.codigosLeidos = codigos ? &*codigos : nullptr;
        v.progreso = [this](qint64 leidos, qint64 total) {
            // Whole percent of bytes read, e.g. 250 of 1000 gives 25; a total of 0 shows 100
            // instead of dividing by zero.
            ui->barraProg->setValue(total > 0 ? static_cast<int>(leidos * 100 / total) : 100);
            Yield::cedoControl();
        };
        // Cancellation is checked both inside each verification and between archives, so a stop
        // request ends the current archive and skips the rest.
        v.cancelar = [this] { return cancelado(); };
        VerificadorArchivo::Resultado r = v.verifico(archivo);
        r.archivo = QFileInfo(archivo).fileName();
        const QStringList l = VerificadorArchivo::lineas(r);
        m_lineas += l;
        m_resultados.append(r);
        // The verdict leads each archive's findings and, when there are any, closes them too: a long list
        // never hides it.
        ui->txtHallazgos->appendPlainText(l.last());
        if (l.size() > 1)
            for (const QString& linea : l)
                ui->txtHallazgos->appendPlainText(linea);
    }
    ui->barraProg->setVisible(false);
    int bien = 0;
    // Counts archives whose result reports correct, including any finished before a cancellation.
    for (const auto& r : m_resultados)
        if (r.correcto()) ++bien;
    ui->lblArchivo->setText(
        cancelado() ? QStringLiteral("Verificación cancelada.")
                    : QStringLiteral("Archivos verificados: %1; correctos: %2.").arg(m_resultados.size()).arg(bien));
    termino(ui->cmdMant_6);
    // Saving stays disabled when no archive was verified, e.g. on a cancel before the first.
    ui->cmdMant_0->setEnabled(!m_lineas.isEmpty());
}

bool frmVerificarArchivo::guardo(const QString& path) {
    QByteArray datos;
    const QString ext = QFileInfo(path).suffix().toLower();
    // The extension is compared case-insensitively, so "res.JSON" gives JSON; any other or missing
    // extension gets the shown lines joined by CR LF with a final CR LF.
    if (ext == QLatin1String("csv"))
        datos = VerificadorArchivo::csv(m_resultados);
    else if (ext == QLatin1String("json"))
        datos = VerificadorArchivo::json(m_resultados);
    else
        datos = m_lineas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    QFile f(path);
    // A short write or a failed flush counts as failure too, and the error shown carries the
    // file's own error text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(datos) != datos.size() || !f.flush()) {
        msg().ShowError(QStringLiteral("No se pudo guardar el resultado en ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(":\n") + f.errorString());
        return false;
    }
    return true;
}

void frmVerificarArchivo::guardar() {
    const QString path =
        elegirDestino ? elegirDestino(this)
                      : QFileDialog::getSaveFileName(this, QStringLiteral("Guardar los resultados"), QString(),
                                                     QStringLiteral("Texto (*.txt);;CSV (*.csv);;JSON (*.json)"));
    // An empty path means the save dialog was dismissed, so nothing is written.
    if (!path.isEmpty()) guardo(path);
}

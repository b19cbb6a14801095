/*
 * Lets the user pick presentation archives, checks each one in turn with VerificadorArchivo, lists
 * the findings in a fixed-width box and can save them as text, CSV or JSON. Ejecutar shows the
 * window before calling verifico, then runs exec, so the checking happens while the window is
 * visible. Progress callbacks yield to the event loop, so Esc and the Cancel button are handled
 * during a read. m_enCurso and m_cancelar are shared by verifico, reject and salir: while a check
 * runs, closing only raises the cancel flag. m_lineas and m_resultados gather results across
 * archives and feed guardo.
 */
#include "fines/frmVerificarArchivo.h"
#include "ui_frmVerificarArchivo.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "data/general.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>

namespace {
// The help topic F1 opens.
constexpr int kAyuda = 42;
}

frmVerificarArchivo::frmVerificarArchivo(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmVerificarArchivo>()) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    QFont fijo(QStringLiteral("DejaVu Sans Mono"));
    fijo.setStyleHint(QFont::TypeWriter);
    ui->txtHallazgos->setFont(fijo);
    QSizePolicy barra = ui->barraProg->sizePolicy();
    // The hidden bar keeps its space, so the layout does not shift as the bar shows for each
    // archive and hides at the end.
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    ui->barraProg->setRange(0, 100);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("S")}, {QStringLiteral("S")});
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &frmVerificarArchivo::guardar);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmVerificarArchivo::salir);
    // Save stays off until verifico has collected at least one line.
    ui->cmdMant_0->setEnabled(false);
}

frmVerificarArchivo::~frmVerificarArchivo() = default;

void frmVerificarArchivo::Ejecutar(QWidget* parent, const QString& carpeta) {
    // When elegirArchivos is set, it replaces the open-file dialog; an empty choice ends without
    // opening the window.
    const QStringList archivos =
        elegirArchivos ? elegirArchivos(parent, carpeta)
                       : QFileDialog::getOpenFileNames(parent, QStringLiteral("Verificar archivo"), carpeta,
                                                       QStringLiteral("Archivos de presentación (*.zip)"));
    if (archivos.isEmpty()) return;
    frmVerificarArchivo f(parent);
    f.setWindowModality(Qt::ApplicationModal);
    // Shown without exec first, so verifico runs in a visible window; exec then waits until the
    // user leaves.
    f.show();
    f.verifico(archivos);
    f.exec();
}

void frmVerificarArchivo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is placed only on its first show, not each time it reappears.
    if (!m_ubicado) {
        m_ubicado = true;
        general::ubicoFormulario(this, 2, 2);
    }
    UiHelper::FirstFocus(this, {QStringLiteral("S")});
}

void frmVerificarArchivo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, kAyuda);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        salir();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmVerificarArchivo::reject() {
    // Closing while an archive is read stops the reading first; the window closes once it has.
    if (m_enCurso) {
        // verifico's loop and the checker's cancel callback both read this flag; the window stays
        // open until verifico clears m_enCurso.
        m_cancelar = true;
        return;
    }
    QDialog::reject();
}

void frmVerificarArchivo::salir() {
    if (m_enCurso)
        m_cancelar = true;
    else
        reject();
}

void frmVerificarArchivo::verifico(const QStringList& archivos) {
    m_enCurso = true;
    m_cancelar = false;
    ui->cmdMant_0->setEnabled(false);
    ui->cmdMant_6->setText(QStringLiteral("Cancelar"));
    ui->cmdMant_6->setToolTip(QStringLiteral("Detener la verificación (Esc)"));
    for (const QString& archivo : archivos) {
        if (m_cancelar) break;
        ui->lblArchivo->setText(QStringLiteral("Verificando ") + QDir::toNativeSeparators(archivo));
        ui->barraProg->setValue(0);
        ui->barraProg->setVisible(true);
        VerificadorArchivo v;
        v.progreso = [this](qint64 leidos, qint64 total) {
            // The percentage is taken in qint64 before dividing, so large files do not overflow:
            // 3,000,000 of 12,000,000 bytes gives 25. An unknown total of 0 shows 100.
            ui->barraProg->setValue(total > 0 ? static_cast<int>(leidos * 100 / total) : 100);
            Yield::cedoControl();
        };
        v.cancelar = [this] { return m_cancelar; };
        VerificadorArchivo::Resultado r = v.verifico(archivo);
        // Results are labelled with the bare file name, not the chosen path.
        r.archivo = QFileInfo(archivo).fileName();
        const QStringList l = VerificadorArchivo::lineas(r);
        m_lineas += l;
        // An archive cut short by cancelling is still appended with what was found.
        m_resultados.append(r);
        for (const QString& linea : l)
            ui->txtHallazgos->appendPlainText(linea);
    }
    ui->barraProg->setVisible(false);
    int bien = 0;
    for (const auto& r : m_resultados)
        if (r.correcto()) ++bien;
    // After a cancel, the counts are replaced by the cancellation notice.
    ui->lblArchivo->setText(
        m_cancelar ? QStringLiteral("Verificación cancelada.")
                   : QStringLiteral("Archivos verificados: %1; correctos: %2.").arg(m_resultados.size()).arg(bien));
    m_enCurso = false;
    ui->cmdMant_6->setText(QStringLiteral("Salir"));
    ui->cmdMant_6->setToolTip(QStringLiteral("Salir"));
    ui->cmdMant_0->setEnabled(!m_lineas.isEmpty());
}

bool frmVerificarArchivo::guardo(const QString& path) {
    QByteArray datos;
    const QString ext = QFileInfo(path).suffix().toLower();
    // The format follows the saved file's extension, in any case. Any other extension gets the
    // text lines joined by CRLF, plus a trailing CRLF.
    if (ext == QLatin1String("csv"))
        datos = VerificadorArchivo::csv(m_resultados);
    else if (ext == QLatin1String("json"))
        datos = VerificadorArchivo::json(m_resultados);
    else
        datos = m_lineas.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    QFile f(path);
    // A short write or a failed flush also counts as failure, and errorString gives the reason.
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
    // An empty path from a cancelled dialog saves nothing.
    if (!path.isEmpty()) guardo(path);
}

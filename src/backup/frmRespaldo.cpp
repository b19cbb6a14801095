/*
 * A dialog that copies the running program's database into a folder the user picks. The folder
 * field starts with the remembered folder when that still exists as a folder, otherwise with
 * Respaldo's automatic folder. examinar refills the field from a folder dialog, or from the
 * elegirCarpeta hook when one is set. copio checks the folder, disables the inputs and hands
 * Respaldo::hago callbacks that show the phase and page progress, yield to the event loop and
 * report Escape. Only a successful copy stores the folder for next time and closes the dialog.
 */
#include "backup/frmRespaldo.h"
#include "ui_frmRespaldo.h"

#include "backup/Respaldo.h"
#include "data/MessageService.h"
#include "data/Settings.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "widgets/UiHelperForms.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
constexpr int kAyuda = 44;
// Settings key for the last folder a copy was written to; copio stores it only after a successful
// copy.
const QString kRecordada = QStringLiteral("respaldo_carpeta");
} // namespace

frmRespaldo::frmRespaldo(const DbSession& sesion, QWidget* parent)
    : DialogoTrabajo(kAyuda, parent), ui(std::make_unique<Ui::frmRespaldo>()), m_sesion(sesion) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    // Keeping the bar's room while it is hidden means showing it during a copy does not shift the
    // other controls.
    QSizePolicy barra = ui->barraProg->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    const QString recordada = Settings::remembered(kRecordada);
    ui->txtCarpeta->setText(QDir::toNativeSeparators(
        !recordada.isEmpty() && QFileInfo(recordada).isDir() ? recordada : Respaldo::carpetaAutomatica()));
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("G2"), QStringLiteral("S")}, {QStringLiteral("S")});
    // The dialog closes only when copio returns a path; a refusal, failure or cancel leaves it
    // open for another try.
    connect(ui->cmdMant_0, &QPushButton::clicked, this, [this] {
        if (!copio().isEmpty()) accept();
    });
    connect(ui->cmdMant_1, &QPushButton::clicked, this, &frmRespaldo::examinar);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmRespaldo::salir);
}

frmRespaldo::~frmRespaldo() = default;

void frmRespaldo::Ejecutar(QWidget* parent, const DbSession& sesion) {
    frmRespaldo f(sesion, parent);
    f.exec();
}

void frmRespaldo::examinar() {
    const QString actual = QDir::fromNativeSeparators(ui->txtCarpeta->text().trimmed());
    const QString elegida =
        elegirCarpeta ? elegirCarpeta(this, actual)
                      : QFileDialog::getExistingDirectory(this, QStringLiteral("Carpeta de la copia"), actual);
    if (!elegida.isEmpty()) ui->txtCarpeta->setText(QDir::toNativeSeparators(elegida));
    ui->txtCarpeta->setFocus();
}

QString frmRespaldo::copio() {
    const QString carpeta = QDir::cleanPath(QDir::fromNativeSeparators(ui->txtCarpeta->text().trimmed()));
    // An empty field stays empty after cleanPath. A relative path is refused because it gives no
    // complete location to write the copy to.
    if (carpeta.isEmpty() || QDir::isRelativePath(carpeta)) {
        msg().ShowWarning(QStringLiteral("Escriba la carpeta completa donde guardar la copia."), ui->txtCarpeta);
        return QString();
    }
    comienzo(ui->cmdMant_6, QStringLiteral("Detener la copia (Esc)"));
    // The copy, browse and folder controls stay disabled until hago returns, so the folder cannot
    // change in the middle of a copy.
    ui->cmdMant_0->setEnabled(false);
    ui->cmdMant_1->setEnabled(false);
    ui->txtCarpeta->setEnabled(false);
    ui->barraProg->setValue(0);
    ui->barraProg->setVisible(true);
    Avisos a;
    a.fase = [this](const QString& texto) {
        ui->lblEstado->setText(texto);
        Yield::cedoControlAhora();
    };
    a.progreso = [this](qint64 hechas, qint64 total) {
        if (total > 0) {
            ui->barraProg->setRange(0, 1000);
            // The product is computed in qint64 before narrowing. For example, 250 of 1000 pages
            // gives 250 on the 0–1000 scale.
            ui->barraProg->setValue(static_cast<int>(hechas * 1000 / total));
            ui->lblEstado->setText(QStringLiteral("Copiando la base de datos: %1 de %2 páginas").arg(hechas).arg(total));
        } else {
            // A range of 0 to 0 shows a busy bar while the page count is unknown.
            ui->barraProg->setRange(0, 0);
        }
        Yield::cedoControl();
    };
    a.cancelar = [this] { return cancelado(); };
    const Respaldo::Resultado r = Respaldo::hago(m_sesion, carpeta, a);
    ui->barraProg->setVisible(false);
    // This resets the range in case a zero total left the bar in its busy state.
    ui->barraProg->setRange(0, 1000);
    termino(ui->cmdMant_6);
    ui->cmdMant_0->setEnabled(true);
    ui->cmdMant_1->setEnabled(true);
    ui->txtCarpeta->setEnabled(true);
    // Cancellation is checked before failure, so a stopped copy shows its own message and no error
    // box.
    if (r.cancelado) {
        ui->lblEstado->setText(QStringLiteral("Copia cancelada: no se escribió ningún archivo."));
        return QString();
    }
    if (!r.ok) {
        ui->lblEstado->setText(QStringLiteral("No se hizo la copia."));
        msg().ShowError(QStringLiteral("No se pudo hacer la copia de seguridad.\n") + r.error, ui->txtCarpeta);
        return QString();
    }
    Settings::remember(kRecordada, carpeta);
    ui->lblEstado->setText(QStringLiteral("Copia terminada."));
    msg().ShowFileDone(QStringLiteral("Copia de seguridad terminada y revisada."), r.archivo,
                       QStringLiteral("Copia de seguridad"));
    return r.archivo;
}

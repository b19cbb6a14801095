/*
 * Shows a declaration's origin and destination year, period, type and rectification number in
 * read-only boxes, and copies the declaration into its next rectification when the user accepts.
 * Ejecutar builds the dialog, fills it through preparo, runs it modally and reports
 * m_copiaExitosa. Each button's click goes to accion with the button's ACC tag. Accepting checks
 * the required fields and the destination, then runs Declaraciones::copioDeclaracion under a wait
 * indicator with the number destinoCopia derives.
 */
#include "declarations/frmCopiarDDJJ.h"
#include "ui_frmCopiarDDJJ.h"

#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/Declaraciones.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QTimer>

frmCopiarDDJJ::frmCopiarDDJJ(const DeclarationKey& origen, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmCopiarDDJJ>()), m_origen(origen) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmCopiarDDJJ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    for (QPushButton* b : {ui->cmdMant_0, ui->cmdMant_1, ui->cmdMant_2})
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    UiHelper::SetupButtonBar(this);
    // Every box only shows: Enter accepts (or leaves after the copy), Escape cancels or leaves.
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("S")}, {QStringLiteral("C"), QStringLiteral("S")});
    UiHelper::ApplyReadOnlyLook(this);
    adjustSize();
    // The size is taken after adjustSize, so the dialog stays at exactly the size its layout asks
    // for.
    setFixedSize(size());
    general::ubicoFormulario(this, 2, 2);
}

frmCopiarDDJJ::~frmCopiarDDJJ() = default;

bool frmCopiarDDJJ::Ejecutar(QWidget* parent, const DeclarationKey& origen, const QString& parTitulo,
                             const QString& tipoOrigen) {
    frmCopiarDDJJ form(origen, parent);
    form.preparo(parTitulo, tipoOrigen);
    // Pops one override cursor, so the modal loop does not run under a wait cursor set before the
    // dialog opened.
    QApplication::restoreOverrideCursor();
    form.exec();
    return form.copiaExitosa();
}

void frmCopiarDDJJ::preparo(const QString& parTitulo, const QString& tipoOrigen) {
    m_copiaExitosa = false;
    const DeclarationKey& k = m_origen;
    const DeclarationKey d = Declaraciones::destinoCopia(k);
    ui->txtAnioOrigen->setText(QString::number(k.anio));
    ui->txtAnioDestino->setText(QString::number(d.anio));
    ui->txtPeriodoOrigen->setText(QString::number(k.periodo));
    ui->txtPeriodoDestino->setText(QString::number(d.periodo));
    ui->txtTipoOrigen->setText(tipoOrigen);
    ui->txtTipoDestino->setText(QStringLiteral("Rectificativa"));
    ui->txtNroDestino->setText(QString::number(d.nroRectif));
    // An original (type "1") has no origin rectification number, so that label and box are hidden.
    // For a rectification they show, for example, 2, beside a destination of 3.
    const bool original = k.tipoDJ == QLatin1String("1");
    ui->lblNroOrigen->setVisible(!original);
    ui->txtNroOrigen->setVisible(!original);
    ui->txtNroOrigen->setText(QString::number(k.nroRectif));
    UiHelper::ApplyFormMode(this, 0);
    UiHelper::FirstFocus(this, {QStringLiteral("O")});
    setWindowTitle(parTitulo);
}

bool frmCopiarDDJJ::chequeoDatos() {
    if (!UiHelper::CheckRequired(this)) return false;
    return Declaraciones::chequeoDestino(m_origen);
}

void frmCopiarDDJJ::accion(const QString& acc) {
    // C and S close at once. Only O goes on, and only when chequeoDatos passes.
    if (acc == QLatin1String("C") || acc == QLatin1String("S")) {
        close();
        return;
    }
    if (acc != QLatin1String("O") || !chequeoDatos()) return;
    ui->sbEstado->showMessage(QStringLiteral("Copiando DDJJ..."));
    const DeclarationKey origen = m_origen;
    const bool ok = UiHelper::conEspera([&] {
        return Declaraciones::copioDeclaracion(origen, Declaraciones::destinoCopia(origen).nroRectif,
                                               Declaraciones::exclusionCopia());
    });
    // The copy has already shown its own error. The status is cleared and the dialog stays in mode
    // 0, so the user can try again or leave.
    if (!ok) {
        ui->sbEstado->clearMessage();
        return;
    }
    m_copiaExitosa = true;
    ui->sbEstado->showMessage(QStringLiteral("Se realizó correctamente la copia de la declaración jurada"));
    // Mode 1 is the after-copy state, from which Enter and Escape both map to S.
    UiHelper::ApplyFormMode(this, 1);
    msg().ShowInfo(QStringLiteral("La copia se realizó con éxito."), ui->cmdMant_2);
    // After the box has given the focus back, so that Enter closes the screen.
    QTimer::singleShot(0, ui->cmdMant_2, [this] { UiHelper::FocusControl(ui->cmdMant_2); });
}

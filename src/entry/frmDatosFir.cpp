/*
 * Shows one taxpayer's name and CUIT with the data of its signer, and lets the user edit and save
 * that signer or open the taxpayer's declarations. The constructor loads the document-type combo,
 * the taxpayer and the signer, then puts the screen in view mode; a database error there only
 * marks the load as failed, and Ejecutar then discards the form instead of showing it. The chosen
 * document type, kept in m_tipo by configuroTipoDocumento, decides which of the two number fields
 * is shown and which one ponerEstado may enable. accion drives the view/edit cycle: M enters edit
 * mode, O validates, saves and reloads, C reloads and leaves edit mode.
 */
#include "entry/frmDatosFir.h"
#include "ui_frmDatosFir.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/frmListaDDJJ.h"
#include "widgets/Ayuda.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>

#include <algorithm>

frmDatosFir::frmDatosFir(const Contribuyente& contribuyente, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmDatosFir>()), m_contribuyente(contribuyente) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("frmDatosFir"));
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    // Both data boxes take the tooltip colours of the current palette, so they read as
    // display-only values rather than inputs.
    for (QLabel* l : {ui->lblDatoAgente, ui->lblDatoCuit}) {
        QPalette p = l->palette();
        p.setColor(QPalette::Window, p.color(QPalette::ToolTipBase));
        p.setColor(QPalette::WindowText, p.color(QPalette::ToolTipText));
        l->setPalette(p);
    }
    // The filter on the document number is kept so its digit limit is tied to the same maximum
    // used for the field's width and maximum length.
    m_filtroDoc =
        FiltroTeclas::instalar(ui->txtNroDoc, FiltroTeclas::Modo::Numerico, Firmante::kMaxDigitosDocumento, 0);
    m_filtroDoc->setSoloDigitos(true);
    FiltroTeclas::instalar(ui->txtCarac, FiltroTeclas::Modo::Numerico, 5, 0)->setSoloDigitos(true);
    FiltroTeclas::instalar(ui->txtNro, FiltroTeclas::Modo::Numerico, 10, 0)->setSoloDigitos(true);
    ui->txtDocCUIT->setTextoError(QStringLiteral("El número de documento ingresado es incorrecto."));

    UiHelper::SizeToChars(ui->txtCarac, 5);
    UiHelper::SizeToChars(ui->txtNro, 10);
    UiHelper::SizeToChars(ui->txtNroDoc, Firmante::kMaxDigitosDocumento);
    // The number field and the CUIT field share one place, shown one at a time or neither: the place keeps
    // the size of the larger, so choosing a document type moves nothing on the screen.
    {
        const QSize a = ui->txtNroDoc->sizeHint().expandedTo(ui->txtNroDoc->minimumSize());
        const QSize b = ui->txtDocCUIT->sizeHint().expandedTo(ui->txtDocCUIT->minimumSize());
        ui->layoutFirmante->setColumnMinimumWidth(3, qMax(a.width(), b.width()));
        ui->layoutFirmante->setRowMinimumHeight(
            1, std::max({a.height(), b.height(), ui->cboTipoDoc->sizeHint().height()}));
        ui->layoutNumero->addStretch(1);
    }
    // A long company name must not widen the window: the box keeps its width and shows what fits.
    ui->lblDatoAgente->setSizePolicy(QSizePolicy::Ignored, ui->lblDatoAgente->sizePolicy().verticalPolicy());
    UiHelper::SetupButtonBar(this);
    // Enter accepts an edit, otherwise opens the declarations (or starts the signer's data while there are
    // none); Escape cancels an edit and never closes.
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("D"), QStringLiteral("M")}, {QStringLiteral("C")});
    for (QPushButton* b : {ui->cmdMant_1, ui->cmdMant_4, ui->cmdMant_5, ui->cmdDeposito}) {
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    }
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { Ayuda::mostrar(this, 7); });
    connect(ui->cboTipoDoc, &QComboBox::currentIndexChanged, this, [this] { configuroTipoDocumento(); });

    try {
        UiHelper::FillCombo(general::ReferenceSession(),
                            QStringLiteral("select * from DocumentoFirmante order by descrip"), ui->cboTipoDoc,
                            QStringLiteral("descrip"), QStringLiteral("idTipoDocumento"));
        // Run once explicitly so the number fields match the combo's first selection even if
        // filling it emitted no change signal. The signer is loaded after this, and the view mode
        // is set last so it decides the final enabled state.
        configuroTipoDocumento();
        cargoDatosContri();
        cargoDatosFirmante();
        ponerEstado(0);
    } catch (const DbError& e) {
        // Only the flag is set and the error shown; the caller checks cargaFallida() and deletes
        // the form.
        m_falloCarga = true;
        msg().ShowError(e.description);
    }
    // The minimum size is set after the data is in, and adjustSize then fits the window to its
    // content.
    setMinimumSize(563, 296);
    adjustSize();
}

frmDatosFir::~frmDatosFir() = default;

frmDatosFir* frmDatosFir::Ejecutar(QMdiArea* area, const Contribuyente& contribuyente) {
    // On a failed load the form is hidden and pending events are processed before it is deleted;
    // the caller receives nullptr.
    auto* form = new frmDatosFir(contribuyente);
    if (form->cargaFallida()) {
        form->hide();
        QApplication::processEvents();
        delete form;
        return nullptr;
    }
    // The override cursor is restored before showing, whether the form opens as a separate window
    // or inside the area.
    QApplication::restoreOverrideCursor();
    QApplication::processEvents();
    if (!area) {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        general::ubicoFormulario(form, 2, 3);
        return form;
    }
    if (QMdiSubWindow* sub = area->addSubWindow(form)) {
        sub->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        // A fixed child window without a close box: it stays while the program runs.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->adjustSize();
        sub->setFixedSize(sub->size());
        // Centred across and placed a third of the way down; for example, an 800x600 viewport and
        // a 560x300 window leave 240x300, so the window goes to (120, 100). qMax keeps it at 0
        // when the window is larger than the viewport.
        const QSize libre = area->viewport()->size() - sub->size();
        sub->move(qMax(0, libre.width() / 2), qMax(0, libre.height() / 3));
        sub->show();
    }
    return form;
}

void frmDatosFir::cargoDatosContri() {
    ui->lblDatoAgente->setText(m_contribuyente.razonSocial);
    ui->lblDatoCuit->setText(m_contribuyente.datoCuit);
}

void frmDatosFir::configuroTipoDocumento() {
    // Any change of type empties both number fields and forgets the previous type, so a number
    // typed for one type is never kept under another.
    ui->txtNroDoc->clear();
    ui->txtDocCUIT->clear();
    m_tipo.reset();
    const bool editando = m_estado == 1;
    // With no type selected, both number fields are hidden and disabled.
    if (ui->cboTipoDoc->currentIndex() < 0) {
        for (QWidget* w : {static_cast<QWidget*>(ui->txtNroDoc), static_cast<QWidget*>(ui->txtDocCUIT)}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
        ui->lblNroDoc->setEnabled(false);
        return;
    }
    try {
        m_tipo = Firmante::leoTipoDocumento(UiHelper::ComboData(ui->cboTipoDoc).toInt());
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        // A database error while reading the type hides the dialog.
        hide();
        return;
    }
    // With no type returned, both fields stay empty and keep their previous visibility and enabled
    // state.
    if (!m_tipo) return;
    ui->lblNroDoc->setEnabled(true);
    const bool cuit = m_tipo->controlCUIT;
    ui->txtNroDoc->setVisible(!cuit);
    // Fields become editable only in edit mode (state 1); in view mode they are shown but
    // disabled.
    ui->txtNroDoc->setEnabled(!cuit && editando);
    ui->txtDocCUIT->setVisible(cuit);
    ui->txtDocCUIT->setEnabled(cuit && editando);
    ui->lblNroDoc->setBuddy(cuit ? static_cast<QWidget*>(ui->txtDocCUIT) : ui->txtNroDoc);
    if (cuit) {
        ui->txtDocCUIT->setTipos(m_tipo->tipos);
    } else {
        // Digits only, at most eight of them, fewer when the document type allows fewer.
        const int largo = m_tipo->largoMaximo > 0 ? m_tipo->largoMaximo : Firmante::kMaxDigitosDocumento;
        ui->txtNroDoc->setMaxLength(qMin(largo, Firmante::kMaxDigitosDocumento));
    }
}

void frmDatosFir::cargoDatosFirmante() {
    const std::optional<Firmante::Datos> d = Firmante::cargoFirmante(m_contribuyente.cuit);
    if (!d) {
        // With no stored signer, the signer frame's fields are cleared and the notes frame shows
        // the notice instead of the settlement frame.
        UiHelper::ClearContainer(this, QStringLiteral(";fmeFirmante;"));
        ui->fmeNotas->setVisible(true);
        ui->lblNotas->setText(Firmante::kAvisoSinFirmante);
        ui->fmeLiquidacion->setVisible(false);
        return;
    }
    // Exactly one path runs configuroTipoDocumento: a changed index runs it through the combo's
    // signal, and an unchanged one runs it directly. Either way it runs before the number is
    // written below, because it clears both number fields.
    const int i = UiHelper::FindComboItem(d->tipoDocumento, ui->cboTipoDoc);
    if (i != ui->cboTipoDoc->currentIndex())
        ui->cboTipoDoc->setCurrentIndex(i);
    else
        configuroTipoDocumento();
    if (d->usaCuit)
        ui->txtDocCUIT->setCuit(d->docCuit);
    else
        ui->txtNroDoc->setText(d->nroDocumento);
    ui->txtNombre->setText(d->nombre);
    ui->txtCarac->setText(d->caracteristica);
    ui->txtNro->setText(d->telefono);
    ui->txtmail->setText(d->email);
    ui->fmeNotas->setVisible(false);
    ui->lblNotas->clear();
    ui->fmeLiquidacion->setVisible(true);
}

Firmante::Datos frmDatosFir::datosPantalla() const {
    Firmante::Datos d;
    d.nombre = ui->txtNombre->text();
    d.tipoDocumento = UiHelper::ComboData(ui->cboTipoDoc);
    d.usaCuit = m_tipo && m_tipo->controlCUIT;
    // Both numbers are read whatever the type; usaCuit tells the validation and the save which one
    // applies.
    d.nroDocumento = ui->txtNroDoc->text();
    d.docCuit = ui->txtDocCUIT->text();
    d.caracteristica = ui->txtCarac->text();
    d.telefono = ui->txtNro->text();
    d.email = ui->txtmail->texto();
    return d;
}

QWidget* frmDatosFir::campo(Firmante::Campo c) const {
    switch (c) {
    case Firmante::Campo::Nombre:
        return ui->txtNombre;
    case Firmante::Campo::TipoDocumento:
        return ui->cboTipoDoc;
    case Firmante::Campo::NroDocumento:
        // The plain-number error goes to whichever number field is showing, so with a CUIT-type
        // document the focus lands on the CUIT field.
        return ui->txtNroDoc->isVisible() ? ui->txtNroDoc : ui->txtDocCUIT;
    case Firmante::Campo::DocCuit:
        return ui->txtDocCUIT;
    case Firmante::Campo::Caracteristica:
        return ui->txtCarac;
    case Firmante::Campo::Telefono:
        return ui->txtNro;
    case Firmante::Campo::Email:
        return ui->txtmail;
    default:
        return nullptr;
    }
}

bool frmDatosFir::validoFirmante() {
    const Firmante::Veredicto v = Firmante::validoFirmante(datosPantalla(), m_tipo);
    if (v.ok) return true;
    // campo returns nullptr for a field it does not map, so the warning and the focus then have no
    // field to point at.
    QWidget* foco = campo(v.campo);
    msg().ShowWarning(v.mensaje, foco);
    UiHelper::FocusControl(foco);
    return false;
}

bool frmDatosFir::guardoFirmante() {
    return Firmante::guardoFirmante(m_contribuyente.cuit, datosPantalla());
}

void frmDatosFir::ponerEstado(int estado) {
    m_estado = estado;
    UiHelper::ApplyFormMode(this, estado);
    // The number field the document type does not use stays off whatever the mode says.
    const bool cuit = m_tipo && m_tipo->controlCUIT;
    // m_tipo is required because, with no type, cuit is false and the plain-number field would
    // otherwise be enabled.
    ui->txtNroDoc->setEnabled(estado == 1 && m_tipo && !cuit);
    ui->txtDocCUIT->setEnabled(estado == 1 && cuit);
    // The first-focus choice uses the D and M action codes, the same codes SetupKeys uses for
    // Enter.
    UiHelper::FirstFocus(this, {QStringLiteral("D"), QStringLiteral("M")});
}

void frmDatosFir::accion(const QString& acc) {
    if (acc == QLatin1String("M")) {
        ponerEstado(1);
        UiHelper::FocusControl(ui->txtNombre);
    } else if (acc == QLatin1String("C")) {
        // Cancel reloads the stored signer, dropping every unsaved change on screen.
        cargoDatosFirmante();
        ponerEstado(0);
    } else if (acc == QLatin1String("O")) {
        // Saving runs only after validation passes; if the save fails, the screen stays in edit
        // mode with the typed data.
        if (validoFirmante() && guardoFirmante()) {
            cargoDatosFirmante();
            ponerEstado(0);
        }
    } else if (acc == QLatin1String("D")) {
        // The declarations list opens with this form as parent; the form stays in its current
        // mode.
        frmListaDDJJ::Ejecutar(this, m_contribuyente, true);
    }
}

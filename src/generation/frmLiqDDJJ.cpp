/*
 * The generation dialog for one declaration. The constructor fixes the window size and loads the
 * declaration row into the fields; a DbError there clears m_cargado, and then Ejecutar never shows
 * the screen. Buttons reach accion, which picks the action from the button's tag. genero runs the
 * checks, asks for a destination through FrmRutaXml and lets a GeneradorDDJJ write and mark the
 * archive, sending progress to muestroAvance and status text to the status bar. A generated
 * archive that was not marked closes the dialog; a marked one reloads the fields.
 */
#include "generation/frmLiqDDJJ.h"
#include "ui_frmLiqDDJJ.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "generation/FrmRutaXml.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "review/frmRevision.h"
#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProgressBar>

#include <QSqlQuery>
#include <QTimer>
#include <limits>

frmLiqDDJJ::frmLiqDDJJ(const Declaracion& declaracion, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmLiqDDJJ>()), m_declaracion(declaracion) {
    ui->setupUi(this);
    // The title hint with the customize hint gives a title bar without Qt's default window
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("G")}, {QStringLiteral("S")});
    UiHelper::CampoFecha(ui->txtFechaVence);
    UiHelper::SizeToChars(ui->txtFechaVence, 10);
    UiHelper::SizeToChars(ui->txtFechaGene, 10);
    UiHelper::SizeToChars(ui->txtAnio, 4);
    UiHelper::SizeToChars(ui->txtPeriodo, 2);
    UiHelper::SizeToChars(ui->txtRectif, 2);
    // The bar keeps its place while idle, so the window has one size; the longest status text fits.
    QSizePolicy barra = ui->barraProg->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    ui->StatusBar1->setSizeGripEnabled(false);
    // The width fits the longest status text plus a 48-pixel margin. The size is then fixed, so
    // showing or hiding the bar never moves the layout.
    setMinimumWidth(ui->StatusBar1->fontMetrics().horizontalAdvance(LiqDDJJ::textoGenerando()) + 48);
    adjustSize();
    setFixedSize(size());
    general::ubicoFormulario(this, 2, 3);
    connect(ui->cmdMant_0, &QPushButton::clicked, this, &frmLiqDDJJ::accion);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmLiqDDJJ::accion);
    connect(ui->cmdMant_7, &QPushButton::clicked, this, &frmLiqDDJJ::accion);
    connect(ui->cmdRest, &QToolButton::clicked, this, &frmLiqDDJJ::restauro);
    // Load errors are reported here instead of being thrown, and m_cargado tells Ejecutar to skip
    // the screen.
    try {
        cargoDatosDDJJ();
        pongoEstado(1);
        LiqDDJJ::obtenerDescripPresentacion(m_declaracion.clave.tipoPresentacion, m_descripPresentacion);
    } catch (const DbError& e) {
        m_cargado = false;
        msg().ShowError(e.description);
    }
}

frmLiqDDJJ::~frmLiqDDJJ() = default;

void frmLiqDDJJ::Ejecutar(QWidget* parent, const Declaracion& declaracion, const QString& titulo) {
    try {
        frmLiqDDJJ pantalla(declaracion, parent);
        // A declaration that could not be loaded is never offered for generation.
        if (!pantalla.m_cargado) return;
        pantalla.setWindowTitle(titulo.isEmpty() ? LiqDDJJ::tituloPantalla(declaracion.clave) : titulo);
        pantalla.exec();
        QApplication::processEvents();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

void frmLiqDDJJ::pongoEstado(int modo) {
    m_modo = modo;
    UiHelper::ApplyFormMode(this, modo);
    UiHelper::FirstFocus(this, {QStringLiteral("G"), QStringLiteral("S")});
}

void frmLiqDDJJ::cargoDatosDDJJ() {
    const DeclarationKey& k = m_declaracion.clave;
    // With no row for the key, the generation frame is cleared and the other fields are left
    // unfilled.
    QSqlQuery q =
        general::OwnSession().query(QStringLiteral("SELECT * FROM ddjj WHERE ") + general::filtroDeclaracion(k));
    if (!q.next()) {
        UiHelper::ClearContainer(this, QStringLiteral("fmeGeneracion"));
        m_modo = 1;
        return;
    }
    // The rectification number and its label appear only when the number is not zero.
    const bool rectif = k.nroRectif != 0;
    ui->txtRectif->setVisible(rectif);
    ui->lblRectif->setVisible(rectif);
    ui->txtRectif->setText(rectif ? QString::number(k.nroRectif) : QString());
    ui->txtAnio->setText(QString::number(k.anio));
    ui->txtPeriodo->setText(QString::number(k.periodo));
    QDate vence;
    // When a system due date exists, it is shown next to the restore button, and restauro copies
    // it into the due date field.
    const bool hay = LiqDDJJ::obtenerVencimiento(k.anio, k.periodo, k.tipoPresentacion, vence);
    ui->lblVenceSist->setText(hay ? Regional::formatDate(vence) : QString());
    ui->lblVenceSist->setVisible(hay);
    ui->cmdRest->setVisible(hay);
    ui->txtTipoDDJJ->setText(LiqDDJJ::obtenerTipoDj(k.tipoDJ));
    const QString generada = q.value(QStringLiteral("Dj_Generada")).toString();
    // "No" or empty means the declaration was not generated yet, so today is shown. Otherwise the
    // first 10 characters of the stored value are read as yyyy-MM-dd.
    if (generada == QLatin1String("No") || generada.isEmpty()) {
        ui->txtFechaGene->setText(Regional::formatDate(QDate::currentDate()));
        m_modo = 1;
    } else {
        ui->txtFechaGene->setText(Regional::formatDate(QDate::fromString(
            q.value(QStringLiteral("Dj_FechaGenerada")).toString().left(10), QStringLiteral("yyyy-MM-dd"))));
    }
    const QString guardada = q.value(QStringLiteral("Dj_FechaVencimiento")).toString();
    // A stored due date replaces the field's text only when one is present.
    if (!guardada.isEmpty())
        ui->txtFechaVence->setText(
            Regional::formatDate(QDate::fromString(guardada.left(10), QStringLiteral("yyyy-MM-dd"))));
}

void frmLiqDDJJ::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // m_avisado limits the notice to the first show. The zero-delay timer runs it after the show
    // event has finished.
    if (m_avisado) return;
    m_avisado = true;
    // After the screen is up, so the notice stands over it.
    QTimer::singleShot(0, this, [this] {
        try {
            if (LiqDDJJ::declaracionSinClientes(m_declaracion.clave)) msg().ShowInfo(LiqDDJJ::avisoSinDatos());
        } catch (const DbError& e) {
            msg().ShowError(e.description);
        }
    });
}

void frmLiqDDJJ::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 13);
        return;
    }
    // Other keys reach QDialog, so its own key handling still applies.
    QDialog::keyPressEvent(event);
}

// Records written out of the declaration's records, once the checks have counted the rows of every table;
// until then the share of the table being written.
void frmLiqDDJJ::muestroAvance(const RegistrosDDJJ& r, int porcentaje) {
    QProgressBar* barra = ui->barraProg;
    // Done: the bar goes before the closing message, not after it.
    if (porcentaje <= -2) {
        barra->setVisible(false);
        return;
    }
    if (porcentaje < 0) {
        barra->setRange(0, 0);
        barra->setFormat(QString());
        return;
    }
    qint64 hechos = 0;
    for (int tipo = 1; tipo <= 5; ++tipo)
        hechos += r.contador[tipo];
    // The total is records 1 and 2 as written, plus the known rows of tables 3 to 5. For example,
    // counts 1 and 1 with known rows 100, 250 and 120 give a total of 472.
    qint64 total = r.contador[1] + r.contador[2];
    bool conocido = true;
    for (int tipo = 3; tipo <= 5; ++tipo) {
        if (r.filasConocidas[tipo] < 0)
            conocido = false;
        else
            total += r.filasConocidas[tipo];
    }
    // If any table is uncounted, or the total is zero or above the int range, the table percentage
    // is shown instead.
    if (!conocido || total <= 0 || total > std::numeric_limits<int>::max()) {
        barra->setFormat(QStringLiteral("%p %"));
        barra->setRange(0, 100);
        barra->setValue(porcentaje);
        return;
    }
    // The done count is capped at the total, so the text and the bar never pass it.
    barra->setFormat(QStringLiteral("%1 de %2 registros")
                         .arg(Regional::formatNumber(static_cast<double>(qMin(hechos, total)), 0, true),
                              Regional::formatNumber(static_cast<double>(total), 0, true)));
    barra->setRange(0, static_cast<int>(total));
    barra->setValue(static_cast<int>(qMin(hechos, total)));
}

void frmLiqDDJJ::restauro() {
    ui->txtFechaVence->setText(ui->lblVenceSist->text());
    UiHelper::FocusControl(ui->txtFechaVence);
}

void frmLiqDDJJ::accion() {
    auto* boton = qobject_cast<QWidget*>(sender());
    // The action comes from the ACC value in the sender's tag; an unknown value does nothing.
    const QString acc = UiHelper::GetTagValue(UiHelper::tagOf(boton), QStringLiteral("ACC"));
    if (acc == QLatin1String("G"))
        genero();
    else if (acc == QLatin1String("REV"))
        frmRevision::Ejecutar(this, m_declaracion);
    else if (acc == QLatin1String("S"))
        reject();
}

QString frmLiqDDJJ::genero() {
    // The path is cleared first, so any early return or error gives an empty result.
    m_archivo.clear();
    const QString fechaVence = ui->txtFechaVence->text();
    try {
        const LiqDDJJ::Verificacion v = LiqDDJJ::verificoGeneracion(m_declaracion.clave, fechaVence);
        if (!v.ok) {
            // The check decides whether the message is an error or a notice, and whether focus
            // returns to the due date field.
            QObject* foco = v.focoFechaVence ? ui->txtFechaVence : nullptr;
            if (v.error)
                msg().ShowError(v.mensaje, foco, QStringLiteral("Error"));
            else
                msg().ShowInfo(v.mensaje, foco);
            if (foco) UiHelper::FocusControl(ui->txtFechaVence);
            return QString();
        }
        // Generated all the same: the signer may be entered and the archive made again before presenting.
        if (LiqDDJJ::sinFirmante(m_declaracion.contribuyente)) msg().ShowInfo(LiqDDJJ::avisoSinFirmante());
        const QString nombre = LiqDDJJ::nombreSalida(m_declaracion.clave, m_descripPresentacion);

        FrmRutaXml destino(LiqDDJJ::carpetaDestino(m_declaracion.contribuyente.cuit), this);
        // A cancelled destination returns empty before anything is written; mostrarDestino is what
        // FrmRutaXml uses to show itself.
        if (!destino.pido(nombre, mostrarDestino)) return QString();
        const QString ruta = destino.DevolverRuta();

        // The wait cursor is restored on the normal path and, if still set, in the catch.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        GeneradorDDJJ generador(general::OwnSession(), m_declaracion.contribuyente, m_declaracion.clave, v,
                                m_descripPresentacion, fechaVence);
        // The bar stays up from the first record to the end of the packing; between tables and while the
        // archiver runs it shows that work goes on without a figure.
        generador.progreso = [this, &generador](int p) { muestroAvance(generador.registros, p); };
        // Empty status text clears the status bar's message.
        generador.estado = [this](const QString& texto) {
            if (texto.isEmpty())
                ui->StatusBar1->clearMessage();
            else
                ui->StatusBar1->showMessage(texto);
        };
        // The bar starts at 0 of 100 before the generator's first callback.
        ui->barraProg->setRange(0, 100);
        ui->barraProg->setValue(0);
        ui->barraProg->setVisible(true);
        bool marcada = false;
        // The result is the archive's path, or empty on failure; marcada reports whether the
        // declaration was marked.
        m_archivo = generador.generoYMarco(ruta, nombre, destino.sobreescribir(), marcada);
        // The destination folder is remembered only when an archive was made.
        if (!m_archivo.isEmpty()) LiqDDJJ::recuerdoDestino(m_declaracion.contribuyente.cuit, ruta);
        ui->barraProg->setVisible(false);
        QApplication::restoreOverrideCursor();
        // An archive that was made but not marked closes the dialog with its path. A marked one
        // reloads the fields, so the screen shows the stored dates.
        if (!m_archivo.isEmpty() && !marcada) {
            reject();
            return m_archivo;
        }
        if (!m_archivo.isEmpty()) cargoDatosDDJJ();
    } catch (const DbError& e) {
        if (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        msg().ShowError(e.description);
    }
    return m_archivo;
}

/*
 * The main window. It holds the MDI work area, status-bar panels for the clock, the date and the
 * insert mode, and the handlers for the menu actions. iniciar runs the modal start-up screen
 * first, and continuarInicio then shows the welcome screen and the initial screen through the
 * optional hooks. Shutdown is guarded by m_terminado: solicitarCierre leaves open modal screens
 * before it closes the window, and closeEvent calls terminar, which hands over to cerrarSistema or
 * closes the sessions. An application-wide event filter toggles the insert mode on the Insert key.
 */
#include "app/MDI.h"
#include "ui_MDI.h"

#include "app/CMsgIni.h"
#include "app/frmAcercaDe.h"
#include "backup/Respaldo.h"
#include "backup/frmRespaldo.h"
#include "backup/frmRestaurar.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Settings.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "verification/frmVerificarArchivo.h"
#include "generation/Empaquetado.h"
#include "generation/LiqDDJJ.h"
#include "startup/Arranque.h"
#include "widgets/Ayuda.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {
// The desktops' calculators looked for, in order.
const QStringList kCalculadoras = {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                   QStringLiteral("galculator"), QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
} // namespace

// Returns the first calculator found on the PATH, in the list's order, or an empty string when
// none is found.
QString MDI::calculadora() {
    for (const QString& name : kCalculadoras) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty()) return path;
    }
    return QString();
}

MDI::MDI(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::MDI>()) {
    ui->setupUi(this);
    setCentralWidget(ui->areaTrabajo);
    ui->areaTrabajo->setBackground(QColor(100, 118, 162));
    ui->areaTrabajo->setMouseTracking(true);
    ui->areaTrabajo->viewport()->setMouseTracking(true);
    // The viewport's mouse moves reach eventFilter, which clears the status hint there.
    ui->areaTrabajo->viewport()->installEventFilter(this);

    auto panel = [this](const QString& text, const QString& tip) {
        auto* l = new QLabel(text, this);
        l->setToolTip(tip);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        // Wide enough for a date such as "00/00/0000" plus 16 pixels of margin, and never under
        // 70.
        l->setMinimumWidth(qMax(70, l->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 16));
        statusBar()->addPermanentWidget(l);
        return l;
    };
    m_kana = panel(QStringLiteral("KANA"), QString());
    m_kana->setEnabled(false);
    m_ins = panel(QStringLiteral("INS"), QStringLiteral("Modo de inserción"));
    m_hora = panel(QString(), QStringLiteral("Hora actual"));
    m_fecha = panel(QString(), QStringLiteral("Fecha de hoy"));
    // Fills the panels at once, so they are not blank until the timer's first second has passed.
    actualizarReloj();
    auto* reloj = new QTimer(this);
    connect(reloj, &QTimer::timeout, this, &MDI::actualizarReloj);
    reloj->start(1000);
    // The filter is installed on the application, so it sees key presses for every widget.
    qApp->installEventFilter(this);

    connect(ui->mnuSalir, &QAction::triggered, this, &MDI::close);
    connect(ui->mnuBienvenida, &QAction::triggered, this, &MDI::cambiarBienvenida);
    connect(ui->mnuCalculadora, &QAction::triggered, this, &MDI::abrirCalculadora);
    connect(ui->mnuVerificar, &QAction::triggered, this, &MDI::verificarArchivo);
    connect(ui->mnuRespaldo, &QAction::triggered, this, &MDI::copiaSeguridad);
    connect(ui->mnuRestaurar, &QAction::triggered, this, &MDI::restaurarCopia);
    connect(ui->mnuContenido, &QAction::triggered, this, [this] { Ayuda::mostrar(this, 0); });
    connect(ui->mnuAcercaDe, &QAction::triggered, this, [this] {
        frmAcercaDe about(this);
        about.comienzo = false;
        about.exec();
    });
}

MDI::~MDI() = default;

QMdiArea* MDI::areaTrabajo() const {
    return ui->areaTrabajo;
}

// The contributor is copied from the start-up screen only when it reports a correct start;
// otherwise false tells the caller not to go on.
bool MDI::iniciar(const QStringList& arguments) {
    frmAcercaDe startup(this);
    startup.comienzo = true;
    startup.arguments = arguments;
    startup.exec();
    if (!startup.inicioCorrecto()) return false;
    m_contribuyente = startup.contribuyente();
    setWindowTitle(QStringLiteral("Agentes de Información Tolvanor"));
    return true;
}

void MDI::continuarInicio() {
    if (mostrarBienvenida) mostrarBienvenida(this);
    QApplication::restoreOverrideCursor();
    // Pending events run here; a close request queued during the welcome screen sets m_terminado
    // before the check below.
    QApplication::processEvents();
    // The system may have asked the program to end while the welcome screen was up.
    if (m_terminado) return;
    bool activo = false;
    try {
        // A welcome table that cannot be read counts as switched off.
        activo = CMsgIni().Activo();
    } catch (const DbError&) {
    }
    ui->mnuBienvenida->setChecked(activo);
    if (abrirPantallaInicial) abrirPantallaInicial(this);
}

void MDI::mostrarVentana(QWidget* window) {
    QMdiSubWindow* sub = ui->areaTrabajo->addSubWindow(window);
    // The sub-window is deleted when it closes, together with the widget it holds.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

void MDI::cambiarBienvenida() {
    try {
        // The checkable action has already toggled its mark before triggered fires, so isChecked
        // is the new wanted value.
        CMsgIni::guardoActivo(ui->mnuBienvenida->isChecked());
    } catch (const DbError& e) {
        // The mark keeps showing what is stored.
        ui->mnuBienvenida->setChecked(!ui->mnuBienvenida->isChecked());
        msg().ShowError(e.description);
    }
}

void MDI::abrirCalculadora() {
    const QString path = calculadora();
    if (!path.isEmpty() && QProcess::startDetached(path, {})) return;
    msg().ShowError(QStringLiteral("La calculadora de Linux no está disponible."));
}

void MDI::verificarArchivo() {
    // Where the last generation left its archive; before any, where generations go by default.
    const QString ultima = Settings::remembered(Empaquetado::kUltimaCarpeta);
    // An empty or no-longer-existing remembered folder falls back to the contributor's default
    // destination.
    const QString carpeta =
        ultima.isEmpty() || !QFileInfo(ultima).isDir() ? LiqDDJJ::carpetaDestino(m_contribuyente.cuit) : ultima;
    frmVerificarArchivo::Ejecutar(this, carpeta);
}

void MDI::copiaSeguridad() {
    frmRespaldo::Ejecutar(this, general::OwnSession());
}

void MDI::restaurarCopia() {
    frmRestaurar::Sesiones sesiones;
    sesiones.cierro = [this] {
        // The working windows read the own database: they go first, then the sessions.
        ui->areaTrabajo->closeAllSubWindows();
        // The closed windows are deleted now, not later, so nothing of theirs still uses the
        // sessions when they are closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Arranque::cierroBases();
    };
    sesiones.reabro = [] { return Arranque::reabroBases(); };
    const QStringList carpetas = {Respaldo::carpetaAutomatica(), QFileInfo(ProgramPaths::ownDatabase()).absolutePath()};
    frmRestaurar f(carpetas, sesiones, this);
    f.exec();
    // A failed reopening leaves the own session closed.
    if (!general::OwnSession().isOpen()) {
        // Without its database the program cannot go on; the failure has been shown.
        close();
        return;
    }
    if (f.restaurada() && abrirPantallaInicial) abrirPantallaInicial(this);
}

void MDI::actualizarReloj() {
    const QDateTime now = QDateTime::currentDateTime();
    m_hora->setText(now.toString(QStringLiteral("HH:mm")));
    m_fecha->setText(now.toString(QStringLiteral("dd/MM/yyyy")));
    // The insert panel is refreshed too, once a second, alongside the key handler.
    m_ins->setEnabled(m_insert);
}

bool MDI::eventFilter(QObject* watched, QEvent* event) {
    // The focus-widget check counts a key press only once, even though the application filter also
    // sees it as it propagates to each parent. Auto-repeat is ignored, so holding the key toggles
    // the mode a single time.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Insert &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched->isWidgetType() &&
        static_cast<QWidget*>(watched) == QApplication::focusWidget()) {
        m_insert = !m_insert;
        m_ins->setEnabled(m_insert);
    } else if (event->type() == QEvent::MouseMove && watched == ui->areaTrabajo->viewport()) {
        msg().ShowStatusHint(this, QString());
    }
    // The event is never consumed here; it goes on to its receiver.
    return QMainWindow::eventFilter(watched, event);
}

void MDI::terminar() {
    // Runs once; later calls, from closeEvent or a repeated request, do nothing.
    if (m_terminado) return;
    m_terminado = true;
    if (cerrarSistema)
        cerrarSistema(this);
    else
        Arranque::cierroBases();
}

void MDI::solicitarCierre() {
    if (m_terminado) return;
    // A modal screen runs its own event loop: it is left first, and the window closes once every
    // such loop has returned.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        // The counter is never reset. With retries every 50 ms, the 41st attempt that still finds
        // a modal screen, about two seconds in, ends the event loops instead.
        if (++m_intentosCierre > 40) {
            // A screen that does not let itself be left: every event loop is ended instead, and the
            // shutdown runs when the application quits.
            QCoreApplication::exit(0);
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        QTimer::singleShot(50, this, &MDI::solicitarCierre);
        return;
    }
    close();
}

void MDI::closeEvent(QCloseEvent* event) {
    terminar();
    // The close is always accepted once terminar has run.
    event->accept();
}

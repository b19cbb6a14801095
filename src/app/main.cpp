#include "app/MDI.h"
#include "app/SenalTerminacion.h"
#include "app/frmCerrando.h"
#include "app/frmIngresoCuit.h"
#include "app/frmInicioMensaje.h"
#include "data/ExecCmdNoFocus.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "declarations/frmListaDDJJ.h"
#include "entry/frmCPostales.h"
#include "entry/frmConsumo.h"
#include "entry/frmDatosFir.h"
#include "entry/frmPciaPartidos.h"
#include "fines/FrmOpPresIntMul.h"
#include "fines/frmLiqMulta.h"
#include "generation/frmLiqDDJJ.h"
#include "import/frmImportacion.h"
#include "printing/frmImpresion.h"
#include "startup/Arranque.h"
#include "widgets/BoxMessageService.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTranslator>

#include <cstdio>

namespace {
// `tolv2 --help` and `tolv2 --version` answer on the terminal before any window (or display) is needed.
bool respondoOpcion(int argc, char* argv[]) {
    if (argc != 2) return false;
    const QByteArray opcion(argv[1]);
    if (opcion == "--version" || opcion == "-V") {
        std::printf("tolv2 %s\n", TOLV2_RELEASE);
        return true;
    }
    if (opcion != "--help" && opcion != "-h") return false;
    std::fputs("Uso: tolv2 [CUIT]\n"
               "     tolv2 --help | --version\n"
               "\n"
               "Agentes de Información Tolvanor: las declaraciones juradas informativas de las empresas de\n"
               "servicios y el pago de sus multas.\n"
               "\n"
               "Se inicia con el CUIT del contribuyente tal como figura en el archivo de contribuyentes, por\n"
               "ejemplo: tolv2 30-71234567-1. Sin CUIT, el programa lo pide en una ventana.\n"
               "\n"
               "La carpeta del programa es la del ejecutable, o la que indique la variable TOLV2_HOME; el\n"
               "archivo de contribuyentes, ../kovo.db, o el que indique el ajuste anfitrion o la variable\n"
               "TOLV2_ANFITRION. Si no se puede escribir en la carpeta del programa, los datos van a\n"
               "$XDG_DATA_HOME/tolv2 (~/.local/share/tolv2).\n"
               "\n"
               "Para trabajar sin pantallas, desde guiones: tolv2-cli --help.\n",
               stdout);
    return true;
}
} // namespace

int main(int argc, char* argv[]) {
    if (respondoOpcion(argc, argv)) return 0;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolv2"));
    // No display name: the window system would append it to every caption, and the message boxes carry
    // exactly their own titles.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    // Qt's own dialogs and buttons (files, printing, Yes/No) in Spanish, like the rest of the program.
    QTranslator traduccionQt;
    if (traduccionQt.load(QLocale(QLocale::Spanish), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&traduccionQt);
    BoxMessageService boxes;
    MessageService::install(&boxes);

    // One copy of the program per program folder, refused before any database is touched.
    const auto lock = Arranque::tomoCarpeta();
    if (!lock) {
        msg().ShowPlain(QStringLiteral("La aplicación ya está abierta."));
        return 1;
    }

    // The program's icon beside its data, named after the application, for the desktop's shortcuts.
    QPixmap(QStringLiteral(":/tolv2.png"))
        .save(ProgramPaths::inDataDir(general::NombreAplicacion + QStringLiteral(".ico")), "ICO");

    ExecCmd::setBusyHook([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    MDI::mostrarBienvenida = &frmInicioMensaje::Ejecutar;
    MDI::cerrarSistema = &frmCerrando::Ejecutar;
    MDI::abrirPantallaInicial = [](MDI* w) { frmDatosFir::Ejecutar(w->areaTrabajo(), w->contribuyente()); };
    frmListaDDJJ::abrirClientes = &frmConsumo::inicializo;
    frmListaDDJJ::abrirPresentacion = [](QWidget* parent, const QString& titulo, const Declaracion& d) {
        frmLiqDDJJ::Ejecutar(parent, d, titulo);
    };
    frmListaDDJJ::abrirMultas = [](QWidget* parent, const QString& titulo, const Declaracion& d) {
        frmLiqMulta::inicializo(parent, titulo, d, true);
    };
    FrmOpPresIntMul::imprimoFormulario = &frmLiqMulta::cargoFormulas;
    frmConsumo::abrirImportacion = &frmImportacion::Ejecutar;
    frmImportacion::abrirPciaPartidos = &frmPciaPartidos::Ejecutar;
    frmImportacion::abrirCPostales = &frmCPostales::Ejecutar;
    frmImportacion::imprimirEstructura = [](QWidget* parent) {
        frmImpresion::imprimo(parent, QStringLiteral("disenioImportacion"));
    };
    // The code tables come in two listings, the second after the first.
    frmImportacion::imprimirTablas = [](QWidget* parent) {
        if (frmImpresion::imprimo(parent, QStringLiteral("Tablas")) == 0)
            frmImpresion::imprimo(parent, QStringLiteral("Tablas1"));
    };

    // Started from the desktop's menu there is no CUIT: the clerk names the taxpayer, or leaves.
    QStringList argumentos = QApplication::arguments();
    if (Arranque::obtenerLineaComando(argumentos).isEmpty()) {
        const QString cuit = frmIngresoCuit::Ejecutar();
        if (cuit.isEmpty()) return 0;
        argumentos = QStringList{argumentos.value(0), cuit};
    }

    MDI window;
    if (!window.iniciar(argumentos)) return 1;

    // Whatever ends the run (close box, "Salir", the system or the session) goes through the shutdown once.
    SenalTerminacion senales;
    QObject::connect(&senales, &SenalTerminacion::pedida, &window, &MDI::solicitarCierre);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window, [&window] { window.solicitarCierre(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window, &MDI::terminar);

    // Without a window manager (a bare X server) "maximised" means nothing: take the screen explicitly.
    if (QScreen* screen = window.screen()) window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    window.continuarInicio();
    if (window.terminado()) return 0;
    return QApplication::exec();
}

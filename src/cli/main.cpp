/*
 * Runs the program's work from the command line: the first argument is the taxpayer's CUIT and the
 * second an optional subcommand. The subcommand name is looked up before the Qt application
 * exists, so that one that prints gets a QGuiApplication without a display. Subcommands that need
 * no taxpayer run at once. Help, version and bad options are then answered with no start-up. Only
 * then is the program folder locked, the start-up sequence run, the subcommand executed and the
 * bases closed, and the status becomes the process exit code.
 */
#include "cli/Cli.h"
#include "cli/ConsoleMessageService.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Arranque.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>

#include <memory>

namespace {
// Builds the general help, listing the subcommands in the order Cli::subcommands() gives them,
// each name padded to 14 columns, and only when there is at least one.
QString generalHelp() {
    QString h =
        QStringLiteral("Uso: tolv2-cli <CUIT> <subcomando> [opciones]\n"
                       "     tolv2-cli --help | --version | <subcomando> --help\n\n"
                       "Hace sin pantallas lo que hace el programa, para la presentación desde guiones.\n"
                       "Arranca como el programa: busca el CUIT en el archivo de contribuyentes (../kovo.db, o el\n"
                       "que indique el ajuste anfitrion o la variable TOLV2_ANFITRION), crea la base propia si\n"
                       "falta, abre y vincula las bases y actualiza la base propia.\n"
                       "La carpeta del programa es la del ejecutable, o la que indique la variable TOLV2_HOME. Si\n"
                       "no se puede escribir en ella, la base propia va a $XDG_DATA_HOME/tolv2\n"
                       "(~/.local/share/tolv2).\n\n"
                       "Sin subcomando, solo verifica el arranque y muestra el contribuyente.\n");
    if (!Cli::subcommands().isEmpty()) {
        h += QStringLiteral("\nSubcomandos:\n");
        for (const Cli::Subcommand& c : Cli::subcommands())
            h += QStringLiteral("  %1  %2\n").arg(c.name.leftJustified(14), c.summary);
    }
    h += QStringLiteral(
        "\nLas rutas relativas de las opciones (por ejemplo --destino) se toman desde la carpeta en la que se\n"
        "ejecuta el comando.\n\n"
        "Estado de salida, el mismo en todos los subcomandos:\n"
        "  0  se hizo lo pedido\n"
        "  1  el sistema lo rechazó: una verificación de los datos, un dato inexistente, otra copia abierta,\n"
        "     el contribuyente o la base de datos; el mensaje va a la salida de errores\n"
        "  2  las opciones son incorrectas: falta el CUIT, una opción obligatoria o su valor, un subcomando\n"
        "     u opción desconocidos, un valor dado a una opción que no lo lleva, o un número que no es un\n"
        "     número");
    return h;
}

// The first subcommand whose name matches exactly (case-sensitive), or nullptr when none does.
const Cli::Subcommand* findCommand(const QString& name) {
    for (const Cli::Subcommand& c : Cli::subcommands())
        if (c.name == name) return &c;
    return nullptr;
}
} // namespace

int main(int argc, char* argv[]) {
    // Relative paths in the options are the user's, from where the command was started; the start-up later
    // makes the program folder the current one.
    Cli::carpetaInicio();
    // A subcommand that prints needs Qt Gui, which runs here without a display.
    const Cli::Subcommand* pedido = argc > 2 ? findCommand(QString::fromLocal8Bit(argv[2])) : nullptr;
    // Held through a pointer because the application type is chosen at run time; it lives until
    // main returns.
    std::unique_ptr<QCoreApplication> app;
    if (pedido && pedido->gui) {
        // A platform the user already set is kept.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Without a session there is no runtime folder; a private one keeps Qt from warning on stderr.
        if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
            // The folder is per user, so two users of one machine do not share it.
            const QString runtime = QDir::tempPath() + QStringLiteral("/tolv2-runtime-") + qEnvironmentVariable("USER");
            QDir().mkpath(runtime);
            // Owner-only access: read, write and enter for the owner, nothing for anyone else.
            QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        }
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    ConsoleMessageService console;
    MessageService::install(&console);
    const QStringList args = QCoreApplication::arguments();
    // A subcommand that needs no taxpayer (checking archives) runs without the start-up.
    if (const Cli::Subcommand* c = args.size() > 1 ? findCommand(args.at(1)) : nullptr; c && c->sinContribuyente) {
        const QStringList rest = args.mid(2);
        if (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h"))) {
            Cli::out(c->help);
            return Cli::kExito;
        }
        return Cli::ejecuto(*c, rest);
    }

    if (args.size() == 2 && (args.at(1) == QLatin1String("--version") || args.at(1) == QLatin1String("-V"))) {
        Cli::out(QStringLiteral("tolv2-cli " TOLV2_RELEASE));
        return Cli::kExito;
    }
    if (args.size() < 2 || args.at(1) == QLatin1String("--help") || args.at(1) == QLatin1String("-h")) {
        Cli::out(generalHelp());
        // A bare call prints the help but still counts as wrong options (2), while an explicit
        // --help succeeds.
        return args.size() < 2 ? Cli::kOpcionesIncorrectas : Cli::kExito;
    }
    // A subcommand name given in the CUIT's place only prints that subcommand's help.
    if (const Cli::Subcommand* c = findCommand(args.at(1))) {
        Cli::out(c->help);
        return Cli::kExito;
    }
    if (args.at(1).startsWith(QLatin1Char('-'))) {
        Cli::err(QStringLiteral("Opción desconocida: %1. El primer argumento es el CUIT; vea tolv2-cli --help.")
                     .arg(args.at(1)));
        return Cli::kOpcionesIncorrectas;
    }
    // No third argument means no subcommand: only the start-up is checked.
    const QString subName = args.size() > 2 ? args.at(2) : QString();
    const Cli::Subcommand* command = subName.isEmpty() ? nullptr : findCommand(subName);
    if (!subName.isEmpty() && !command) {
        Cli::err(QStringLiteral("Subcomando desconocido: %1. Vea tolv2-cli --help.").arg(subName));
        return Cli::kOpcionesIncorrectas;
    }
    const QStringList rest = args.mid(3);
    if (command && (rest.contains(QLatin1String("--help")) || rest.contains(QLatin1String("-h")))) {
        Cli::out(command->help);
        return Cli::kExito;
    }

    // The lock is kept alive in this scope until main returns, so a second copy is refused while
    // this one works.
    const auto lock = Arranque::tomoCarpeta();
    if (!lock) {
        Cli::err(QStringLiteral("La aplicación ya está abierta."));
        return Cli::kRechazo;
    }
    Contribuyente contribuyente;
    // The start-up sees only the program name and the CUIT, never the subcommand's options.
    if (!Arranque::secuenciaInicio(args.mid(0, 2), contribuyente)) return Cli::kRechazo;
    int status = Cli::kExito;
    if (command)
        status = Cli::ejecuto(*command, rest, contribuyente);
    else
        Cli::out(QStringLiteral("Contribuyente: %1").arg(contribuyente.razonSocial));
    // The bases are closed only after the start-up succeeded; a subcommand's own rejection still
    // reaches here and is returned.
    Arranque::cierroBases();
    return status;
}

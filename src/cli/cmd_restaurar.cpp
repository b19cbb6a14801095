/*
 * Runs the restaurar subcommand, which replaces the program's own database with a backup file
 * named on the command line. It requires exactly one file argument, resolves it against the
 * starting folder, and takes the folder's lock when no CUIT is given. Restauracion::examino then
 * judges and describes the file before anything changes. Only with --si does it release this run's
 * database sessions and call Restauracion::restauro, then print where the database and the
 * displaced one now are.
 */
#include "backup/Restauracion.h"
#include "cli/Cli.h"
#include "data/ProgramPaths.h"
#include "startup/Arranque.h"

#include <QDir>
#include <QLocale>
#include <QLockFile>

namespace {

constexpr Cli::Opcion kSi{"si", Cli::Toma::Nada, "",
                          "confirma el reemplazo de la base de datos propia; sin esta opción el comando\n"
                          "no pregunta nada: revisa la copia, dice qué contiene y no restaura"};
const Cli::Tabla kOpciones = {kSi};

const QString kAyuda =
    QStringLiteral("Uso: tolv2-cli [<CUIT>] restaurar ARCHIVO [--si]\n\n"
                   "Pone la copia de seguridad ARCHIVO en lugar de la base de datos propia (TOLV2.db).\n"
                   "Antes de tocar nada revisa que la copia sea una base de datos de este sistema (sus tablas y\n"
                   "columnas), que no sea de una versión más nueva que el programa y que pase la revisión de\n"
                   "integridad; si no, la rechaza y no cambia nada. Luego guarda la base actual como\n"
                   "TOLV2-antes-de-restaurar-AAAAMMDD-HHMMSS.db en su misma carpeta, escribe la copia junto a\n"
                   "ella con un nombre temporal, la graba en el disco y la pone en su lugar de un solo paso. Una\n"
                   "copia de una versión anterior se actualiza como en el arranque.\n"
                   "El CUIT puede darse o no. Se rechaza mientras otra copia del sistema está abierta.\n\n") +
    Cli::ayudaDe(kOpciones, 21) +
    QStringLiteral("\nEstado de salida: 0 restaurada; 1 rechazada (la copia no sirve, falta --si, otra copia\n"
                   "abierta, disco lleno); 2 opciones incorrectas (falta ARCHIVO o sobran argumentos).");

// Builds the one line shown before confirmation: the copy's date, its declaration count and its
// size formatted with Spanish number conventions.
QString describo(const Restauracion::Examen& e) {
    return QStringLiteral("Copia del %1: %2 declaraciones, %3.")
        .arg(e.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
        .arg(e.declaraciones)
        .arg(QLocale(QLocale::Spanish).formattedDataSize(e.tamanio));
}

} // namespace

namespace Cli {

int restaurar(const Options& o) {
    const QStringList archivos = o.positional();
    if (archivos.isEmpty())
        corto(kOpcionesIncorrectas, QStringLiteral("Falta el archivo a restaurar. Vea tolv2-cli restaurar --help."));
    // A second positional argument is refused by name; for example, "restaurar a.db b.db" reports
    // b.db.
    if (archivos.size() > 1)
        corto(kOpcionesIncorrectas, QStringLiteral("Argumento de más: %1. Vea tolv2-cli restaurar --help.")
                                        .arg(archivos.at(1)));
    // A relative name is taken from the folder the command was started in, then normalised, so
    // "../r.db" started in /home/u/x becomes /home/u/r.db. An absolute name only goes through
    // cleanPath.
    const QString archivo = QDir::cleanPath(QDir(carpetaInicio()).absoluteFilePath(archivos.first()));

    // Declared outside the if so that, when taken, the lock stays held until the function returns,
    // through the restore itself; with a CUIT no lock is taken here.
    std::unique_ptr<QLockFile> lock;
    if (o.contribuyente.datoCuit.isEmpty()) {
        lock = Arranque::tomoCarpeta();
        if (!lock) corto(kRechazo, QStringLiteral("La aplicación ya está abierta."));
    }
    // The examination runs even without --si, so such a run still validates and describes the file
    // before exiting with kRechazo.
    const Restauracion::Examen e = Restauracion::examino(archivo);
    if (!e.valida) corto(kRechazo, QStringLiteral("No se restauró la copia.\n") + e.motivo);
    out(describo(e));
    if (!o.has(kSi))
        corto(kRechazo, QStringLiteral("La restauración reemplaza la base de datos propia por la copia. Repita el "
                                       "comando con --si para confirmarla."));
    // This run's own sessions let the file go; the folder's lock still keeps other copies out.
    Arranque::cierroBases();
    // The examination already made is handed to restauro together with the current time, and the
    // result says whether a previous database was set aside.
    const Restauracion::Resultado r = Restauracion::restauro(archivo, ProgramPaths::ownDatabase(), {}, QDateTime::currentDateTime(), &e);
    if (!r.ok) corto(kRechazo, QStringLiteral("No se restauró la copia.\n") + r.error);
    out(QStringLiteral("Base de datos restaurada: %1").arg(QDir::toNativeSeparators(ProgramPaths::ownDatabase())));
    if (!r.anterior.isEmpty())
        out(QStringLiteral("La base anterior se guardó en %1").arg(QDir::toNativeSeparators(r.anterior)));
    return kExito;
}

} // namespace Cli

namespace {
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("restaurar"),
     QStringLiteral("pone una copia de seguridad en lugar de la base propia (con o sin CUIT)"),
     kAyuda,
     {{QString(), kOpciones, Cli::restaurar, true}},
     false,
     true});
} // namespace

/*
 * Runs the respaldo subcommand: it picks the destination folder, gets a database session, has
 * Respaldo::hago write the copy and prints the resulting path. Without a CUIT it does the
 * start-up's share itself: it takes the folder's lock, opens the program's own database and checks
 * its tables before copying. With a CUIT it reuses general::OwnSession(). A progress percentage
 * goes to standard error only when that is a terminal, and the command is registered by a static
 * initialiser when the program loads.
 */
#include "backup/Respaldo.h"
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Arranque.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr Cli::Opcion kDestino{"destino", Cli::Toma::Valor, "CARPETA",
                               "carpeta donde se escribe la copia (se crea si falta); por omisión,\n"
                               "respaldos/ junto a la base de datos propia"};
const Cli::Tabla kOpciones = {kDestino};

const QString kAyuda =
    QStringLiteral("Uso: tolv2-cli [<CUIT>] respaldo [--destino CARPETA]\n\n"
                   "Escribe una copia de seguridad de toda la base de datos propia (TOLV2.db, con las\n"
                   "declaraciones de todos los contribuyentes) con el nombre TOLV2-respaldo-AAAAMMDD-HHMMSS.db\n"
                   "(con -2, -3… si ese nombre ya existe). La copia se hace con la copia en línea del motor de\n"
                   "la base, se revisa (integridad) y se graba en el disco antes de informarla; hasta entonces\n"
                   "lleva un nombre temporal terminado en .parcial. Escribe en la salida la ruta de la copia.\n"
                   "El CUIT puede darse o no: sin él no se hace el arranque. Se rechaza mientras otra copia del\n"
                   "sistema está abierta.\n\n") +
    Cli::ayudaDe(kOpciones, 21) +
    QStringLiteral("\nAjustes de las copias automáticas (al primer arranque de cada día, en respaldos/):\n"
                   "respaldo_automatico (sí o no; sí por omisión) y respaldos_guardados (cuántas se\n"
                   "guardan; 7 por omisión).\n\n"
                   "Estado de salida: 0 copia hecha; 1 rechazada (otra copia abierta, sin base propia, carpeta\n"
                   "o disco que no permiten escribirla); 2 opciones incorrectas.");

// Shows the percentage on a terminal only, so scripts read clean lines.
Avisos avisosDeTerminal() {
    Avisos a;
    // When standard error is not a terminal the Avisos go back with no progreso set, so piped
    // output gets no carriage returns or escape codes.
    if (::isatty(STDERR_FILENO) != 1) return a;
    // ultimo lives inside the lambda, hence mutable, and remembers the last percentage printed.
    // For example, 512 of 2048 gives 25 and a later 520 of 2048 still gives 25, so nothing is
    // printed; hechas * 100 is computed in 64 bits.
    a.progreso = [ultimo = -1](qint64 hechas, qint64 total) mutable {
        // A total of zero or less is ignored, which also keeps the division below from dividing by
        // zero.
        if (total <= 0) return;
        const int pct = static_cast<int>(hechas * 100 / total);
        if (pct == ultimo) return;
        ultimo = pct;
        std::fprintf(stderr, "\rCopiando: %d %%", pct);
        std::fflush(stderr);
        if (pct == 100) std::fputs("\r\033[K", stderr);
    };
    return a;
}

} // namespace

namespace Cli {

int respaldo(const Options& o) {
    const QString carpeta = o.has(kDestino) ? o.path(kDestino) : Respaldo::carpetaAutomatica();
    Respaldo::Resultado r;
    if (o.contribuyente.datoCuit.isEmpty()) {
        // Without the start-up: the folder's lock and the exclusive opening keep another copy out.
        const auto lock = Arranque::tomoCarpeta();
        // The lock lives until the end of this branch, so it is still held while Respaldo::hago
        // copies. Later steps rely on corto not coming back.
        if (!lock) corto(kRechazo, QStringLiteral("La aplicación ya está abierta."));
        const QString base = ProgramPaths::ownDatabase();
        if (!QFileInfo::exists(base))
            corto(kRechazo, QStringLiteral("No hay base de datos propia que copiar: %1").arg(base));
        DbSession s(QStringLiteral("respaldo"));
        QString error;
        const int rc = s.OpenDatabase(base, true, false, &error);
        // Both busy codes are read as another running copy of the program; any other non-zero code
        // reports the driver's error text.
        if (rc == DbErrorNumber::InUse || rc == DbErrorNumber::FileLocked)
            corto(kRechazo, QStringLiteral("La aplicación ya está abierta: otro proceso usa la base de datos."));
        if (rc != 0) corto(kRechazo, QStringLiteral("No se pudo abrir la base de datos %1.\n%2").arg(base, error));
        // A file that opens but lacks some of the program's tables is refused, naming every
        // missing table, separated by commas.
        if (const QStringList faltan = GeneraBase::tablasFaltantes(s); !faltan.isEmpty())
            corto(kRechazo, QStringLiteral("%1 no es la base de datos de este sistema: le faltan las tablas %2.")
                                .arg(base, faltan.join(QStringLiteral(", "))));
        // The session s stays open for the whole copy and is destroyed only when this branch ends.
        r = Respaldo::hago(s, carpeta, avisosDeTerminal());
    } else {
        r = Respaldo::hago(general::OwnSession(), carpeta, avisosDeTerminal());
    }
    if (!r.ok) corto(kRechazo, QStringLiteral("No se pudo hacer la copia de seguridad.\n") + r.error);
    // Only the path goes to the output, in the platform's separators, so a script can read it as a
    // single line.
    out(QDir::toNativeSeparators(r.archivo));
    return kExito;
}

} // namespace Cli

namespace {
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("respaldo"),
     QStringLiteral("copia de seguridad de la base de datos propia (con o sin CUIT)"),
     kAyuda,
     {{QString(), kOpciones, Cli::respaldo}},
     false,
     true});
} // namespace

/*
 * Registers the "generar" subcommand, which builds the zip presentation of a consumption
 * declaration. generar checks, in order, that the declaration exists, that it is not a fines
 * declaration (type 3), that the due date and data pass verificoGeneracion, that the destination
 * folder exists, and whether earlier outputs may be replaced. Only then does GeneradorDDJJ write
 * the files and mark the declaration. The Verificacion result and the presentation description are
 * handed to the generator, so both must be obtained first. A DbError anywhere in the sequence is
 * printed to stderr and gives kRechazo.
 */
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/ExecCmdNoFocus.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr Cli::Opcion kVencimiento{"vencimiento", Cli::Toma::Valor, "F", "fecha de vencimiento, dd/mm/aaaa"};
constexpr Cli::Opcion kDestino{"destino", Cli::Toma::Valor, "CARPETA",
                               "carpeta de destino; si se omite, la subcarpeta del CUIT en la carpeta del\n"
                               "programa o, instalado, en Documentos/tolv2 del usuario (se crea si falta)"};
constexpr Cli::Opcion kSobreescribir{"sobreescribir", Cli::Toma::Nada, "",
                                     "reemplaza los archivos generados antes para esta declaración en la carpeta;\n"
                                     "sin esta opción, si ya existen, muestra la pregunta y termina sin escribir nada"};

// The shared declaration options, given this command's placeholders and help texts through con.
const Cli::Tabla kOpciones = {
    Cli::kServicio.con("S", "tipo de servicio (1 a 6)"),
    Cli::kPresentacion.con("P", "tipo de presentación"),
    Cli::kAnio.con("A", "año"),
    Cli::kPeriodo.con("N", "período"),
    Cli::kTipo.con("T", "tipo de declaración (1 original, 2 rectificativa)"),
    Cli::kRectif.con("R", "número de rectificativa (obligatorio con --tipo 2; con otro tipo se\nomite o es 0)"),
    kVencimiento,
    kDestino,
    kSobreescribir};

const QString kAyuda =
    QStringLiteral(
        "Uso: tolv2-cli <CUIT> generar --servicio S --presentacion P --anio A --periodo N --tipo T\n"
        "                [--rectif R] --vencimiento dd/mm/aaaa [--destino CARPETA] [--sobreescribir]\n\n"
        "Genera la presentación de una declaración jurada de consumos, como la pantalla \"Presentación de\n"
        "la Declaración Jurada\": verifica la fecha de vencimiento y los datos, escribe los registros, arma\n"
        "el documento de control y el archivo comprimido \"CUIT … _<digesto>.zip\" en la carpeta de destino,\n"
        "y marca la declaración como generada.\n\n") +
    Cli::ayudaDe(kOpciones, 21) +
    QStringLiteral("\nLa última línea de la salida es la ruta completa del archivo generado (estado 0).");

int generar(const Cli::Options& o) {
    // The declaration key is read before --vencimiento is required, so problems with the
    // declaration options are reported first.
    const DeclarationKey k = o.declaration();
    o.require(kVencimiento);
    try {
        if (!LiqDDJJ::existeDeclaracion(k)) {
            Cli::err(QStringLiteral("No existe la declaración jurada indicada."));
            return Cli::kRechazo;
        }
        // Fines declarations are refused here, because their presentation comes from the multa
        // command.
        if (k.tipoDJ == QLatin1String("3")) {
            Cli::err(QStringLiteral("La declaración indicada es de multas; se presenta desde el pago de multas."));
            return Cli::kRechazo;
        }
        // A declaration without clients only triggers a notice; generation still goes on.
        if (LiqDDJJ::declaracionSinClientes(k)) msg().ShowInfo(LiqDDJJ::avisoSinDatos());

        const QString fechaVence = o.value(kVencimiento);
        const LiqDDJJ::Verificacion v = LiqDDJJ::verificoGeneracion(k, fechaVence);
        if (!v.ok) {
            // Both kinds of refusal end with kRechazo. The error flag only chooses whether the
            // message is shown as an error or as information.
            if (v.error)
                msg().ShowError(v.mensaje);
            else
                msg().ShowInfo(v.mensaje);
            return Cli::kRechazo;
        }
        if (LiqDDJJ::sinFirmante(o.contribuyente)) msg().ShowInfo(LiqDDJJ::avisoSinFirmante());
        // descrip starts as a single space and keeps it if obtenerDescripPresentacion does not
        // replace it. The result feeds both the output name and the generator.
        QString descrip = QStringLiteral(" ");
        LiqDDJJ::obtenerDescripPresentacion(k.tipoPresentacion, descrip);
        const QString nombre = LiqDDJJ::nombreSalida(k, descrip);

        // An empty result means --destino was not given, and the CUIT's default folder is used
        // instead.
        QString ruta = o.path(kDestino);
        if (ruta.isEmpty()) ruta = LiqDDJJ::carpetaPorDefecto(k.cuit);
        if (!QFileInfo(ruta).isDir()) {
            Cli::err(QStringLiteral("La carpeta de destino no existe: ") + ruta);
            return Cli::kRechazo;
        }
        // Made absolute so the search for earlier files, the generator and the printed path all
        // use one full path.
        ruta = QDir(ruta).absolutePath();
        bool sobreescribir = false;
        // Earlier files for the same output name block writing unless --sobreescribir is given.
        // Without it the question is printed and nothing is written.
        if (!Empaquetado::archivosAnteriores(ruta, nombre).isEmpty()) {
            if (!o.has(kSobreescribir)) {
                Cli::err(Empaquetado::preguntaSobreescribir());
                Cli::err(QStringLiteral("No se generó nada. Use --sobreescribir para reemplazarlo."));
                return Cli::kRechazo;
            }
            sobreescribir = true;
        }

        // No screen to repaint: the archiver is waited for by its end, not looked at once a second.
        ExecCmd::setWaitForEnd(true);
        GeneradorDDJJ generador(general::OwnSession(), o.contribuyente, k, v, descrip, fechaVence);
        bool marcada = false;
        // Success needs both a file path and the mark. A zip written whose declaration could not
        // be marked still ends with kRechazo and prints no path.
        const QString archivo = generador.generoYMarco(ruta, nombre, sobreescribir, marcada);
        if (archivo.isEmpty() || !marcada) return Cli::kRechazo;
        // Printed last, so the final line of stdout is the generated file's full path.
        Cli::out(archivo);
        return Cli::kExito;
    } catch (const DbError& e) {
        Cli::err(e.description);
        return Cli::kRechazo;
    }
}

// Registered under "generar" with a single entry that has an empty action name.
const bool registrado =
    Cli::registerSubcommand({QStringLiteral("generar"),
                             QStringLiteral("genera la presentación de una declaración jurada (archivo .zip)"),
                             kAyuda,
                             {{QString(), kOpciones, generar}}});

} // namespace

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

const QString kAyuda = QStringLiteral(
    "Uso: tolv2-cli <CUIT> generar --servicio S --presentacion P --anio A --periodo N --tipo T\n"
    "                [--rectif R] --vencimiento dd/mm/aaaa [--destino CARPETA] [--sobreescribir]\n\n"
    "Genera la presentación de una declaración jurada de consumos, como la pantalla \"Presentación de\n"
    "la Declaración Jurada\": verifica la fecha de vencimiento y los datos, escribe los registros, arma\n"
    "el documento de control y el archivo comprimido \"CUIT … _<digesto>.zip\" en la carpeta de destino,\n"
    "y marca la declaración como generada.\n\n"
    "  --servicio S       tipo de servicio (1 a 6)\n"
    "  --presentacion P   tipo de presentación\n"
    "  --anio A           año\n"
    "  --periodo N        período\n"
    "  --tipo T           tipo de declaración (1 original, 2 rectificativa)\n"
    "  --rectif R         número de rectificativa (0 si se omite)\n"
    "  --vencimiento F    fecha de vencimiento, dd/mm/aaaa\n"
    "  --destino CARPETA  carpeta de destino; si se omite, la subcarpeta del CUIT en la carpeta del\n"
    "                     programa (se crea si falta)\n"
    "  --sobreescribir    reemplaza los archivos generados antes para esta declaración en la carpeta;\n"
    "                     sin esta opción, si ya existen, muestra la pregunta y termina sin escribir nada\n\n"
    "La última línea de la salida es la ruta completa del archivo generado (estado 0).");

int generar(const QStringList& args) {
    const Cli::Options o(args);
    const QString desconocida =
        o.unknownOption({QStringLiteral("servicio"), QStringLiteral("presentacion"), QStringLiteral("anio"),
                         QStringLiteral("periodo"), QStringLiteral("tipo"), QStringLiteral("rectif"),
                         QStringLiteral("vencimiento"), QStringLiteral("destino"), QStringLiteral("sobreescribir")});
    if (!desconocida.isEmpty()) {
        Cli::err(QStringLiteral("Opción desconocida: --%1. Vea tolv2-cli generar --help.").arg(desconocida));
        return 2;
    }
    if (!o.positional().isEmpty()) {
        Cli::err(QStringLiteral("Argumento de más: %1. Vea tolv2-cli generar --help.").arg(o.positional().first()));
        return 2;
    }
    DeclarationKey k;
    if (!o.declaration(k) || !o.required(QStringLiteral("vencimiento"))) return 2;
    general::setDeclaracionActual(k);
    try {
        if (!LiqDDJJ::existeDeclaracion()) {
            Cli::err(QStringLiteral("No existe la declaración jurada indicada."));
            return 1;
        }
        if (k.tipoDJ == QLatin1String("3")) {
            Cli::err(QStringLiteral("La declaración indicada es de multas; se presenta desde el pago de multas."));
            return 1;
        }
        if (LiqDDJJ::declaracionSinClientes()) msg().ShowInfo(LiqDDJJ::avisoSinDatos());

        const QString fechaVence = o.value(QStringLiteral("vencimiento"));
        const LiqDDJJ::Verificacion v = LiqDDJJ::verificoGeneracion(fechaVence);
        if (!v.ok) {
            if (v.error)
                msg().ShowError(v.mensaje);
            else
                msg().ShowInfo(v.mensaje);
            return 1;
        }
        QString descrip = QStringLiteral(" ");
        LiqDDJJ::obtenerDescripPresentacion(descrip);
        const QString nombre = LiqDDJJ::nombreSalida(descrip);

        QString ruta = o.path(QStringLiteral("destino"));
        if (ruta.isEmpty()) ruta = LiqDDJJ::carpetaPorDefecto();
        if (!QFileInfo(ruta).isDir()) {
            Cli::err(QStringLiteral("La carpeta de destino no existe: ") + ruta);
            return 1;
        }
        ruta = QDir(ruta).absolutePath();
        if (!Empaquetado::archivosAnteriores(ruta, nombre).isEmpty()) {
            if (!o.has(QStringLiteral("sobreescribir"))) {
                Cli::err(Empaquetado::preguntaSobreescribir());
                Cli::err(QStringLiteral("No se generó nada. Use --sobreescribir para reemplazarlo."));
                return 1;
            }
            Empaquetado::SobreescribirSalida = true;
        }

        // No screen to repaint: the archiver is waited for by its end, not looked at once a second.
        ExecCmd::setWaitForEnd(true);
        GeneradorDDJJ generador(general::OwnSession(), v, descrip, fechaVence);
        bool marcada = false;
        const QString archivo = generador.generoYMarco(ruta, nombre, marcada);
        if (archivo.isEmpty() || !marcada) return 1;
        Cli::out(archivo);
        return 0;
    } catch (const DbError& e) {
        Cli::err(e.description);
        return 1;
    }
}

const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("generar"), QStringLiteral("genera la presentación de una declaración jurada (archivo .zip)"),
     kAyuda, generar});

} // namespace

/*
 * Registers the "firmante" subcommand, which prints the signer stored for the taxpayer's CUIT or
 * merges the given options over it and saves the result. ejecuto loads the stored record first.
 * With no options it prints that record through muestro. Otherwise each option given overwrites
 * one field, and the document type is looked up to decide whether the number belongs in the
 * CUIT-style field or the plain document field. validoFirmante then checks the whole record and
 * guardoFirmante writes it. A DbError while loading or looking up the type shows the error and
 * ends with kRechazo.
 */
#include "cli/Cli.h"
#include "data/DbError.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "entry/Firmante.h"

namespace {

constexpr Cli::Opcion kNombre{"nombre", Cli::Toma::Valor, "TEXTO", "nombre y apellido (hasta 30 caracteres)"};
constexpr Cli::Opcion kTipoDoc{"tipo-doc", Cli::Toma::Valor, "N",
                               "tipo de documento (idTipoDocumento de DocumentoFirmante:\n"
                               "1 DNI, 2 LE, 3 LC, 4 CI, 5 CUIT, 6 CUIL, 7 CDI, 8 Pasaporte)"};
constexpr Cli::Opcion kNroDoc{"nro-doc", Cli::Toma::Valor, "TEXTO",
                              "número de documento: hasta 8 dígitos, o la clave 99-99999999-9\n"
                              "para los tipos CUIT, CUIL y CDI"};
constexpr Cli::Opcion kCaracteristica{"caracteristica", Cli::Toma::Valor, "N",
                                      "característica telefónica (hasta 5 dígitos)"};
constexpr Cli::Opcion kTelefono{"telefono", Cli::Toma::Valor, "N", "número de teléfono (hasta 10 dígitos)"};
constexpr Cli::Opcion kEmail{"email", Cli::Toma::Valor, "TEXTO", "correo electrónico (vacío para ninguno)"};
// The same table drives option parsing and, through ayudaDe, the option list in the help text.
const Cli::Tabla kOpciones = {kNombre, kTipoDoc, kNroDoc, kCaracteristica, kTelefono, kEmail};

void muestro(const Firmante::Datos& d) {
    // The type is looked up only for its description. When nothing is found, the raw stored value
    // is printed instead, so an unknown code 9 shows as "9".
    const std::optional<Firmante::TipoDocumento> tipo = Firmante::leoTipoDocumento(d.tipoDocumento.toInt());
    Cli::out(QStringLiteral("Nombre y Apellido: %1").arg(d.nombre));
    Cli::out(QStringLiteral("Tipo de documento: %1").arg(tipo ? tipo->descrip : d.tipoDocumento.toString()));
    // ejecuto keeps the number in exactly one of docCuit or nroDocumento, chosen by usaCuit, so it
    // is read back from the same one.
    Cli::out(QStringLiteral("Número documento: %1").arg(d.usaCuit ? d.docCuit : d.nroDocumento));
    Cli::out(QStringLiteral("Teléfono: %1-%2").arg(d.caracteristica, d.telefono));
    Cli::out(QStringLiteral("Correo electrónico: %1").arg(d.email));
}

int ejecuto(const Cli::Options& o) {
    std::optional<Firmante::Datos> guardado;
    try {
        // An empty optional means no signer is stored for this CUIT. That is only an error when
        // there are no options, because with options a new signer is built from defaults.
        guardado = Firmante::cargoFirmante(o.contribuyente.cuit);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return Cli::kRechazo;
    }
    // Without options the command only reads and never writes.
    if (!o.any()) {
        if (!guardado) {
            msg().ShowWarning(Firmante::kAvisoSinFirmante);
            return Cli::kRechazo;
        }
        muestro(*guardado);
        return Cli::kExito;
    }

    // Options not given keep the stored values, so one value can be changed alone.
    Firmante::Datos d = guardado.value_or(Firmante::Datos());
    // The number is taken from whichever field holds it now. Changing only --tipo-doc therefore
    // carries the stored number into the field the new type needs instead of losing it.
    QString numero = d.usaCuit ? d.docCuit : d.nroDocumento;
    if (o.has(kNombre)) d.nombre = o.value(kNombre);
    // Stored as a QVariant. The isValid test below tells an unset type apart from a given one.
    if (o.has(kTipoDoc)) d.tipoDocumento = o.number(kTipoDoc);
    if (o.has(kNroDoc)) numero = o.value(kNroDoc).trimmed();
    if (o.has(kCaracteristica)) d.caracteristica = o.value(kCaracteristica).trimmed();
    if (o.has(kTelefono)) d.telefono = o.value(kTelefono).trimmed();
    if (o.has(kEmail)) d.email = o.value(kEmail).trimmed();

    std::optional<Firmante::TipoDocumento> tipo;
    try {
        // An unset type, for example on a new signer without --tipo-doc, skips the lookup and
        // leaves tipo empty.
        if (d.tipoDocumento.isValid()) tipo = Firmante::leoTipoDocumento(d.tipoDocumento.toInt());
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return Cli::kRechazo;
    }
    // When the found type has controlCUIT set, the number goes to docCuit and nroDocumento is
    // cleared. Otherwise it is the reverse, and with no type found usaCuit is false.
    d.usaCuit = tipo && tipo->controlCUIT;
    d.docCuit = d.usaCuit ? numero : QString();
    d.nroDocumento = d.usaCuit ? QString() : numero;
    // A code with no matching type is cleared, so validoFirmante sees a record with no type rather
    // than an unknown one.
    if (!tipo) d.tipoDocumento = QVariant();

    const Firmante::Veredicto v = Firmante::validoFirmante(d, tipo);
    if (!v.ok) {
        msg().ShowWarning(v.mensaje);
        return Cli::kRechazo;
    }
    // A false result ends with kRechazo and without the success line.
    if (!Firmante::guardoFirmante(o.contribuyente.cuit, d)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Datos del firmante guardados."));
    return Cli::kExito;
}

// The registration runs during static initialisation through this bool. The single entry with an
// empty action name holds the option table and the handler.
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("firmante"),
     QStringLiteral("muestra o guarda los datos del firmante (responsable)"),
     QStringLiteral("Uso: tolv2-cli <CUIT> firmante [opciones]\n\n"
                    "Sin opciones muestra el firmante guardado del contribuyente. Con opciones guarda el firmante;\n"
                    "las opciones que no se den conservan el valor guardado.\n\n"
                    "Opciones:\n") +
         Cli::ayudaDe(kOpciones, 26) +
         QStringLiteral(
             "\nEstado de salida: 0 si se guardó o mostró; 1 con el mensaje en la salida de errores si un dato\n"
             "es incorrecto o no hay firmante; 2 si las opciones son incorrectas."),
     {{QString(), kOpciones, ejecuto}}});

} // namespace

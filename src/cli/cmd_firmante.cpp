#include "cli/Cli.h"
#include "data/DbError.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "entry/Firmante.h"

namespace {

const QStringList kOpciones = {QStringLiteral("nombre"),         QStringLiteral("tipo-doc"), QStringLiteral("nro-doc"),
                               QStringLiteral("caracteristica"), QStringLiteral("telefono"), QStringLiteral("email")};

void muestro(const Firmante::Datos& d) {
    const std::optional<Firmante::TipoDocumento> tipo = Firmante::leoTipoDocumento(d.tipoDocumento.toInt());
    Cli::out(QStringLiteral("Nombre y Apellido: %1").arg(d.nombre));
    Cli::out(QStringLiteral("Tipo de documento: %1").arg(tipo ? tipo->descrip : d.tipoDocumento.toString()));
    Cli::out(QStringLiteral("Número documento: %1").arg(d.usaCuit ? d.docCuit : d.nroDocumento));
    Cli::out(QStringLiteral("Teléfono: %1-%2").arg(d.caracteristica, d.telefono));
    Cli::out(QStringLiteral("Correo electrónico: %1").arg(d.email));
}

int ejecuto(const QStringList& args) {
    const Cli::Options o(args);
    const QString desconocida = o.unknownOption(kOpciones);
    if (!desconocida.isEmpty() || !o.positional().isEmpty()) {
        Cli::err(QStringLiteral("Opción desconocida: %1. Vea tolv2-cli firmante --help.")
                     .arg(desconocida.isEmpty() ? o.positional().first() : QStringLiteral("--") + desconocida));
        return 2;
    }
    std::optional<Firmante::Datos> guardado;
    try {
        guardado = Firmante::cargoFirmante();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return 1;
    }
    bool algunaOpcion = false;
    for (const QString& op : kOpciones)
        algunaOpcion = algunaOpcion || o.has(op);
    if (!algunaOpcion) {
        if (!guardado) {
            msg().ShowWarning(Firmante::kAvisoSinFirmante);
            return 1;
        }
        muestro(*guardado);
        return 0;
    }

    // Options not given keep the stored values, so one value can be changed alone.
    Firmante::Datos d = guardado.value_or(Firmante::Datos());
    QString numero = d.usaCuit ? d.docCuit : d.nroDocumento;
    if (o.has(QStringLiteral("nombre"))) d.nombre = o.value(QStringLiteral("nombre"));
    if (o.has(QStringLiteral("tipo-doc"))) {
        qint64 id = 0;
        if (!o.number(QStringLiteral("tipo-doc"), id)) return 2;
        d.tipoDocumento = id;
    }
    if (o.has(QStringLiteral("nro-doc"))) numero = o.value(QStringLiteral("nro-doc")).trimmed();
    if (o.has(QStringLiteral("caracteristica"))) d.caracteristica = o.value(QStringLiteral("caracteristica")).trimmed();
    if (o.has(QStringLiteral("telefono"))) d.telefono = o.value(QStringLiteral("telefono")).trimmed();
    if (o.has(QStringLiteral("email"))) d.email = o.value(QStringLiteral("email")).trimmed();

    std::optional<Firmante::TipoDocumento> tipo;
    try {
        if (d.tipoDocumento.isValid()) tipo = Firmante::leoTipoDocumento(d.tipoDocumento.toInt());
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return 1;
    }
    d.usaCuit = tipo && tipo->controlCUIT;
    d.docCuit = d.usaCuit ? numero : QString();
    d.nroDocumento = d.usaCuit ? QString() : numero;
    if (!tipo) d.tipoDocumento = QVariant();

    const Firmante::Veredicto v = Firmante::validoFirmante(d, tipo);
    if (!v.ok) {
        msg().ShowWarning(v.mensaje);
        return 1;
    }
    if (!Firmante::guardoFirmante(d)) return 1;
    Cli::out(QStringLiteral("Datos del firmante guardados."));
    return 0;
}

const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("firmante"), QStringLiteral("muestra o guarda los datos del firmante (responsable)"),
     QStringLiteral("Uso: tolv2-cli <CUIT> firmante [opciones]\n\n"
                    "Sin opciones muestra el firmante guardado del contribuyente. Con opciones guarda el firmante;\n"
                    "las opciones que no se den conservan el valor guardado.\n\n"
                    "Opciones:\n"
                    "  --nombre TEXTO          nombre y apellido (hasta 30 caracteres)\n"
                    "  --tipo-doc N            tipo de documento (idTipoDocumento de DocumentoFirmante:\n"
                    "                          1 DNI, 2 LE, 3 LC, 4 CI, 5 CUIT, 6 CUIL, 7 CDI, 8 Pasaporte)\n"
                    "  --nro-doc TEXTO         número de documento: hasta 8 dígitos, o la clave 99-99999999-9\n"
                    "                          para los tipos CUIT, CUIL y CDI\n"
                    "  --caracteristica N      característica telefónica (hasta 5 dígitos)\n"
                    "  --telefono N            número de teléfono (hasta 10 dígitos)\n"
                    "  --email TEXTO           correo electrónico (vacío para ninguno)\n\n"
                    "Estado de salida: 0 si se guardó o mostró; 1 con el mensaje en la salida de errores si un dato\n"
                    "es incorrecto o no hay firmante; 2 si las opciones son incorrectas."),
     ejecuto});

} // namespace

/*
 * Runs the revisar subcommand, which reviews one declaration against a comparison declaration and
 * against itself. Any --contra-* option builds a second key that copies the first and changes only
 * year, period, type and rectification number. Salida writes each finding as Revision::reviso
 * reports it, as text, CSV or JSON, to standard output or to the --detalle file. It must be driven
 * as comienzo, then hallazgo per finding, then fin. Both declarations are checked before the
 * detail file is opened, so a refused run never creates or truncates it.
 */
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/general.h"
#include "generation/LiqDDJJ.h"
#include "review/Revision.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

constexpr Cli::Opcion kContraAnio{"contra-anio", Cli::Toma::Valor, "A",
                                  "año de la declaración con que comparar, en lugar de la anterior"};
constexpr Cli::Opcion kContraPeriodo{"contra-periodo", Cli::Toma::Valor, "N",
                                     "su período (obligatorio con --contra-anio)"};
constexpr Cli::Opcion kContraTipo{"contra-tipo", Cli::Toma::Valor, "T",
                                  "su tipo: 1 original (por omisión), 2 rectificativa"};
constexpr Cli::Opcion kContraRectif{"contra-rectif", Cli::Toma::Valor, "R",
                                    "su número de rectificativa (obligatorio con --contra-tipo 2)"};
constexpr Cli::Opcion kFormato{"formato", Cli::Toma::Valor, "F",
                               "texto, csv o json: la forma de los hallazgos, en --detalle (csv por omisión)\n"
                               "o, sin él, en la salida (texto por omisión, que termina con el resumen);\n"
                               "json lleva el resumen en el mismo objeto"};
constexpr Cli::Opcion kDetalle{"detalle", Cli::Toma::Valor, "ARCHIVO",
                               "escribe los hallazgos en ese archivo; la salida lleva el resumen: los\n"
                               "totales uno al lado del otro y la cantidad de hallazgos de cada clase"};

const Cli::Tabla kOpciones = Cli::opcionesDeclaracion() +
                             Cli::Tabla{kContraAnio, kContraPeriodo, kContraTipo, kContraRectif, kFormato, kDetalle};

const QString kAyuda =
    QStringLiteral(
        "Uso: tolv2-cli <CUIT> revisar --servicio S --presentacion P --anio A --periodo N --tipo T [--rectif R]\n"
        "                [--contra-anio A --contra-periodo N [--contra-tipo T] [--contra-rectif R]]\n"
        "                [--formato texto|csv|json] [--detalle ARCHIVO]\n\n"
        "Revisa una declaración jurada de consumos antes de presentarla, como \"Revisar…\" de la pantalla\n"
        "\"Presentación de la Declaración Jurada\". Son avisos, no rechazos:\n"
        "- contra la declaración anterior (el período anterior del mismo servicio y tipo de presentación, la\n"
        "  vigente: su última rectificativa o la original; para una rectificativa, la que rectifica), o la\n"
        "  que nombran las opciones --contra-*: los clientes que faltan y los nuevos, los suministros cuyo\n"
        "  monto o cantidad cambió diez veces o más o pasó a cero, y los totales uno al lado del otro;\n"
        "- en la declaración misma: un domicilio de suministro en varios clientes, una partida repetida,\n"
        "  montos y montos por unidad fuera de lo común, una declaración vacía o con todos los montos en cero.\n\n") +
    Cli::ayudaDe(kOpciones, 23) +
    QStringLiteral(
        "\nEl detalle en csv va como la tabla de problemas de la importación: UTF-8 con BOM, \";\", CR LF y\n"
        "la cabecera tipo;clave;nombre;domicilio;antes;ahora;detalle.\n\n"
        "Estado de salida: 0 si la revisión se hizo (encuentre lo que encuentre); 1 si una de las dos\n"
        "declaraciones no existe; 2 si las opciones son incorrectas.");

// Where the findings go, in their format, one by one.
class Salida {
public:
    Salida(const QString& formato, FILE* f) : m_formato(formato), m_f(f) {}
    // Plain text needs no opening; CSV starts with Revision's header row, and JSON opens the
    // object and its hallazgos array, which fin closes.
    void comienzo() {
        if (m_formato == QLatin1String("csv"))
            escribo(Revision::cabeceraCsv());
        else if (m_formato == QLatin1String("json"))
            escribo("{\"hallazgos\": [");
    }
    void hallazgo(const Revision::Hallazgo& h) {
        const QStringList c = Revision::columnas(h);
        if (m_formato == QLatin1String("csv")) {
            escribo(Revision::filaCsv(h));
        } else if (m_formato == QLatin1String("json")) {
            QJsonObject o;
            const QStringList titulos = Revision::titulosColumnas();
            // Titles and column values are paired by position, giving one object member per CSV
            // column.
            for (int i = 0; i < titulos.size(); ++i)
                o[titulos.at(i)] = c.at(i);
            // The first element is preceded only by a newline and later ones by a comma and
            // newline, so the array has no leading or trailing comma.
            escribo((m_primero ? "\n" : ",\n") + QJsonDocument(o).toJson(QJsonDocument::Compact));
        } else {
            // Starts with the finding type's description and adds only non-empty fields, joined by
            // " | ". Indexes 1 and 3 are the key and domicile, matching the CSV header order
            // tipo;clave;nombre;domicilio, so a finding with a key and both values reads
            // "description | clave 12 | antes 5 | ahora 0".
            QStringList partes{Revision::descripcion(h.tipo)};
            const QString& clave = c.at(1);
            const QString& domicilio = c.at(3);
            if (!clave.isEmpty()) partes << QStringLiteral("clave ") + clave;
            if (!h.nombre.isEmpty()) partes << h.nombre;
            if (!domicilio.isEmpty()) partes << QStringLiteral("domicilio ") + domicilio;
            if (!h.antes.isEmpty()) partes << QStringLiteral("antes ") + h.antes;
            if (!h.ahora.isEmpty()) partes << QStringLiteral("ahora ") + h.ahora;
            if (!h.detalle.isEmpty()) partes << h.detalle;
            escribo(partes.join(QStringLiteral(" | ")).toUtf8() + "\n");
        }
        m_primero = false;
    }
    void fin(const QJsonObject& resumen) {
        if (m_formato != QLatin1String("json")) return;
        QByteArray r = QJsonDocument(resumen).toJson(QJsonDocument::Compact);
        r.remove(0, 1); // the summary's members follow the findings in the same object
        // With no findings the array closes as "[]". For a summary {"a":1}, the compact form minus
        // its brace is "a":1}, so the output ends ...],"a":1} as one object; an empty summary {}
        // leaves just } and no comma.
        escribo(QByteArray(m_primero ? "]" : "\n]") + (r.size() > 1 ? "," : "") + r + "\n");
    }
    bool ok() const { return m_ok; }

private:
    void escribo(const QByteArray& b) {
        // A short write only marks the output as failed; later writes are still attempted, and
        // ok() reports it at the end.
        if (std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), m_f) != static_cast<size_t>(b.size()))
            m_ok = false;
    }
    QString m_formato;
    FILE* m_f;
    bool m_primero = true;
    bool m_ok = true;
};

// The summary as members of the JSON object.
QJsonObject resumenJson(const Revision::Resultado& r) {
    // Holds the declaration's name, the comparison's name or null, and one totals entry per row
    // keyed by its name. antes and cambio appear only with a comparison. The count has an entry
    // for every type Revision::tipos() lists.
    QJsonObject json;
    json[QStringLiteral("declaracion")] = Revision::nombre(r.actual);
    json[QStringLiteral("contra")] = r.contra ? QJsonValue(Revision::nombre(*r.contra)) : QJsonValue();
    QJsonObject totales;
    for (const Revision::FilaTotales& f : Revision::filasTotales(r)) {
        QJsonObject t{{QStringLiteral("ahora"), f.ahora}};
        if (r.contra) {
            t[QStringLiteral("antes")] = f.antes;
            t[QStringLiteral("cambio")] = f.cambio;
        }
        totales[f.nombre] = t;
    }
    json[QStringLiteral("totales")] = totales;
    QJsonObject cuenta;
    for (Revision::Tipo t : Revision::tipos())
        cuenta[Revision::codigo(t)] = r.cuenta.value(t);
    json[QStringLiteral("cuenta")] = cuenta;
    return json;
}

int revisar(const Cli::Options& o) {
    const DeclarationKey k = o.declaration();
    // Without --formato the default follows the destination: csv for a --detalle file, texto for
    // standard output.
    const QString formato =
        o.has(kFormato) ? o.value(kFormato) : (o.has(kDetalle) ? QStringLiteral("csv") : QStringLiteral("texto"));
    if (formato != QLatin1String("texto") && formato != QLatin1String("csv") && formato != QLatin1String("json"))
        Cli::corto(Cli::kOpcionesIncorrectas,
                   QStringLiteral("Formato desconocido: %1. Use texto, csv o json.").arg(formato));
    // An empty --detalle value is sent through require, the same check that mandatory options go
    // through.
    if (o.has(kDetalle) && o.value(kDetalle).isEmpty()) o.require(kDetalle);
    std::optional<DeclarationKey> contra;
    // Naming any --contra-* option turns on the explicit comparison; year and period then become
    // mandatory.
    if (o.has(kContraAnio) || o.has(kContraPeriodo) || o.has(kContraTipo) || o.has(kContraRectif)) {
        o.require(kContraAnio);
        o.require(kContraPeriodo);
        DeclarationKey c = k;
        c.anio = o.number(kContraAnio);
        c.periodo = o.number(kContraPeriodo);
        const qint64 tipo = o.has(kContraTipo) ? o.number(kContraTipo) : 1;
        if (tipo != 1 && tipo != Cli::kTipoRectificativa)
            Cli::corto(Cli::kOpcionesIncorrectas,
                       QStringLiteral("El valor de --contra-tipo debe ser 1 (original) o 2 (rectificativa)."));
        c.tipoDJ = QString::number(tipo);
        c.nroRectif = 0;
        // An original always gets rectification 0; with type 1, --contra-rectif is accepted only
        // as 0, so --contra-tipo 1 --contra-rectif 2 is refused.
        if (tipo == Cli::kTipoRectificativa)
            c.nroRectif = o.number(kContraRectif);
        else if (const auto n = o.optionalNumber(kContraRectif); n && *n != 0)
            Cli::corto(Cli::kOpcionesIncorrectas,
                       QStringLiteral("La opción --contra-rectif es solo para las rectificativas (--contra-tipo 2)."));
        contra = c;
    }
    if (!LiqDDJJ::existeDeclaracion(k)) {
        Cli::err(QStringLiteral("No existe la declaración jurada indicada."));
        return Cli::kRechazo;
    }
    if (k.tipoDJ == QLatin1String("3")) {
        Cli::err(QStringLiteral("La declaración indicada es de multas; no tiene consumos que revisar."));
        return Cli::kRechazo;
    }
    if (contra && !LiqDDJJ::existeDeclaracion(*contra)) {
        Cli::err(QStringLiteral("No existe la declaración con que comparar (%1).").arg(Revision::nombre(*contra)));
        return Cli::kRechazo;
    }

    // The deleter closes the detail file on every return; the pointer stays null when findings go
    // to standard output.
    std::unique_ptr<FILE, int (*)(FILE*)> archivo(nullptr, &std::fclose);
    if (o.has(kDetalle)) {
        // "wb" truncates an existing file, and encodeName gives fopen the local file-name
        // encoding. An open failure exits with kOpcionesIncorrectas, a later write failure with
        // kRechazo.
        archivo.reset(std::fopen(QFile::encodeName(o.path(kDetalle)).constData(), "wb"));
        if (!archivo) {
            Cli::err(QStringLiteral("No se puede escribir el archivo de detalle ") + o.path(kDetalle));
            return Cli::kOpcionesIncorrectas;
        }
    }
    // The findings are written as they are found; the summary, which needs the whole review, comes last.
    const bool aLaSalida = !archivo;
    Salida salida(formato, archivo ? archivo.get() : stdout);
    salida.comienzo();
    Revision::Opciones opciones;
    opciones.contra = contra;
    // Each finding reaches Salida as soon as reviso reports it, so output appears while the review
    // runs.
    const Revision::Resultado r =
        Revision::reviso(general::OwnSession(), k, opciones, [&](const Revision::Hallazgo& h) { salida.hallazgo(h); });
    const QStringList lineas = Revision::resumen(r);
    salida.fin(resumenJson(r));
    // The text summary goes to standard output when findings went to a file, or when they were
    // plain text there. CSV or JSON on standard output gets none; JSON already carries it inside
    // its object.
    if (!aLaSalida || formato == QLatin1String("texto")) {
        // stdio's buffer is flushed first, so findings already written through stdout come before
        // the summary lines.
        std::fflush(stdout);
        Cli::out(lineas.join(QLatin1Char('\n')));
    }
    // Write errors are checked only for a detail file, from both Salida's record and the final
    // fflush.
    if (archivo && (!salida.ok() || std::fflush(archivo.get()) != 0)) {
        Cli::err(QStringLiteral("No se pudo escribir el archivo de detalle ") + o.path(kDetalle));
        return Cli::kRechazo;
    }
    return Cli::kExito;
}

const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("revisar"),
     QStringLiteral("revisa una declaración jurada contra la anterior y contra sí misma, antes de presentarla"),
     kAyuda,
     {{QString(), kOpciones, revisar}}});

} // namespace

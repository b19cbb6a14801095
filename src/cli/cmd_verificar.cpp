/*
 * Runs the verificar subcommand, which checks one or more presentation .zip files without a CUIT
 * or company database. It validates the format and that at least one file is named, locates the
 * reference base and reads its codes once. Each file then gets a fresh VerificadorArchivo that
 * borrows those codes. Text output is printed file by file as each is checked, while CSV and JSON
 * are built from all results at the end and written in one piece. The exit status keeps the worst
 * outcome over all files.
 */
#include "cli/Cli.h"
#include "verification/CodigosReferencia.h"
#include "verification/VerificadorArchivo.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace {

constexpr Cli::Opcion kFormato{"formato", Cli::Toma::Valor, "F",
                               "texto (por omisión): líneas de texto\n"
                               "csv: UTF-8 con BOM, separado por \";\", columnas\n"
                               "archivo;lugar;linea;registro;posiciones;mensaje;clase (clase: problema,\n"
                               "aviso o resultado; la línea final de cada archivo va sin lugar)\n"
                               "json: un objeto por archivo con sus hallazgos (cada uno con su clase)"};
const Cli::Tabla kOpciones = {kFormato};

const QString kAyuda =
    QStringLiteral(
        "Uso: tolv2-cli verificar ARCHIVO.zip [ARCHIVO.zip …] [--formato texto|csv|json]\n\n"
        "Verifica archivos de presentación (declaraciones juradas y presentaciones de multa), hechos por\n"
        "este programa o por otro, antes de presentarlos: el nombre y su digesto, las entradas y el\n"
        "directorio del archivo zip, los registros (tipos, largos, campos numéricos, fechas y textos,\n"
        "claves, tipo y rectificativa, CUIT de los clientes, tipos de domicilio, registros 90), los\n"
        "códigos contra la base de referencia del programa, el documento de control y el de la multa.\n"
        "Solo lee los archivos: no pide CUIT ni abre la base de datos de la empresa.\n\n"
        "Un problema es algo que el organismo rechazaría. Un aviso solo pide mirar algo y no cambia el\n"
        "estado de salida: registros fuera del orden de la clave (se aceptan en cualquier orden), falta\n"
        "el registro 01 del firmante, un texto que parece UTF-8 leído como Windows-1252, o códigos sin\n"
        "verificar porque no se encontró la base de referencia.\n\n"
        "Por cada archivo escribe una línea por problema, luego una por aviso (marcada \"aviso:\"), con el\n"
        "archivo, el lugar y el mensaje, y una línea final: correcto, con la cantidad de registros de cada\n"
        "tipo, o la cantidad de problemas, y la cantidad de avisos.\n\n") +
    Cli::ayudaDe(kOpciones, 15) +
    QStringLiteral("\nEstado de salida: 0 todos los archivos están bien, 1 se encontró algún problema (también si un\n"
                   "archivo no es un archivo zip), 2 opciones incorrectas o un archivo que no se puede leer.");

} // namespace

namespace Cli {

int verificar(const Options& o) {
    const QStringList archivos = o.positional();
    const QString formato = o.has(kFormato) ? o.value(kFormato) : QStringLiteral("texto");
    if (formato != QLatin1String("texto") && formato != QLatin1String("csv") && formato != QLatin1String("json"))
        corto(kOpcionesIncorrectas, QStringLiteral("Formato desconocido: %1. Use texto, csv o json.").arg(formato));
    if (archivos.isEmpty())
        corto(kOpcionesIncorrectas, QStringLiteral("Falta el archivo a verificar. Vea tolv2-cli verificar --help."));

    // Decides once, for all files, whether a progress line is drawn on standard error.
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    QList<VerificadorArchivo::Resultado> resultados;
    int estado = kExito;
    const QString referencia = VerificadorArchivo::buscoReferencia();
    // Read once for all the archives.
    const std::optional<CodigosReferencia> codigos = CodigosReferencia::leo(referencia);
    for (const QString& archivo : archivos) {
        VerificadorArchivo verificador;
        verificador.referencia = referencia;
        // The verifier gets a pointer into codigos, which outlives the loop, or null when the
        // reference codes could not be read.
        verificador.codigosLeidos = codigos ? &*codigos : nullptr;
        // Reset for each file and captured by reference, so the lambda updates it and the check
        // after verifico can tell whether any progress text was printed.
        int ultimo = -1;
        if (terminal)
            verificador.progreso = [&](qint64 leidos, qint64 total) {
                // A total of zero or less counts as 100 %, avoiding a division by zero; 3 of 4
                // units gives 75.
                const int pct = total > 0 ? static_cast<int>(leidos * 100 / total) : 100;
                if (pct == ultimo) return;
                ultimo = pct;
                std::fprintf(stderr, "\r%s: %d %%", QFile::encodeName(archivo).constData(), pct);
                std::fflush(stderr);
            };
        // A relative path is the user's, from where the command was started.
        const QString ruta = QDir(carpetaInicio()).absoluteFilePath(archivo);
        VerificadorArchivo::Resultado r = verificador.verifico(ruta);
        // The name as typed replaces the absolute path used for reading, so every report shows
        // what the user wrote.
        r.archivo = archivo;
        if (terminal && ultimo >= 0) std::fputs("\r\033[K", stderr);
        // An unreadable file sets 2, even over an earlier 1, while a problem sets 1 only if
        // nothing has gone wrong yet. For files with problems, then unreadable, then problems, the
        // status goes 1, 2 and stays 2.
        if (!r.legible)
            estado = kOpcionesIncorrectas;
        else if (!r.correcto() && estado == kExito)
            estado = kRechazo;
        if (formato == QLatin1String("texto"))
            for (const QString& l : VerificadorArchivo::lineas(r))
                out(l);
        // Every result is kept, since CSV and JSON are produced for all files together.
        resultados.append(r);
    }
    if (formato != QLatin1String("texto")) {
        const QByteArray datos = formato == QLatin1String("csv") ? VerificadorArchivo::csv(resultados)
                                                                 : VerificadorArchivo::json(resultados);
        // In these formats nothing reaches standard output until every file has been checked.
        std::fwrite(datos.constData(), 1, static_cast<size_t>(datos.size()), stdout);
        std::fflush(stdout);
    }
    return estado;
}

} // namespace Cli

namespace {
// Listed in the general help; also reached as "tolv2-cli <CUIT> verificar …".
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("verificar"),
     QStringLiteral("verifica archivos de presentación .zip (sin CUIT: tolv2-cli verificar ARCHIVO.zip)"),
     kAyuda,
     {{QString(), kOpciones, Cli::verificar, true}},
     false,
     true});
} // namespace

#include "cli/Cli.h"
#include "fines/VerificadorArchivo.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdio>

namespace {

const QString kAyuda = QStringLiteral(
    "Uso: tolv2-cli verificar ARCHIVO.zip [ARCHIVO.zip …] [--formato texto|csv|json]\n\n"
    "Verifica archivos de presentación (declaraciones juradas y presentaciones de multa), hechos por\n"
    "este programa o por otro, antes de presentarlos: el nombre y su digesto, las entradas del archivo,\n"
    "los registros (tipos, largos, campos numéricos, fechas y textos, orden, claves, registros 90) y el\n"
    "documento de control. Solo lee los archivos: no pide CUIT ni abre la base de datos.\n\n"
    "Por cada archivo escribe una línea por problema (el archivo, el lugar y el mensaje) y una línea\n"
    "final: correcto, con la cantidad de registros de cada tipo, o la cantidad de problemas.\n\n"
    "  --formato texto   líneas de texto (por omisión)\n"
    "  --formato csv     UTF-8 con BOM, separado por \";\", columnas\n"
    "                    archivo;lugar;linea;registro;posiciones;mensaje (la línea final de cada archivo\n"
    "                    va sin lugar)\n"
    "  --formato json    un objeto por archivo con sus hallazgos\n\n"
    "Estado de salida: 0 todos los archivos están bien, 1 se encontró algún problema (también si un\n"
    "archivo no es un archivo zip), 2 opciones incorrectas o un archivo que no se puede leer.");

} // namespace

namespace Cli {

// Reads its own arguments: it runs before (and without) the start-up of the taxpayer.
int verificar(const QStringList& args) {
    QStringList archivos;
    QString formato = QStringLiteral("texto");
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args.at(i);
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            out(kAyuda);
            return kExito;
        }
        if (a == QLatin1String("--formato") || a.startsWith(QLatin1String("--formato="))) {
            if (a.contains(QLatin1Char('='))) {
                formato = a.section(QLatin1Char('='), 1);
            } else if (i + 1 < args.size()) {
                formato = args.at(++i);
            } else {
                err(QStringLiteral("Falta el valor de --formato (texto, csv o json)."));
                return kOpcionesIncorrectas;
            }
            if (formato != QLatin1String("texto") && formato != QLatin1String("csv") &&
                formato != QLatin1String("json")) {
                err(QStringLiteral("Formato desconocido: %1. Use texto, csv o json.").arg(formato));
                return kOpcionesIncorrectas;
            }
        } else if (a.startsWith(QLatin1String("--"))) {
            err(QStringLiteral("Opción desconocida: %1. Vea tolv2-cli verificar --help.").arg(a));
            return kOpcionesIncorrectas;
        } else {
            archivos.append(a);
        }
    }
    if (archivos.isEmpty()) {
        err(QStringLiteral("Falta el archivo a verificar. Vea tolv2-cli verificar --help."));
        return kOpcionesIncorrectas;
    }

    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    QList<VerificadorArchivo::Resultado> resultados;
    int estado = kExito;
    for (const QString& archivo : archivos) {
        VerificadorArchivo verificador;
        int ultimo = -1;
        if (terminal)
            verificador.progreso = [&](qint64 leidos, qint64 total) {
                const int pct = total > 0 ? static_cast<int>(leidos * 100 / total) : 100;
                if (pct == ultimo) return;
                ultimo = pct;
                std::fprintf(stderr, "\r%s: %d %%", QFile::encodeName(archivo).constData(), pct);
                std::fflush(stderr);
            };
        // A relative path is the user's, from where the command was started.
        const QString ruta = QDir(carpetaInicio()).absoluteFilePath(archivo);
        VerificadorArchivo::Resultado r = verificador.verifico(ruta);
        r.archivo = archivo;
        if (terminal && ultimo >= 0) std::fputs("\r\033[K", stderr);
        if (!r.legible)
            estado = kOpcionesIncorrectas;
        else if (!r.correcto() && estado == kExito)
            estado = kRechazo;
        if (formato == QLatin1String("texto"))
            for (const QString& l : VerificadorArchivo::lineas(r))
                out(l);
        resultados.append(r);
    }
    if (formato != QLatin1String("texto")) {
        const QByteArray datos = formato == QLatin1String("csv") ? VerificadorArchivo::csv(resultados)
                                                                 : VerificadorArchivo::json(resultados);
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
     QStringLiteral("verifica archivos de presentación .zip (sin CUIT: tolv2-cli verificar ARCHIVO.zip)"), kAyuda,
     Cli::verificar});
} // namespace

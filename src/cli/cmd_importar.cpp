/*
 * Registers the "importar" subcommand, which reads a fixed-width or delimited text file into a
 * declaration through ProcesoImportacion and loads it unless --verificar is given. importar
 * validates the options, opens the problems CSV before any reading, then checks the declaration
 * and the input file. It wires three callbacks into the process: aviso sends messages to stderr
 * and to the result log, while progreso and cedo feed the terminal line kept by LineaAvance.
 * LeerArchivo sets verificado, and ImportarLote runs only when it is true. Afterwards the problems
 * table is finished, the log file is written and the result log is copied to stdout. Each write
 * failure turns the exit status into kRechazo without skipping the remaining outputs.
 */
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "import/ProcesoImportacion.h"
#include "import/TablaProblemas.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

constexpr Cli::Opcion kArchivo{"archivo", Cli::Toma::Valor, "ARCHIVO", "archivo a importar (Windows-1252 / Latin-1)"};
constexpr Cli::Opcion kDelimitador{"delimitador", Cli::Toma::Valor, "C",
                                   "archivo delimitado por el carácter C (cada campo seguido de C);\n"
                                   "sin esta opción el archivo es de ancho fijo"};
constexpr Cli::Opcion kVerificar{"verificar", Cli::Toma::Nada, "", "solo lee y verifica; no carga nada"};
constexpr Cli::Opcion kLog{"log", Cli::Toma::Valor, "ARCHIVO",
                           "guarda también el resultado en ARCHIVO (UTF-8, fin de línea CR LF)"};
constexpr Cli::Opcion kProblemas{"problemas", Cli::Toma::Valor, "ARCHIVO",
                                 "guarda los problemas como tabla en ARCHIVO (CSV: UTF-8 con BOM,\n"
                                 "\";\", CR LF; registro;clave;campo;desde;hasta;valor;\n"
                                 "mensaje;etapa), una fila por problema del resultado, en su\n"
                                 "orden; sin problemas, solo el encabezado"};
const Cli::Tabla kPropias = {kArchivo, kDelimitador, kVerificar, kLog, kProblemas};
// The declaration options come first, then the command's own options. The help text prints only
// kPropias in full and summarises the declaration options in one line.
const Cli::Tabla kOpciones = Cli::opcionesDeclaracion() + kPropias;

const QString kAyuda =
    QStringLiteral(
        "Uso: tolv2-cli <CUIT> importar --servicio S --presentacion P --anio A --periodo N --tipo T [--rectif R]\n"
        "                --archivo ARCHIVO [--delimitador C] [--verificar] [--log ARCHIVO]\n"
        "                [--problemas ARCHIVO]\n\n"
        "Importa un archivo de texto de clientes, domicilios y consumos en una declaración jurada, como la\n"
        "pantalla \"Importación de Datos\": lee cada línea según el diseño de registro, verifica cada campo y\n"
        "las reglas del registro y del lote, y, si la verificación fue exitosa, carga los datos en la\n"
        "declaración en una sola transacción (si algo falla no se carga nada).\n\n  ") +
    Cli::lineaDeclaracion() +
    QStringLiteral("\n                               la declaración, como en \"declaracion\" (debe existir)\n") +
    Cli::ayudaDe(kPropias, 31) +
    QStringLiteral(
        "\nEl resultado se escribe en la salida estándar como lo guarda \"Guardar resultados\".\n"
        "Estado de salida: 0 importado (o, con --verificar, verificación exitosa); 1 la verificación o la carga\n"
        "fallaron (no se cargó nada); 2 opciones incorrectas. En una terminal muestra el avance en la salida de\n"
        "errores (líneas leídas, porcentaje, líneas por segundo).");

// The progress line on a terminal: rewritten in place at most five times a second.
class LineaAvance {
public:
    // The line is drawn only when stderr is a terminal, so redirected stderr gets no progress
    // text. m_total starts here, so the lines-per-second figure counts from construction.
    LineaAvance() : m_activa(isatty(STDERR_FILENO) == 1) { m_total.start(); }
    // The closing newline is written only if a line was drawn, so later stderr output starts on a
    // fresh line instead of over the progress text.
    ~LineaAvance() {
        if (m_escrita) std::fputs("\n", stderr);
    }
    // Only the pointer is stored, so the text must outlive this object. String literals are
    // passed.
    void etapa(const char* e) { m_etapa = e; }
    // Fed by the process's progreso callback. A maximum of 0 makes muestro draw the "Verificando"
    // form of the line.
    void valor(qint64 v, qint64 max) {
        m_valor = v;
        m_max = max;
    }
    void muestro(qint64 registros) {
        // The first call always draws, because m_reloj is not yet valid. Later calls within 200 ms
        // of the last drawing return at once, which gives at most five drawings per second.
        if (!m_activa || (m_reloj.isValid() && m_reloj.elapsed() < 200)) return;
        m_reloj.start();
        // The rate is lines divided by seconds since construction, for example 50000 lines after
        // 10 s shows 5000 líneas/s. The percentage is integer, so a value of 3 with a maximum of 8
        // shows 37 %.
        const double s = m_total.elapsed() / 1000.0;
        if (m_max > 0)
            std::fprintf(stderr, "\r%s: %lld líneas, %3d %%, %.0f líneas/s   ", m_etapa,
                         static_cast<long long>(registros), static_cast<int>(100 * m_valor / m_max),
                         s > 0 ? registros / s : 0.0);
        else // the staged lines' indexes and the batch checks
            std::fprintf(stderr, "\rVerificando: %lld líneas, %.0f s                ",
                         static_cast<long long>(registros), s);
        // The line ends with a carriage return rather than a newline, so it must be flushed to
        // appear.
        std::fflush(stderr);
        m_escrita = true;
    }

private:
    bool m_activa;
    bool m_escrita = false;
    const char* m_etapa = "Leyendo";
    // The last position and total reported through valor.
    qint64 m_valor = 0, m_max = 0;
    // m_reloj times the gap since the last drawing, and m_total times the whole run.
    QElapsedTimer m_reloj, m_total;
};

// Writes the UTF-8 bytes straight to the C stream and flushes at once, so the text keeps its order
// relative to other writes to the same stream.
void escribo(FILE* f, const QString& texto) {
    const QByteArray u = texto.toUtf8();
    std::fwrite(u.constData(), 1, static_cast<size_t>(u.size()), f);
    std::fflush(f);
}

int importar(const Cli::Options& o) {
    const DeclarationKey k = o.declaration();
    // Relative names are the caller's, not the program folder's.
    const QString archivo = o.path(kArchivo);
    // An empty path means --archivo was not given. That is an option error with
    // kOpcionesIncorrectas, not a refusal.
    if (archivo.isEmpty()) {
        Cli::err(QStringLiteral("Falta la opción --archivo."));
        return Cli::kOpcionesIncorrectas;
    }
    const bool delimitado = o.has(kDelimitador);
    // The delimiter must be a single Latin-1 byte. A value of ";;" or an empty value is refused.
    // The size is checked only when the option was given.
    const QByteArray delim = o.value(kDelimitador).toLatin1();
    if (delimitado && delim.size() != 1) {
        Cli::err(QStringLiteral("El delimitador debe ser un solo carácter."));
        return Cli::kOpcionesIncorrectas;
    }
    // The option was given but with an empty value.
    if (o.has(kLog) && o.value(kLog).isEmpty()) {
        Cli::err(QStringLiteral("Falta el nombre del archivo de --log."));
        return Cli::kOpcionesIncorrectas;
    }

    if (o.has(kProblemas) && o.value(kProblemas).isEmpty()) {
        Cli::err(QStringLiteral("Falta el nombre del archivo de --problemas."));
        return Cli::kOpcionesIncorrectas;
    }
    // The table's file is opened before the reading: a path that cannot be written is said at once, not
    // after an hour of reading.
    QFile tabla;
    if (o.has(kProblemas)) {
        tabla.setFileName(o.path(kProblemas));
        const QByteArray cabecera = TablaProblemas::cabecera();
        // The existing file is truncated and the header is written at once. A short write counts
        // as a failure, the same as a failed open.
        if (!tabla.open(QIODevice::WriteOnly | QIODevice::Truncate) || tabla.write(cabecera) != cabecera.size()) {
            Cli::err(QStringLiteral("No se puede escribir el archivo de problemas ") + tabla.fileName() +
                     QStringLiteral(": ") + tabla.errorString());
            return Cli::kOpcionesIncorrectas;
        }
    }

    try {
        // Checks that a ddjj row matches the declaration filter. The DbError is caught here,
        // because this call is outside the import process.
        if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"), general::filtroDeclaracion(k))) {
            Cli::err(QStringLiteral("La declaración jurada indicada no existe."));
            return Cli::kRechazo;
        }
    } catch (const DbError& e) {
        Cli::err(e.description);
        return Cli::kRechazo;
    }
    // Fines declarations hold no clients, so there is nothing to import.
    if (k.tipoDJ == QLatin1String("3")) {
        Cli::err(QStringLiteral("La declaración indicada es de multas; no tiene clientes que importar."));
        return Cli::kRechazo;
    }
    // Directories and missing paths both fail isFile and give the same message.
    if (!QFileInfo(archivo).isFile()) {
        Cli::err(QStringLiteral("No se pudo localizar el archivo especificado."));
        return Cli::kRechazo;
    }

    // The process receives both the own session and the reference session.
    ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), k);
    p.delimitado = delimitado;
    if (delimitado) p.delimitador = delim.at(0);
    // Problems are recorded only when --problemas opened the table. The process then sends its
    // rows straight to that file as they are found.
    p.anotoProblemas = tabla.isOpen();
    if (p.anotoProblemas) p.problemas().envioA(&tabla);
    LineaAvance avance;
    // Each message goes to stderr at once and to the result log with CR LF line ends. "a\r\nb" is
    // first reduced to "a\nb", so the second replacement gives "a\r\nb" and not "a\r\r\nb".
    p.aviso = [&p](const QString& t) {
        Cli::err(t);
        QString l = t;
        l.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        l.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        p.agregoLog(l + QStringLiteral("\r\n"));
    };
    // The progress value and maximum only update the line. Drawing happens in cedo.
    p.progreso = [&avance](qint64 v, qint64 max) { avance.valor(v, max); };
    qint64 ultimo = 0;
    // A negative count keeps the last known one and just redraws. After 1200 lines, a call with -1
    // still shows 1200.
    p.cedo = [&avance, &ultimo](qint64 r) {
        if (r >= 0) ultimo = r;
        avance.muestro(ultimo);
    };
    // The absolute path is passed, so the process does not depend on the current directory.
    p.LeerArchivo(QFileInfo(archivo).absoluteFilePath());
    // An internal error is shown but does not change ok by itself. ok comes from verificado alone.
    if (!p.errorInterno.isEmpty()) Cli::err(p.errorInterno);
    bool ok = p.verificado;
    // Loading happens only after a successful verification and only without --verificar. With
    // --verificar a verified file gives status 0 and nothing is loaded.
    if (ok && !o.has(kVerificar)) {
        avance.etapa("Cargando");
        ok = p.ImportarLote();
        if (!ok) {
            Cli::err(p.errorCarga);
            QString e = p.errorCarga;
            e.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            // The log is cleared, so on a failed load the result holds only the load error
            // followed by kErrorCarga.
            p.limpioLog();
            p.agregoLog(e + QStringLiteral("\r\n") + ProcesoImportacion::kErrorCarga);
        }
    }
    // termino finishes the problems table. If finishing or flushing fails, ok becomes false even
    // after a successful import.
    if (tabla.isOpen() && (!p.problemas().termino() || !tabla.flush())) {
        Cli::err(QStringLiteral("No se pudo escribir el archivo de problemas ") + tabla.fileName() +
                 QStringLiteral(": ") + tabla.errorString());
        ok = false;
    }
    if (o.has(kLog)) {
        QFile f(o.path(kLog));
        // The result log is written to its own file in UTF-8, truncating any existing file. A
        // failure changes only the exit status, and the copy to stdout still follows.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !p.registro().escriboUtf8(f)) {
            Cli::err(QStringLiteral("No se pudo escribir el archivo de resultado: ") + f.errorString());
            ok = false;
        }
    }
    {
        // Pending stdio output is flushed before QFile wraps stdout, so earlier output comes
        // first. The inner block closes the QFile before the next flush.
        std::fflush(stdout);
        QFile salida;
        if (salida.open(stdout, QIODevice::WriteOnly)) p.registro().escriboUtf8(salida);
    }
    std::fflush(stdout);
    // On a terminal one newline is added, so the shell prompt starts on its own line.
    if (isatty(STDOUT_FILENO)) escribo(stdout, QStringLiteral("\n"));
    return ok ? Cli::kExito : Cli::kRechazo;
}

const bool registrado =
    Cli::registerSubcommand({QStringLiteral("importar"),
                             QStringLiteral("importa un archivo de clientes en una declaración jurada"),
                             kAyuda,
                             {{QString(), kOpciones, importar}}});

} // namespace

// Builds an import file of N lines, imports it into an empty declaration of a throw-away program folder
// and prints lines per second for the reading with its checks and for the load, the peak memory, and,
// measured in the same run, the time of sqlite3's own .import of the same lines and the ratio.
// Usage: bench_importacion [N] [--delimitado] [--pausas]   (default 100000, fixed width; --pausas lists
//        every stretch over 50 ms without a yield, with the status shown at the time)
//        bench_importacion N --solo-archivo FILE [--delimitado]   writes the file only
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "import/DisenioImportacion.h"
#include "import/ProcesoImportacion.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {
// CPU seconds this process has used so far, user plus system over all its threads, read from the
// process CPU-time clock; the difference between two calls is the CPU a phase took.
double cpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}
// CPU seconds of the child processes that have been waited for, user plus system, with the
// microsecond parts folded in. The difference around importoConSqlite is sqlite3's own CPU, and it
// counts only because waitForFinished reaps the child first.
double cpuHijos() {
    rusage r{};
    getrusage(RUSAGE_CHILDREN, &r);
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

// Seconds sqlite3 takes to .import the delimited lines into a table of the staging table's columns.
double importoConSqlite(const QString& delimitado, const QString& dir) {
    const QString db = dir + QStringLiteral("/base_sqlite.db");
    // Starts each run from an empty database; otherwise .import would append to the rows left by
    // an earlier run.
    QFile::remove(db);
    // The table takes the staging table's column names, so the delimited fields land by position.
    // With columns A and B the statement is CREATE TABLE ImportacionT (A,B).
    const QString crear = QStringLiteral("CREATE TABLE ImportacionT (") +
                          general::OwnSession().tableColumns(QStringLiteral("ImportacionT")).join(QLatin1Char(',')) +
                          QLatin1Char(')');
    QProcess p;
    QElapsedTimer t;
    // The timer starts before the process launches, so sqlite3's own startup is part of the
    // measured time.
    t.start();
    p.start(QStringLiteral("sqlite3"), {db});
    // The whole script goes in on stdin: create the table, switch to csv mode with ';' as
    // separator, then import the file. Closing the write channel ends the input, so sqlite3 exits
    // after the import.
    p.write((crear + QStringLiteral(";\n.mode csv\n.separator ;\n.import '") + delimitado +
             QStringLiteral("' ImportacionT\n"))
                .toUtf8());
    p.closeWriteChannel();
    // -1 waits without any timeout; the default wait of 30 s would cut a large import short.
    p.waitForFinished(-1);
    const double s = t.elapsed() / 1000.0;
    const QByteArray err = p.readAllStandardError();
    // An error is only printed, limited to 300 bytes; the elapsed time is returned even then.
    if (!err.isEmpty()) std::fprintf(stderr, "sqlite3: %s\n", err.left(300).constData());
    return s;
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The first argument is the line count. A flag in that place, such as "--delimitado", gives 0
    // from toLongLong.
    const qint64 n = args.size() > 1 ? args.at(1).toLongLong() : 100000;
    const bool delimitado = args.contains(QStringLiteral("--delimitado"));
    const bool pausas = args.contains(QStringLiteral("--pausas"));
    // indexOf gives -1 when the flag is absent. The later check also needs a path after the flag,
    // so "--solo-archivo" as the last argument runs the full benchmark.
    const int iSolo = static_cast<int>(args.indexOf(QStringLiteral("--solo-archivo")));
    ScopedScriptedMessages messages;
    TestProgramDir dir;
    // The program folder must be running before cargoDisenio reads the design from the reference
    // session.
    if (!startProgramIn(dir)) return 1;
    const auto disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
    GeneradorImportacion::Opciones o;
    o.delimitado = delimitado;
    // File-only mode writes the file and stops the program. It adds no declaration and measures
    // nothing.
    if (iSolo > 0 && iSolo + 1 < args.size()) {
        const bool ok = GeneradorImportacion::escriboArchivo(args.at(iSolo + 1), disenio, o, n);
        stopProgram();
        return ok ? 0 : 1;
    }
    // An empty declaration under the default key is where the import loads.
    DatosPrueba::agregoDeclaracion(DatosPrueba::clave());

    QTemporaryDir tmp;
    const QString archivo = tmp.filePath(QStringLiteral("clientes.txt"));
    const QString delim = tmp.filePath(QStringLiteral("clientes_delim.txt"));
    QElapsedTimer t;
    t.start();
    if (!GeneradorImportacion::escriboArchivo(archivo, disenio, o, n)) return 1;
    GeneradorImportacion::Opciones od = o;
    od.delimitado = true;
    // sqlite3 reads only delimited lines, so a fixed-width run also writes a delimited copy. It
    // uses the same options apart from the layout, so the lines come from the same seed.
    if (!delimitado && !GeneradorImportacion::escriboArchivo(delim, disenio, od, n)) return 1;
    std::printf("Archivo de %lld líneas (%s, %.1f MB) generado en %.1f s\n", static_cast<long long>(n),
                delimitado ? "delimitado" : "ancho fijo", QFileInfo(archivo).size() / 1048576.0, t.elapsed() / 1000.0);

    const double hijos0 = cpuHijos();
    // sqlite3 runs before the program's own import, so the child CPU measured around it belongs to
    // sqlite3 alone.
    const double sqlite = importoConSqlite(delimitado ? archivo : delim, tmp.path());
    const double sqliteCpu = cpuHijos() - hijos0;
    std::printf("sqlite3 .import de las mismas líneas: %.2f s (%.0f líneas/s), CPU %.2f s\n", sqlite, n / sqlite,
                sqliteCpu);
    // Process CPU baseline; the reading's CPU counts from here.
    double c0 = cpu();

    ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
    p.delimitado = delimitado;
    // The longest stretch without a yield to the event loop (what a screen would wait for Escape).
    QElapsedTimer entreCesiones;
    qint64 maximaEspera = 0;
    QString estado;
    // Keeps the latest status text, so a long stretch can be reported with what was shown at the
    // time.
    p.estado = [&](const QString& e) { estado = e; };
    auto anotoEspera = [&](qint64 e) {
        maximaEspera = std::max(maximaEspera, e);
        if (pausas && e > 50) std::printf("  %lld ms sin ceder (%s)\n", static_cast<long long>(e), qPrintable(estado));
    };
    // Each yield restarts the timer and records the gap since the previous yield. The stretch
    // after the last yield is recorded by the explicit calls after each phase.
    p.cedo = [&](qint64) { anotoEspera(entreCesiones.restart()); };
    // The peak read before the reset is the startup and file-generation figure; the later reads
    // give the peak of one phase each.
    const long picoInicio = picoMemoriaKb();
    reseteoPicoMemoria();
    t.restart();
    entreCesiones.start();
    p.LeerArchivo(archivo);
    const double lectura = t.elapsed() / 1000.0;
    // A reading that does not verify ends the run and prints the first 3000 characters of the log;
    // nothing is loaded.
    if (!p.verificado) {
        std::printf("La verificación falló:\n%s\n", qPrintable(p.log().left(3000)));
        return 1;
    }
    const double lecturaCpu = cpu() - c0;
    const long picoLectura = picoMemoriaKb();
    std::printf("Lectura, verificación y lote: %.2f s (%.0f líneas/s), CPU %.2f s\n", lectura, n / lectura, lecturaCpu);
    c0 = cpu();
    // Records the stretch from the last yield to the end of the reading, which the callback never
    // saw.
    anotoEspera(entreCesiones.elapsed());
    const qint64 esperaLectura = maximaEspera;
    // Zeroed so the load reports its own longest stretch.
    maximaEspera = 0;
    reseteoPicoMemoria();
    t.restart();
    entreCesiones.restart();
    if (!p.ImportarLote()) {
        std::printf("La carga falló: %s\n", qPrintable(p.errorCarga));
        return 1;
    }
    const double carga = t.elapsed() / 1000.0;
    const double cargaCpu = cpu() - c0;
    anotoEspera(entreCesiones.elapsed());
    const qint64 esperaCarga = maximaEspera;
    // One query returns the three table counts as three columns of a single row.
    QSqlQuery q = general::OwnSession().query(QStringLiteral("SELECT (SELECT count(*) FROM Cliente), "
                                                             "(SELECT count(*) FROM Domicilio), (SELECT count(*) FROM "
                                                             "Consumo)"));
    q.next();
    std::printf("Carga: %.2f s (%.0f líneas/s), CPU %.2f s: %lld clientes, %lld domicilios, %lld consumos\n", carga,
                n / carga, cargaCpu, q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong());
    // A ratio above 1 means the program took longer than sqlite3's .import. The CPU ratio divides
    // by the child CPU measured around that import.
    std::printf("Total %.2f s (CPU %.2f s); relación con sqlite3 .import: %.2f (en CPU: %.2f)\n", lectura + carga,
                lecturaCpu + cargaCpu, (lectura + carga) / sqlite, (lecturaCpu + cargaCpu) / sqliteCpu);
    const long picoCarga = picoMemoriaKb();
    std::printf("Memoria residente máxima: %ld kB (arranque y archivo de prueba %ld kB, lectura con verificación y "
                "lote %ld kB, carga %ld kB)\n",
                std::max({picoInicio, picoLectura, picoCarga}), picoInicio, picoLectura, picoCarga);
    std::printf("Mayor intervalo sin ceder al ciclo de eventos: %lld ms en la lectura, %lld ms en la carga\n",
                static_cast<long long>(esperaLectura), static_cast<long long>(esperaCarga));
    stopProgram();
    return 0;
}

// Builds a large declaration in a throw-away program folder and times its generation against the plain
// baseline on the same database: `sqlite3` printing the same record layouts with printf() into a file,
// then `zip` and `md5sum` of the archive.
// Usage: bench_generacion [customers] [rounds] [folder]   (default 200000 customers, 2 rounds; the archive
// generated is copied into `folder` when given)
#include "DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The measurements of one child run: wall-clock seconds from just before fork to the end of wait4,
// the peak resident memory wait4 reports, and the exit code, left at -1 when the child did not end
// by exiting.
struct Corrida {
    double segundos = 0;
    long memoriaKb = 0; // peak resident memory of the process and the programs it ran
    int estado = -1;
};

// Runs a program to its end with its output in `log`; wall time and peak memory.
Corrida corro(const QStringList& args, const QString& log, const QByteArray& home = QByteArray()) {
    // Each argument is encoded into a QByteArray kept in `bytes`, because argv only points into
    // those buffers; both vectors are built before fork and must stay alive until execvp.
    std::vector<QByteArray> bytes;
    for (const QString& a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    // execvp needs the argument array to end with a null pointer.
    argv.push_back(nullptr);
    const QByteArray salida = QFile::encodeName(log);
    // Flushing before fork keeps text still buffered in stdout from being written a second time
    // when the child's freopen closes its copy of the stream.
    std::fflush(stdout);
    QElapsedTimer t;
    // The timer starts before fork, so the time includes process start-up and, for the baseline,
    // the shell and every program it chains.
    t.start();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only in the child: TOLV2_HOME points the run at a program folder when one is given, and
        // TOLV2_ZIP is removed so a value in this process's environment cannot change the archive
        // program of the timed run.
        if (!home.isEmpty()) setenv("TOLV2_HOME", home.constData(), 1);
        unsetenv("TOLV2_ZIP");
        // stdout is truncated and stderr opened in append mode on the same log, so both streams
        // end up in it; a failed reopen or a failed execvp ends the child with status 127, which
        // main treats as a failure.
        if (std::freopen(salida.constData(), "w", stdout) && std::freopen(salida.constData(), "a", stderr))
            execvp(argv[0], argv.data());
        _exit(127);
    }
    Corrida c;
    int status = 0;
    rusage uso{};
    // wait4 blocks until that child ends and fills `uso`; on Linux ru_maxrss is given in
    // kilobytes, so it is stored unchanged as kB.
    wait4(pid, &status, 0, &uso);
    c.segundos = t.elapsed() / 1000.0;
    c.memoriaKb = uso.ru_maxrss;
    // WEXITSTATUS only means something when WIFEXITED holds; a run ended by a signal reports -1.
    c.estado = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

// Loads `clientes` customers with bodies 0 to clientes-1 into the current declaration, with no
// tenfold amounts since cadaDiez stays 0; for 200000 that is bodies 0 to 199999.
void cargo(qint64 clientes) {
    DatosPrueba::cargoEnSerie(DatosPrueba::actual(), 0, clientes - 1);
}

// The baseline's script: the same layouts through the engine's printf().
QString guionBase(const QString& salida) {
    // The same declaration filter closes the records 02 to 05, so each SELECT reads only this
    // declaration's rows; record 01 picks the signer by the taxpayer's CUIT instead.
    const QString f = general::filtroDeclaracion(DatosPrueba::actual());
    // The dot commands drop headers, join columns with nothing and end each row with CRLF, so each
    // printf() result is one record line in `salida`; the company name has its single quotes
    // doubled to stay inside the SQL literal, and amounts become implied cents by round(x * 100),
    // so 12.34 prints as 000000001234.
    return QStringLiteral(".headers off\n.mode list\n.separator \"\" \"\\r\\n\"\n.output '%1'\n").arg(salida) +
           QStringLiteral("SELECT printf('01%011d%-50.50s%-30.30s%d%-13.13s%05d%010d%-50.50s', cuit, "
                          "upper('%1'), upper(Fir_ApelliyNombre), Fir_TipoDocume, upper(Fir_NroDocume), "
                          "Fir_CaracTelefono, Fir_NroTelefono, upper(Fir_Email)) FROM DatosFirmante WHERE cuit = %2;\n")
               .arg(QString(contribuyentePrueba().razonSocial).replace(QLatin1Char('\''), QStringLiteral("''")),
                    general::plainNumber(contribuyentePrueba().cuit)) +
           QStringLiteral("SELECT printf('02%s%02d%04d%d%d01%d', Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, "
                          "Dj_TipoServ, Dj_TipoPresentacion) FROM ddjj WHERE ") +
           f +
           QStringLiteral(";\nSELECT printf('03%-50.50s%d%011d%d%011d%02d', upper(Djc_NombreyApellido), "
                          "CASE Djc_TipoCargaDoc WHEN 1 THEN Djc_TipoClaveDoc WHEN 3 THEN Djc_TipoDoc ELSE 0 END, "
                          "CASE Djc_TipoCargaDoc WHEN 1 THEN Djc_ClaveDoc WHEN 3 THEN Djc_Doc ELSE 0 END, "
                          "CASE Djc_TipoCargaDoc WHEN 1 THEN 0 ELSE Djc_TipoClaveDoc END, "
                          "CASE Djc_TipoCargaDoc WHEN 1 THEN 0 ELSE Djc_ClaveDoc END, Djc_CategIva) "
                          "FROM Cliente WHERE ") +
           f +
           QStringLiteral(";\nSELECT printf('04%011d%04d%02d%012d%d%012d%02d%06d%d%013d', Djc_ClaveDoc, "
                          "Djd_NroDomicilio, Djs_TipoPrestacion, round(Djs_Monto * 100), Djs_Facturacion, "
                          "round(Djs_Consumo * 100), Djs_Medida, Djs_Metros, Djs_Conexion, "
                          "coalesce(Djs_NroCelular, 0)) FROM Consumo WHERE ") +
           f +
           QStringLiteral(
               ";\nSELECT printf('05%011d%04d%d%-40.40s%05d%d%06d%-6.6s%-3.3s%-3.3s%-4.4s%-3.3s%-40.40s%04d%04d%08d"
               "%-5.5s%010d%-5.5s%010d%-40.40s%-25.25s%03d%06d%d', Djc_ClaveDoc, Djd_NroDomicilio, "
               "Djd_TipoDomicilio, upper(t_Calle), n_Numero, coalesce(b_Sin_Numero, 0) <> 0, n_Ruta, upper(t_Km), "
               "upper(t_Torre), upper(t_Piso), upper(t_Depto), upper(t_Manzana), upper(n_Localidad), n_Partido, "
               "n_Provincia, n_CPostal, n_TelPref, n_TelNro, n_FaxPref, n_FaxNro, upper(t_Email), "
               "upper(t_Observacion), n_NroPdo, n_NroPda, n_DigitoV) FROM Domicilio WHERE ") +
           f + QStringLiteral(";\n");
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // A missing argument takes the default; one that is not a number parses as 0.
    const qint64 clientes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200000;
    const int rondas = argc > 2 ? QByteArray(argv[2]).toInt() : 2;
    ScopedScriptedMessages messages;
    TestProgramDir dir;
    // The declaration and its signer are added before the clock starts, so the timed load covers
    // only the customers.
    if (!startProgramIn(dir)) return 1;
    DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
    DatosPrueba::agregoFirmante();

    QElapsedTimer t;
    t.start();
    cargo(clientes);
    // The counts follow cargoEnSerie: one Cliente and one Consumo per customer and two Domicilio
    // rows, one for each of its addresses.
    std::printf(
        "Declaración de prueba: %lld clientes (%lld Cliente, %lld Consumo, %lld Domicilio) cargados en %.1f s\n",
        static_cast<long long>(clientes), static_cast<long long>(clientes), static_cast<long long>(clientes),
        static_cast<long long>(2 * clientes), t.elapsed() / 1000.0);
    std::fflush(stdout);

    // The temporary folder, holding the baseline's records and zip, the script, the log and the
    // generated archive, is removed when main returns; the third argument is the only way to keep
    // the archive.
    QTemporaryDir trabajo;
    const QString base = trabajo.filePath(QStringLiteral("base"));
    QDir().mkpath(base);
    const QString guion = trabajo.filePath(QStringLiteral("base.sql"));
    {
        QFile g(guion);
        if (!g.open(QIODevice::WriteOnly)) return 1;
        g.write(guionBase(base + QStringLiteral("/DJTOLV2.txt")).toUtf8());
    }
    const QString db = dir.path(QStringLiteral("TOLV2.db"));
    // The archive name is worked out while the program is still started, from a description that
    // starts as a single space and is handed to obtenerDescripPresentacion to fill; the in-process
    // run at the end reuses it.
    const QString nombre = [] {
        QString d = QStringLiteral(" ");
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, d);
        return LiqDDJJ::nombreSalida(DatosPrueba::actual(), d);
    }();
    stopProgram(); // both runs open the database themselves

    const QString destino = trabajo.filePath(QStringLiteral("destino"));
    QDir().mkpath(destino);
    // The baseline chain: sqlite3 runs the script on the program's database, then in the base
    // folder an earlier round's b.zip is removed so zip builds a fresh one, the record file is
    // stored without its path and the archive is hashed; with && any failing step gives a nonzero
    // status.
    const QStringList lineaBase = {
        QStringLiteral("sh"), QStringLiteral("-c"),
        QStringLiteral("sqlite3 -batch '%1' < '%2' && cd '%3' && rm -f b.zip && zip -q -j b.zip DJTOLV2.txt && "
                       "md5sum b.zip")
            .arg(db, guion, base)};
    // The command-line generation for the same taxpayer and the declaration clave() gives by
    // default (service 1, year 2025, period 2, type 1); --sobreescribir lets each round after the
    // first write over the archive already in destino.
    const QStringList lineaGenerar = {QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                                      QStringLiteral("30-71234567-1"),
                                      QStringLiteral("generar"),
                                      QStringLiteral("--servicio"),
                                      QStringLiteral("1"),
                                      QStringLiteral("--presentacion"),
                                      QStringLiteral("1"),
                                      QStringLiteral("--anio"),
                                      QStringLiteral("2025"),
                                      QStringLiteral("--periodo"),
                                      QStringLiteral("2"),
                                      QStringLiteral("--tipo"),
                                      QStringLiteral("1"),
                                      QStringLiteral("--vencimiento"),
                                      QStringLiteral("15/08/2025"),
                                      QStringLiteral("--destino"),
                                      destino,
                                      QStringLiteral("--sobreescribir")};
    const QString log = trabajo.filePath(QStringLiteral("salida.log"));
    // Best times start huge so the first round always replaces them; memory keeps only the largest
    // peak of the generar runs.
    double mejorBase = 1e99, mejorGenerar = 1e99;
    long memoria = 0;
    std::printf("%-8s %14s %14s %8s\n", "ronda", "línea base s", "generar s", "razón");
    // Both runs of a round write to the same log, which each run truncates, so after a failure it
    // holds just the failing run's output.
    for (int r = 1; r <= rondas; ++r) {
        const Corrida b = corro(lineaBase, log);
        if (b.estado != 0) {
            std::printf("La línea base falló (estado %d); vea %s\n", b.estado, qPrintable(log));
            return 1;
        }
        // generar gets TOLV2_HOME set to the program folder so it opens the database loaded above.
        const Corrida g = corro(lineaGenerar, log, QFile::encodeName(dir.programDir()));
        if (g.estado != 0) {
            QFile l(log);
            l.open(QIODevice::ReadOnly);
            std::printf("generar falló (estado %d):\n%s\n", g.estado, l.readAll().constData());
            return 1;
        }
        mejorBase = std::min(mejorBase, b.segundos);
        mejorGenerar = std::min(mejorGenerar, g.segundos);
        memoria = std::max(memoria, g.memoriaKb);
        // The last column is generar over baseline: 3.00 s against 1.50 s prints 2.00.
        std::printf("%-8d %14.2f %14.2f %8.2f\n", r, b.segundos, g.segundos, g.segundos / b.segundos);
        std::fflush(stdout);
    }
    // Only the first .zip listed in destino is copied and measured.
    const QStringList archivos = QDir(destino).entryList({QStringLiteral("*.zip")}, QDir::Files);
    if (argc > 3 && !archivos.isEmpty())
        QFile::copy(QDir(destino).filePath(archivos.first()),
                    QDir(QString::fromLocal8Bit(argv[3])).filePath(archivos.first()));
    std::printf("Mejor de %d: línea base %.2f s, generar %.2f s, razón %.2f\n", rondas, mejorBase, mejorGenerar,
                mejorGenerar / mejorBase);
    std::printf("Memoria residente máxima de generar (con el compresor): %ld kB\n", memoria);
    // Sizes are shown in MiB, bytes over 1048576; the generated size shows 0 when no zip was
    // found.
    std::printf("Archivos: línea base %.1f MB de registros, %.1f MB comprimido; generar %.1f MB comprimido\n",
                QFileInfo(base + QStringLiteral("/DJTOLV2.txt")).size() / 1048576.0,
                QFileInfo(base + QStringLiteral("/b.zip")).size() / 1048576.0,
                archivos.isEmpty() ? 0.0 : QFileInfo(QDir(destino).filePath(archivos.first())).size() / 1048576.0);
    std::fflush(stdout);

    // The screen's way, in this process (checks, records, archive with the once-a-second look at the
    // archiver): the event loop must keep being served during the whole work.
    if (!startProgramIn(dir)) return 1;
    // The program is started again because stopProgram closed it; the generator works on the
    // program's own session with the demo taxpayer and the current declaration.
    GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
    LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
    g.fechaVence = QStringLiteral("15/08/2025");
    QElapsedTimer latido;
    qint64 mayorPausa = 0;
    QTimer reloj;
    reloj.setInterval(5);
    // Each 5 ms tick stores the longest gap seen between ticks; a gap far above 5 ms means the
    // event loop was held up that long.
    QObject::connect(&reloj, &QTimer::timeout, [&] { mayorPausa = std::max(mayorPausa, latido.restart()); });
    // The peak is reset first so picoMemoriaKb() after the run reports the generation, with
    // `antes` as the level it started from.
    reseteoPicoMemoria();
    const long antes = picoMemoriaKb();
    reloj.start();
    latido.start();
    t.restart();
    // The checks run first, as the screen does; on failure the process ends with 1, and otherwise
    // their customer and consumption counts are handed to the generator as the known row counts of
    // records 3 and 4.
    const LiqDDJJ::Verificacion v = LiqDDJJ::verificoGeneracion(DatosPrueba::actual(), g.fechaVence);
    if (!v.ok) return 1;
    g.registros.filasConocidas[3] = v.clientes;
    g.registros.filasConocidas[4] = v.consumos;
    // An empty path means the archive was not made, which the exit code also reports.
    const QString archivo = g.GenerarXmlTOLV(destino, nombre, true);
    const double segundos = t.elapsed() / 1000.0;
    reloj.stop();
    std::printf("Como la pantalla: %.2f s, %s; mayor pausa del ciclo de eventos %lld ms; memoria residente máxima "
                "%ld kB (%ld kB antes de generar)\n",
                segundos, archivo.isEmpty() ? "FALLÓ" : "bien", static_cast<long long>(mayorPausa), picoMemoriaKb(),
                antes);
    return archivo.isEmpty() ? 1 : 0;
}

// Builds a declaration of that many customers (one Cliente, one Consumo and two Domicilio rows each) in a
// throw-away program folder and times, on the same own database, `cp` of the file (and `cp` followed by
// `sync` of the copy) beside the backup through the open session and the restore of that backup, with the
// peak memory of each. Not a test: run it by hand.
// Usage: bench_respaldo [customers]   (default 1000000)
#include "../generation/DatosPrueba.h"

#include "backup/Respaldo.h"
#include "backup/Restauracion.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {
void cargo(const DeclarationKey& k, qint64 clientes) {
    DatosPrueba::cargoEnSerie(k, 1, clientes);
}

double segundos(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e9;
}

double corro(const QString& comando, const QStringList& args) {
    QElapsedTimer t;
    t.start();
    QProcess::execute(comando, args);
    return segundos(t);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 clientes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    ScopedScriptedMessages messages;
    TestProgramDir dir;
    if (!startProgramIn(dir)) return 1;
    DatosPrueba::agregoFirmante();
    const DeclarationKey k = DatosPrueba::clave();
    DatosPrueba::agregoDeclaracion(k);
    QElapsedTimer t;
    t.start();
    cargo(k, clientes);
    const QString base = ProgramPaths::ownDatabase();
    std::printf("Declaración de %lld clientes cargada en %.1f s; TOLV2.db: %.1f MB\n", static_cast<long long>(clientes),
                segundos(t), QFileInfo(base).size() / 1e6);
    std::fflush(stdout);

    const QString cp = dir.path(QStringLiteral("cp.db"));
    const double tCp = corro(QStringLiteral("cp"), {base, cp});
    QFile::remove(cp);
    const double tCpSync = corro(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cp \"$0\" \"$1\" && sync \"$1\""), base, cp});
    QFile::remove(cp);

    reseteoPicoMemoria();
    const long antes = picoMemoriaKb();
    t.restart();
    const Respaldo::Resultado r = Respaldo::hago(general::OwnSession(), dir.path(QStringLiteral("copias")));
    const double tRespaldo = segundos(t);
    const long picoRespaldo = picoMemoriaKb();
    if (!r.ok) {
        std::fprintf(stderr, "respaldo: %s\n", qPrintable(r.error));
        return 1;
    }
    stopProgram();

    reseteoPicoMemoria();
    t.restart();
    const Restauracion::Resultado rr = Restauracion::restauro(r.archivo, base);
    const double tRestauro = segundos(t);
    const long picoRestauro = picoMemoriaKb();
    if (!rr.ok) {
        std::fprintf(stderr, "restauracion: %s\n", qPrintable(rr.error));
        return 1;
    }
    std::printf("cp: %.2f s; cp + sync: %.2f s\n", tCp, tCpSync);
    std::printf("respaldo: %.2f s (%.1f × cp, %.1f × cp + sync); memoria pico %ld MB (%ld MB antes)\n", tRespaldo,
                tRespaldo / tCp, tRespaldo / tCpSync, picoRespaldo / 1024, antes / 1024);
    std::printf("restauración (revisión de la copia, copia de la base actual, escritura, revisión, reemplazo): "
                "%.2f s (%.1f × cp + sync); memoria pico %ld MB\n",
                tRestauro, tRestauro / tCpSync, picoRestauro / 1024);
    return 0;
}

// Builds two declarations of the same size in a throw-away program folder (the second one a period later,
// with some customers gone, some new, some amounts ten times larger) and times the review of the second
// against the first beside the generation of the same declaration in this process, with the peak memory of
// each. Not a test: run it by hand.
// Usage: bench_revision [customers]   (default 1000000)
#include "../generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "review/Revision.h"
#include "testsupport/TestEnv.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// `clientes` customers from `desde`, one supply each; every `cadaDiez`-th amount ten times larger.
void cargo(const DeclarationKey& k, qint64 desde, qint64 clientes, qint64 cadaDiez) {
    DatosPrueba::cargoEnSerie(k, desde, desde + clientes - 1, cadaDiez);
}
} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const qint64 clientes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    ScopedScriptedMessages messages;
    TestProgramDir dir;
    if (!startProgramIn(dir)) return 1;
    const DeclarationKey antes = DatosPrueba::clave(1, 1);
    const DeclarationKey ahora = DatosPrueba::clave(1, 2);
    DatosPrueba::agregoFirmante();
    DatosPrueba::agregoDeclaracion(antes);
    DatosPrueba::agregoDeclaracion(ahora);
    QElapsedTimer t;
    t.start();
    // A thousandth of the customers gone and as many new; one amount in a thousand ten times larger.
    const qint64 cambio = std::max<qint64>(1, clientes / 1000);
    cargo(antes, 0, clientes, clientes + 1);
    cargo(ahora, cambio, clientes, 1000);
    std::printf("Dos declaraciones de %lld clientes cargadas en %.1f s\n", static_cast<long long>(clientes),
                t.elapsed() / 1000.0);
    std::fflush(stdout);

    reseteoPicoMemoria();
    const long base = picoMemoriaKb();
    t.restart();
    qint64 hallazgos = 0;
    // Where the time goes: each step from its start to the next one's.
    QStringList etapas;
    QElapsedTimer e;
    QString actual;
    Revision::Opciones o;
    o.etapa = [&](const QString& paso) {
        if (!actual.isEmpty()) etapas << QStringLiteral("  %1 %2 s").arg(actual).arg(e.elapsed() / 1000.0, 0, 'f', 2);
        actual = paso;
        e.restart();
    };
    e.start();
    const Revision::Resultado r =
        Revision::reviso(general::OwnSession(), ahora, o, [&](const Revision::Hallazgo&) { ++hallazgos; });
    etapas << QStringLiteral("  %1 %2 s").arg(actual).arg(e.elapsed() / 1000.0, 0, 'f', 2);
    const double revision = t.elapsed() / 1000.0;
    const long memRevision = picoMemoriaKb();
    std::printf("Revisión contra %s: %.2f s, %lld hallazgos; memoria residente máxima %ld kB (%ld kB antes)\n",
                qPrintable(r.contra ? Revision::nombre(*r.contra) : QStringLiteral("ninguna")), revision,
                static_cast<long long>(hallazgos), memRevision, base);
    std::printf("%s\n", qPrintable(etapas.join(QLatin1Char('\n'))));
    for (Revision::Tipo tipo : Revision::tipos())
        if (r.cuenta.value(tipo))
            std::printf("  %s: %lld\n", qPrintable(Revision::descripcion(tipo)),
                        static_cast<long long>(r.cuenta.value(tipo)));
    std::fflush(stdout);

    QTemporaryDir destino;
    reseteoPicoMemoria();
    t.restart();
    GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), ahora);
    LiqDDJJ::obtenerDescripPresentacion(ahora.tipoPresentacion, g.descripPresentacion);
    g.fechaVence = QStringLiteral("15/08/2025");
    const QString archivo = g.GenerarXmlTOLV(destino.path(), LiqDDJJ::nombreSalida(ahora, g.descripPresentacion), true);
    const double generacion = t.elapsed() / 1000.0;
    std::printf("Generación de la misma declaración: %.2f s, %s; memoria residente máxima %ld kB\n", generacion,
                archivo.isEmpty() ? "FALLÓ" : "bien", picoMemoriaKb());
    std::printf("Razón revisión / generación: %.2f\n", revision / generacion);
    return archivo.isEmpty() ? 1 : 0;
}

// A child for the crash test: makes a backup or a restore in a program folder and kills itself with SIGKILL
// at the point it is told, as a power cut or kill -9 would stop it there.
// Usage: hijo_respaldo respaldo|restaurar PROGRAM_DIR FOLDER|FILE POINT
//   POINT: a named point of the work ("copia-escrita", "reemplazada"…), "paso:N" (the N-th progress report)
//   or "nunca".
#include "backup/Respaldo.h"
#include "backup/Restauracion.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5) return 2;
    ProgramPaths::setProgramDir(a.at(2));
    const QString punto = a.at(4);
    int pasos = 0;
    auto muero = [] { ::kill(::getpid(), SIGKILL); };
    Avisos avisos;
    avisos.etapa = [&](const char* e) {
        if (punto == QLatin1String(e)) muero();
    };
    avisos.progreso = [&](qint64, qint64 total) {
        if (total > 0 && punto == QStringLiteral("paso:%1").arg(++pasos)) muero();
    };
    if (a.at(1) == QLatin1String("respaldo")) {
        DbSession s(QStringLiteral("hijo"));
        if (s.OpenDatabase(ProgramPaths::ownDatabase(), true, false) != 0) return 3;
        const Respaldo::Resultado r = Respaldo::hago(s, a.at(3), avisos);
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return r.ok ? 0 : 1;
    }
    const Restauracion::Resultado r = Restauracion::restauro(a.at(3), ProgramPaths::ownDatabase(), avisos);
    std::fprintf(stderr, "%s\n", qPrintable(r.error));
    return r.ok ? 0 : 1;
}

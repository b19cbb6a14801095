#pragma once

#include <QString>

#include <functional>

// What a long copy tells the one who asked for it while it runs, and how it is stopped. Every member may be
// left empty.
struct Avisos {
    // The step about to run, for the screen ("Copiando la base de datos…").
    std::function<void(const QString&)> fase;
    // Pages copied of the total; (0, 0) while a step without a count runs (the check of a copy).
    std::function<void(qint64 hechas, qint64 total)> progreso;
    // Asked between steps: true stops the work, leaving everything as it was.
    std::function<bool()> cancelar;
    // Each named point the work passes ("copia-escrita", "reemplazada"), right after it is reached.
    std::function<void(const char*)> etapa;
};

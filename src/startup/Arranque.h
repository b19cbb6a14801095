#pragma once

#include "data/Declaracion.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QLockFile;

// The start-up sequence shared by the program and the batch command: regional checks, the taxpayer,
// the creation, opening, attachment and upgrade of the databases. Every failure has been shown to the
// user when a step returns false, and the program must then end.
namespace Arranque {

// The 20 reference tables attached into the own database, in attachment order.
const QStringList& tablasVinculadas();

// The taxpayer CUIT text: the first argument after the program name, or empty.
QString obtenerLineaComando(const QStringList& arguments);
// Finds `c.datoCuit` in the host's taxpayer file and fills in the rest of `c`.
bool leoContribuyente(Contribuyente& c);
bool abroBases();
bool vinculoTablas();

struct Callbacks {
    std::function<void(const QString&)> progress; // caption of the step about to run
    std::function<void(bool)> showUpdating;       // the upgrade label shown / hidden
};

// Steps 2 to 12 of the start-up; true when the program can go on, with the taxpayer named on the command line
// in `contribuyente`.
bool secuenciaInicio(const QStringList& arguments, Contribuyente& contribuyente, const Callbacks& callbacks = {});

// The program folder's lock for this run, or nullptr when a live copy of the program holds it. A lock left
// by a process that is gone, one that cannot be read or one written on another machine is taken over. A
// folder the lock cannot be written into is no sign of another copy: the exclusive opening of the database
// files still keeps a second one out there.
std::unique_ptr<QLockFile> tomoCarpeta();

// Removes what killed runs left behind: their work folders in the temporary folder and, when this run holds
// the program folder's lock, the compaction's work copies. Returns what was removed.
QStringList limpioRestos();

// Closes the three sessions.
void cierroBases();
// Opens the own and the reference databases again after the program let them go (a restore), attached and
// upgraded as at the start; every failure has been shown when it returns false.
bool reabroBases();

} // namespace Arranque

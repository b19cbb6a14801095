#pragma once

#include "import/DisenioImportacion.h"
#include "verification/Hallazgo.h"
#include "verification/VerificadorArchivo.h"

#include <QByteArray>
#include <QList>
#include <QPair>

// What every fuzz target needs once: a Qt core application (the SQL driver is a plugin) and the record
// design of the reference database the build made; for the archive checker's targets, sound parts to
// pack around the input and the bounds every finding keeps.
namespace ApoyoFuzz {

void inicio();
const QVector<DisenioImportacion::Concepto>& disenio();

// A zip archive of the given entries, stored (not compressed), as any zip program writes one.
QByteArray zipGuardado(const QList<QPair<QByteArray, QByteArray>>& entradas);
// A sound declaration's record file and a sound control document (of a fines presentation, or of a
// declaration), from the seeds.
QByteArray registrosSanos();
QByteArray controlSano(bool multa);

// A finding is one line of bounded length; the lists stay within their limit.
void revisoHallazgo(const Hallazgo& h);
void revisoResultado(const VerificadorArchivo::Resultado& r);

} // namespace ApoyoFuzz

#pragma once

#include "import/DisenioImportacion.h"

// What every fuzz target needs once: a Qt core application (the SQL driver is a plugin) and the record
// design of the reference database the build made.
namespace ApoyoFuzz {

void inicio();
const QVector<DisenioImportacion::Concepto>& disenio();

} // namespace ApoyoFuzz

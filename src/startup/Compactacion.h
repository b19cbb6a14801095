#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Closing of the databases at the end of a run: every session is closed, then the own and the
// reference files are compacted in place through a work copy beside them.
namespace Compactacion {

// Compacts `archivo` into `copia` (a leftover copy is replaced first), checks the copy and puts it in
// the place of the file by an atomic rename, keeping the file's permissions. On failure the file is
// as it was, no work copy of this run is left behind and `error` says why.
bool compactoArchivo(const QString& archivo, const QString& copia, QString* error = nullptr);

// TOLV2.db through TOLVcomp.db, then Sistema.db through SistemaComp.db; stops at the first failure.
bool compactoBases(QString* error = nullptr);

// Removes the work copies (and their journals) a run killed while compacting left in the program folder;
// the files they were made from are untouched by then. Call only while holding the folder's lock. Returns
// the files removed.
QStringList limpioCopias();

// The whole shutdown after the reminder is on screen: closes the three sessions, compacts both
// files, opens and closes them once more to prove they open. On a failed compaction shows
// "No se pudo compactar la base" (after calling `antesDelMensaje`, which takes the shutdown screen
// away). No session is open afterwards. True when the compaction succeeded.
bool cierroSistema(const std::function<void()>& antesDelMensaje = {});

} // namespace Compactacion

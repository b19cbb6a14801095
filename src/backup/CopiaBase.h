#pragma once

#include "backup/Avisos.h"

#include <QString>
#include <QStringList>

struct sqlite3;

// A database copied safely into a file of its own: written under a temporary name beside the target by
// the engine's online backup, checked, synced to disk and only then put in place by a rename, so the
// target is never seen half written, not even after a crash.
namespace CopiaBase {

// What a copy ends with: done, stopped by the user, or failed with a Spanish reason.
struct Resultado {
    bool ok = false;
    bool cancelado = false;
    QString error;
};

// The temporary name a copy into `destino` is written under.
QString temporal(const QString& destino);

// Writes the `main` database of `origen` into `temporal` (replacing a leftover one), private to its owner.
// On failure or cancel no file is left behind.
Resultado escribo(sqlite3* origen, const QString& temporal, const Avisos& avisos);
// PRAGMA integrity_check of the file; an empty text when it is sound, else why not.
QString reviso(const QString& archivo, const Avisos& avisos = {}, bool* cancelado = nullptr);
// Syncs `temporal` and renames it to `destino`, then syncs the folder. `reemplazar` false refuses an
// existing `destino`. On failure `temporal` is removed.
Resultado publico(const QString& temporal, const QString& destino, bool reemplazar);
// The three steps in a row: a checked copy of `origen` at `destino`, which must not exist yet.
Resultado copio(sqlite3* origen, const QString& destino, const Avisos& avisos);

// Removes the temporary files a killed copy left in `carpeta` (only files named `prefijo`*.parcial and
// their journals). Call only while this run holds the program folder's lock. Returns what was removed.
QStringList limpioRestos(const QString& carpeta, const QString& prefijo);

// Opens a file only for reading through the engine's own interface; nullptr with the reason in `error`.
sqlite3* abroLectura(const QString& archivo, QString* error);
void cierro(sqlite3* db);

} // namespace CopiaBase

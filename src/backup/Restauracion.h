#pragma once

#include "backup/Avisos.h"
#include "backup/CopiaBase.h"

#include <QDateTime>
#include <QString>

// Bringing a backup back in place of the own database. Nothing changes before the copy has proved to be a
// sound database of this program, of this version or an older one; the current file is kept first as
// TOLV2-antes-de-restaurar-….db, and the copy replaces it in one atomic rename.
namespace Restauracion {

// What a file holds, judged before anything is touched.
struct Examen {
    bool valida = false;
    QString motivo;      // why it cannot be restored (Spanish), when not valida
    int version = 0;     // its schema version (0: made before the version was kept)
    qint64 declaraciones = -1;
    qint64 tamanio = 0;  // bytes
    QDateTime fecha;     // when the copy was taken (its name), else when the file was last written
};

// Reads the file only for reading: a SQLite file, every table and column of this program's database (an
// older file may lack what the upgrade adds), a version not newer than this program's, and a sound
// integrity check (the longest step; `avisos` may stop it). Without `integridad` the check is left out: a
// quick look for a list of copies, not a verdict.
Examen examino(const QString& archivo, const Avisos& avisos = {}, bool integridad = true);

struct Resultado : CopiaBase::Resultado {
    QString anterior; // where the database that was replaced was kept (empty when there was none)
};

// Puts the copy `archivo` in the place of `base` (the own database). No session of this process may have
// `base` open, and the caller holds the program folder's lock; another process holding the file refuses the
// restore. An older copy is upgraded as the start-up upgrades an older database, before it takes the place.
// `examen`, when given, is this file's exam just made (it is not read twice).
Resultado restauro(const QString& archivo, const QString& base, const Avisos& avisos = {},
                   const QDateTime& cuando = QDateTime::currentDateTime(), const Examen* examen = nullptr);

} // namespace Restauracion

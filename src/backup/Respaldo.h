#pragma once

#include "backup/Avisos.h"
#include "backup/CopiaBase.h"

#include <QDateTime>
#include <QString>

class DbSession;

// A backup of the own database: a consistent, checked copy of the open session's file, named after the
// moment it was taken.
namespace Respaldo {

inline const QString kPrefijo = QStringLiteral("TOLV2-respaldo-");
inline const QString kPrefijoAnterior = QStringLiteral("TOLV2-antes-de-restaurar-");

// The folder of the automatic copies: respaldos/ beside the own database.
QString carpetaAutomatica();

// `prefijo` + AAAAMMDD-HHMMSS + ".db" in `carpeta`, with "-2", "-3"… before ".db" while that name is taken.
QString nombreLibre(const QString& carpeta, const QString& prefijo, const QDateTime& cuando);
// The moment a copy's name says it was taken; invalid for another name.
QDateTime fechaDelNombre(const QString& nombre);

struct Resultado : CopiaBase::Resultado {
    QString archivo; // the copy, when done
};

// Copies the session's database into `carpeta` (created when missing) as TOLV2-respaldo-….db.
Resultado hago(const DbSession& s, const QString& carpeta, const Avisos& avisos = {},
               const QDateTime& cuando = QDateTime::currentDateTime());

} // namespace Respaldo

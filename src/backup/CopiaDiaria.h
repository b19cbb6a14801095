#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

class DbSession;

// The automatic copy of the own database at the first start of each day, into respaldos/ beside it,
// keeping the newest few. Settings: respaldo_automatico (sí/no, on by default) and respaldos_guardados (7).
namespace CopiaDiaria {

bool activada();
int guardados();

// The backups in `carpeta` (TOLV2-respaldo-….db), newest first.
QStringList copias(const QString& carpeta);
// True when `carpeta` holds no backup taken on `hoy`.
bool toca(const QString& carpeta, const QDate& hoy);
// Removes all but the newest `guardar` backups of `carpeta`; returns the files removed.
QStringList roto(const QString& carpeta, int guardar);

// The copy of the day through the running program's session, when it is switched on and none was taken
// today yet. A failure is told once, as a warning, and the start goes on. True unless a copy failed.
bool hago(const DbSession& s, const QString& carpeta, const QDateTime& ahora = QDateTime::currentDateTime());

} // namespace CopiaDiaria

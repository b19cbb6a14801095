#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class DbSession;

// The own database: its tables, their creation, the creation check, the upgrade of older files and the
// stored view the import reads.
namespace GeneraBase {

// Tables of a new own database, in creation order.
QStringList tableNames();
// CREATE TABLE statement of one own table (with its PrimaryKey), or empty for an unknown name.
QString createStatement(const QString& table);
// The columns of one own table as this version creates them, in order (empty for an unknown name).
QStringList columnNames(const QString& table);

// The schema version of the own database this program writes (PRAGMA user_version). Files made before
// the version was kept answer 0 and are judged by their tables, as the upgrade does.
constexpr int kVersionEsquema = 1;
int versionEsquema(const DbSession& s);
// Records kVersionEsquema in the file when it holds another number.
void marcoVersion(DbSession& s);

// Creates the own database file with all its tables; false (and the error shown) on failure.
bool GeneraBase(const QString& path);
// True when the new file opens exclusively and holds every table.
bool verificoBaseNueva(const QString& path);
// True when the file is there but holds no table at all: empty, or rolled back to empty after a creation
// that was cut off.
bool baseSinTablas(const QString& path);
// The own tables the open file lacks (all of them when it is another program's database).
QStringList tablasFaltantes(const DbSession& s);
// Creates the own database when it is missing (an empty file counts as missing); `existia` tells whether it was
// there. False when a new file failed its check (the file is then removed and the program must end).
bool comprueboYCreoBase(const QString& path, bool& existia);

void creoImportacionT(DbSession& s);
void vacioCampo(DbSession& s, const QString& table, const QString& column);
// Brings an older own database up to date (run only when it existed before this start).
// `showUpdating` is called with true before the work and false after it.
void actualizoBase(DbSession& s, const std::function<void(bool)>& showUpdating = {});
void creoConsuVista(DbSession& s);

inline const QString kConsuVistaSql =
    QStringLiteral("SELECT DISTINCT nroclave, nrodoc FROM ImportacionT  WHERE (((ImportacionT.NroClave)<>0) AND "
                   "((ImportacionT.NroDoc)<>0))");

} // namespace GeneraBase

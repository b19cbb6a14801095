#pragma once

#include <QString>

// Where the program finds its files: the folder of the executable unless TOLV2_HOME names another.
namespace ProgramPaths {
QString programDir();
// Overrides the program folder (tests); an empty text restores the normal rule.
void setProgramDir(const QString& dir);
QString ownDatabase();       // TOLV2.db
QString referenceDatabase(); // Sistema.db
QString hostDatabase();      // ../kovo.db
QString helpDir();           // ayuda/
QString systemDir();         // sistema/ (holds Fonts/)
QString inProgramDir(const QString& name);
// Name pattern (for QTemporaryDir) of a private work folder of this run in the system's temporary folder:
// tolv2-<process id>-XXXXXX. The process id lets a later start tell a killed run's leftover from the
// folder of a run still working.
QString workDirTemplate();
QString workDirPrefix(); // "tolv2-"
} // namespace ProgramPaths

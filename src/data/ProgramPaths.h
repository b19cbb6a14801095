#pragma once

#include <QString>

// Where the program finds its files: the folder of the executable unless TOLV2_HOME names another.
// Installed where the user may not write (a package), the files a run writes go to a folder of the user's
// instead: $XDG_DATA_HOME/tolv2 (~/.local/share/tolv2); the read-only files stay in the program folder.
namespace ProgramPaths {
QString programDir();
// Overrides the program folder (tests); an empty text restores the normal rule.
void setProgramDir(const QString& dir);
// The folder of the own database, the lock and the generated archives: the program folder when it was
// named (TOLV2_HOME, tests) or can be written, else the user's data folder (created on first use, 0700).
QString dataDir();
// True when dataDir() is not the program folder: the reference database is then only read.
bool separateData();
// Makes `dir` the data folder apart from the program folder, as for an installed program (tests); an empty
// text restores the normal rule.
void setDataDir(const QString& dir);
// The user's data folder for this program, whatever the program folder: $XDG_DATA_HOME/tolv2 when that
// variable holds an absolute path, else ~/.local/share/tolv2.
QString userDataDir();
QString ownDatabase();       // TOLV2.db in dataDir()
QString referenceDatabase(); // Sistema.db
// The host's taxpayer file: the setting "anfitrion" (a relative path is taken from the program folder),
// else the file the user chose at start-up (remembered as "anfitrion"), by default ../kovo.db beside the
// program folder.
QString hostDatabase();
QString helpDir();   // ayuda/
QString systemDir(); // sistema/ (holds Fonts/)
QString inProgramDir(const QString& name);
QString inDataDir(const QString& name);
// Name pattern (for QTemporaryDir) of a private work folder of this run in the system's temporary folder:
// tolv2-<process id>-XXXXXX. The process id lets a later start tell a killed run's leftover from the
// folder of a run still working.
QString workDirTemplate();
QString workDirPrefix(); // "tolv2-"
} // namespace ProgramPaths

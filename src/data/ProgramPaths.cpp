/*
 * Finds the program's folders and files. Two file-scope overrides, set by setProgramDir and
 * setDataDir, take precedence over the normal rules. programDir uses the override first, then
 * TOLV2_HOME, then the executable's folder. dataDir uses the program folder unless separateData
 * says the data lives apart, and every named file is built on one of these two folders.
 */
#include "data/ProgramPaths.h"

#include "data/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <unistd.h>

namespace {
// Empty means no override; setters store absolute paths only.
QString g_override;
QString g_datos;
} // namespace

namespace ProgramPaths {

QString programDir() {
    if (!g_override.isEmpty()) return g_override;
    const QString home = qEnvironmentVariable("TOLV2_HOME");
    if (!home.isEmpty()) return QDir(home).absolutePath();
    return QCoreApplication::applicationDirPath();
}

void setProgramDir(const QString& dir) {
    g_override = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

QString userDataDir() {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is to be ignored, as the desktop conventions say.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/tolv2"));
}

void setDataDir(const QString& dir) {
    g_datos = dir.isEmpty() ? QString() : QDir(dir).absolutePath();
}

bool separateData() {
    if (!g_datos.isEmpty()) return true;
    // A folder the user named is used as it is, even read-only (the database file may still be writable).
    if (!g_override.isEmpty() || !qEnvironmentVariableIsEmpty("TOLV2_HOME")) return false;
    // access returns nonzero when the process cannot write the folder, which sends data to the
    // user's folder.
    return ::access(QFile::encodeName(programDir()).constData(), W_OK) != 0;
}

QString dataDir() {
    if (!separateData()) return programDir();
    const QString dir = g_datos.isEmpty() ? userDataDir() : g_datos;
    // Permissions are set to 0700 only on a folder created now, and only on its last level; an
    // existing folder keeps its own.
    if (!QFileInfo::exists(dir) && QDir().mkpath(dir))
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return dir;
}

QString inProgramDir(const QString& name) {
    return QDir(programDir()).filePath(name);
}
QString inDataDir(const QString& name) {
    return QDir(dataDir()).filePath(name);
}
QString workDirPrefix() {
    return QStringLiteral("tolv2-");
}
QString workDirTemplate() {
    // Example: pid 4242 gives <temp>/tolv2-4242-XXXXXX, and QTemporaryDir replaces the X's.
    return QDir(QDir::tempPath())
        .filePath(workDirPrefix() + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}
QString ownDatabase() {
    return inDataDir(QStringLiteral("TOLV2.db"));
}
QString referenceDatabase() {
    return inProgramDir(QStringLiteral("Sistema.db"));
}
QString hostDatabase() {
    QString place = Settings::value(QStringLiteral("anfitrion"));
    // Without a setting, the file the user chose when the start-up could not find one.
    if (place.isEmpty()) place = Settings::remembered(QStringLiteral("anfitrion"));
    // Example: a program folder /opt/tolv2/bin gives /opt/tolv2/kovo.db once cleanPath removes the
    // "..".
    if (place.isEmpty()) return QDir::cleanPath(inProgramDir(QStringLiteral("../kovo.db")));
    // absoluteFilePath keeps an absolute setting as it is and resolves a relative one against the
    // program folder.
    return QDir::cleanPath(QDir(programDir()).absoluteFilePath(place));
}
QString helpDir() {
    return inProgramDir(QStringLiteral("ayuda"));
}
QString systemDir() {
    return inProgramDir(QStringLiteral("sistema"));
}

} // namespace ProgramPaths

#include "data/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>

namespace {
QString g_override;
}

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

QString inProgramDir(const QString& name) {
    return QDir(programDir()).filePath(name);
}
QString workDirPrefix() {
    return QStringLiteral("tolv2-");
}
QString workDirTemplate() {
    return QDir(QDir::tempPath())
        .filePath(workDirPrefix() + QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}
QString ownDatabase() {
    return inProgramDir(QStringLiteral("TOLV2.db"));
}
QString referenceDatabase() {
    return inProgramDir(QStringLiteral("Sistema.db"));
}
QString hostDatabase() {
    return QDir::cleanPath(inProgramDir(QStringLiteral("../kovo.db")));
}
QString helpDir() {
    return inProgramDir(QStringLiteral("ayuda"));
}
QString systemDir() {
    return inProgramDir(QStringLiteral("sistema"));
}

} // namespace ProgramPaths

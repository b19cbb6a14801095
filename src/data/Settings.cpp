#include "data/Settings.h"

#include "data/ProgramPaths.h"

#include <QSettings>

namespace Settings {

QString value(const QString& key, const QString& defaultValue) {
    const QByteArray env = qgetenv("TOLV2_" + key.toUpper().toLatin1());
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    const QString entry = QStringLiteral("general/") + key;
    // An installed program's folder is the administrator's; each user may set his own values beside his data.
    if (ProgramPaths::separateData()) {
        QSettings own(ProgramPaths::dataDir() + QStringLiteral("/tolv2.ini"), QSettings::IniFormat);
        if (own.contains(entry)) return own.value(entry).toString();
    }
    QSettings ini(ProgramPaths::programDir() + QStringLiteral("/tolv2.ini"), QSettings::IniFormat);
    return ini.value(entry, defaultValue).toString();
}

namespace {
// What the program remembers for the user goes beside his data: an installed program's folder cannot be
// written, and several users share it.
QString iniFile() {
    return ProgramPaths::dataDir() + QStringLiteral("/tolv2.ini");
}
} // namespace

QString remembered(const QString& key) {
    QSettings ini(iniFile(), QSettings::IniFormat);
    return ini.value(QStringLiteral("recordado/") + key).toString();
}

void remember(const QString& key, const QString& value) {
    QSettings ini(iniFile(), QSettings::IniFormat);
    ini.setValue(QStringLiteral("recordado/") + key, value);
}

} // namespace Settings

#pragma once

#include <QString>

// Settings of the installation. A value comes from the environment variable TOLV2_<KEY> when set,
// else from the file tolv2.ini ([general] section) of the user's data folder when the program keeps its
// data there, else from tolv2.ini of the program folder, else from the default.
namespace Settings {
QString value(const QString& key, const QString& defaultValue = QString());
// What the program remembers between runs for the user (the last folder of each file dialog): the
// [recordado] section of tolv2.ini. Nothing is kept where the file cannot be written.
QString remembered(const QString& key);
void remember(const QString& key, const QString& value);
} // namespace Settings

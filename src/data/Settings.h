#pragma once

#include <QString>

// Settings of the installation. A value comes from the environment variable TOLV2_<KEY> when set,
// else from the file tolv2.ini of the program folder ([general] section), else from the default.
namespace Settings {
QString value(const QString& key, const QString& defaultValue = QString());
// What the program remembers between runs for the user (the last folder of each file dialog): the
// [recordado] section of tolv2.ini. Nothing is kept where the file cannot be written.
QString remembered(const QString& key);
void remember(const QString& key, const QString& value);
} // namespace Settings

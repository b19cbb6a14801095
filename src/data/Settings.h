#pragma once

#include <QString>

// Settings of the installation. A value comes from the environment variable TOLV2_<KEY> when set,
// else from the file tolv2.ini of the program folder ([general] section), else from the default.
namespace Settings {
QString value(const QString& key, const QString& defaultValue = QString());
} // namespace Settings

#pragma once

#include <QString>
#include <stdexcept>

// A database failure as the screens see it: an engine-style number and a readable description.
struct DbError : std::runtime_error {
    DbError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number(number), description(description) {}
    int number;
    QString description;
};

// Error numbers the program branches on.
namespace DbErrorNumber {
constexpr int Generic = 3000;
constexpr int ObjectExists = 3010;   // a table of that name already exists
constexpr int ObjectNotFound = 3011; // the table or view is not in the file
constexpr int QueryExists = 3012;    // a stored query (view) of that name already exists
constexpr int DuplicateKey = 3022;   // the row would duplicate a primary key
constexpr int FileNotFound = 3024;
constexpr int FileLocked = 3045; // could not use the file: already in use
constexpr int CannotOpen = 3051; // no permission or read-only
constexpr int NotADatabase = 3343;
constexpr int ValidationRule = 3317; // a value breaks a column rule (length, empty text, range)
constexpr int InUse = 3356;          // opened exclusively by another process
} // namespace DbErrorNumber

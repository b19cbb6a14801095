#pragma once

#include <QByteArray>
#include <QString>

// MD5 digests, written as 32 upper-case hexadecimal characters.
namespace HashService {
QString digestBytes(const QByteArray& bytes);
// Digest of a file's whole content; empty when the file cannot be read.
QString digestFile(const QString& path);
} // namespace HashService

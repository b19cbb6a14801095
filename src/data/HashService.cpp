/*
 * Computes MD5 digests as upper-case hexadecimal text, either from bytes in memory or by streaming
 * a file through addData. Returns empty text when the file cannot be opened or read.
 */
#include "data/HashService.h"

#include <QCryptographicHash>
#include <QFile>

namespace HashService {

QString digestBytes(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

QString digestFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    if (!hash.addData(&f)) return QString();
    return QString::fromLatin1(hash.result().toHex().toUpper());
}

} // namespace HashService

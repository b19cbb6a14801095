#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files the backup tests build and look into.
namespace Fixtures {

QByteArray huella(const QString& path);
// The folder's file names with their fingerprints, to tell that nothing in it changed.
QStringList contenido(const QString& carpeta);
// The mark a test left in a database (the signer's name), or why it cannot be read.
QString marca(const QString& path);
// Sets the mark through the open own session.
void marco(const QString& texto);
// Adds about `megas` MB of rows to the own database, so a copy takes several steps.
void relleno(int megas);
// The verdict of PRAGMA integrity_check.
QString integridad(const QString& path);
// A database of this program as it was before the schema version was kept: no Djs_NroCelular, version 0.
bool baseAntigua(const QString& path);
// Runs one statement on a file through a private connection; false when it fails.
bool ejecutoEn(const QString& path, const QString& sql);

} // namespace Fixtures

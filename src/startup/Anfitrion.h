#pragma once

#include <QList>
#include <QString>

// The host's taxpayer file seen before the start-up: the taxpayers a clerk may start the program for.
namespace Anfitrion {

struct Contribuyente {
    QString cuit; // as written in the host file (the start-up looks it up so)
    QString razonSocial;
};

// The taxpayers of the host file ordered by name; empty with the reason in `error` when it cannot be read.
QList<Contribuyente> contribuyentes(QString* error = nullptr);
// The same of a given file: the error says why it is no taxpayers' file (not a database, no taxpayers' table).
QList<Contribuyente> contribuyentesDe(const QString& archivo, QString* error = nullptr);

// The CUIT text to start with for what the clerk typed: the host file's own spelling of the same number
// when it has one, else the number written "99-99999999-9". Empty when the text is not a valid CUIT.
QString cuitDeInicio(const QString& tipeado, const QList<Contribuyente>& lista);

} // namespace Anfitrion

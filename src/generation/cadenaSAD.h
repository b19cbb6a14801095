#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

// The one fixed-width field formatter of every output record: "TEXTO" (capitals, cut and blank-filled),
// "NUMERO" (zero-filled, implied decimals, halves rounded away from zero, never cut), "FECHA"
// ("yyyymmdd" or "00000000"); any other kind gives the value in general format. The kind is compared
// without regard to case.
QString cadenaSAD(const QVariant& varCampo, const QString& strTipo, int intLongitud, int intDecimales = 0);

namespace SAD {
// A value's text as the program writes it: numbers as plain digits, dates day/month/year.
QString textoDe(const QVariant& value);
// Reads a value as a number: numbers as they are; a text with "," or, once, "." as decimal mark.
bool leoNumero(const QVariant& value, double& out);
// Reads a value as a date: a date, "dd/mm/yyyy" or the stored "yyyy-MM-dd[ HH:mm:ss]".
QDate leoFecha(const QVariant& value);
// Capitals character by character (Spanish letters included), never changing the length; a Latin-1
// letter whose capital lies outside Latin-1 (ÿ, µ) is kept as it is.
QString mayusculas(const QString& text);
// One byte per character: Latin-1 as it is; any other character becomes its Latin-1 base letter when
// it has one (Ő → O) and "?" otherwise, so a record keeps its length.
QByteArray aLatin1(const QString& text);
} // namespace SAD

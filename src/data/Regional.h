#pragma once

#include <QDate>
#include <QString>

// The one convention with which the program reads and writes numbers and dates on screen:
// decimal ",", thousands "." and dates dd/MM/yyyy, whatever the machine's locale. It comes from the
// settings separador_decimal, separador_miles and formato_fecha.
namespace Regional {
QChar decimalSeparator();
QChar thousandsSeparator();
QString dateFormat();

QString formatNumber(double value, int decimals, bool grouping = false);
// Reads a number written with the convention (thousands separators allowed); ok=false on bad input.
double parseNumber(const QString& text, bool* ok = nullptr);
QString formatDate(const QDate& date);
QDate parseDate(const QString& text);
// Reads a short date written by a user as day/month/year; a two-digit year is read as 19xx/20xx.
QDate parseShortDate(const QString& text);
} // namespace Regional

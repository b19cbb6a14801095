/*
 * Formats and parses numbers and dates with separators and a date format read from the settings on
 * every call, so a changed setting takes effect at the next call. An empty setting falls back to
 * ",", "." or dd/MM/yyyy.
 */
#include "data/Regional.h"

#include "data/Settings.h"

#include <QRegularExpression>
#include <cmath>

namespace Regional {

QChar decimalSeparator() {
    const QString s = Settings::value(QStringLiteral("separador_decimal"), QStringLiteral(","));
    // Only the first character of the setting is used.
    return s.isEmpty() ? QLatin1Char(',') : s.at(0);
}

QChar thousandsSeparator() {
    const QString s = Settings::value(QStringLiteral("separador_miles"), QStringLiteral("."));
    return s.isEmpty() ? QLatin1Char('.') : s.at(0);
}

QString dateFormat() {
    return Settings::value(QStringLiteral("formato_fecha"), QStringLiteral("dd/MM/yyyy"));
}

QString formatNumber(double value, int decimals, bool grouping) {
    QString text = QString::number(std::fabs(value), 'f', decimals);
    QString intPart = text.section(QLatin1Char('.'), 0, 0);
    const QString fracPart = decimals > 0 ? text.section(QLatin1Char('.'), 1, 1) : QString();
    if (grouping) {
        // Example: -1234.5 with 2 decimals and grouping gives "1234.50", then "1.234" plus ",50",
        // then "-1.234,50".
        for (int i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, thousandsSeparator());
    }
    QString out = intPart;
    if (decimals > 0) out += decimalSeparator() + fracPart;
    // The minus sign is added only when a nonzero digit is shown, so -0.001 with 2 decimals prints
    // "0,00".
    if (value < 0 && out.contains(QRegularExpression(QStringLiteral("[1-9]")))) out.prepend(QLatin1Char('-'));
    return out;
}

double parseNumber(const QString& text, bool* ok) {
    QString t = text.trimmed();
    // Separators are removed before the decimal mark is swapped, so "1.234,5" becomes "1234.5";
    // this depends on the two separators being different.
    t.remove(thousandsSeparator());
    t.replace(decimalSeparator(), QLatin1Char('.'));
    bool good = false;
    const double v = t.toDouble(&good);
    if (ok) *ok = good;
    return good ? v : 0.0;
}

QString formatDate(const QDate& date) {
    return date.isValid() ? date.toString(dateFormat()) : QString();
}

QDate parseDate(const QString& text) {
    return QDate::fromString(text.trimmed(), dateFormat());
}

QDate parseShortDate(const QString& text) {
    QDate d = parseDate(text);
    if (d.isValid()) return d;
    QString shortFormat = dateFormat();
    shortFormat.replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    d = QDate::fromString(text.trimmed(), shortFormat);
    // Qt reads a two-digit year in the 1900s, so a year before 1930 moves ahead a century: 25
    // becomes 2025, while 45 stays 1945.
    if (d.isValid() && d.year() < 1930) d = d.addYears(100);
    return d;
}

} // namespace Regional

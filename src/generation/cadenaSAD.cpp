/*
 * Turns one field value into the fixed-width text of an output record, and provides the readers
 * that conversion relies on. cadenaSAD picks a path by kind: text goes through textoDe, is cut by
 * primeros, capitalized by mayusculas and blank-filled by the count from largo; numbers go through
 * leoNumero and then numeroFijo; dates go through leoFecha. aLatin1 turns a text into one byte per
 * character. No state is shared, so each function's result depends only on its arguments.
 */
#include "generation/cadenaSAD.h"

#include "data/Regional.h"
#include "data/general.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace SAD {

// A null or invalid value gives empty text. Doubles are written by plainNumber, and booleans use
// -1 for true.
QString textoDe(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return general::plainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate:
        return Regional::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return Regional::formatDate(value.toDateTime().date());
    default:
        return value.toString();
    }
}

// Native numeric types are taken as they are, with a non-finite double refused. Booleans read as
// -1 or 0. Anything else is parsed as text.
bool leoNumero(const QVariant& value, double& out) {
    if (value.isNull() || !value.isValid()) return false;
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out = value.toDouble();
        return std::isfinite(out);
    case QMetaType::Bool:
        out = value.toBool() ? -1 : 0;
        return true;
    default:
        break;
    }
    QString t = value.toString().trimmed();
    if (t.isEmpty()) return false;
    // A text written with a point as decimal mark (12.5) is read as the comma-convention 12,5.
    const int point = t.indexOf(QLatin1Char('.'));
    // Only the first point is changed. A second point is neither a digit nor a comma, so the loop
    // below refuses the text, and so does "1.234,5", which becomes two commas.
    if (point >= 0) t[point] = QLatin1Char(',');
    // [+-]digits[,digits] with at least one digit.
    int i = (t.at(0) == QLatin1Char('+') || t.at(0) == QLatin1Char('-')) ? 1 : 0;
    int digitos = 0, comas = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.unicode() >= '0' && c.unicode() <= '9')
            ++digitos;
        else if (c == QLatin1Char(',') && ++comas == 1)
            t[i] = QLatin1Char('.');
        else
            return false;
    }
    // A sign or a comma alone has no digit and is refused.
    if (digitos == 0) return false;
    bool ok = false;
    out = t.toDouble(&ok);
    return ok && std::isfinite(out);
}

QDate leoFecha(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QDate();
    if (value.metaType().id() == QMetaType::QDate) return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return QDate();
    // The padded day/month form is tried first, then the unpadded one, then the stored ISO form;
    // the ISO date-time form is tried last.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? dt.date() : QDate();
}

QString mayusculas(const QString& text) {
    // The text is handled as code points, so a surrogate pair is read as one character.
    QList<uint> cps = text.toUcs4();
    for (uint& c : cps) {
        const uint u = QChar::toUpper(c);
        // A character above 255 always takes its capital. A Latin-1 character takes it only when
        // the capital stays in Latin-1, so aLatin1 can still write it as itself.
        if (c >= 256 || u < 256) c = u;
    }
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

QByteArray aLatin1(const QString& text) {
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() > 0xff) {
            plain = false;
            break;
        }
    // When every unit fits in Latin-1, toLatin1 already gives one byte per character.
    if (plain) return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    for (const uint c : text.toUcs4()) {
        if (c < 256) {
            out.append(static_cast<char>(c));
            continue;
        }
        char folded = '?';
        // For a character outside Latin-1 in the basic plane, decomposition form D puts the base
        // letter first, and that letter is kept if it is a Latin-1 letter. Characters beyond the
        // basic plane, and those without such a base, give "?".
        if (!QChar::requiresSurrogates(c)) {
            const QString base = QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_D);
            if (!base.isEmpty() && base.at(0).unicode() < 256 && base.at(0).isLetter())
                folded = static_cast<char>(base.at(0).unicode());
        }
        out.append(folded);
    }
    return out;
}

namespace {
// The number of characters (code points) of a text.
int largo(const QString& text) {
    // Each surrogate pair counts once, because its low half is subtracted.
    int surrogates = 0;
    for (QChar c : text)
        if (c.isLowSurrogate()) ++surrogates;
    return static_cast<int>(text.size()) - surrogates;
}

QString primeros(const QString& text, int n) {
    if (text.size() <= n) return text; // n code units are never more than n characters
    const QList<uint> cps = text.toUcs4();
    // A text of no more than n code points is returned whole.
    if (cps.size() <= n) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

// value rounded to `decimals` places, halves away from zero, on its shortest decimal writing (so
// 1234.565 rounds up although the binary double lies just below it); digits without separator, the
// integer part zero-filled to `width` and never cut, a minus sign in front.
QString numeroFijo(double value, int width, int decimals) {
    // The shortest decimal writing of |value| is rounded digit by digit. For 1234.565 to 2
    // decimals, the fraction "565" has '5' in third place, so "123456" becomes "123457", giving
    // "1234" and "57".
    QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    QString intPart = text.section(QLatin1Char('.'), 0, 0);
    QString frac = text.contains(QLatin1Char('.')) ? text.section(QLatin1Char('.'), 1, 1) : QString();
    if (frac.size() > decimals) {
        const bool up = frac.at(decimals) >= QLatin1Char('5');
        frac.truncate(decimals);
        if (up) {
            QString digits = intPart + frac;
            // The carry walks left over 9s. For 9.995 to 2 decimals, "999" becomes "000" with i <
            // 0, so a 1 is prepended: "1000" gives "10" and "00".
            int i = digits.size() - 1;
            while (i >= 0) {
                if (digits.at(i) == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits.at(i).unicode() + 1);
                    break;
                }
            }
            if (i < 0) digits.prepend(QLatin1Char('1'));
            intPart = digits.left(digits.size() - decimals);
            frac = digits.right(decimals);
        }
    }
    while (frac.size() < decimals)
        frac.append(QLatin1Char('0'));
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    // width only pads the integer part. For -3.2 with width 5 and 2 decimals, this gives "00003" +
    // "20", and then "-0000320".
    const QString digits = intPart.rightJustified(width, QLatin1Char('0')) + frac;
    // A negative value that rounds to all zeros, such as -0.004 to 2 decimals, gets no minus sign.
    bool zero = true;
    for (QChar c : digits)
        if (c != QLatin1Char('0')) zero = false;
    return value < 0 && !zero ? QLatin1Char('-') + digits : digits;
}
} // namespace

} // namespace SAD

QString cadenaSAD(const QVariant& varCampo, const QString& strTipo, int intLongitud, int intDecimales) {
    const QString tipo = strTipo.toUpper();
    if (tipo == QLatin1String("TEXTO")) {
        QString v = SAD::textoDe(varCampo);
        // Empty text becomes one blank, so the field is then filled with blanks.
        if (v.isEmpty()) v = QStringLiteral(" ");
        // The text is cut before capitals are taken; mayusculas never changes the length, so the
        // cut stays valid.
        v = SAD::mayusculas(SAD::primeros(v, intLongitud));
        // Padding is counted in characters. For "abc" in width 5, this gives "ABC  ".
        const int faltan = intLongitud - SAD::largo(v);
        if (faltan > 0) v.append(QString(faltan, QLatin1Char(' ')));
        return v;
    }
    if (tipo == QLatin1String("NUMERO")) {
        double n = 0;
        // An unreadable value is written as zero, and a negative decimal count is treated as 0.
        if (!SAD::leoNumero(varCampo, n)) n = 0;
        return SAD::numeroFijo(n, intLongitud, intDecimales > 0 ? intDecimales : 0);
    }
    if (tipo == QLatin1String("FECHA")) {
        const QDate d = SAD::leoFecha(varCampo);
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
    }
    // Any other kind gets the value's plain text, without width or capitals.
    return SAD::textoDe(varCampo);
}

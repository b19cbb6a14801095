/*
 * Reads values and writes them as the fixed-width fields of the output records: texts as capitals,
 * numbers zero-filled with implied decimals, dates as digits. Bytes 0x80-0x9F come from kCp1252
 * and the rest are Latin-1. byteCualquiera falls back to a base letter or "?", so every character
 * yields one byte. Capital bytes below 256 come from a table built on first use. cadenaSAD picks
 * the formatter by kind on QString, and the char* writers lay out fields in a caller's buffer.
 */
#include "data/cadenaSAD.h"

#include "data/Regional.h"
#include "data/general.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace SAD {

QString textoDe(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QString();
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return general::plainNumber(value.toDouble());
    case QMetaType::Bool:
        // Booleans are written -1 and 0, as criterioFila writes them.
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    case QMetaType::QDate:
        return Regional::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return Regional::formatDate(value.toDateTime().date());
    default:
        return value.toString();
    }
}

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
        // A stored number that is NaN or infinite counts as unreadable, and cadenaSAD then writes
        // 0.
        return std::isfinite(out);
    case QMetaType::Bool:
        out = value.toBool() ? -1 : 0;
        return true;
    default:
        break;
    }
    const QString t = value.toString().trimmed();
    // Only digits, signs, points and commas make a number: anything beyond ASCII cannot.
    for (QChar c : t)
        if (c.unicode() >= 0x80) return false;
    const QByteArray ascii = t.toLatin1();
    return leoNumeroAscii(ascii.constData(), ascii.size(), out);
}

QDate leoFecha(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return QDate();
    if (value.metaType().id() == QMetaType::QDate) return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime) return value.toDateTime().date();
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return QDate();
    // Formats are tried in order, the exact day/month/year first; a text matching none, or an
    // impossible date such as 31/02, gives an invalid date.
    for (const char* f : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    const QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? dt.date() : QDate();
}

namespace {
// The characters Windows code page 1252 holds in 0x80-0x9F (0 where the code page has none).
constexpr char16_t kCp1252[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                  0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code page's byte for c, or -1 when the code page does not hold it.
int byteCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    if (c >= 0x152 && c <= 0x2122)
        for (int i = 0; i < 32; ++i)
            if (kCp1252[i] == c) return 0x80 + i;
    return -1;
}

// The byte of any character: its own, else its base letter (Ő -> O), else "?".
char byteCualquiera(char32_t c) {
    if (const int b = byteCp1252(c); b >= 0) return static_cast<char>(b);
    if (c <= 0xFFFF) {
        // Decomposition puts the base letter first and the marks after it, so only the first
        // character is looked up. A result that is no letter, or a character beyond 0xFFFF, ends
        // in "?".
        const QString base = QString(QChar(static_cast<char16_t>(c))).normalized(QString::NormalizationForm_D);
        if (!base.isEmpty() && base.at(0).isLetter())
            if (const int b = byteCp1252(base.at(0).unicode()); b >= 0) return static_cast<char>(b);
    }
    return '?';
}

// Byte of the capital of every character below 256, built once.
struct TablaMayusculas {
    char byte[256];
    TablaMayusculas() {
        // byteCualquiera(mayuscula(c)) is fixed for each character, so the 256 results are
        // computed once and textoFijo reads them per byte.
        for (char32_t c = 0; c < 256; ++c)
            byte[c] = byteCualquiera(mayuscula(c));
    }
};
const TablaMayusculas& tabla() {
    static const TablaMayusculas t;
    return t;
}
} // namespace

char32_t mayuscula(char32_t c) {
    const char32_t u = QChar::toUpper(c);
    // A character of the code page keeps itself when its capital lies outside the code page (µ).
    if (byteCp1252(c) >= 0 && byteCp1252(u) < 0) return c;
    return u;
}

char32_t caracterCp1252(unsigned char b) {
    if (b < 0x80 || b >= 0xA0) return b;
    return kCp1252[b - 0x80];
}

char byteMayuscula(char32_t c) {
    return c < 256 ? tabla().byte[c] : byteCualquiera(mayuscula(c));
}

QString mayusculas(const QString& text) {
    // Working on code points rather than UTF-16 units keeps a surrogate pair whole; each code
    // point maps to one, so the count never changes.
    QList<uint> cps = text.toUcs4();
    for (uint& c : cps)
        c = mayuscula(c);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

QByteArray aLatin1(const QString& text) {
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain) return text.toLatin1();
    QByteArray out;
    out.reserve(text.size());
    for (const uint c : text.toUcs4())
        out.append(byteCualquiera(c));
    return out;
}

char* enteroFijo(char* out, qint64 value, int width, int decimals) {
    decimals = std::max(decimals, 0);
    char digitos[24];
    const auto r = std::to_chars(digitos, digitos + sizeof digitos, value);
    char* d = digitos;
    if (*d == '-') ++d;
    const int n = static_cast<int>(r.ptr - d);
    if (value < 0) *out++ = '-';
    // Width counts digits only: the sign is written in addition, and a number longer than the
    // width is never cut. Example: -42, width 5, 2 decimals writes "-0004200".
    for (int i = n; i < width; ++i)
        *out++ = '0';
    out = std::copy(d, r.ptr, out);
    for (int i = 0; i < decimals; ++i)
        *out++ = '0';
    return out;
}

char* numeroFijo(char* out, double value, int width, int decimals) {
    if (!std::isfinite(value)) value = 0;
    decimals = std::max(decimals, 0);
    constexpr double kExacto = 9007199254740992.0; // 2^53: whole numbers below it are exact
    // Whole numbers in the exact range take the integer path; anything else goes through its
    // decimal digits, so no binary rounding enters the result.
    if (std::fabs(value) < kExacto && value == std::trunc(value))
        return enteroFijo(out, static_cast<qint64>(value), width, decimals);
    // The shortest decimal writing of the number ("d.ddde+x"), laid out in fixed notation here.
    char sci[40];
    const auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific);
    char mant[24];
    int nm = 0;
    const char* p = sci;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') mant[nm++] = *p;
    int exp = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), r.ptr, exp);
    // Digits of the integer part followed by all decimals: the point lies after `ent` digits.
    char dig[400];
    int nd = 0, ent = exp + 1;
    // For values below 1 the digits get a "0" integer part plus the zeros the exponent implies:
    // 0.004 (exponent -3) gives "0004", with the point after the first digit.
    if (ent <= 0) {
        dig[nd++] = '0';
        for (int i = 0; i < -ent; ++i)
            dig[nd++] = '0';
        ent = 1;
    }
    std::copy(mant, mant + nm, dig + nd);
    nd += nm;
    while (nd < ent)
        dig[nd++] = '0';
    // Rounded to `decimals` places, halves away from zero, on the decimal digits themselves.
    const int keep = ent + decimals;
    if (nd > keep) {
        // Example: 12.345 with 2 decimals has the digits 12345 and the point after 2. The fifth
        // digit is 5, so 1234 becomes 1235, and with width 4 the field is "001235".
        const bool up = dig[keep] >= '5';
        nd = keep;
        if (up) {
            int i = nd - 1;
            for (; i >= 0 && dig[i] == '9'; --i)
                dig[i] = '0';
            if (i >= 0) {
                ++dig[i];
            } else {
                // A carry through all nines adds a digit in front: 9.996 with 2 decimals becomes
                // 1000, with the point after 2 digits.
                std::memmove(dig + 1, dig, nd);
                dig[0] = '1';
                ++nd;
                ++ent;
            }
        }
    }
    int inicio = 0;
    // Leading zeros of the integer part are dropped, but one digit always stays before the point,
    // so the width fill is measured from it.
    while (inicio < ent - 1 && dig[inicio] == '0')
        ++inicio;
    bool cero = true;
    for (int i = inicio; i < nd; ++i)
        if (dig[i] != '0') cero = false;
    // A value that rounds to zero gets no sign: -0.004 with 2 decimals writes the same as 0.
    if (value < 0 && !cero) *out++ = '-';
    for (int i = ent - inicio; i < width; ++i)
        *out++ = '0';
    out = std::copy(dig + inicio, dig + nd, out);
    for (int i = nd; i < ent + decimals; ++i)
        *out++ = '0';
    return out;
}

bool leoNumeroAscii(const char* s, qsizetype n, double& out) {
    auto espacio = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (n > 0 && espacio(*s)) {
        ++s;
        --n;
    }
    while (n > 0 && espacio(s[n - 1]))
        --n;
    if (n <= 0) return false;
    std::string t; // short numbers stay in the string's own storage
    t.reserve(static_cast<size_t>(n));
    qsizetype i = 0;
    if (s[0] == '+' || s[0] == '-') {
        if (s[0] == '-') t.push_back('-');
        i = 1;
    }
    // The first point is a decimal comma; then digits with at most one comma.
    bool punto = false;
    int digitos = 0, comas = 0;
    for (; i < n; ++i) {
        char c = s[i];
        // The first point is treated as a comma, so "12.5" and "12,5" both read 12.5, while
        // "1.234,5" has two commas and is refused.
        if (c == '.' && !punto) {
            punto = true;
            c = ',';
        }
        if (c >= '0' && c <= '9') {
            ++digitos;
            t.push_back(c);
        } else if (c == ',' && ++comas == 1) {
            t.push_back('.');
        } else {
            return false;
        }
    }
    if (digitos == 0) return false;
    // The comma became "." in t, the only mark from_chars takes; a number too large for a double
    // fails here.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), out);
    return r.ec == std::errc() && std::isfinite(out);
}

char* textoFijo(char* out, const char* s, qsizetype n, int width) {
    if (n == 0) {
        s = " ";
        n = 1;
    }
    const TablaMayusculas& t = tabla();
    const auto* u = reinterpret_cast<const unsigned char*>(s);
    const auto* fin = u + n;
    int escritos = 0;
    while (u < fin && escritos < width) {
        char32_t c = *u++;
        if (c >= 0x80) {
            // UTF-8: the lead byte says how many continuation bytes follow; a broken sequence is one "?".
            const int mas = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
            c = mas == 3 ? c & 0x07 : mas == 2 ? c & 0x0F : c & 0x1F;
            bool bien = mas > 0;
            for (int k = 0; bien && k < mas; ++k) {
                if (u >= fin || (*u & 0xC0) != 0x80)
                    bien = false;
                else
                    c = (c << 6) | (*u++ & 0x3F);
            }
            if (!bien) c = 0xFFFD;
        }
        *out++ = c < 256 ? t.byte[c] : byteMayuscula(c);
        ++escritos;
    }
    for (; escritos < width; ++escritos)
        *out++ = ' ';
    return out;
}

namespace {
// The number of characters (code points) of a text.
int largo(const QString& text) {
    int surrogates = 0;
    for (QChar c : text)
        if (c.isLowSurrogate()) ++surrogates;
    // A surrogate pair is two units but one character, so each low surrogate takes one off the
    // count.
    return static_cast<int>(text.size()) - surrogates;
}

QString primeros(const QString& text, int n) {
    if (text.size() <= n) return text; // n code units are never more than n characters
    const QList<uint> cps = text.toUcs4();
    if (cps.size() <= n) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), n);
}

QString numeroFijoTexto(double value, int width, int decimals) {
    std::string buf(static_cast<size_t>(kMaxNumero + std::max(width, 0) + decimals), '\0');
    return QString::fromLatin1(buf.data(), numeroFijo(buf.data(), value, width, decimals) - buf.data());
}
} // namespace

} // namespace SAD

QString cadenaSAD(const QVariant& varCampo, const QString& strTipo, int intLongitud, int intDecimales) {
    const QString tipo = strTipo.toUpper();
    if (tipo == QLatin1String("TEXTO")) {
        QString v = SAD::textoDe(varCampo);
        // An empty value writes as a blank-filled field, and a longer text is cut to the length in
        // characters before the capitals are made.
        if (v.isEmpty()) v = QStringLiteral(" ");
        v = SAD::mayusculas(SAD::primeros(v, intLongitud));
        const int faltan = intLongitud - SAD::largo(v);
        if (faltan > 0) v.append(QString(faltan, QLatin1Char(' ')));
        return v;
    }
    if (tipo == QLatin1String("NUMERO")) {
        double n = 0;
        if (!SAD::leoNumero(varCampo, n)) n = 0;
        return SAD::numeroFijoTexto(n, intLongitud, intDecimales > 0 ? intDecimales : 0);
    }
    if (tipo == QLatin1String("FECHA")) {
        const QDate d = SAD::leoFecha(varCampo);
        // Dates are written year first without separators, and a missing or unreadable date is
        // written as eight zeros.
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("00000000");
    }
    return SAD::textoDe(varCampo);
}

/*
 * Parses and converts the single-byte values of an import file without building intermediate
 * strings. valorNumerico reads a leading number with "." as decimal mark; esNumerico and
 * numeroSistema read the program's format, with "." for thousands and "," for decimals; numeroDe
 * chooses between them. A table of accepted bytes backs textoValido, and the CUIT helpers reduce a
 * key to digits. The 32-entry code-page table drives the conversions to QString, back to bytes,
 * and to UTF-8.
 */
#include "import/TextoImportacion.h"

#include "data/Validacion.h"

#include <array>
#include <cmath>
#include <limits>

namespace TextoImportacion {

namespace {

bool esBlanco(char c) {
    return c == ' ' || c == '\t';
}

bool esDigito(char c) {
    return c >= '0' && c <= '9';
}

// Characters accepted in imported texts, upper-cased first (lower-case letters pass through their
// capitals).
const std::array<bool, 256>& permitidos() {
    static const std::array<bool, 256> tabla = [] {
        std::array<bool, 256> t{};
        for (int c : {32, 35, 36, 38, 39, 40, 41, 92, 95, 193, 201, 205, 209, 211, 218, 220})
            t[c] = true;
        for (int c = 44; c <= 59; ++c)
            t[c] = true;
        for (int c = 64; c <= 90; ++c)
            t[c] = true;
        for (int c = 'a'; c <= 'z'; ++c)
            t[c] = true;
        for (int c : {0xE1, 0xE9, 0xED, 0xF1, 0xF3, 0xFA, 0xFC})
            t[c] = true;
        return t;
    }();
    return tabla;
}

// Windows-1252 characters 0x80 to 0x9F (the rest of the code page is Latin-1).
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Example: "  -1 2.5x" skips the leading blanks and takes the sign. It reads 12 across the inner
// blank and 5 after the point, then stops at "x", giving -12.5. A second "." also stops it, so
// "1.2.3" gives 1.2.
double valorNumerico(std::string_view s) {
    size_t i = 0;
    auto saltoBlancos = [&] {
        while (i < s.size() && esBlanco(s[i]))
            ++i;
    };
    saltoBlancos();
    bool negativo = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negativo = s[i] == '-';
        ++i;
    }
    double v = 0, escala = 0.1;
    bool punto = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (esBlanco(c)) continue;
        if (esDigito(c)) {
            if (punto) {
                v += (c - '0') * escala;
                escala /= 10;
            } else {
                v = v * 10 + (c - '0');
            }
        } else if (c == '.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    return negativo ? -v : v;
}

bool esNumerico(std::string_view s) {
    return esNumericoRecortado(recorto(s));
}

// A "." before the comma is skipped as a thousands mark, but a "." after it or a second "," fails.
// At least one digit is needed, so "1.234,5" passes while "1,2.3" and "-" alone do not.
bool esNumericoRecortado(std::string_view s) {
    size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digito = false, coma = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (esDigito(c))
            digito = true;
        else if (c == '.' && !coma)
            continue;
        else if (c == ',' && !coma)
            coma = true;
        else
            return false;
    }
    return digito;
}

double numeroSistema(std::string_view s) {
    return numeroSistemaRecortado(recorto(s));
}

double numeroSistemaRecortado(std::string_view s) {
    size_t i = 0;
    bool negativo = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negativo = s[i] == '-';
        ++i;
    }
    double entero = 0;
    // Non-digits before the comma are skipped, so "-1.234,56" gives 1234 here, 0.56 below, and
    // -1234.56 in the end. The ++ below steps over the comma; with no comma the index is past the
    // end and no decimals are read.
    for (; i < s.size() && s[i] != ','; ++i)
        if (esDigito(s[i])) entero = entero * 10 + (s[i] - '0');
    double decimales = 0, escala = 0.1;
    for (++i; i < s.size(); ++i) {
        decimales += (s[i] - '0') * escala;
        escala /= 10;
    }
    const double v = entero + decimales;
    return negativo ? -v : v;
}

double numeroDe(std::string_view s) {
    const std::string_view r = recorto(s);
    // The trimmed text picks the format: "1,5" gives 1.5, and "1.5" also fits it and gives 15.
    // Only a text outside the format, such as "12abc", falls back to its leading number, 12.
    return esNumericoRecortado(r) ? numeroSistemaRecortado(r) : valorNumerico(s);
}

void ComaDecimal(std::string& s) {
    // A text with a comma is left as it is; otherwise only the first point changes, so "1.5"
    // becomes "1,5".
    if (s.find(',') != std::string::npos) return;
    const size_t p = s.find('.');
    if (p != std::string::npos) s[p] = ',';
}

std::string ComaDecimal(std::string_view s) {
    std::string r(s);
    ComaDecimal(r);
    return r;
}

bool textoValido(std::string_view s) {
    const auto& t = permitidos();
    for (char c : recorto(s))
        if (!t[static_cast<unsigned char>(c)]) return false;
    return true;
}

int digitosEnteros(double valor) {
    // What is not a finite number has no digits to count: more than any field takes (an infinity would
    // never leave the loop, and a NaN would pass as one digit).
    if (!std::isfinite(valor)) return std::numeric_limits<int>::max();
    // The sign is dropped and the fraction cut: 123456789012.5 gives 12 digits, while 0 and 0.5
    // count as 1.
    double e = std::floor(std::fabs(valor));
    int n = 1;
    while (e >= 10) {
        e = std::floor(e / 10);
        ++n;
    }
    return n;
}

bool verificoCuit(std::string_view s) {
    return Validacion::prefijoYDigitoCuit(recorto(s));
}

bool cuitValido(std::string_view s) {
    char d[64];
    size_t n = 0;
    for (char c : s)
        if (esDigito(c) && n < sizeof d) d[n++] = c;
    return verificoCuit(std::string_view(d, n));
}

bool esNumericoN(std::string_view s, size_t n) {
    if (n > s.size()) return false;
    for (size_t i = 0; i < n; ++i)
        if (!esDigito(s[i])) return false;
    return true;
}

std::string cuitConGuiones(std::string_view s) {
    s = recorto(s);
    // Only 13 characters with dashes at positions 2 and 11 qualify; any other layout, or a
    // non-digit elsewhere, gives an empty string.
    if (s.size() != 13 || s[2] != '-' || s[11] != '-') return {};
    std::string d;
    for (size_t i = 0; i < s.size(); ++i) {
        if (i == 2 || i == 11) continue;
        if (!esDigito(s[i])) return {};
        d.push_back(s[i]);
    }
    return d;
}

QString aTexto(std::string_view s) {
    QString r(static_cast<qsizetype>(s.size()), Qt::Uninitialized);
    QChar* d = r.data();
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes 0x80 to 0x9F take the table's character, and every other byte takes the Latin-1
        // character of the same code. Every position is filled because the string starts
        // uninitialized.
        d[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252[c - 0x80]) : QChar(c);
    }
    return r;
}

std::string aBytes(const QString& s) {
    std::string r;
    r.reserve(static_cast<size_t>(s.size()));
    for (QChar q : s) {
        const char16_t u = q.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            r.push_back(static_cast<char>(u));
            continue;
        }
        char b = '?';
        // A character outside Latin-1 is looked up among the 32 entries. One outside the basic
        // plane arrives as two surrogate units and becomes two "?".
        for (int i = 0; i < 32; ++i)
            if (kCp1252[i] == u) b = static_cast<char>(0x80 + i);
        r.push_back(b);
    }
    return r;
}

void aUtf8(std::string_view s, std::string& out) {
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out.push_back(ch);
            continue;
        }
        // A byte from 0xA0 up is its own code point and takes two bytes, for example 0xE9 becomes
        // C3 A9. Table entries below 0x800 take two bytes, the rest three. The output is appended
        // to and never cleared here.
        const char16_t u = (c < 0xA0) ? kCp1252[c - 0x80] : c;
        if (u < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (u >> 6)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xE0 | (u >> 12)));
            out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        }
    }
}

} // namespace TextoImportacion

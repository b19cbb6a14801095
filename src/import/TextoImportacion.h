#pragma once

#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Byte-level reading of the values of an import file. The files are single-byte (Windows-1252), so the
// reading works on the bytes as they come and builds a QString only for a log line or a message.
namespace TextoImportacion {

// The text without blanks (spaces, tabs) at either end.
inline std::string_view recorto(std::string_view s) {
    const char* p = s.data();
    size_t a = 0, b = s.size();
    // Fixed-width fields end in long runs of spaces: eight at a time first.
    while (b - a >= 8) {
        std::uint64_t w;
        std::memcpy(&w, p + b - 8, 8);
        if (w != 0x2020202020202020ULL) break;
        b -= 8;
    }
    while (b > a && (p[b - 1] == ' ' || p[b - 1] == '\t'))
        --b;
    while (a < b && (p[a] == ' ' || p[a] == '\t'))
        ++a;
    return s.substr(a, b - a);
}
inline bool enBlanco(std::string_view s) {
    return recorto(s).empty();
}

// The number at the start of a text: blanks anywhere ignored, optional sign, digits and at most one "."
// as decimal mark; 0 when no digit is read.
double valorNumerico(std::string_view s);

// Whether the text (blanks at both ends ignored) is a number in the program's number format: optional
// sign, digits with "." as thousands separator, and "," as decimal mark.
bool esNumerico(std::string_view s);
// Its value (call only when esNumerico).
double numeroSistema(std::string_view s);
// The same two for a text already without blanks at its ends.
bool esNumericoRecortado(std::string_view s);
double numeroSistemaRecortado(std::string_view s);
// The number a value writes: its value in the number format when it is one, else its leading number.
double numeroDe(std::string_view s);

// When the text holds no ",", its first "." becomes ","; any other text is returned as it is.
void ComaDecimal(std::string& s);
std::string ComaDecimal(std::string_view s);

// Whether every character of the trimmed text is one the program accepts in imported texts.
bool textoValido(std::string_view s);

// Digits of an integer part of the number a value writes ("123456789012,5" has 12).
int digitosEnteros(double valor);

// The CUIT rule on bytes: an accepted prefix and the modulus-11 check over the first 11 characters of
// the trimmed text (a missing or non-digit character counts 0).
bool verificoCuit(std::string_view s);
// The same after keeping only the digits (a CUIT written with or without separators).
bool cuitValido(std::string_view s);
// Whether the first n characters are digits.
bool esNumericoN(std::string_view s, size_t n);

// The CUIT written "99-99999999-9": its 11 digits; otherwise empty.
std::string cuitConGuiones(std::string_view s);

// Windows-1252 bytes as text.
QString aTexto(std::string_view s);
// Text as Windows-1252 bytes (characters outside the code page become "?").
std::string aBytes(const QString& s);
// Whether every byte is below 0x80 (the text is the same in UTF-8).
inline bool esAscii(std::string_view s) {
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ULL) return false;
    }
    for (; i < s.size(); ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80) return false;
    return true;
}
// The bytes as UTF-8 (what the database stores), appended to `out`.
void aUtf8(std::string_view s, std::string& out);
// Number of characters of a Windows-1252 text (one per byte).
inline int largo(std::string_view s) {
    return static_cast<int>(s.size());
}

} // namespace TextoImportacion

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
// The capital of one character. A character of the record file's code page (Windows-1252) whose capital
// the code page lacks is kept as it is (µ); ÿ š œ ž become Ÿ Š Œ Ž.
char32_t mayuscula(char32_t c);
// Capitals character by character (Spanish letters included), never changing the length.
QString mayusculas(const QString& text);
// One byte per character in Windows-1252 (Latin-1 plus € “ ” ‘ ’ – — Š Œ Ž š œ ž Ÿ … and the others the
// code page holds); any other character becomes its base letter when it has one (Ő → O) and "?"
// otherwise, so a record keeps its length.
QByteArray aLatin1(const QString& text);
// The record-file byte of a character's capital.
char byteMayuscula(char32_t c);
// The character a record-file byte stands for in Windows-1252; 0 for the five bytes the code page leaves
// unassigned.
char32_t caracterCp1252(unsigned char b);

// The byte-level writers behind cadenaSAD, for the record loops: each writes its field at `out` and
// returns the end. A number needs at most kMaxNumero bytes beyond its width and decimals.
constexpr int kMaxNumero = 512;
// "NUMERO" of a number.
char* numeroFijo(char* out, double value, int width, int decimals);
// "NUMERO" of a whole number (exactly as numeroFijo while |value| < 2^53).
char* enteroFijo(char* out, qint64 value, int width, int decimals);
// "TEXTO" of a UTF-8 text: `width` bytes.
char* textoFijo(char* out, const char* utf8, qsizetype n, int width);
// leoNumero of an ASCII text.
bool leoNumeroAscii(const char* s, qsizetype n, double& out);
} // namespace SAD

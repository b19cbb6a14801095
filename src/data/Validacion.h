#pragma once

#include "data/Declaracion.h"

#include <QString>

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include <string_view>

// The small checks shared by data entry and the import: allowed characters, digits, the number-field
// key filter, the CUIT check and whether a customer already has addresses.
namespace Validacion {

// The upper-cased code when the typed character is allowed, else 0; the argument is left upper-cased.
quint16 Caracter_Valido(quint16& codigo);
// Whether every character of the text (up to its trimmed length) is allowed; "$" counts as allowed.
bool Texto_Valido(const QString& texto);
// Whether the first n characters are digits.
bool Es_Numerico(const QString& texto, int n);

// What a number field shows: its text, the caret (characters before it) and the selection length.
struct CampoNumerico {
    QString texto;
    int inicio = 0;
    int largoSeleccion = 0;
};
constexpr quint16 kBackspace = 8;
// Builds the text the key would give and keeps it only when it fits the limits; the key is always consumed.
// With decimals the limits count digits (thousands separators are free); without, they count characters.
void Filtrar_Numerico(CampoNumerico& campo, quint16& codigo, int maxEnteros, int maxDecimales);

// The CUIT rule itself, on bytes: an accepted prefix and the modulus-11 check over the first 11
// characters (a missing or non-digit character counts as 0).
bool prefijoYDigitoCuit(std::string_view s);
// CUIT of 11 plain digits (blanks at both ends allowed): accepted prefix and check digit.
bool Verificar_Cuit(const QString& texto);
// The same rule for a CUIT written with or without separators.
bool Cuit_Valido(const QString& cuit);

// The number at the start of a text: blanks ignored, optional sign, digits, at most one "." as decimal mark.
double valorNumerico(const QString& texto);

// The whole part of `valor` as a T when T holds it; nothing for NaN, the infinities and what lies beyond
// T's range (a cast of such a value is undefined, not a wrap-around).
template <typename T>
std::optional<T> enteroQueCabe(double valor) {
    static_assert(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) <= 8);
    if (!std::isfinite(valor)) return std::nullopt;
    const double t = std::trunc(valor);
    // -2^(bits-1) and 2^(bits-1) are exact doubles for every T: the first fits, the second does not.
    const double limite = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (t < -limite || t >= limite) return std::nullopt;
    return static_cast<T>(t);
}

// Kinds of CUIT a field takes: foreign or national, natural (prefixes 2x) or legal person (3x).
struct TiposCuit {
    bool extPF = true;
    bool extPJ = true;
    bool nacPJ = true;
    bool nacPF = true;
};
// Whether the digits form a valid CUIT of one of the accepted kinds. The number does not tell a
// foreign from a national holder, so each person kind is taken when either of its flags is set.
bool cuitAceptado(const QString& cuit, const TiposCuit& tipos);
// The digits of a CUIT as shown while typing: "20", "20-1234", "20-12345678-6" (at most 11 digits).
QString formatoCuit(const QString& texto);

// An e-mail address as the e-mail field takes it: empty, or name@domain.ext without blanks.
bool emailValido(const QString& texto);

// Number of address rows (both types) of the customer `claveDoc` in the declaration; 0 when the query fails.
int CantidadDomicilios(const DeclarationKey& declaracion, double claveDoc);
// Whether the customer `claveDoc` has any address row in the declaration.
bool Tiene_Domicilios(const DeclarationKey& declaracion, double claveDoc);

} // namespace Validacion

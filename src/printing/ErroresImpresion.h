#pragma once

#include <QString>

// The print service's failures by number, and the Spanish text the user is shown for each.
namespace ErroresImpresion {
constexpr int Ninguno = 0;
constexpr int SinMemoria = 20500;
constexpr int Interno = 20501;
constexpr int InformeInexistente = 20504; // the layout file is not there
constexpr int DestinoInvalido = 20505;
constexpr int ArchivoIncorrecto = 20507;  // the layout cannot be read
constexpr int FormulaInexistente = 20510; // the layout has no formula of that name
constexpr int ArchivoSalidaExiste = 20514;
constexpr int FormulaIncorrecta = 20515; // a formula that is not a literal, "+" or toText
constexpr int ErrorAbrirInforme = 20525; // the layout names a font that cannot be loaded
constexpr int SinImpresora = 20526;
constexpr int DiscoLleno = 20529;
constexpr int ErrorArchivoSalida = 20530;
constexpr int ErrorBase = 20533;
constexpr int TablaInexistente = 20537;

// The message of a number; empty for numbers the table does not name.
QString mensaje(int numero);
} // namespace ErroresImpresion

#pragma once

#include <QString>

// The barcode font the fines payment form prints with, taken from the program's sistema/Fonts/ folder.
namespace Entorno {
// True when the font file was found and registered; otherwise shows why and returns false.
bool instaloFuenteBarras();
// Registers a font file with the application (a bare name is looked up in the fonts folder) and
// returns the number of font families it added; registering the same file again adds none twice.
int agregoFuente(const QString& archivo);
// The first family of a font file (registered when needed); empty when it does not load.
QString familiaFuente(const QString& archivo);
// The fonts folder: the system folder followed by "Fonts/".
QString carpetaFuentes();
} // namespace Entorno

#pragma once

// Checks of the program's surroundings made at start-up.
namespace Entorno {
// The number convention: thousands "." and decimals ",". Warns and returns false otherwise.
bool verificoNumeros();
// The date convention: day/month/four-digit year with "/". Warns and returns false otherwise.
bool verificoFecha();
} // namespace Entorno

#pragma once

// Lets the screen repaint and keys (Escape) through during long loops, at most every ~30 ms, so a loop
// over a million rows costs almost nothing for it.
namespace Yield {
void cedoControl();
// Yields now, whatever the time since the last yield.
void cedoControlAhora();
} // namespace Yield

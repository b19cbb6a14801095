#pragma once

// Lets the screen repaint and keys (Escape) through during long loops, at most every ~30 ms, so a loop
// over a million rows costs almost nothing for it.
namespace Yield {
void cedoControl();
// Yields now, whatever the time since the last yield.
void cedoControlAhora();
// Lets the screen repaint, at most every ~30 ms, without taking keys or clicks: for work that must not be
// interrupted by what the user might start meanwhile.
void repinto();
} // namespace Yield

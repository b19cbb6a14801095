#pragma once

#include <QString>

#include <string_view>

// How many decimals a written number carries, judged on its text: a binary product such as v * 100 loses
// the hundredths of large amounts (158539362,2 looks like 158539362,19999999), so no rule about decimals
// may look at the double.
namespace Decimales {

// The decimals that count: the digits after the decimal mark, rounded half away from zero at the seventh
// and without trailing zeros. "12,3450000001" has 3, "12,30" 1, "7,00000004" and "12" none. Only the digits
// right after the mark are read; the caller has checked that the text is a number.
int significativos(std::string_view numero, char marca = ',');
int significativos(const QString& numero, QChar marca);

// The written number with the decimals after the n-th dropped, not rounded ("1.234,59" with 1 gives
// "1.234,5"; with 0 the mark goes too).
QString trunco(const QString& numero, QChar marca, int n);

} // namespace Decimales

#include "data/Decimales.h"

namespace Decimales {

namespace {
constexpr int kRedondeo = 7;

bool esDigito(char16_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

int significativos(std::string_view s, char marca) {
    const size_t p = s.find(marca);
    if (p == std::string_view::npos) return 0;
    char d[kRedondeo];
    int n = 0;
    size_t i = p + 1;
    for (; i < s.size() && n < kRedondeo && esDigito(s[i]); ++i)
        d[n++] = s[i];
    // Halves away from zero: the eighth decimal decides, whatever follows it.
    if (n == kRedondeo && i < s.size() && esDigito(s[i]) && s[i] >= '5') {
        int k = n - 1;
        for (; k >= 0 && d[k] == '9'; --k)
            d[k] = '0';
        if (k >= 0) ++d[k];
    }
    while (n > 0 && d[n - 1] == '0')
        --n;
    return n;
}

int significativos(const QString& numero, QChar marca) {
    // A character outside Latin-1 is no digit: it becomes "?" and ends the decimals.
    const QByteArray b = numero.toLatin1();
    return significativos(std::string_view(b.constData(), static_cast<size_t>(b.size())), marca.toLatin1());
}

QString trunco(const QString& numero, QChar marca, int n) {
    const qsizetype p = numero.indexOf(marca);
    if (p < 0) return numero;
    qsizetype fin = p + 1;
    while (fin < numero.size() && fin - p - 1 < n && esDigito(numero.at(fin).unicode()))
        ++fin;
    return n > 0 ? numero.left(fin) : numero.left(p);
}

} // namespace Decimales

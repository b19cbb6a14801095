// The check of the design grid: rows separated by LF, cells (concept, length, from, to) by TAB.
#include "ApoyoFuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    const QString texto = QString::fromLatin1(reinterpret_cast<const char*>(datos), static_cast<qsizetype>(largo));
    QVector<DisenioImportacion::FilaGrilla> filas;
    // Each LF-separated piece becomes a row, including the empty one after a final LF; value()
    // gives an empty string for any missing cell, so a line without tabs still yields four cells.
    for (const QString& linea : texto.split(QLatin1Char('\n'))) {
        const QStringList c = linea.split(QLatin1Char('\t'));
        DisenioImportacion::FilaGrilla f;
        f.concepto = c.value(0);
        f.longitud = c.value(1);
        f.desde = c.value(2);
        f.hasta = c.value(3);
        filas.append(f);
    }
    const DisenioImportacion::VeredictoDisenio v = DisenioImportacion::VerificoDisenio(filas);
    // The verdict must be ok with no message, or not ok with a message; either mismatch traps.
    if (v.ok && !v.mensaje.isEmpty()) __builtin_trap();
    if (!v.ok && v.mensaje.isEmpty()) __builtin_trap();
    return 0;
}

// The reading of an import file without a database: lines cut from the bytes, every value checked
// against the record design, the record rules. The first byte chooses the layout and the service.
#include "ApoyoFuzz.h"
#include "data/DbSession.h"
#include "import/LectorImportacion.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0) return 0;
    static const DbSession sinBase(QStringLiteral("fuzz_sin_base"));
    // One reader for every input, as one import screen reads one file after another.
    static LectorImportacion lector(sinBase, ApoyoFuzz::disenio());
    const uint8_t modo = datos[0];
    lector.delimitado = (modo & 1) != 0;
    static const char delimitadores[] = {';', '|', ',', '\t'};
    lector.delimitador = delimitadores[(modo >> 1) & 3];
    lector.declaracion = {2025, 2, 1 + ((modo >> 3) & 15) % 6};
    lector.maximos = {3, 4, 6, 9, 6, 9, 3, 3, 24, 9999};
    // Each log entry stays short whatever the line: echoed values are cut.
    const auto mido = [](const QString& t) {
        if (t.size() > 8192) __builtin_trap();
    };
    // The log entries are written out for half the inputs only: they cost far more than the checks.
    if (modo & 0x80)
        lector.log = mido;
    else
        lector.log = nullptr;
    lector.aviso = mido;
    lector.verificoBytes(std::string_view(reinterpret_cast<const char*>(datos) + 1, largo - 1));
    return 0;
}

// The record checks on a record file's bytes, in pieces cut anywhere. The first byte chooses a
// declaration or a fines presentation, whether the reference codes are checked, and where the pieces are
// cut.
#include "ApoyoFuzz.h"
#include "verification/CodigosReferencia.h"
#include "verification/VerificadorRegistros.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0) return 0;
    static const std::optional<CodigosReferencia> codigos = CodigosReferencia::leo(QStringLiteral(TOLV2_REFDB));
    if (!codigos) __builtin_trap();
    const uint8_t modo = datos[0];
    const auto clase = (modo & 1) ? VerificadorRegistros::Clase::Multa : VerificadorRegistros::Clase::Declaracion;
    VerificadorRegistros r(clase, QStringLiteral("DJTOLV2.txt"), ApoyoFuzz::revisoHallazgo,
                           (modo & 2) ? &*codigos : nullptr);
    const char* p = reinterpret_cast<const char*>(datos) + 1;
    qint64 resto = static_cast<qint64>(largo) - 1;
    const qint64 pedazo = 1 + (modo >> 2) * 7;
    while (resto > 0) {
        const qint64 n = qMin(resto, pedazo);
        r.agrego(p, n);
        p += n;
        resto -= n;
    }
    r.termino();
    return 0;
}

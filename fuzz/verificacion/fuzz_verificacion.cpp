// The archive checker on the bytes of a zip archive: the container reader, the archive inside it, the
// records, the control and fines documents, the name and digest checks, the codes.
#include "ApoyoFuzz.h"
#include "verification/CodigosReferencia.h"
#include "verification/VerificadorArchivo.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    static QTemporaryDir carpeta;
    // A declaration's name, so the name is read against what is inside.
    static const QString archivo = carpeta.filePath(
        QStringLiteral("CUIT 30712345671 - PERIODO 202502 - SERVICIO Energia - PRESENTACION SEMESTRAL - TIPODJ "
                       "Original _00000000000000000000000000000000.zip"));
    {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
        f.write(reinterpret_cast<const char*>(datos), static_cast<qint64>(largo));
    }
    VerificadorArchivo v;
    // Read once: the command reads them once for all the archives it is given.
    static const std::optional<CodigosReferencia> codigos = CodigosReferencia::leo(QStringLiteral(TOLV2_REFDB));
    if (!codigos) __builtin_trap();
    v.codigosLeidos = &*codigos;
    ApoyoFuzz::revisoResultado(v.verifico(archivo));
    return 0;
}

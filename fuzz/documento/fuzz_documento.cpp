// A control document or a fines data document, packed with sound companions into an archive and checked
// whole. The first byte chooses which of the two the input is.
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
    if (largo == 0) return 0;
    static QTemporaryDir carpeta;
    const bool multa = (datos[0] & 1) != 0;
    const QByteArray documento(reinterpret_cast<const char*>(datos) + 1, static_cast<qsizetype>(largo) - 1);
    const QByteArray interior = multa ? ApoyoFuzz::zipGuardado({{"DJTOLV2.xml", documento}})
                                      : ApoyoFuzz::zipGuardado({{"DJTOLV2.txt", ApoyoFuzz::registrosSanos()}});
    const QByteArray control = multa ? ApoyoFuzz::controlSano(true) : documento;
    const QString archivo =
        carpeta.filePath(multa ? QStringLiteral("CUIT 30712345671 - PERIODO 202501 - SERVICIO Gas - PRESENTACION "
                                                "SEMESTRAL -MULTA 2 (PRES PAGO)_00000000000000000000000000000000.zip")
                               : QStringLiteral("CUIT 30712345671 - PERIODO 202502 - SERVICIO Energia - PRESENTACION "
                                                "SEMESTRAL - TIPODJ Original _00000000000000000000000000000000.zip"));
    {
        QFile f(archivo);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) __builtin_trap();
        f.write(ApoyoFuzz::zipGuardado({{"Control.xml", control}, {"DJTOLV2.zip", interior}}));
    }
    VerificadorArchivo v;
    // Read once: the command reads them once for all the archives it is given.
    static const std::optional<CodigosReferencia> codigos = CodigosReferencia::leo(QStringLiteral(TOLV2_REFDB));
    if (!codigos) __builtin_trap();
    v.codigosLeidos = &*codigos;
    ApoyoFuzz::revisoResultado(v.verifico(archivo));
    return 0;
}

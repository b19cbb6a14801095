// The value rules: the data-type check of every format (amounts, CUIT, dates among them), the CUIT
// checks, and the record rules with the value put into the amount, the consumption, the fiscal key, the
// document or the period of an otherwise valid record. The first byte chooses the format and the place.
#include "ApoyoFuzz.h"
#include "data/Validacion.h"
#include "import/LectorImportacion.h"
#include "import/ReglasImportacion.h"
#include "import/TextoImportacion.h"

#include <cstddef>
#include <cstdint>

namespace {

ReglasImportacion::Registro registroValido() {
    using namespace ReglasImportacion;
    Registro r;
    r.fill("0");
    r[periodo] = "20252";
    r[tipoClave] = "1";
    r[NroClave] = "20123456786";
    r[ApellidoyNombre] = "PEREZ ANA";
    r[CategIva] = "5";
    r[TipoPrestacion] = "1";
    r[Monto] = "1234,50";
    r[Facturacion] = "1";
    r[Consumo] = "10";
    r[Medida] = "1";
    r[Conexion] = "1";
    r[Calles] = "CALLE 7";
    r[Nros] = "1234";
    r[Localidads] = "LA PLATA";
    r[Partidos] = "2";
    r[pcias] = "2";
    r[CodPostals] = "1900";
    r[Callef] = "CALLE 7";
    r[Nrof] = "1234";
    r[Localidadf] = "LA PLATA";
    r[Partidof] = "2";
    r[pciaf] = "2";
    r[CodPostalf] = "1900";
    for (std::string& v : r)
        if (v.empty()) v = "0";
    r[Kms] = r[Kmf] = r[Emails] = r[Emailf] = r[Observacioness] = r[Observacionesf] = r[NroCelular] = "";
    return r;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0) return 0;
    using F = LectorImportacion::Formato;
    static const F formatos[] = {F::Byte,     F::Integer, F::Long,    F::Single, F::Double,
                                 F::Currency, F::Date,    F::Boolean, F::String, F::Cuit};
    const uint8_t modo = datos[0];
    const std::string_view valor(reinterpret_cast<const char*>(datos) + 1, largo - 1);
    QString parte;
    const bool valido = LectorImportacion::Tipo_Valido(valor, formatos[modo % 10], parte);
    if (!valido && parte.isEmpty()) __builtin_trap();

    const QString texto = TextoImportacion::aTexto(valor);
    Validacion::Cuit_Valido(texto);
    Validacion::Verificar_Cuit(texto);
    Validacion::prefijoYDigitoCuit(valor);
    Validacion::valorNumerico(texto);

    static const ReglasImportacion::Registro base = registroValido();
    static const int lugares[] = {ReglasImportacion::Monto,  ReglasImportacion::Consumo, ReglasImportacion::NroClave,
                                  ReglasImportacion::NroDoc, ReglasImportacion::periodo, ReglasImportacion::Metros};
    ReglasImportacion::Registro r = base;
    r[static_cast<size_t>(lugares[(modo / 10) % 6])] = std::string(valor);
    const ReglasImportacion::Maximos m{3, 4, 6, 9, 6, 9, 3, 3, 24, 9999};
    ReglasImportacion::Lote_Correcto(r, m, {2025, 2, 1 + (modo % 6)});
    return 0;
}

#pragma once

#include <span>

// The layout of every fixed-width output record, field by field. The record writers take their widths
// from here and the archive checker checks against the same tables, so the two cannot drift apart.
namespace DisenioRegistros {

enum class Clase : char {
    Fijo,   // constant characters (`fijo`): the record type, fillers
    Texto,  // capitals of the code page, blank-filled
    Numero, // digits, zero-filled, implied decimals
    Fecha,  // yyyymmdd, or 00000000 when there is none
    Cuit,   // the CUIT's 11 digits
    Marca,  // a yes/no flag written 1 or 0
};

struct Campo {
    const char* nombre;
    Clase clase;
    int ancho;          // integer width as the formatter takes it
    int decimales;      // implied decimals written after the integer part
    int posicion;       // first character, 1-based
    const char* fijo{}; // Fijo only

    constexpr int largo() const { return ancho + decimales; }
    constexpr int fin() const { return posicion + largo() - 1; }
};

inline constexpr Campo kRegistro01[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "01"}, {"CUIT", Clase::Cuit, 11, 0, 3},
    {"Razón social", Clase::Texto, 50, 0, 14},        {"Fir_ApelliyNombre", Clase::Texto, 30, 0, 64},
    {"Fir_TipoDocume", Clase::Numero, 1, 0, 94},      {"Fir_NroDocume", Clase::Texto, 13, 0, 95},
    {"Fir_CaracTelefono", Clase::Numero, 5, 0, 108},  {"Fir_NroTelefono", Clase::Numero, 10, 0, 113},
    {"Fir_Email", Clase::Texto, 50, 0, 123},
};

inline constexpr Campo kRegistro02[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "02"},
    {"Dj_TipoDJ", Clase::Texto, 1, 0, 3},
    {"Dj_NroRectif", Clase::Numero, 2, 0, 4},
    {"Dj_Anio", Clase::Numero, 4, 0, 6},
    {"Dj_Periodo", Clase::Numero, 1, 0, 10},
    {"Dj_TipoServ", Clase::Numero, 1, 0, 11},
    {"Régimen", Clase::Numero, 2, 0, 12},
    {"Dj_TipoPresentacion", Clase::Numero, 1, 0, 14},
};

// The document slot always carries a document and the fiscal-key slot a fiscal key; which columns fill
// them depends on the customer's key form.
inline constexpr Campo kRegistro03[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "03"},  {"Djc_NombreyApellido", Clase::Texto, 50, 0, 3},
    {"Tipo de documento", Clase::Numero, 1, 0, 53},    {"Número de documento", Clase::Numero, 11, 0, 54},
    {"Tipo de clave fiscal", Clase::Numero, 1, 0, 65}, {"Clave fiscal", Clase::Numero, 11, 0, 66},
    {"Djc_CategIva", Clase::Numero, 2, 0, 77},
};

inline constexpr Campo kRegistro04[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "04"}, {"Djc_ClaveDoc", Clase::Numero, 11, 0, 3},
    {"Djd_NroDomicilio", Clase::Numero, 4, 0, 14},    {"Djs_TipoPrestacion", Clase::Numero, 2, 0, 18},
    {"Djs_Monto", Clase::Numero, 10, 2, 20},          {"Djs_Facturacion", Clase::Numero, 1, 0, 32},
    {"Djs_Consumo", Clase::Numero, 10, 2, 33},        {"Djs_Medida", Clase::Numero, 2, 0, 45},
    {"Djs_Metros", Clase::Numero, 6, 0, 47},          {"Djs_Conexion", Clase::Numero, 1, 0, 53},
    {"Djs_NroCelular", Clase::Numero, 13, 0, 54},
};

inline constexpr Campo kRegistro05[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "05"},
    {"Djc_ClaveDoc", Clase::Numero, 11, 0, 3},
    {"Djd_NroDomicilio", Clase::Numero, 4, 0, 14},
    {"Djd_TipoDomicilio", Clase::Numero, 1, 0, 18},
    {"t_Calle", Clase::Texto, 40, 0, 19},
    {"n_Numero", Clase::Numero, 5, 0, 59},
    {"b_Sin_Numero", Clase::Marca, 1, 0, 64},
    {"n_Ruta", Clase::Numero, 6, 0, 65},
    {"t_Km", Clase::Texto, 6, 0, 71},
    {"t_Torre", Clase::Texto, 3, 0, 77},
    {"t_Piso", Clase::Texto, 3, 0, 80},
    {"t_Depto", Clase::Texto, 4, 0, 83},
    {"t_Manzana", Clase::Texto, 3, 0, 87},
    {"n_Localidad", Clase::Texto, 40, 0, 90},
    {"n_Partido", Clase::Numero, 4, 0, 130},
    {"n_Provincia", Clase::Numero, 4, 0, 134},
    {"n_CPostal", Clase::Numero, 8, 0, 138},
    {"n_TelPref", Clase::Texto, 5, 0, 146},
    {"n_TelNro", Clase::Numero, 10, 0, 151},
    {"n_FaxPref", Clase::Texto, 5, 0, 161},
    {"n_FaxNro", Clase::Numero, 10, 0, 166},
    {"t_Email", Clase::Texto, 40, 0, 176},
    {"t_Observacion", Clase::Texto, 25, 0, 216},
    {"n_NroPdo", Clase::Numero, 3, 0, 241},
    {"n_NroPda", Clase::Numero, 6, 0, 244},
    {"n_DigitoV", Clase::Numero, 1, 0, 250},
};

// The fine of a fines presentation.
inline constexpr Campo kRegistro06[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "06"},
    {"Tipo de multa", Clase::Numero, 1, 0, 3},
    {"Fecha de pago", Clase::Fecha, 8, 0, 4},
    {"Número de resolución", Clase::Numero, 8, 0, 12},
    {"Expediente: caracteristica", Clase::Numero, 5, 0, 20},
    {"Expediente: tipo", Clase::Numero, 1, 0, 25},
    {"Expediente: número", Clase::Numero, 7, 0, 26},
    {"Expediente: año", Clase::Numero, 4, 0, 33},
    {"Expediente: alcance", Clase::Numero, 4, 0, 37},
    {"Expediente: relleno", Clase::Fijo, 2, 0, 41, "00"},
    {"Importe", Clase::Numero, 7, 1, 43},
};

// Closing record: how many records of one type the file holds.
inline constexpr Campo kRegistro90[] = {
    {"Tipo de registro", Clase::Fijo, 2, 0, 1, "90"},
    {"Tipo contado", Clase::Numero, 2, 0, 3},
    {"Cantidad", Clase::Numero, 7, 0, 5},
};

// The fields of a record type (1 to 6, 90); empty for any other.
constexpr std::span<const Campo> disenio(int tipo) {
    switch (tipo) {
    case 1:
        return kRegistro01;
    case 2:
        return kRegistro02;
    case 3:
        return kRegistro03;
    case 4:
        return kRegistro04;
    case 5:
        return kRegistro05;
    case 6:
        return kRegistro06;
    case 90:
        return kRegistro90;
    default:
        return {};
    }
}

// The record's length: where its last field ends.
constexpr int largo(int tipo) {
    const auto d = disenio(tipo);
    return d.empty() ? 0 : d.back().fin();
}

// Each field begins where the one before it ends.
constexpr bool contiguo(std::span<const Campo> d) {
    int siguiente = 1;
    for (const Campo& c : d) {
        if (c.posicion != siguiente) return false;
        siguiente = c.fin() + 1;
    }
    return true;
}

static_assert(contiguo(kRegistro01) && largo(1) == 172);
static_assert(contiguo(kRegistro02) && largo(2) == 14);
static_assert(contiguo(kRegistro03) && largo(3) == 78);
static_assert(contiguo(kRegistro04) && largo(4) == 66);
static_assert(contiguo(kRegistro05) && largo(5) == 250);
static_assert(contiguo(kRegistro06) && largo(6) == 50);
static_assert(contiguo(kRegistro90) && largo(90) == 11);

} // namespace DisenioRegistros

#pragma once

#include "import/TablaProblemas.h"

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

class DbSession;

// The business rules of one customer record and the checks of the staged lines as a whole.
namespace ReglasImportacion {

// Positions of the record's values (and columns of the staging table ImportacionT).
enum Pos {
    periodo = 0,
    tipoClave,
    NroClave,
    TipoDoc,
    NroDoc,
    ApellidoyNombre,
    CategIva,
    TipoPrestacion,
    Monto,
    Facturacion,
    Consumo,
    Medida,
    Conexion,
    PartidoPartida,
    Metros,
    NroCelular,
    // Supply address; the billing address follows with the same items at kFacturacion + item.
    Calles,
    Nros,
    SinNros,
    Rutas,
    Kms,
    Torres,
    Pisos,
    Dptos,
    Manzanas,
    Localidads,
    Partidos,
    pcias,
    CodPostals,
    PrefTels,
    NroTels,
    PrefFaxs,
    NroFaxs,
    Emails,
    Observacioness,
    Callef,
    Nrof,
    SinNrof,
    Rutaf,
    Kmf,
    Torref,
    Pisof,
    Dptof,
    Manzanaf,
    Localidadf,
    Partidof,
    pciaf,
    CodPostalf,
    PrefTelf,
    NroTelf,
    PrefFaxf,
    NroFaxf,
    Emailf,
    Observacionesf,
    kConceptos // 54
};
constexpr int kFacturacion = Callef - Calles;
constexpr int kValores = 56;

// The values of one record: the number 0 is held as "0", every other value as the text read (bytes of
// the file's code page).
using Registro = std::array<std::string, kValores>;

// Largest codes of the reference tables, read once per reading.
struct Maximos {
    double tipoClave = 0, tipoDoc = 0, categIva = 0, prestacion = 0, facturacion = 0, medida = 0, conexion = 0,
           partido = 0, provincia = 0, cpostal = 0;
};
Maximos obtenerMaximos(const DbSession& s, qint64 tipoServ);

// The declaration the records must belong to.
struct Declaracion {
    qint64 anio = 0;
    qint64 periodo = 0;
    qint64 tipoServ = 0;
};

// The number of each value of a record where the reading already worked it out (NaN elsewhere).
using Numeros = std::array<double, kValores>;
// The message of the first rule the record breaks, or empty when it passes. `numeros`, when given, spares
// parsing the values again.
QString Lote_Correcto(const Registro& r, const Maximos& m, const Declaracion& d, const Numeros* numeros = nullptr);

// Whether a fiscal key is a valid CUIT written as 11 digits or as "99-99999999-9".
bool cuitDeRegistro(const std::string& texto);

// Indexes the staged lines so that the checks below and the load read them by index.
void indexoImportacionT(const DbSession& s, qint64 tipoServ);
void borroIndicesImportacionT(const DbSession& s);

// What the reading already found out while staging the lines.
struct Hallazgos {
    // False when no two lines were alike in the grouped columns: the duplicate query is spared.
    bool posiblesDuplicados = true;
    // Lines whose supply / billing postal code is not one of the address's province, in file order.
    std::vector<qint64> postalSuministro, postalFacturacion;
};

// Runs the checks between the staged lines and against the declaration's stored customers; every
// problem is one log entry (ended with CR LF) and, when `problema` is given, one row of the problems table
// right after it. Returns the number of problems.
int verificoLote(const DbSession& s, qint64 tipoServ, const QString& filtro,
                 const std::function<void(const QString&)>& log, const Hallazgos& hallazgos,
                 const std::function<void(const TablaProblemas::Problema&)>& problema = {});

// Positions of the staged columns that make two lines duplicates.
inline constexpr int kColumnasDuplicado[] = {periodo,  tipoClave,      NroClave, TipoDoc,     NroDoc,  ApellidoyNombre,
                                             CategIva, TipoPrestacion, Monto,    Facturacion, Consumo, Medida,
                                             Conexion, PartidoPartida, Metros,   Calles,      Nros,    Dptos};

} // namespace ReglasImportacion

#pragma once

#include <QString>
#include <QVector>

#include <string>

class DbSession;

// The record design of the import files: one row of the reference table Importacion per concept.
namespace DisenioImportacion {

struct Concepto {
    int orden = 0;
    QString concepto; // name shown and quoted in messages
    QString campo;
    QString formato;   // data type; empty or "Null": not read from the line
    QString leyTipo;   // legend shown as "Tipo de dato"
    int longitud = -1; // -1: a heading row without data
    int desde = 0;     // first position (1-based) in a fixed-width line
    int hasta = 0;     // last position
    bool requerido = false;
    bool esRango = false;
    bool hayMinimo = false, hayMaximo = false;
    std::string valorMi, valorMa; // bytes as in the file's code page
    QString observacion;
    bool esEncabezado() const { return longitud < 0; }
    bool sinLectura() const { return formato.isEmpty() || formato == QLatin1String("Null"); }
};

constexpr int kTipoRegistroClientes = 1;

// The concepts of one record type that are part of the file, in their order.
QVector<Concepto> cargoDisenio(const DbSession& referencia, int tipoRegistro = kTipoRegistroClientes);

// One row of the design grid as the user left it: the texts of its Concepto, Long., Desde and Hasta cells.
struct FilaGrilla {
    QString concepto;
    QString longitud;
    QString desde;
    QString hasta;
};

enum Columna { ColNumero = 0, ColConcepto, ColTipo, ColLongitud, ColDesde, ColHasta, ColObservaciones };

struct VeredictoDisenio {
    bool ok = false;
    bool errorInesperado = false; // shown as an error instead of a warning
    QString mensaje;
    int fila = 0; // 1-based grid row
    int columna = 0;
    int longitudRegistro = 0; // the record length the check leaves behind (Hasta of the last row)
};

// Checks the positions typed into the grid: every data concept delimited, consistent with its length,
// and not overlapping the next one. The first failure ends the check.
VeredictoDisenio VerificoDisenio(const QVector<FilaGrilla>& filas);

} // namespace DisenioImportacion

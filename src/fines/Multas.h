#pragma once

#include "data/Declaracion.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

// The fines of a fines declaration (type 3): what a fine holds, the checks
// before it is stored, its storage in liqMulta and its record "06".
namespace Multas {

// One fine as the screen's fields (or the batch command's options) give it, all as typed.
struct DatosMulta {
    QVariant tipo;                     // tipoMulta.codigo; invalid when no type is chosen
    int posicionTipo = -1;             // the type's position in the list ordered by codigo, 0 for the first
    QString tipoTexto;                 // the type's text as listed
    QString nroRes;                    // resolution number
    std::array<QString, 6> expediente; // file number: character, type, number, year, scope, "doble"
    QString fechaPago;                 // dd/mm/yyyy
    QString importe;                   // as typed, e.g. "1.234,5"
};

enum class Campo { Ninguno, Tipo, NroRes, Expediente1, Expediente2, Expediente4, FechaPago, Importe };

// The ranges of the file number's type and year parts.
constexpr qint64 kTipoExpedienteMaximo = 1;
constexpr qint64 kAnioExpedienteMinimo = 1992;
constexpr qint64 kAnioExpedienteMaximo = 2900;

struct Aviso {
    QString mensaje;
    Campo campo = Campo::Ninguno;
};
struct Veredicto {
    bool ok = true;
    QList<Aviso> avisos; // shown in order (the date notice does not stop the duplicate check)
};

// The number a field holds, or nothing when it holds no whole number.
std::optional<qint64> numeroDe(const QString& texto);
// The amount with the decimals after the first dropped, not rounded: 12.38 -> 12.3, 12 -> 12.0.
double truncoUnDecimal(double importe);
// The amount as stored: the typed text read with the regional convention, its decimals after the first
// dropped from the text.
std::optional<double> importeDe(const QString& texto);
QDate fechaDe(const QString& texto);

// The checks of the accept button after the required fields: a payment date that exists, amount above 0
// (and within what the payment number carries), file number complete or absent, its type at most 1 and
// its year from 1992 to 2900.
Veredicto verificoAceptar(const DatosMulta& d);

// The same fine already recorded: same type, the file-number parts that hold numbers, same resolution
// number (or none).
bool existeMultaIgual(const DeclarationKey& dj, const DatosMulta& d);

// Payment date not before today (a notice; the check goes on), and, when adding, no identical fine as
// `existeIgual` answers (existeMultaIgual of the declaration).
Veredicto validoMulta(const DatosMulta& d, bool agregando, const QDate& hoy,
                      const std::function<bool(const DatosMulta&)>& existeIgual);

// Stores the fine: a new row of the declaration, or the row of `tipoOriginal` changed. A fine
// of a type already recorded shows "La multa ya se encuentra cargada para este período."; any other
// failure its text. False when nothing was stored.
bool guardoMulta(const DeclarationKey& dj, const DatosMulta& d, bool agregando,
                 const QVariant& tipoOriginal = QVariant());

// Deletes the fine of the given type of the declaration; true when a row went.
bool eliminoMulta(const DeclarationKey& dj, const QVariant& tipo);

// The fine types in list order: (codigo, descrip).
QList<std::pair<int, QString>> tiposMulta();
// The stored fine of the given type of the declaration, as the screen shows it.
std::optional<DatosMulta> leoMulta(const DeclarationKey& dj, int tipo);
// A stored row shown as fields: resolution and file-number parts zero-filled as their fields show them,
// the file-number parts only when nroExp holds a value.
DatosMulta datosDeFila(const QSqlRecord& fila);

// The document labels of a fine type code: "Deberes formales", "Por omision", "Defraudacion".
QString etiquetaTipo(int codigo);

// Record "06" of the fines presentation (50 characters).
QString registro06(const DatosMulta& d);

// Amount shown as on the screen ("#,###,##0.0") and as on the forms ("#,###,##0.00").
QString importeEnPantalla(double importe);
QString importeEnFormulario(double importe);

} // namespace Multas

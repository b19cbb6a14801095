#pragma once

#include "data/Declaracion.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

class DbSession;

// The review of a declaration before it is presented: against the declaration before it (the previous
// period's in force, or the one a rectification rectifies) and against itself. Its findings are notices for
// the clerk, never refusals. Every question is one pass of the engine over the declaration's key indexes;
// the findings are handed out one by one as they are read, so nothing grows with the declaration.
namespace Revision {

enum class Tipo {
    ClienteFaltante,    // a customer of the earlier declaration missing now
    ClienteNuevo,       // a customer that was not there before
    SaltoMonto,         // a supply's amount changed ten times or more, either way
    SaltoCantidad,      // the same for its consumed quantity
    MontoACero,         // a supply's amount went to zero
    CantidadACero,      // its quantity went to zero
    DomicilioRepetido,  // one supply address under two or more customers
    PartidaRepetida,    // one supply number (partido, partida, digit) twice
    MontoAtipico,       // an amount far outside the declaration's spread
    MontoUnidadAtipico, // an amount per unit of quantity far outside it
    DeclaracionVacia,   // no customer at all
    MontosEnCero,       // customers, but every amount is zero
};
// Every kind, in the order the summary lists them.
QList<Tipo> tipos();
// The kind's code in the detail file ("cliente_faltante", ...) and its text for the clerk.
QString codigo(Tipo t);
QString descripcion(Tipo t);

struct Hallazgo {
    Tipo tipo = Tipo::ClienteNuevo;
    double clave = 0; // the customer's key (0 for a finding about the whole declaration)
    QString nombre;   // the customer's name
    qint64 nroDomicilio = 0;
    QString antes, ahora; // the values compared, as the clerk reads them ("1.234,50")
    QString detalle;      // what else tells the finding apart (the address, the rule's limits)
};

// Totals of one declaration; amounts and quantities in hundredths, summed exactly.
struct Totales {
    qint64 clientes = 0;
    qint64 suministros = 0; // consumption rows
    qint64 facturacion = 0; // billing addresses
    qint64 montoCentavos = 0;
    QMap<int, qint64> cantidadCentavos; // by unit of measure (Djs_Medida)
};

// The declaration a review compares with when none is named: for a rectification the one it rectifies (the
// previous rectification, or the original); otherwise the previous period's (same service and presentation
// type) in force: its highest rectification, or its original. Nothing when there is none.
std::optional<DeclarationKey> anterior(const DbSession& s, const DeclarationKey& actual);
// "Original 2/2025", "Rectificativa 1 2/2025".
QString nombre(const DeclarationKey& k);

// The limits beyond which an amount (or an amount per unit) is far outside the declaration's own spread:
// Tukey's far-out fences on the logarithm of the values above zero (below Q1 / (Q3/Q1)^3 or above
// Q3 · (Q3/Q1)^3), and at least ten times away from the median. No limits with fewer than `kMinimoValores`.
struct Limites {
    bool hay = false;
    double bajo = 0, alto = 0;
    double q1 = 0, mediana = 0, q3 = 0;
};
constexpr qint64 kMinimoValores = 20;
// The limits for the quartiles and the median of the values above zero (none when q1 is not above zero).
Limites limitesDe(double q1, double mediana, double q3);

struct Resultado {
    DeclarationKey actual;
    std::optional<DeclarationKey> contra; // the declaration compared with, if any
    Totales ahora, antes;
    QMap<Tipo, qint64> cuenta; // findings per kind
    Limites monto, montoUnidad;
    QMap<int, QString> unidades; // the service's units of measure by code, for the totals' names
    bool cancelado = false;
};

struct Opciones {
    // The declaration to compare with; when unset, `anterior`.
    std::optional<DeclarationKey> contra;
    bool buscoAnterior = true; // false: no comparison at all unless `contra` is given
    // Called now and then during long statements; true stops the review (Resultado::cancelado).
    std::function<bool()> cedo;
    // The step under way, for a status line.
    std::function<void(const QString&)> etapa;
};

// Runs the review; every finding goes to `hallazgo` as it is read. Throws DbError.
Resultado reviso(const DbSession& s, const DeclarationKey& actual, const Opciones& opciones,
                 const std::function<void(const Hallazgo&)>& hallazgo);

// An amount in hundredths as the clerk reads it: "1.234,50".
QString importe(qint64 centavos);

// The totals side by side: the name of the row, before, now and the change in percent ("-" where there is
// nothing to compare); counts as whole numbers, amounts and quantities as importe() writes them.
struct FilaTotales {
    QString nombre, antes, ahora, cambio;
};
QList<FilaTotales> filasTotales(const Resultado& r);
// The summary as lines: the declarations, the totals table and the count of each kind of finding.
QStringList resumen(const Resultado& r);

// A finding's columns as the detail lists them: kind, key, name, address number, before, now, detail.
QStringList columnas(const Hallazgo& h);
QStringList titulosColumnas();
// The findings as a table for a spreadsheet, as the import's problem table: UTF-8 with BOM, ";" between
// fields, CR LF, fields quoted where needed, and a text that a spreadsheet would run as a formula written
// with an apostrophe before it.
QByteArray cabeceraCsv();
QByteArray filaCsv(const Hallazgo& h);

} // namespace Revision

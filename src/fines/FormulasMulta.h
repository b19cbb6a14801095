#pragma once

#include "fines/CodigoBarras.h"
#include "fines/Multas.h"

#include <QString>
#include <QStringList>

// What the payment form and the detail sheet of a fine print: their named formulas, built from the fine,
// the taxpayer, the declaration and the signer.
namespace FormulasMulta {

inline const QString kFormulario = QStringLiteral("r111");
inline const QString kDetalle = QStringLiteral("rpdetmul");

struct Datos {
    Multas::DatosMulta multa;
    QString cuit;        // the CUIT's 11 digits
    QString razonSocial; // the taxpayer's name
    qint64 anio = 0;     // the declaration's year and period
    qint64 periodo = 0;
    QString firmanteNombre;
    QString firmanteTipoDoc; // the document type's text
    QString firmanteNumero;  // the signer's number as stored
};

// The values of the taxpayer, the declaration and the signer around a fine.
Datos reunoDatos(const Contribuyente& contribuyente, const DeclarationKey& clave, const Multas::DatosMulta& multa);

// The payment form's 15 formulas in index order; `numeros` receives the 50-digit payment number.
// Empty when the payment number cannot be built (amount or date out of range).
QStringList cargoFormulas(const Datos& d, const CodigoBarras::Tabla& tabla, QString* numeros = nullptr);
// The detail sheet's 10 formulas in index order.
QStringList formulasDetalle(const Datos& d);

} // namespace FormulasMulta

#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The filing taxpayer, found in the host's taxpayer file at start-up (screen) or from the command line
// (batch), and handed to every screen and routine that writes its name or CUIT.
struct Contribuyente {
    QString datoCuit;    // the CUIT exactly as received on the command line
    double cuit = 0;     // its digits as a number; the cuit of every row written
    QString razonSocial; // descrip of the host file
    qint64 nro = 0;      // nContrib
    int tipoPersona = 0;
};

// The seven columns that identify one declaration and begin every row of ddjj, Cliente, Consumo,
// Domicilio and liqMulta.
struct DeclarationKey {
    double cuit = 0;             // the taxpayer's CUIT
    QString tipoDJ;              // Dj_TipoDJ: "1" original, "2" rectification, "3" fines
    qint64 nroRectif = 0;        // Dj_NroRectif
    qint64 anio = 0;             // Dj_Anio
    qint64 periodo = 0;          // Dj_Periodo
    qint64 tipoServ = 0;         // Dj_TipoServ
    qint64 tipoPresentacion = 0; // Dj_TipoPresentacion
    bool isValid() const { return !tipoDJ.isEmpty(); }
    bool operator==(const DeclarationKey&) const = default;
};

namespace general {
// The WHERE body that selects the declaration's rows (columns qualified by `alias` when given). Every value
// in it is a number the program formats itself, or the one-character type as a quoted literal.
QString filtroDeclaracion(const DeclarationKey& key, const QString& alias = QString());
// Writes the declaration's seven key columns into a row being added.
void asignoClave(QVariantMap& row, const DeclarationKey& key);
// The seven key values in column order (cuit, type, rectification, year, period, service, presentation), to
// bind where a statement names those columns.
QVariantList valoresClave(const DeclarationKey& key);
} // namespace general

// One declaration of one taxpayer: what the declaration list hands to the work screens it opens.
struct Declaracion {
    Contribuyente contribuyente;
    DeclarationKey clave;
};

#pragma once

#include "data/general.h"

#include <QString>
#include <QStringList>
#include <QVariant>

// Declarations as a whole: adding one by its key, deleting it with all its rows, clearing the data of one
// of its branches and copying it into its next rectification. Shared by the screens and the batch command;
// failures are shown through the message service and answered with false.
namespace Declaraciones {

// What the user chose to add a declaration; an invalid variant or an empty text is "not given".
struct DatosAlta {
    QVariant servicio;     // IdTipoServ
    QVariant presentacion; // IdPresentacion
    QString anio;
    QVariant periodo; // IdPeriodo
    QVariant tipo;    // IdTipoDJ
    QString nroRectif;
};

enum class Campo { Ninguno, Servicio, Presentacion, Anio, Periodo, Tipo, NroRectif };
struct Veredicto {
    bool ok = true;
    QString mensaje;
    Campo foco = Campo::Ninguno;
};

constexpr int kAnioMinimo = 1990;
constexpr int kAnioMaximo = 2500;
// The refusal of a year outside those limits.
QString mensajeAnioFueraDeRango();

// The checks before an add, in order; the first failure wins.
Veredicto validoDatos(const DatosAlta& d);
// The taxpayer's key the checked choice gives (rectification number 0 unless the type is the rectification).
DeclarationKey claveAlta(double cuit, const DatosAlta& d);

// Adds the declaration, not generated yet; "La declaración jurada ya existe." for a duplicate.
bool agregoDeclaracion(const DeclarationKey& clave);
// Deletes the declaration and its rows in every own table that carries the declaration key, all or nothing.
bool eliminoDeclaracion(const DeclarationKey& clave);

// The lowest service type the taxpayer has declarations for; 0 when none.
qint64 ObtengoPrimerServicio(double cuit);

// The branches of a declaration of the given type ("1", "2", "3"), in tree order.
QStringList ramasDe(const QString& tipoDJ);
QString textoRama(const QString& clave);
// Whether the branch of the declaration holds data ("consu", "liq", "mul").
bool ramaLlena(const DeclarationKey& declaracion, const QString& clave);
// Clears one branch of the declaration in one transaction.
bool borroDatosNodo(const DeclarationKey& declaracion, const QString& clave);
// Clears a branch and, for the root "main", every branch of the declaration, one after another.
bool borroRama(const DeclarationKey& declaracion, const QString& clave);

// ORDER BY body of the declaration list for a sort state (column from 1, negative when descending).
QString ordenLista(int estado);

// Tables never copied, and the key columns, as the copy hands them to FieldList.
QString exclusionCopia();
// Whether the destination rectification of `origen` may be written; the warning is shown when it exists.
bool chequeoDestino(const DeclarationKey& origen);
// Copies every row of `origen` into type 2 with the number `nroDestino`, and resets the generation marks
// of the new declaration; all tables or nothing.
bool copioDeclaracion(const DeclarationKey& origen, qint64 nroDestino, const QString& exclusion);
DeclarationKey destinoCopia(const DeclarationKey& origen);

} // namespace Declaraciones

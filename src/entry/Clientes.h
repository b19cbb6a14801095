#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include "data/Declaracion.h"

class DbSession;

// The customers of one declaration: their checks, their key number, their row and the removal of what
// belongs to a customer. The customer screen and the batch command share it.
namespace Clientes {

// Screen states the checks depend on.
constexpr int kAgregando = 2;
constexpr int kModificando = 3;

// Longest name the table keeps and the most digits a document number takes.
constexpr int kMaxNombre = 50;
constexpr int kMaxDigitosDocumento = 8;

// A customer as the screen shows it: the field texts, the chosen items (invalid when none), the screen
// state and the key texts as they were when the customer was loaded (for a modify).
struct Datos {
    QString nombre;
    QVariant tipoDoc; // idTipodocumento of an identity document
    QString nroDoc;
    QVariant tipoClave; // idTipodocumento of a fiscal key
    QString docCuit;    // as shown, with or without dashes
    QVariant categIva;
    int estado = kAgregando;
    QString docCargado;
    QString cuitCargado;
};

enum class Campo { Ninguno, Nombre, TipoDoc, NroDoc, TipoClave, DocCuit, CategIva };

// The first failing check: its row (0 for a field's own check), message, kind, the field that takes the
// focus and the fields to clear.
struct Veredicto {
    bool ok = true;
    int regla = 0;
    QString mensaje;
    bool error = false; // stop box; otherwise the exclamation box titled "Atención"
    Campo foco = Campo::Ninguno;
    QList<Campo> limpiar;
};

// The duplicate test of a customer: rows whose column equals the value, any of them.
struct PruebaDuplicado {
    QList<QPair<QString, double>> condiciones;
    bool vacia() const { return condiciones.isEmpty(); }
};
PruebaDuplicado pruebaDuplicado(const Datos& d);
// Whether the declaration has a customer matching the test (values bound).
bool hayDuplicado(const DbSession& s, const DeclarationKey& dj, const PruebaDuplicado& prueba);

// The checks before a save or before opening the addresses, in order; `existe` answers the duplicate test.
Veredicto validoCliente(const Datos& d, const std::function<bool(const PruebaDuplicado&)>& existe);

// The key number from the document text and the CUIT text: the CUIT's digits when there is a CUIT,
// otherwise the document read as a number; nothing when it cannot be read.
std::optional<double> obtenerDoc(const QString& doc, const QString& cuit);
// A document number as typed (thousands points allowed); nothing when it is not a whole positive number.
std::optional<double> numeroDocumento(const QString& doc);

// The stored customer of the declaration under `clave`, as the screen shows it (state 3).
std::optional<Datos> leoCliente(const DbSession& s, const DeclarationKey& dj, double clave);

// Writes the customer row under `clave` (its own transaction, nested in the caller's): a new row when adding,
// otherwise the row of `claveAnterior`. Throws DbError.
void guardoCliente(DbSession& s, const DeclarationKey& dj, const Datos& d, double claveAnterior, double clave);
// The accept: writes the customer in one transaction: a new row when adding, otherwise the row of `claveAnterior`; a
// changed key carries the customer's consumption and addresses along. False, with the message shown, on
// failure (nothing written).
bool aceptoCliente(DbSession& s, const DeclarationKey& dj, const Datos& d, double claveAnterior);

// Deletes a customer with its consumption and addresses, in one transaction.
bool borroCliente(DbSession& s, const DeclarationKey& dj, double clave);
// Deletes the consumption and addresses stored under a key that has no customer row (an add that was
// cancelled), in one transaction; a key that belongs to a customer is left alone.
bool borroSinCliente(DbSession& s, const DeclarationKey& dj, double clave);
// Deletes every consumption and address row of the declaration whose customer row is missing
// (an add that never finished), in one transaction; answers the number of rows removed, -1 on failure.
// `cedo`, when given, is called now and then while the tables are walked.
int borroHuerfanos(DbSession& s, const DeclarationKey& dj, const std::function<void()>& cedo = {});

// Number of customers of the declaration.
int cantidadClientes(const DbSession& s, const DeclarationKey& dj);

// The list's order for a click on a column head: column 0, 1 or 2, the sort state after the click
// (positive ascending) and whether the current row has a document number. Empty for any other column.
QString ordenLista(int columna, int estadoOrden, bool filaConDocumento);
inline const QString kOrdenInicial = QStringLiteral("Djc_NombreyApellido, Djc_claveDoc, Djc_doc");
// The display query of the declaration's list, ordered by `orden`.
QString consultaLista(const DeclarationKey& dj, const QString& orden);

} // namespace Clientes

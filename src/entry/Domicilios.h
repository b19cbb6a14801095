#pragma once

#include "data/Declaracion.h"

#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DbSession;

// One address number of a customer of the current declaration: its supply address (type 1), its billing
// address (type 2) and its consumption row; their checks, numbering, writing and deleting. The address
// screen and the batch command share it.
namespace Domicilios {

constexpr int kSuministro = 1;
constexpr int kFacturacion = 2;
// The service type that has billing addresses only, and a mobile number per consumption row.
constexpr int kMovil = 6;

// One address tab as the screen shows it: the field texts and the chosen items (invalid when none).
struct Direccion {
    QString calle;
    QString numero;
    bool sinNumero = false;
    QString ruta;
    QString km;
    QString torre;
    QString piso;
    QString depto;
    QString manzana;
    QVariant provincia;
    QVariant cpostal;
    QString localidad;
    QString telPref;
    QString telNro;
    QString faxPref;
    QString faxNro;
    QString email;
    QString observacion;
};

// The district fields of the supply tab.
struct Partida {
    QString partido;
    QString partida;
    QString digito;
    bool noInforma = false;
    bool visible = true; // shown only for province 2
};

// The consumption tab.
struct Consumo {
    QVariant facturacion;
    QVariant prestacion;
    QString metros;
    bool sinMetros = false;
    QVariant medida;
    QString cantidad;
    QVariant conexion;
    QString monto;
    QString celular;
};

struct Datos {
    Direccion sum;
    Direccion fac;
    Partida partida;
    Consumo consumo;
};

enum class Campo {
    Ninguno,
    Calle,
    NroCasa,
    Ruta,
    Km,
    Torre,
    Piso,
    Depto,
    Manzana,
    CPostal,
    Localidad,
    TelPref,
    TelNro,
    FaxPref,
    FaxNro,
    Mail,
    Observacion,
    Partido,
    Partida,
    Digito,
    Facturacion,
    TipoPrestacion,
    Metros,
    Medida,
    Cantidad,
    Conexion,
    Monto,
    Celular
};

// The first failing check: its row (0 for a value a column cannot hold), its message, the tab (0 supply,
// 1 billing, 2 consumption) and the field that takes the focus.
struct Veredicto {
    bool ok = true;
    int regla = 0;
    QString mensaje;
    int pestania = 0;
    Campo foco = Campo::Ninguno;
};

// The address checks: the supply tab (not for service type 6), its district, then the billing tab.
Veredicto validoDomicilios(const Datos& d, int tipoServ);
// The consumption checks.
Veredicto Chequeo_Datos_Consumo(const Consumo& c, int tipoServ);
// What a column cannot hold: numbers that do not read, too long texts, too large values.
Veredicto validoValores(const Datos& d, int tipoServ);
// The whole accept: addresses, consumption, values and, for service type 6 with a mobile number other than
// the loaded one, the repeated-number test answered by `celularRepetido`.
Veredicto validoAlta(const Datos& d, int tipoServ, const QString& celularCargado,
                     const std::function<bool(const QString&)>& celularRepetido);

// A number typed in an address or consumption field, read with the program's convention ("1.234,50");
// nothing when it does not read. An empty text reads 0.
std::optional<double> leoNumero(const QString& texto);
// n_Partido of a province: 0 for 1, 555 for 2, 999 for any other.
int partidoDeProvincia(int provincia);

// True when the customer `clave` already has the mobile number in the declaration.
bool Es_Celu_Repetido(const DbSession& s, const DeclarationKey& dj, double clave, const QString& celular);
// The next address number of a type for the customer (maximum + 1, or 1).
double proximoNroDomicilio(const DbSession& s, const DeclarationKey& dj, double clave, int tipo);

// Writes both addresses (only billing for service type 6) and the consumption row in one transaction;
// when adding, the number is the next free one and is returned through `nro`. False, with the message
// shown, on failure (nothing written).
bool guardoDomicilios(DbSession& s, const DeclarationKey& dj, const Datos& d, int tipoServ, double clave, double& nro,
                      bool agregando);
// Writes the consumption row of the number (its own transaction, nested in the caller's). Throws DbError.
void guardoConsumo(DbSession& s, const DeclarationKey& dj, const Consumo& c, int tipoServ, double clave, double nro);
// Asks (unless told not to), then deletes both addresses and the consumption row of the number in one
// transaction; true when it deleted.
bool borroDomicilio(DbSession& s, const DeclarationKey& dj, double clave, double nro, bool preguntar = true);
// Whether the delete would leave the customer without an address (`cantidad` = its address rows).
bool esUnicoDomicilio(int cantidad, int tipoServ);
inline const QString kUnicoDomicilio = QStringLiteral(
    "No se puede borrar el UNICO domicilio que tiene declarado el cliente. Para ello debe borrar TODOS los datos "
    "del cliente desde el formulario de Consumos.");

// The stored rows of an address number as the screen shows them; a tab or consumption row that is missing
// stays empty and its flag false.
struct Guardado {
    Datos datos;
    bool haySum = false;
    bool hayFac = false;
    bool hayConsumo = false;
};
Guardado leoDomicilio(const DbSession& s, const DeclarationKey& dj, double clave, double nro);

// The one-line text of an address row (with the province name in `provincia`).
QString textoDomicilio(const QSqlRecord& fila);
// The address rows a customer's list shows: supply addresses, billing ones for service type 6.
QString consultaDomicilios(const DeclarationKey& dj);
int tipoDomicilioLista(int tipoServ);

// Amounts as the screen shows them: "#,###.#0".
QString formatoImporte(double valor);

} // namespace Domicilios

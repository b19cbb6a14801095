/*
 * Implements the "declaracion" subcommand, which adds, deletes, copies, empties and lists
 * declarations. alta checks the options through leoDatos against reference tables. baja, copiar
 * and vaciar first confirm through leoExistente that the declaration exists in ddjj, and listar
 * queries ddjj directly. The helpers return false and set the exit status through a pointer
 * instead of throwing.
 */
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/Declaraciones.h"

#include <QSqlQuery>

namespace {

// Only vaciar accepts this option; the value is lower-cased, and main is allowed for every
// declaration type.
constexpr Cli::Opcion kRama{"rama", Cli::Toma::Valor, "R",
                            "main (todas, por omisión), consu (clientes, domicilios y consumos),\n"
                            "liq (marcas de generación) o mul (multas)"};

// Checks the reference session, not the taxpayer's own data.
bool existe(const QString& tabla, const QString& criterio, const QVariantList& valores) {
    return UiHelper::RecordExists(general::ReferenceSession(), tabla, criterio, valores);
}

// A number that must name a row of a reference table; anything else is "not chosen".
QVariant codigo(qint64 n, const QString& tabla, const QString& criterio, QVariantList extra) {
    // The number binds to the first placeholder and extra fills the rest.
    extra.prepend(n);
    return existe(tabla, criterio, extra) ? QVariant(n) : QVariant();
}

// The declaration named by the options, checked as the list checks an add.
bool leoDatos(const Cli::Options& o, Declaraciones::DatosAlta& d, int* estado) {
    const DeclarationKey k = o.declaration();
    // A code with no matching row becomes null, and validoDatos then reports it as missing.
    d.servicio = codigo(k.tipoServ, QStringLiteral("TipoServicio"), QStringLiteral("IdTipoServ=?"), {});
    d.presentacion =
        codigo(k.tipoPresentacion, QStringLiteral("TipoPresentacion"), QStringLiteral("IdPresentacion=?"), {});
    // Mobile telephony is only offered the four-monthly presentation.
    if (d.servicio.toInt() == 6 && d.presentacion.isValid() && d.presentacion.toInt() != 5) d.presentacion = QVariant();
    // Year and rectification number go to validoDatos as text; the codes go as checked numbers.
    d.anio = QString::number(k.anio);
    // The period is checked together with the presentation. A presentation that was reset to null
    // binds null here, so the period is dropped too.
    d.periodo = codigo(k.periodo, QStringLiteral("Periodo"), QStringLiteral("IdPeriodo=? and idPresentacion=?"),
                       {d.presentacion});
    // tipoDJ is text; a value that is not a number converts to 0 before the lookup.
    d.tipo = codigo(k.tipoDJ.toLongLong(), QStringLiteral("TipoDDJJ"), QStringLiteral("IdTipoDJ=?"), {});
    d.nroRectif = QString::number(k.nroRectif);
    const Declaraciones::Veredicto v = Declaraciones::validoDatos(d);
    if (!v.ok) {
        msg().ShowWarning(v.mensaje);
        *estado = Cli::kRechazo;
        return false;
    }
    // Checked after the general validation: with service 6, a year of 2005 is refused with an
    // error.
    if (d.servicio.toInt() == 6 && d.anio.trimmed().toInt() < 2006) {
        msg().ShowError(QStringLiteral("El año debe ser mayor o igual a 2006"));
        *estado = Cli::kRechazo;
        return false;
    }
    return true;
}

// The stored declaration the options name; the message is shown when there is none.
bool leoExistente(const Cli::Options& o, DeclarationKey& clave, int* estado) {
    clave = o.declaration();
    // The seven columns bind in the order of general::valoresClave, so that order and this
    // criterion must stay in step.
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"),
                                QStringLiteral("cuit=? and Dj_TipoDj=? and Dj_NroRectif=? and Dj_Anio=? and "
                                               "Dj_Periodo=? and Dj_TipoServ=? and Dj_TipoPresentacion=?"),
                                general::valoresClave(clave))) {
        msg().ShowWarning(QStringLiteral("La declaración jurada indicada no existe."));
        *estado = Cli::kRechazo;
        return false;
    }
    return true;
}

int alta(const Cli::Options& o) {
    Declaraciones::DatosAlta d;
    int estado = Cli::kExito;
    if (!leoDatos(o, d, &estado)) return estado;
    // The stored key is built from the taxpayer's CUIT and the checked data; a refusal returns
    // kRechazo.
    if (!Declaraciones::agregoDeclaracion(Declaraciones::claveAlta(o.contribuyente.cuit, d))) return Cli::kRechazo;
    Cli::out(QStringLiteral("Declaración jurada agregada."));
    return Cli::kExito;
}

int baja(const Cli::Options& o) {
    DeclarationKey k;
    int estado = Cli::kExito;
    if (!leoExistente(o, k, &estado)) return estado;
    if (!Declaraciones::eliminoDeclaracion(k)) return Cli::kRechazo;
    Cli::out(QStringLiteral("La Declaración Jurada ha sido eliminada. "));
    return Cli::kExito;
}

int copiar(const Cli::Options& o) {
    DeclarationKey k;
    int estado = Cli::kExito;
    if (!leoExistente(o, k, &estado)) return estado;
    // A fines declaration is refused before the destination is checked.
    if (k.tipoDJ == QLatin1String("3")) {
        msg().ShowWarning(QStringLiteral("No se puede realizar una copia de la Multa. "));
        return Cli::kRechazo;
    }
    if (!Declaraciones::chequeoDestino(k)) return Cli::kRechazo;
    // The copy goes to the next rectification; its number is printed after the success line.
    const DeclarationKey destino = Declaraciones::destinoCopia(k);
    if (!Declaraciones::copioDeclaracion(k, destino.nroRectif, Declaraciones::exclusionCopia())) return Cli::kRechazo;
    Cli::out(QStringLiteral("La copia se realizó con éxito."));
    Cli::out(QStringLiteral("Rectificativa número %1.").arg(destino.nroRectif));
    return Cli::kExito;
}

int vaciar(const Cli::Options& o) {
    DeclarationKey k;
    int estado = Cli::kExito;
    if (!leoExistente(o, k, &estado)) return estado;
    // Without --rama the whole declaration is emptied.
    const QString rama = o.has(kRama) ? o.value(kRama).toLower() : QStringLiteral("main");
    // Any branch other than main must be among the declaration type's branches. A wrong one is an
    // options error, written directly to standard error.
    if (rama != QLatin1String("main") && !Declaraciones::ramasDe(k.tipoDJ).contains(rama)) {
        Cli::err(QStringLiteral("La rama %1 no corresponde a esta declaración jurada (ramas: main, %2).")
                     .arg(rama, Declaraciones::ramasDe(k.tipoDJ).join(QStringLiteral(", "))));
        return Cli::kOpcionesIncorrectas;
    }
    if (!Declaraciones::borroRama(k, rama)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Se eliminó la información de la rama %1.").arg(rama));
    return Cli::kExito;
}

int listar(const Cli::Options& o) {
    // --servicio is optional; when given, it adds a bound filter on Dj_TipoServ.
    const std::optional<qint64> serv = o.optionalNumber(Cli::kServicio);
    QString sql = QStringLiteral(
        "select d.Dj_TipoServ, d.Dj_TipoPresentacion, d.Dj_Anio, d.Dj_Periodo, d.Dj_TipoDj, d.Dj_NroRectif, "
        "t.descrip, d.Dj_Generada from ddjj d, tipoddjj t where d.cuit = ? and CAST(d.Dj_TipoDj AS INTEGER) = "
        "t.idTipoDj");
    QVariantList v{o.contribuyente.cuit};
    if (serv) {
        sql += QStringLiteral(" and d.Dj_TipoServ = ?");
        v.append(*serv);
    }
    sql += QStringLiteral(" order by d.Dj_TipoServ, d.Dj_Anio, d.Dj_Periodo, d.Dj_TipoDj, d.Dj_NroRectif");
    QSqlQuery q = general::OwnSession().query(sql, v);
    // The header is printed even when no declaration matches.
    Cli::out(QStringLiteral("Servicio\tPresentación\tAño\tPeríodo\tTipo\tRectif\tTipo DJ\tGenerada"));
    while (q.next()) {
        QStringList campos;
        // Eight columns, exactly the number of fields in the select list.
        for (int i = 0; i < 8; ++i)
            campos.append(q.value(i).toString());
        Cli::out(campos.join(QLatin1Char('\t')));
    }
    return Cli::kExito;
}

// alta, baja and copiar take only the declaration options; vaciar adds --rama, and listar takes
// only --servicio.
const Cli::Tabla kClave = Cli::opcionesDeclaracion();
const Cli::Tabla kVaciar = kClave + Cli::Tabla{kRama};
const Cli::Tabla kListar = {Cli::kServicio};

// Registered during static initialisation through this constant, like the other subcommands.
const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("declaracion"),
     QStringLiteral("agrega, elimina, copia, vacía o lista declaraciones juradas"),
     QStringLiteral("Uso: tolv2-cli <CUIT> declaracion <acción> [opciones]\n\n"
                    "Acciones:\n"
                    "  alta     agrega una declaración jurada (sin generar)\n"
                    "  baja     elimina una declaración jurada con todos sus clientes, domicilios, consumos y multas\n"
                    "  copiar   copia una declaración jurada en su siguiente rectificativa\n"
                    "  vaciar   elimina la información de una rama de la declaración jurada\n"
                    "  listar   lista las declaraciones juradas del contribuyente\n\n"
                    "La declaración jurada se nombra con:\n") +
         Cli::ayudaDe(kClave, 21) + QStringLiteral("\nvaciar acepta además:\n") + Cli::ayudaDe({kRama}, 21) +
         QStringLiteral("listar acepta solo --servicio, para limitar la lista a un servicio.\n\n"
                        "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si el sistema lo\n"
                        "rechazó (un código que no existe, un dato fuera de rango, la declaración ya existe o no\n"
                        "existe, error de la base); 2 si las opciones son incorrectas (falta una de las cinco\n"
                        "primeras, o --rectif con --tipo 2, o se da --rectif distinto de 0 con otro tipo, o un valor\n"
                        "no es un número)."),
     {{QStringLiteral("alta"), kClave, alta},
      {QStringLiteral("baja"), kClave, baja},
      {QStringLiteral("copiar"), kClave, copiar},
      {QStringLiteral("vaciar"), kVaciar, vaciar},
      {QStringLiteral("listar"), kListar, listar}}});

} // namespace

#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/Declaraciones.h"

#include <QSqlQuery>

namespace {

const QStringList kOpcionesClave = {QStringLiteral("servicio"), QStringLiteral("presentacion"),
                                    QStringLiteral("anio"),     QStringLiteral("periodo"),
                                    QStringLiteral("tipo"),     QStringLiteral("rectif")};

bool existe(const QString& tabla, const QString& criterio, const QVariantList& valores) {
    return UiHelper::RecordExists(general::ReferenceSession(), tabla, criterio, valores);
}

// A number option that must name a row of a reference table; anything else is "not chosen".
QVariant codigo(const Cli::Options& o, const QString& nombre, const QString& tabla, const QString& criterio,
                QVariantList extra, bool* error) {
    if (!o.has(nombre)) return {};
    qint64 n = 0;
    if (!o.number(nombre, n)) {
        *error = true;
        return {};
    }
    extra.prepend(n);
    return existe(tabla, criterio, extra) ? QVariant(n) : QVariant();
}

// Every key option is there and every number is a number; a rectification names its number.
bool opcionesCompletas(const Cli::Options& o) {
    for (const QString& op : {QStringLiteral("servicio"), QStringLiteral("presentacion"), QStringLiteral("anio"),
                              QStringLiteral("periodo"), QStringLiteral("tipo")})
        if (!o.required(op)) return false;
    qint64 n = 0;
    for (const QString& op : kOpcionesClave)
        if (!o.number(op, n, false)) return false;
    return o.value(QStringLiteral("tipo")).toLongLong() != 2 || o.required(QStringLiteral("rectif"));
}

// The declaration named by the options, checked as the list checks an add.
bool leoDatos(const Cli::Options& o, Declaraciones::DatosAlta& d, int* estado) {
    if (!opcionesCompletas(o)) {
        *estado = Cli::kOpcionesIncorrectas;
        return false;
    }
    bool error = false;
    d.servicio = codigo(o, QStringLiteral("servicio"), QStringLiteral("TipoServicio"), QStringLiteral("IdTipoServ=?"),
                        {}, &error);
    d.presentacion = codigo(o, QStringLiteral("presentacion"), QStringLiteral("TipoPresentacion"),
                            QStringLiteral("IdPresentacion=?"), {}, &error);
    // Mobile telephony is only offered the four-monthly presentation.
    if (d.servicio.toInt() == 6 && d.presentacion.isValid() && d.presentacion.toInt() != 5) d.presentacion = QVariant();
    d.anio = o.value(QStringLiteral("anio"));
    d.periodo = codigo(o, QStringLiteral("periodo"), QStringLiteral("Periodo"),
                       QStringLiteral("IdPeriodo=? and idPresentacion=?"), {d.presentacion}, &error);
    d.tipo = codigo(o, QStringLiteral("tipo"), QStringLiteral("TipoDDJJ"), QStringLiteral("IdTipoDJ=?"), {}, &error);
    d.nroRectif = o.value(QStringLiteral("rectif"));
    if (error) {
        *estado = 2;
        return false;
    }
    const Declaraciones::Veredicto v = Declaraciones::validoDatos(d);
    if (!v.ok) {
        msg().ShowWarning(v.mensaje);
        *estado = 1;
        return false;
    }
    if (d.servicio.toInt() == 6 && d.anio.trimmed().toInt() < 2006) {
        msg().ShowError(QStringLiteral("El año debe ser mayor o igual a 2006"));
        *estado = 1;
        return false;
    }
    return true;
}

// The stored declaration the options name; the message is shown when there is none.
bool leoExistente(const Cli::Options& o, DeclarationKey& clave, int* estado) {
    if (!opcionesCompletas(o)) {
        *estado = Cli::kOpcionesIncorrectas;
        return false;
    }
    if (!o.declaration(clave)) {
        *estado = 2;
        return false;
    }
    if (clave.tipoDJ != QLatin1String("2")) clave.nroRectif = 0;
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"),
                                QStringLiteral("cuit=? and Dj_TipoDj=? and Dj_NroRectif=? and Dj_Anio=? and "
                                               "Dj_Periodo=? and Dj_TipoServ=? and Dj_TipoPresentacion=?"),
                                {general::CuitContribuyente, clave.tipoDJ, clave.nroRectif, clave.anio, clave.periodo,
                                 clave.tipoServ, clave.tipoPresentacion})) {
        msg().ShowWarning(QStringLiteral("La declaración jurada indicada no existe."));
        *estado = 1;
        return false;
    }
    return true;
}

int alta(const Cli::Options& o) {
    Declaraciones::DatosAlta d;
    int estado = 0;
    if (!leoDatos(o, d, &estado)) return estado;
    if (!Declaraciones::agregoDeclaracion(Declaraciones::claveAlta(d))) return 1;
    Cli::out(QStringLiteral("Declaración jurada agregada."));
    return 0;
}

int baja(const Cli::Options& o) {
    DeclarationKey k;
    int estado = 0;
    if (!leoExistente(o, k, &estado)) return estado;
    if (!Declaraciones::eliminoDeclaracion(general::CuitContribuyente, k)) return 1;
    Cli::out(QStringLiteral("La Declaración Jurada ha sido eliminada. "));
    return 0;
}

int copiar(const Cli::Options& o) {
    DeclarationKey k;
    int estado = 0;
    if (!leoExistente(o, k, &estado)) return estado;
    if (k.tipoDJ == QLatin1String("3")) {
        msg().ShowWarning(QStringLiteral("No se puede realizar una copia de la Multa. "));
        return 1;
    }
    general::setDeclaracionActual(k);
    if (!Declaraciones::chequeoDestino(k)) return 1;
    const DeclarationKey destino = Declaraciones::destinoCopia(k);
    if (!Declaraciones::copioDeclaracion(k, destino.nroRectif, Declaraciones::exclusionCopia())) return 1;
    Cli::out(QStringLiteral("La copia se realizó con éxito."));
    Cli::out(QStringLiteral("Rectificativa número %1.").arg(destino.nroRectif));
    return 0;
}

int vaciar(const Cli::Options& o) {
    DeclarationKey k;
    int estado = 0;
    if (!leoExistente(o, k, &estado)) return estado;
    const QString rama =
        o.has(QStringLiteral("rama")) ? o.value(QStringLiteral("rama")).toLower() : QStringLiteral("main");
    if (rama != QLatin1String("main") && !Declaraciones::ramasDe(k.tipoDJ).contains(rama)) {
        Cli::err(QStringLiteral("La rama %1 no corresponde a esta declaración jurada (ramas: main, %2).")
                     .arg(rama, Declaraciones::ramasDe(k.tipoDJ).join(QStringLiteral(", "))));
        return 2;
    }
    general::setDeclaracionActual(k);
    if (!Declaraciones::borroRama(rama)) return 1;
    Cli::out(QStringLiteral("Se eliminó la información de la rama %1.").arg(rama));
    return 0;
}

int listar(const Cli::Options& o) {
    qint64 serv = 0;
    if (!o.number(QStringLiteral("servicio"), serv, false)) return 2;
    QString sql = QStringLiteral(
        "select d.Dj_TipoServ, d.Dj_TipoPresentacion, d.Dj_Anio, d.Dj_Periodo, d.Dj_TipoDj, d.Dj_NroRectif, "
        "t.descrip, d.Dj_Generada from ddjj d, tipoddjj t where d.cuit = ? and CAST(d.Dj_TipoDj AS INTEGER) = "
        "t.idTipoDj");
    QVariantList v{general::CuitContribuyente};
    if (o.has(QStringLiteral("servicio"))) {
        sql += QStringLiteral(" and d.Dj_TipoServ = ?");
        v.append(serv);
    }
    sql += QStringLiteral(" order by d.Dj_TipoServ, d.Dj_Anio, d.Dj_Periodo, d.Dj_TipoDj, d.Dj_NroRectif");
    QSqlQuery q = general::OwnSession().query(sql, v);
    Cli::out(QStringLiteral("Servicio\tPresentación\tAño\tPeríodo\tTipo\tRectif\tTipo DJ\tGenerada"));
    while (q.next()) {
        QStringList campos;
        for (int i = 0; i < 8; ++i)
            campos.append(q.value(i).toString());
        Cli::out(campos.join(QLatin1Char('\t')));
    }
    return 0;
}

int ejecuto(const QStringList& args) {
    if (args.isEmpty()) {
        Cli::err(
            QStringLiteral("Falta la acción: alta, baja, copiar, vaciar o listar. Vea tolv2-cli declaracion --help."));
        return 2;
    }
    const QString accion = args.first();
    const Cli::Options o(args.mid(1));
    QStringList conocidas = kOpcionesClave;
    if (accion == QLatin1String("vaciar")) conocidas.append(QStringLiteral("rama"));
    const QString desconocida = o.unknownOption(conocidas);
    if (!desconocida.isEmpty() || !o.positional().isEmpty()) {
        Cli::err(QStringLiteral("Opción desconocida: %1. Vea tolv2-cli declaracion --help.")
                     .arg(desconocida.isEmpty() ? o.positional().first() : QStringLiteral("--") + desconocida));
        return 2;
    }
    try {
        if (accion == QLatin1String("alta")) return alta(o);
        if (accion == QLatin1String("baja")) return baja(o);
        if (accion == QLatin1String("copiar")) return copiar(o);
        if (accion == QLatin1String("vaciar")) return vaciar(o);
        if (accion == QLatin1String("listar")) return listar(o);
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return 1;
    }
    Cli::err(QStringLiteral("Acción desconocida: %1. Vea tolv2-cli declaracion --help.").arg(accion));
    return 2;
}

const bool registrado = Cli::registerSubcommand(
    {QStringLiteral("declaracion"), QStringLiteral("agrega, elimina, copia, vacía o lista declaraciones juradas"),
     QStringLiteral("Uso: tolv2-cli <CUIT> declaracion <acción> [opciones]\n\n"
                    "Acciones:\n"
                    "  alta     agrega una declaración jurada (sin generar)\n"
                    "  baja     elimina una declaración jurada con todos sus clientes, domicilios, consumos y multas\n"
                    "  copiar   copia una declaración jurada en su siguiente rectificativa\n"
                    "  vaciar   elimina la información de una rama de la declaración jurada\n"
                    "  listar   lista las declaraciones juradas del contribuyente\n\n"
                    "La declaración jurada se nombra con:\n"
                    "  --servicio N       tipo de servicio: 1 Energia, 2 Agua, 3 Gas, 4 Telefonia por Red, 5 TV,\n"
                    "                     6 Telefonia Movil\n"
                    "  --presentacion N   tipo de presentación: 1 Semestral, 2 Trimestral, 3 Bimestral, 4 Anual,\n"
                    "                     5 Cuatrimestral (la única para Telefonia Movil)\n"
                    "  --anio N           año (1990 a 2500)\n"
                    "  --periodo N        período dentro del tipo de presentación\n"
                    "  --tipo N           tipo de declaración: 1 Original, 2 Rectificativa, 3 Multa\n"
                    "  --rectif N         número de rectificativa (1 a 99; solo para el tipo 2)\n\n"
                    "vaciar acepta además:\n"
                    "  --rama R           main (todas, por omisión), consu (clientes, domicilios y consumos),\n"
                    "                     liq (marcas de generación) o mul (multas)\n"
                    "listar acepta solo --servicio, para limitar la lista a un servicio.\n\n"
                    "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si el sistema lo\n"
                    "rechazó (un código que no existe, un dato fuera de rango, la declaración ya existe o no\n"
                    "existe, error de la base); 2 si las opciones son incorrectas (falta una de las cinco\n"
                    "primeras, o --rectif con --tipo 2, o un valor no es un número)."),
     ejecuto});

} // namespace

// The customers of a declaration and their address numbers, headless: "cliente" and "domicilio".
#include "cli/Cli.h"
#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"
#include "entry/Clientes.h"
#include "entry/Domicilios.h"

#include <QSqlQuery>

namespace {

const QStringList kOpcionesDeclaracion = {QStringLiteral("servicio"), QStringLiteral("presentacion"),
                                          QStringLiteral("anio"),     QStringLiteral("periodo"),
                                          QStringLiteral("tipo"),     QStringLiteral("rectif")};
const QStringList kOpcionesCliente = {QStringLiteral("nombre"),  QStringLiteral("tipo-doc"),
                                      QStringLiteral("nro-doc"), QStringLiteral("tipo-clave"),
                                      QStringLiteral("cuit"),    QStringLiteral("categ-iva")};
const QStringList kCamposDireccion = {
    QStringLiteral("calle"),      QStringLiteral("numero"),   QStringLiteral("sn"),        QStringLiteral("ruta"),
    QStringLiteral("km"),         QStringLiteral("torre"),    QStringLiteral("piso"),      QStringLiteral("depto"),
    QStringLiteral("manzana"),    QStringLiteral("cp"),       QStringLiteral("localidad"), QStringLiteral("tel-pref"),
    QStringLiteral("tel-nro"),    QStringLiteral("fax-pref"), QStringLiteral("fax-nro"),   QStringLiteral("email"),
    QStringLiteral("observacion")};
const QStringList kOpcionesPartida = {QStringLiteral("partido"), QStringLiteral("partida"), QStringLiteral("digito"),
                                      QStringLiteral("sin-partida")};
const QStringList kOpcionesConsumo = {
    QStringLiteral("facturacion"), QStringLiteral("prestacion"), QStringLiteral("metros"),
    QStringLiteral("sin-metros"),  QStringLiteral("medida"),     QStringLiteral("cantidad"),
    QStringLiteral("conexion"),    QStringLiteral("monto"),      QStringLiteral("celular")};

// Exit statuses: done, refused (message on stderr), bad options.
constexpr int kHecho = 0;
constexpr int kRechazo = 1;
constexpr int kUso = 2;

// Why a step stopped: the status to exit with.
struct Corte {
    int estado;
};

QStringList opcionesDomicilio() {
    QStringList l;
    for (const QString& c : kCamposDireccion) {
        l << QStringLiteral("sum-") + c << QStringLiteral("fac-") + c;
    }
    l << QStringLiteral("fac-provincia") << kOpcionesPartida << kOpcionesConsumo;
    return l;
}

void opcionesConocidas(const Cli::Options& o, QStringList conocidas, const QString& comando) {
    conocidas += kOpcionesDeclaracion;
    const QString desconocida = o.unknownOption(conocidas);
    if (!desconocida.isEmpty() || !o.positional().isEmpty()) {
        Cli::err(
            QStringLiteral("Opción desconocida: %1. Vea tolv2-cli %2 --help.")
                .arg(desconocida.isEmpty() ? o.positional().first() : QStringLiteral("--") + desconocida, comando));
        throw Corte{kUso};
    }
}

qint64 entero(const Cli::Options& o, const QString& nombre) {
    qint64 n = 0;
    if (!o.number(nombre, n)) throw Corte{kUso};
    return n;
}

// The stored declaration the options name, made the current one; a fines declaration has no customers.
void leoDeclaracion(const Cli::Options& o) {
    for (const QString& op : kOpcionesDeclaracion.mid(0, 5)) {
        if (!o.has(op)) {
            Cli::err(QStringLiteral("Falta la opción --%1.").arg(op));
            throw Corte{kUso};
        }
    }
    DeclarationKey k;
    k.tipoServ = entero(o, QStringLiteral("servicio"));
    k.tipoPresentacion = entero(o, QStringLiteral("presentacion"));
    k.anio = entero(o, QStringLiteral("anio"));
    k.periodo = entero(o, QStringLiteral("periodo"));
    const qint64 tipo = entero(o, QStringLiteral("tipo"));
    qint64 rectif = 0;
    if (!o.number(QStringLiteral("rectif"), rectif, false)) throw Corte{kUso};
    k.tipoDJ = QString::number(tipo);
    k.nroRectif = tipo == 2 ? rectif : 0;
    general::setDeclaracionActual(k);
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"), general::FiltroDeclaracion)) {
        msg().ShowWarning(QStringLiteral("La declaración jurada indicada no existe."));
        throw Corte{kRechazo};
    }
    if (tipo == 3) {
        msg().ShowWarning(QStringLiteral("La declaración indicada es de multas: no tiene clientes."));
        throw Corte{kRechazo};
    }
}

// A text as the screen's key filter leaves it: letters upper-cased, a refused character refused here.
void texto(const Cli::Options& o, const QString& nombre, QString& destino) {
    if (!o.has(nombre)) return;
    const QString valor = o.value(nombre);
    QString out;
    for (QChar c : valor) {
        quint16 codigo = c.unicode();
        if (codigo > 0xff || Validacion::Caracter_Valido(codigo) == 0) {
            msg().ShowWarning(QStringLiteral("El carácter \"%1\" no se admite en --%2.").arg(c).arg(nombre));
            throw Corte{kRechazo};
        }
        out += QChar(codigo);
    }
    destino = out;
}

void crudo(const Cli::Options& o, const QString& nombre, QString& destino) {
    if (o.has(nombre)) destino = o.value(nombre).trimmed();
}

void marca(const Cli::Options& o, const QString& nombre, bool& destino) {
    if (!o.has(nombre)) return;
    const QString v = o.value(nombre).trimmed().toLower();
    destino = !(v == QLatin1String("no") || v == QLatin1String("0"));
}

// A code option that must name a row of a reference table; any other number counts as "not chosen".
void codigo(const Cli::Options& o, const QString& nombre, const QString& tabla, const QString& criterio,
            QVariantList extra, QVariant& destino) {
    if (!o.has(nombre)) return;
    if (o.value(nombre).trimmed().isEmpty()) {
        destino = QVariant();
        return;
    }
    const qint64 n = entero(o, nombre);
    extra.prepend(n);
    destino = UiHelper::RecordExists(general::ReferenceSession(), tabla, criterio, extra) ? QVariant(n) : QVariant();
}

double claveCliente(const Cli::Options& o) {
    if (!o.has(QStringLiteral("clave"))) {
        Cli::err(QStringLiteral("Falta la opción --clave."));
        throw Corte{kUso};
    }
    const QString v = general::soloDigitos(o.value(QStringLiteral("clave")));
    if (v.isEmpty() || v.size() > 11) {
        Cli::err(QStringLiteral("El valor de --clave debe ser la clave del cliente (CUIT o número de documento)."));
        throw Corte{kUso};
    }
    return v.toDouble();
}

void existeCliente(double clave) {
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("Cliente"),
                                QStringLiteral("Djc_claveDoc=? and ") + general::FiltroDeclaracion, {clave})) {
        msg().ShowWarning(QStringLiteral("No existe un cliente con la clave %1 en la declaración jurada.")
                              .arg(general::plainNumber(clave)));
        throw Corte{kRechazo};
    }
}

// ---- cliente

void aplicoCliente(const Cli::Options& o, Clientes::Datos& d) {
    texto(o, QStringLiteral("nombre"), d.nombre);
    const QString tipos = QStringLiteral("idTipodocumento=? and IdTipoClaveDoc=?");
    codigo(o, QStringLiteral("tipo-doc"), QStringLiteral("Tipodocumento"), tipos, {1}, d.tipoDoc);
    crudo(o, QStringLiteral("nro-doc"), d.nroDoc);
    codigo(o, QStringLiteral("tipo-clave"), QStringLiteral("Tipodocumento"), tipos, {2}, d.tipoClave);
    crudo(o, QStringLiteral("cuit"), d.docCuit);
    codigo(o, QStringLiteral("categ-iva"), QStringLiteral("CategIva"), QStringLiteral("idCategIva=?"), {}, d.categIva);
}

void validoYGuardo(const Clientes::Datos& d, double claveAnterior) {
    const Clientes::Veredicto v = Clientes::validoCliente(
        d, [](const Clientes::PruebaDuplicado& p) { return Clientes::hayDuplicado(general::OwnSession(), p); });
    if (!v.ok) {
        if (v.error)
            msg().ShowError(v.mensaje);
        else
            msg().ShowWarning(v.mensaje);
        throw Corte{kRechazo};
    }
    if (!Clientes::aceptoCliente(general::OwnSession(), d, claveAnterior)) throw Corte{kRechazo};
}

void listoClientes() {
    QSqlQuery q = general::OwnSession().query(
        QStringLiteral("select c.Djc_claveDoc, c.Djc_TipoCargaDoc, c.Djc_Doc, c.Djc_NombreyApellido, "
                       "ifnull(i.descrip, c.Djc_CategIva), (select count(distinct d.Djd_NroDomicilio) from Domicilio d "
                       "where d.Djc_claveDoc=c.Djc_claveDoc and ") +
        general::filtroDeclaracion(QStringLiteral("d")) +
        QStringLiteral(") from Cliente c left join CategIva i on i.idCategIva=c.Djc_CategIva where ") +
        general::filtroDeclaracion(QStringLiteral("c")) +
        QStringLiteral(" order by c.Djc_NombreyApellido, c.Djc_claveDoc"));
    while (q.next()) {
        const int forma = q.value(1).toInt();
        QString documento;
        if (forma == 1)
            documento = general::plainNumber(q.value(0).toDouble());
        else if (!q.value(2).isNull() && q.value(2).toDouble() != 0)
            documento = general::plainNumber(q.value(2).toDouble());
        Cli::out(QStringList{general::plainNumber(q.value(0).toDouble()), QString::number(forma), documento,
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                     .join(QLatin1Char('\t')));
    }
}

int cliente(const QStringList& args) {
    if (args.isEmpty()) {
        Cli::err(QStringLiteral("Falta la acción: alta, modificar, baja o listar. Vea tolv2-cli cliente --help."));
        return kUso;
    }
    const QString accion = args.first();
    const Cli::Options o(args.mid(1));
    try {
        if (accion == QLatin1String("alta")) {
            opcionesConocidas(o, kOpcionesCliente, QStringLiteral("cliente"));
            leoDeclaracion(o);
            Clientes::Datos d;
            d.estado = Clientes::kAgregando;
            aplicoCliente(o, d);
            validoYGuardo(d, 0);
            Cli::out(QStringLiteral("Cliente agregado: clave %1.")
                         .arg(general::plainNumber(Clientes::obtenerDoc(d.nroDoc, d.docCuit).value_or(0))));
            return kHecho;
        }
        if (accion == QLatin1String("modificar")) {
            opcionesConocidas(o, kOpcionesCliente + QStringList{QStringLiteral("clave")}, QStringLiteral("cliente"));
            const double clave = claveCliente(o);
            leoDeclaracion(o);
            existeCliente(clave);
            Clientes::Datos d = *Clientes::leoCliente(general::OwnSession(), clave);
            aplicoCliente(o, d);
            validoYGuardo(d, clave);
            Cli::out(QStringLiteral("Cliente modificado: clave %1.")
                         .arg(general::plainNumber(Clientes::obtenerDoc(d.nroDoc, d.docCuit).value_or(0))));
            return kHecho;
        }
        if (accion == QLatin1String("baja")) {
            opcionesConocidas(o, {QStringLiteral("clave")}, QStringLiteral("cliente"));
            const double clave = claveCliente(o);
            leoDeclaracion(o);
            existeCliente(clave);
            if (!Clientes::borroCliente(general::OwnSession(), clave)) return kRechazo;
            Cli::out(QStringLiteral("Cliente eliminado con sus domicilios y consumos."));
            return kHecho;
        }
        if (accion == QLatin1String("listar")) {
            opcionesConocidas(o, {}, QStringLiteral("cliente"));
            leoDeclaracion(o);
            listoClientes();
            return kHecho;
        }
    } catch (const Corte& c) {
        return c.estado;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return kRechazo;
    }
    Cli::err(QStringLiteral("Acción desconocida: %1. Vea tolv2-cli cliente --help.").arg(accion));
    return kUso;
}

// ---- domicilio

void aplicoDireccion(const Cli::Options& o, const QString& p, Domicilios::Direccion& a) {
    texto(o, p + QStringLiteral("calle"), a.calle);
    texto(o, p + QStringLiteral("numero"), a.numero);
    marca(o, p + QStringLiteral("sn"), a.sinNumero);
    texto(o, p + QStringLiteral("ruta"), a.ruta);
    texto(o, p + QStringLiteral("km"), a.km);
    texto(o, p + QStringLiteral("torre"), a.torre);
    texto(o, p + QStringLiteral("piso"), a.piso);
    texto(o, p + QStringLiteral("depto"), a.depto);
    texto(o, p + QStringLiteral("manzana"), a.manzana);
    texto(o, p + QStringLiteral("localidad"), a.localidad);
    texto(o, p + QStringLiteral("tel-pref"), a.telPref);
    texto(o, p + QStringLiteral("tel-nro"), a.telNro);
    texto(o, p + QStringLiteral("fax-pref"), a.faxPref);
    texto(o, p + QStringLiteral("fax-nro"), a.faxNro);
    texto(o, p + QStringLiteral("email"), a.email);
    texto(o, p + QStringLiteral("observacion"), a.observacion);
    const QString cp = p + QStringLiteral("cp");
    if (o.has(cp)) a.cpostal = o.value(cp).trimmed().isEmpty() ? QVariant() : QVariant(entero(o, cp));
    // The list offers only the postal codes of the chosen province.
    if (a.cpostal.isValid() &&
        (!a.provincia.isValid() ||
         !UiHelper::RecordExists(general::ReferenceSession(), QStringLiteral("CPostal_lnk_Provincia"),
                                 QStringLiteral("Id_CPostal=? and Id_Provincia=?"), {a.cpostal, a.provincia})))
        a.cpostal = QVariant();
    // A house number and "S/N" exclude each other, as on the screen.
    if (Validacion::valorNumerico(a.numero) > 0) a.sinNumero = false;
}

void aplicoDomicilio(const Cli::Options& o, Domicilios::Datos& d, int servicio) {
    if (servicio == Domicilios::kMovil) {
        for (const QString& op : opcionesDomicilio()) {
            if ((op.startsWith(QLatin1String("sum-")) || kOpcionesPartida.contains(op)) && o.has(op)) {
                Cli::err(QStringLiteral("La Telefonia Movil no tiene domicilio de suministro ni partida: no use --%1.")
                             .arg(op));
                throw Corte{kUso};
            }
        }
    } else {
        d.sum.provincia = 2;
        aplicoDireccion(o, QStringLiteral("sum-"), d.sum);
        texto(o, QStringLiteral("partido"), d.partida.partido);
        texto(o, QStringLiteral("partida"), d.partida.partida);
        texto(o, QStringLiteral("digito"), d.partida.digito);
        marca(o, QStringLiteral("sin-partida"), d.partida.noInforma);
        d.partida.visible = true;
    }
    codigo(o, QStringLiteral("fac-provincia"), QStringLiteral("Provincias"), QStringLiteral("codigo=?"), {},
           d.fac.provincia);
    aplicoDireccion(o, QStringLiteral("fac-"), d.fac);

    Domicilios::Consumo& c = d.consumo;
    codigo(o, QStringLiteral("facturacion"), QStringLiteral("Facturacion"), QStringLiteral("idfacturacion=?"), {},
           c.facturacion);
    codigo(o, QStringLiteral("prestacion"), QStringLiteral("TipoPrestacion"), QStringLiteral("idtipoprestacion=?"), {},
           c.prestacion);
    crudo(o, QStringLiteral("metros"), c.metros);
    marca(o, QStringLiteral("sin-metros"), c.sinMetros);
    codigo(o, QStringLiteral("medida"), QStringLiteral("UnidadMedida"),
           QStringLiteral("idtipomedida=? and IdTiposerv=?"), {servicio}, c.medida);
    crudo(o, QStringLiteral("cantidad"), c.cantidad);
    codigo(o, QStringLiteral("conexion"), QStringLiteral("TipoConexion"), QStringLiteral("idtipo=?"), {}, c.conexion);
    crudo(o, QStringLiteral("monto"), c.monto);
    crudo(o, QStringLiteral("celular"), c.celular);
}

void validoDomicilio(const Domicilios::Datos& d, int servicio, double clave, const QString& celularCargado) {
    const Domicilios::Veredicto v =
        Domicilios::validoAlta(d, servicio, celularCargado, [clave](const QString& celular) {
            return Domicilios::Es_Celu_Repetido(general::OwnSession(), clave, celular);
        });
    if (!v.ok) {
        msg().ShowInfo(v.mensaje);
        throw Corte{kRechazo};
    }
}

double nroDomicilio(const Cli::Options& o) {
    if (!o.has(QStringLiteral("nro"))) {
        Cli::err(QStringLiteral("Falta la opción --nro."));
        throw Corte{kUso};
    }
    const qint64 n = entero(o, QStringLiteral("nro"));
    return double(n);
}

void listoDomicilios(double clave) {
    const int tipo = Domicilios::tipoDomicilioLista(int(general::DeclaracionActual.tipoServ));
    QSqlQuery q = general::OwnSession().query(Domicilios::consultaDomicilios(), {clave, tipo});
    while (q.next())
        Cli::out(general::plainNumber(q.value(QStringLiteral("Djd_NroDomicilio")).toDouble()) + QLatin1Char('\t') +
                 Domicilios::textoDomicilio(q.record()));
}

int domicilio(const QStringList& args) {
    if (args.isEmpty()) {
        Cli::err(QStringLiteral("Falta la acción: alta, modificar, baja o listar. Vea tolv2-cli domicilio --help."));
        return kUso;
    }
    const QString accion = args.first();
    const Cli::Options o(args.mid(1));
    const QString cmd = QStringLiteral("domicilio");
    try {
        DbSession& s = general::OwnSession();
        if (accion == QLatin1String("alta")) {
            opcionesConocidas(o, opcionesDomicilio() + QStringList{QStringLiteral("clave")}, cmd);
            const double clave = claveCliente(o);
            leoDeclaracion(o);
            existeCliente(clave);
            const int servicio = int(general::DeclaracionActual.tipoServ);
            Domicilios::Datos d;
            aplicoDomicilio(o, d, servicio);
            validoDomicilio(d, servicio, clave, QString());
            double nro = 0;
            if (!Domicilios::guardoDomicilios(s, d, servicio, clave, nro, true)) return kRechazo;
            Cli::out(general::plainNumber(nro));
            return kHecho;
        }
        if (accion == QLatin1String("modificar")) {
            opcionesConocidas(o, opcionesDomicilio() + QStringList{QStringLiteral("clave"), QStringLiteral("nro")},
                              cmd);
            const double clave = claveCliente(o);
            double nro = nroDomicilio(o);
            leoDeclaracion(o);
            existeCliente(clave);
            const int servicio = int(general::DeclaracionActual.tipoServ);
            Domicilios::Guardado g = Domicilios::leoDomicilio(s, clave, nro);
            if (!g.haySum && !g.hayFac) {
                msg().ShowWarning(
                    QStringLiteral("El cliente no tiene el domicilio número %1.").arg(general::plainNumber(nro)));
                return kRechazo;
            }
            const QString celularCargado = g.datos.consumo.celular;
            aplicoDomicilio(o, g.datos, servicio);
            validoDomicilio(g.datos, servicio, clave, celularCargado);
            if (!Domicilios::guardoDomicilios(s, g.datos, servicio, clave, nro, false)) return kRechazo;
            Cli::out(general::plainNumber(nro));
            return kHecho;
        }
        if (accion == QLatin1String("baja")) {
            opcionesConocidas(o, {QStringLiteral("clave"), QStringLiteral("nro")}, cmd);
            const double clave = claveCliente(o);
            const double nro = nroDomicilio(o);
            leoDeclaracion(o);
            existeCliente(clave);
            const Domicilios::Guardado g = Domicilios::leoDomicilio(s, clave, nro);
            if (!g.haySum && !g.hayFac) {
                msg().ShowWarning(
                    QStringLiteral("El cliente no tiene el domicilio número %1.").arg(general::plainNumber(nro)));
                return kRechazo;
            }
            Validacion::Tiene_Domicilios(clave);
            if (Domicilios::esUnicoDomicilio(Validacion::CantidadDomicilios,
                                             int(general::DeclaracionActual.tipoServ))) {
                msg().ShowWarning(Domicilios::kUnicoDomicilio);
                return kRechazo;
            }
            if (!Domicilios::borroDomicilio(s, clave, nro, false)) return kRechazo;
            Cli::out(QStringLiteral("Domicilio %1 eliminado con su consumo.").arg(general::plainNumber(nro)));
            return kHecho;
        }
        if (accion == QLatin1String("listar")) {
            opcionesConocidas(o, {QStringLiteral("clave")}, cmd);
            const double clave = claveCliente(o);
            leoDeclaracion(o);
            existeCliente(clave);
            listoDomicilios(clave);
            return kHecho;
        }
    } catch (const Corte& c) {
        return c.estado;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return kRechazo;
    }
    Cli::err(QStringLiteral("Acción desconocida: %1. Vea tolv2-cli domicilio --help.").arg(accion));
    return kUso;
}

const QString kDeclaracion =
    QStringLiteral("La declaración jurada (de consumos) se nombra como en tolv2-cli declaracion:\n"
                   "  --servicio N --presentacion N --anio N --periodo N --tipo N [--rectif N]\n");

const QString kSalida = QStringLiteral(
    "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si un dato falta o es\n"
    "incorrecto (el mensaje es el del primer control que falla, como en la pantalla; no se escribe nada);\n"
    "2 si las opciones son incorrectas.");

const bool registradoCliente = Cli::registerSubcommand(
    {QStringLiteral("cliente"), QStringLiteral("agrega, modifica, elimina o lista los clientes de una declaración"),
     QStringLiteral("Uso: tolv2-cli <CUIT> cliente <acción> [opciones]\n\n"
                    "Acciones:\n"
                    "  alta       agrega un cliente (sus domicilios se agregan luego con tolv2-cli domicilio alta)\n"
                    "  modificar  modifica el cliente --clave; las opciones que no se den conservan su valor.\n"
                    "             Si cambia la clave, sus domicilios y consumos pasan a la nueva clave\n"
                    "  baja       elimina el cliente --clave con sus domicilios y consumos\n"
                    "  listar     una línea por cliente: clave, forma de la clave (1 documento, 2 clave fiscal,\n"
                    "             3 ambos), documento, nombre, categoría de IVA y cantidad de domicilios\n\n") +
         kDeclaracion +
         QStringLiteral("\nDatos del cliente:\n"
                        "  --nombre TEXTO      apellido y nombre o razón social (hasta 50 caracteres; se guarda en\n"
                        "                      mayúsculas; los caracteres que la pantalla no admite se rechazan)\n"
                        "  --tipo-doc N        tipo de documento: 1 DNI, 2 LE, 3 LC, 4 CI (vacío: ninguno)\n"
                        "  --nro-doc N         número de documento (hasta 8 dígitos; vacío: ninguno)\n"
                        "  --tipo-clave N      tipo de clave fiscal: 1 CUIT, 2 CUIL, 3 CDI (vacío: ninguno)\n"
                        "  --cuit CUIT         clave fiscal, \"30-71234567-1\" o sus 11 dígitos (vacío: ninguna)\n"
                        "  --categ-iva N       categoría frente al IVA (idCategIva: 1 Responsable Inscripto ...\n"
                        "                      5 Consumidor Final, 6 Monotributo ...)\n"
                        "  --clave N           el cliente a modificar o eliminar: los 11 dígitos de su CUIT o su\n"
                        "                      número de documento\n\n"
                        "La clave del cliente es el CUIT si lo tiene y si no el número de documento.\n\n") +
         kSalida,
     cliente});

const bool registradoDomicilio = Cli::registerSubcommand(
    {QStringLiteral("domicilio"),
     QStringLiteral("agrega, modifica, elimina o lista los domicilios y consumos de un cliente"),
     QStringLiteral("Uso: tolv2-cli <CUIT> domicilio <acción> --clave N [opciones]\n\n"
                    "Un número de domicilio agrupa el domicilio de suministro, el de facturación y el consumo de ese\n"
                    "suministro (para Telefonia Movil, solo el de facturación y el consumo).\n\n"
                    "Acciones:\n"
                    "  alta       agrega un número de domicilio al cliente --clave y muestra el número escrito\n"
                    "  modificar  modifica el domicilio --nro; las opciones que no se den conservan su valor\n"
                    "  baja       elimina el domicilio --nro con su consumo (no el único del cliente)\n"
                    "  listar     una línea por domicilio: número y dirección (de suministro; de facturación para\n"
                    "             Telefonia Movil)\n\n") +
         kDeclaracion +
         QStringLiteral(
             "  --clave N           el cliente: los 11 dígitos de su CUIT o su número de documento\n"
             "  --nro N             el número de domicilio (modificar y baja)\n\n"
             "Domicilio de suministro (--sum-...) y de facturación (--fac-...), las mismas opciones:\n"
             "  --sum-calle TEXTO       calle (hasta 40)          --sum-numero N      número (hasta 5 dígitos)\n"
             "  --sum-sn [no]           sin número (S/N)          --sum-ruta N        ruta (hasta 6 dígitos)\n"
             "  --sum-km TEXTO          kilómetro (hasta 6)       --sum-torre TEXTO   torre (hasta 3)\n"
             "  --sum-piso TEXTO        piso (hasta 3)            --sum-depto TEXTO   departamento (hasta 4)\n"
             "  --sum-manzana TEXTO     manzana (hasta 3)         --sum-cp N          código postal de la provincia\n"
             "  --sum-localidad TEXTO   localidad (hasta 40)      --sum-email TEXTO   correo electrónico (hasta 40)\n"
             "  --sum-tel-pref N        característica (hasta 5)  --sum-tel-nro N     teléfono (hasta 10 dígitos)\n"
             "  --sum-fax-pref N        característica del fax    --sum-fax-nro N     fax (hasta 10 dígitos)\n"
             "  --sum-observacion TEXTO observaciones (hasta 25)\n"
             "  --fac-provincia N       provincia del domicilio de facturación (código, ver la tabla de\n"
             "                          provincias: 1 Ciudad Autónoma de Buenos Aires, 2 Buenos Aires ...);\n"
             "                          la del suministro es siempre 2, como en la pantalla\n"
             "Partido y partida del suministro:\n"
             "  --partido N (3 dígitos)  --partida N (6 dígitos)  --digito N (verificador)  --sin-partida [no]\n"
             "Consumo:\n"
             "  --facturacion N     período de facturación (1 Mensual, 2 Bimestral ... 6 Anual)\n"
             "  --prestacion N      tipo de prestación (1 Residencial, 2 Comercial ...)\n"
             "  --metros N          metros construidos   --sin-metros [no]   no informa metros construidos\n"
             "  --medida N          unidad de medida del servicio (servicios 1, 2 y 3)\n"
             "  --cantidad N        cantidad consumida (servicios 1, 2 y 3)\n"
             "  --conexion N        tipo de conexión (servicio 1)\n"
             "  --monto N           monto total facturado\n"
             "  --celular N         número de celular (servicio 6, hasta 13 dígitos)\n"
             "Los importes se escriben como en el programa: coma decimal y punto de miles (\"1.234,50\").\n"
             "Los textos se guardan en mayúsculas; un carácter que la pantalla no admite se rechaza.\n"
             "Las marcas (--sum-sn, --sin-partida, --sin-metros) se quitan con el valor no.\n\n") +
         kSalida,
     domicilio});

} // namespace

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

// Read through texto, so any character above 0xFF or refused by Validacion::Caracter_Valido ends
// the command instead of being dropped.
constexpr Cli::Opcion kNombre{"nombre", Cli::Toma::Valor, "TEXTO",
                              "apellido y nombre o razón social (hasta 50 caracteres; se guarda en\n"
                              "mayúsculas; los caracteres que la pantalla no admite se rechazan)"};
// kTipoDoc and kTipoClave are both checked against Tipodocumento; aplicoCliente tells them apart
// by IdTipoClaveDoc, 1 for a document and 2 for a fiscal key.
constexpr Cli::Opcion kTipoDoc{"tipo-doc", Cli::Toma::Valor, "N",
                               "tipo de documento: 1 DNI, 2 LE, 3 LC, 4 CI (vacío: ninguno)"};
constexpr Cli::Opcion kNroDoc{"nro-doc", Cli::Toma::Valor, "N",
                              "número de documento (hasta 8 dígitos; vacío: ninguno)"};
constexpr Cli::Opcion kTipoClave{"tipo-clave", Cli::Toma::Valor, "N",
                                 "tipo de clave fiscal: 1 CUIT, 2 CUIL, 3 CDI (vacío: ninguno)"};
constexpr Cli::Opcion kCuit{"cuit", Cli::Toma::Valor, "CUIT",
                            "clave fiscal, \"30-71234567-1\" o sus 11 dígitos (vacío: ninguna)"};
constexpr Cli::Opcion kCategIva{"categ-iva", Cli::Toma::Valor, "N",
                                "categoría frente al IVA (idCategIva: 1 Responsable Inscripto ...\n"
                                "5 Consumidor Final, 6 Monotributo ...)"};
constexpr Cli::Opcion kClave{"clave", Cli::Toma::Valor, "N",
                             "el cliente a modificar o eliminar: los 11 dígitos de su CUIT o su\n"
                             "número de documento"};
// The domicilio actions register this option, but claveCliente reads it through kClave, so the two
// must keep the same option name.
constexpr Cli::Opcion kClaveDomicilio =
    kClave.con("N", "el cliente: los 11 dígitos de su CUIT o su número de documento");
// nroDomicilio reads it with o.number and returns it as a double, the type the address key has
// everywhere else in this file.
constexpr Cli::Opcion kNro{"nro", Cli::Toma::Valor, "N", "el número de domicilio (modificar y baja)"};

// The fields of an address: each is an option of the supply address (--sum-) and of the billing one (--fac-).
constexpr Cli::Opcion kCalle{"calle", Cli::Toma::Valor, "TEXTO", "calle (hasta 40)"};
constexpr Cli::Opcion kNumero{"numero", Cli::Toma::Valor, "N", "número (hasta 5 dígitos)"};
// A mark: marca writes only when o.mark yields a value, so leaving the option out keeps the loaded
// flag.
constexpr Cli::Opcion kSn{"sn", Cli::Toma::Marca, "[no]", "sin número (S/N)"};
constexpr Cli::Opcion kRuta{"ruta", Cli::Toma::Valor, "N", "ruta (hasta 6 dígitos)"};
constexpr Cli::Opcion kKm{"km", Cli::Toma::Valor, "TEXTO", "kilómetro (hasta 6)"};
constexpr Cli::Opcion kTorre{"torre", Cli::Toma::Valor, "TEXTO", "torre (hasta 3)"};
constexpr Cli::Opcion kPiso{"piso", Cli::Toma::Valor, "TEXTO", "piso (hasta 3)"};
constexpr Cli::Opcion kDepto{"depto", Cli::Toma::Valor, "TEXTO", "departamento (hasta 4)"};
constexpr Cli::Opcion kManzana{"manzana", Cli::Toma::Valor, "TEXTO", "manzana (hasta 3)"};
// Parsed as a number, with an empty value clearing it; aplicoDireccion then drops a code that is
// not linked to the address's province.
constexpr Cli::Opcion kCp{"cp", Cli::Toma::Valor, "N", "código postal de la provincia"};
constexpr Cli::Opcion kLocalidad{"localidad", Cli::Toma::Valor, "TEXTO", "localidad (hasta 40)"};
constexpr Cli::Opcion kEmail{"email", Cli::Toma::Valor, "TEXTO", "correo electrónico (hasta 40)"};
constexpr Cli::Opcion kTelPref{"tel-pref", Cli::Toma::Valor, "N", "característica (hasta 5)"};
constexpr Cli::Opcion kTelNro{"tel-nro", Cli::Toma::Valor, "N", "teléfono (hasta 10 dígitos)"};
constexpr Cli::Opcion kFaxPref{"fax-pref", Cli::Toma::Valor, "N", "característica del fax"};
constexpr Cli::Opcion kFaxNro{"fax-nro", Cli::Toma::Valor, "N", "fax (hasta 10 dígitos)"};
constexpr Cli::Opcion kObservacion{"observacion", Cli::Toma::Valor, "TEXTO", "observaciones (hasta 25)"};
// Each field here becomes a --sum- and a --fac- option through direccion(). aplicoDireccion must
// also read a new field, or the option is accepted and ignored.
const Cli::Tabla kCamposDireccion = {kCalle,   kNumero, kSn,      kRuta,   kKm,         kTorre,
                                     kPiso,    kDepto,  kManzana, kCp,     kLocalidad,  kEmail,
                                     kTelPref, kTelNro, kFaxPref, kFaxNro, kObservacion};
// Prefixes passed to Opcion::en; kSum is also the set aplicoDomicilio forbids for mobile service.
constexpr char kSum[] = "sum-";
constexpr char kFac[] = "fac-";
// Kept outside kCamposDireccion, so only the billing address gets a province option;
// aplicoDomicilio fixes the supply one to 2.
constexpr Cli::Opcion kFacProvincia{"provincia", Cli::Toma::Valor, "N",
                                    "provincia del domicilio de facturación (código, ver la tabla de\n"
                                    "provincias: 1 Ciudad Autónoma de Buenos Aires, 2 Buenos Aires ...);\n"
                                    "la del suministro es siempre 2, como en la pantalla",
                                    kFac};

// Partida options, read only for services other than Domicilios::kMovil; for that service
// aplicoDomicilio rejects them as an options error.
constexpr Cli::Opcion kPartido{"partido", Cli::Toma::Valor, "N", "partido (3 dígitos)"};
constexpr Cli::Opcion kPartida{"partida", Cli::Toma::Valor, "N", "partida (6 dígitos)"};
constexpr Cli::Opcion kDigito{"digito", Cli::Toma::Valor, "N", "dígito verificador de la partida"};
constexpr Cli::Opcion kSinPartida{"sin-partida", Cli::Toma::Marca, "[no]", "no informa la partida"};
const Cli::Tabla kOpcionesPartida = {kPartido, kPartida, kDigito, kSinPartida};

// The consumo codes are checked against their tables by codigo. metros, cantidad, monto and
// celular are only trimmed by crudo, and validoDomicilio judges them.
constexpr Cli::Opcion kFacturacion{"facturacion", Cli::Toma::Valor, "N",
                                   "período de facturación (1 Mensual, 2 Bimestral ... 6 Anual)"};
constexpr Cli::Opcion kPrestacion{"prestacion", Cli::Toma::Valor, "N",
                                  "tipo de prestación (1 Residencial, 2 Comercial ...)"};
constexpr Cli::Opcion kMetros{"metros", Cli::Toma::Valor, "N", "metros construidos"};
constexpr Cli::Opcion kSinMetros{"sin-metros", Cli::Toma::Marca, "[no]", "no informa metros construidos"};
// codigo checks this against UnidadMedida together with the declaration's service, so a unit of
// another service becomes "not chosen".
constexpr Cli::Opcion kMedida{"medida", Cli::Toma::Valor, "N", "unidad de medida del servicio (servicios 1, 2 y 3)"};
constexpr Cli::Opcion kCantidad{"cantidad", Cli::Toma::Valor, "N", "cantidad consumida (servicios 1, 2 y 3)"};
constexpr Cli::Opcion kConexion{"conexion", Cli::Toma::Valor, "N", "tipo de conexión (servicio 1)"};
constexpr Cli::Opcion kMonto{"monto", Cli::Toma::Valor, "N", "monto total facturado"};
constexpr Cli::Opcion kCelular{"celular", Cli::Toma::Valor, "N", "número de celular (servicio 6, hasta 13 dígitos)"};
const Cli::Tabla kOpcionesConsumo = {kFacturacion, kPrestacion, kMetros, kSinMetros, kMedida,
                                     kCantidad,    kConexion,   kMonto,  kCelular};

// The options that name a declaration. leoDeclaracion reads them with o.declaration().
const Cli::Tabla kDeclaracion = Cli::opcionesDeclaracion();
const Cli::Tabla kDatosCliente = {kNombre, kTipoDoc, kNroDoc, kTipoClave, kCuit, kCategIva};

// Copies every field under the given prefix. It runs at static initialisation for kDatosDomicilio
// and again on each call of aplicoDomicilio for the mobile check.
Cli::Tabla direccion(const char* prefijo) {
    Cli::Tabla t;
    for (const Cli::Opcion& o : kCamposDireccion)
        t.append(o.en(prefijo));
    return t;
}

// These const tables are initialised in declaration order, so kCamposDireccion and the other parts
// must stay above this line.
const Cli::Tabla kDatosDomicilio =
    direccion(kSum) + direccion(kFac) + Cli::Tabla{kFacProvincia} + kOpcionesPartida + kOpcionesConsumo;

// The stored declaration the options name; a fines declaration has no customers.
DeclarationKey leoDeclaracion(const Cli::Options& o) {
    const DeclarationKey k = o.declaration();
    // The declaration is looked up in table ddjj of the taxpayer's own session before any customer
    // check, so every action fails first on a missing declaration.
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"), general::filtroDeclaracion(k))) {
        msg().ShowWarning(QStringLiteral("La declaración jurada indicada no existe."));
        throw Cli::Corte{Cli::kRechazo};
    }
    // A tipoDJ of "3" is the fines declaration, which has no customer rows to work on.
    if (k.tipoDJ == QLatin1String("3")) {
        msg().ShowWarning(QStringLiteral("La declaración indicada es de multas: no tiene clientes."));
        throw Cli::Corte{Cli::kRechazo};
    }
    return k;
}

// A text as the screen's key filter leaves it: letters upper-cased, a refused character refused here.
void texto(const Cli::Options& o, const Cli::Opcion& opcion, QString& destino) {
    // An absent option leaves destino as loaded, which is how modificar keeps the values it is not
    // given.
    if (!o.has(opcion)) return;
    const QString valor = o.value(opcion);
    QString out;
    for (QChar c : valor) {
        quint16 codigo = c.unicode();
        // The 0xFF test runs first, because Caracter_Valido is only asked about codes in the
        // single-byte range.
        if (codigo > 0xff || Validacion::Caracter_Valido(codigo) == 0) {
            msg().ShowWarning(
                QStringLiteral("El carácter \"%1\" no se admite en --%2.").arg(c).arg(opcion.nombreCompleto()));
            throw Cli::Corte{Cli::kRechazo};
        }
        out += QChar(codigo);
    }
    // Assigned only after the whole value passes. An empty value still assigns, so --calle with an
    // empty value clears the field.
    destino = out;
}

void crudo(const Cli::Options& o, const Cli::Opcion& opcion, QString& destino) {
    // No character check here: only surrounding blanks are removed, and an empty value clears the
    // field.
    if (o.has(opcion)) destino = o.value(opcion).trimmed();
}

void marca(const Cli::Options& o, const Cli::Opcion& opcion, bool& destino) {
    if (const std::optional<bool> m = o.mark(opcion)) destino = *m;
}

// A code option that must name a row of a reference table; any other number counts as "not chosen".
void codigo(const Cli::Options& o, const Cli::Opcion& opcion, const QString& tabla, const QString& criterio,
            QVariantList extra, QVariant& destino) {
    // Absent means unchanged, empty means cleared to null, and a number with no matching row also
    // becomes null, so validation reports it as missing.
    if (!o.has(opcion)) return;
    if (o.value(opcion).trimmed().isEmpty()) {
        destino = QVariant();
        return;
    }
    const qint64 n = o.number(opcion);
    // extra is a copy, so prepending leaves the caller's list alone. For --tipo-doc 1 the lookup
    // binds {1, 1} to idTipodocumento=? and IdTipoClaveDoc=?.
    extra.prepend(n);
    destino = UiHelper::RecordExists(general::ReferenceSession(), tabla, criterio, extra) ? QVariant(n) : QVariant();
}

double claveCliente(const Cli::Options& o) {
    o.require(kClave);
    // After soloDigitos the key must have 1 to 11 characters, so a 12-character value is an
    // options error. Eleven digits fit exactly in a double.
    const QString v = general::soloDigitos(o.value(kClave));
    if (v.isEmpty() || v.size() > 11)
        Cli::corto(Cli::kOpcionesIncorrectas,
                   QStringLiteral("El valor de --clave debe ser la clave del cliente (CUIT o número de documento)."));
    return v.toDouble();
}

void existeCliente(const DeclarationKey& k, double clave) {
    // The key binds to Djc_claveDoc; the declaration part of the filter comes from
    // filtroDeclaracion.
    if (!UiHelper::RecordExists(general::OwnSession(), QStringLiteral("Cliente"),
                                QStringLiteral("Djc_claveDoc=? and ") + general::filtroDeclaracion(k), {clave})) {
        msg().ShowWarning(QStringLiteral("No existe un cliente con la clave %1 en la declaración jurada.")
                              .arg(general::plainNumber(clave)));
        throw Cli::Corte{Cli::kRechazo};
    }
}

// ---- cliente

void aplicoCliente(const Cli::Options& o, Clientes::Datos& d) {
    texto(o, kNombre, d.nombre);
    // One criterion for both code options; only the second bound value differs, 1 for document
    // types and 2 for fiscal key types.
    const QString tipos = QStringLiteral("idTipodocumento=? and IdTipoClaveDoc=?");
    codigo(o, kTipoDoc, QStringLiteral("Tipodocumento"), tipos, {1}, d.tipoDoc);
    crudo(o, kNroDoc, d.nroDoc);
    codigo(o, kTipoClave, QStringLiteral("Tipodocumento"), tipos, {2}, d.tipoClave);
    crudo(o, kCuit, d.docCuit);
    codigo(o, kCategIva, QStringLiteral("CategIva"), QStringLiteral("idCategIva=?"), {}, d.categIva);
}

void validoYGuardo(const DeclarationKey& k, const Clientes::Datos& d, double claveAnterior) {
    // The duplicate test is a callback, so validoCliente decides when to query the own session for
    // each candidate key.
    const Clientes::Veredicto v = Clientes::validoCliente(
        d, [&k](const Clientes::PruebaDuplicado& p) { return Clientes::hayDuplicado(general::OwnSession(), k, p); });
    if (!v.ok) {
        // The verdict's error flag only chooses between an error and a warning; both end the
        // command with kRechazo.
        if (v.error)
            msg().ShowError(v.mensaje);
        else
            msg().ShowWarning(v.mensaje);
        throw Cli::Corte{Cli::kRechazo};
    }
    // claveAnterior is 0 for alta and the old key for modificar, which lets aceptoCliente move a
    // customer whose key changed.
    if (!Clientes::aceptoCliente(general::OwnSession(), k, d, claveAnterior)) throw Cli::Corte{Cli::kRechazo};
}

void listoClientes(const DeclarationKey& k) {
    // Each row counts the customer's distinct address numbers in the same declaration. The left
    // join falls back to the raw IVA code when CategIva has no row for it.
    QSqlQuery q = general::OwnSession().query(
        QStringLiteral("select c.Djc_claveDoc, c.Djc_TipoCargaDoc, c.Djc_Doc, c.Djc_NombreyApellido, "
                       "ifnull(i.descrip, c.Djc_CategIva), (select count(distinct d.Djd_NroDomicilio) from Domicilio d "
                       "where d.Djc_claveDoc=c.Djc_claveDoc and ") +
        general::filtroDeclaracion(k, QStringLiteral("d")) +
        QStringLiteral(") from Cliente c left join CategIva i on i.idCategIva=c.Djc_CategIva where ") +
        general::filtroDeclaracion(k, QStringLiteral("c")) +
        QStringLiteral(" order by c.Djc_NombreyApellido, c.Djc_claveDoc"));
    while (q.next()) {
        const int forma = q.value(1).toInt();
        QString documento;
        // Form 1 means the key is the document. Otherwise Djc_Doc is shown only when it is
        // non-null and non-zero: form 2 with Djc_Doc 0 prints an empty column.
        if (forma == 1)
            documento = general::plainNumber(q.value(0).toDouble());
        else if (!q.value(2).isNull() && q.value(2).toDouble() != 0)
            documento = general::plainNumber(q.value(2).toDouble());
        // Six tab-separated columns in the order the help text lists them: key, form, document,
        // name, IVA category and address count.
        Cli::out(QStringList{general::plainNumber(q.value(0).toDouble()), QString::number(forma), documento,
                             q.value(3).toString(), q.value(4).toString(), q.value(5).toString()}
                     .join(QLatin1Char('\t')));
    }
}

int clienteAlta(const Cli::Options& o) {
    const DeclarationKey k = leoDeclaracion(o);
    Clientes::Datos d;
    // Starts from a default Datos, so options that are not given keep the defaults on an add.
    d.estado = Clientes::kAgregando;
    aplicoCliente(o, d);
    validoYGuardo(k, d, 0);
    // The key printed is the one obtenerDoc derives from the document and CUIT, or 0 when it
    // derives none.
    Cli::out(QStringLiteral("Cliente agregado: clave %1.")
                 .arg(general::plainNumber(Clientes::obtenerDoc(d.nroDoc, d.docCuit).value_or(0))));
    return Cli::kExito;
}

int clienteModificar(const Cli::Options& o) {
    // The key is parsed before the declaration is read, so a malformed --clave is reported before
    // any database check.
    const double clave = claveCliente(o);
    const DeclarationKey k = leoDeclaracion(o);
    // existeCliente runs first because the result of leoCliente is dereferenced without a check.
    existeCliente(k, clave);
    Clientes::Datos d = *Clientes::leoCliente(general::OwnSession(), k, clave);
    aplicoCliente(o, d);
    validoYGuardo(k, d, clave);
    Cli::out(QStringLiteral("Cliente modificado: clave %1.")
                 .arg(general::plainNumber(Clientes::obtenerDoc(d.nroDoc, d.docCuit).value_or(0))));
    return Cli::kExito;
}

int clienteBaja(const Cli::Options& o) {
    const double clave = claveCliente(o);
    const DeclarationKey k = leoDeclaracion(o);
    existeCliente(k, clave);
    // A failed delete returns kRechazo instead of throwing; the message is left to borroCliente.
    if (!Clientes::borroCliente(general::OwnSession(), k, clave)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Cliente eliminado con sus domicilios y consumos."));
    return Cli::kExito;
}

int clienteListar(const Cli::Options& o) {
    listoClientes(leoDeclaracion(o));
    return Cli::kExito;
}

// ---- domicilio

void aplicoDireccion(const Cli::Options& o, const char* p, Domicilios::Direccion& a) {
    texto(o, kCalle.en(p), a.calle);
    texto(o, kNumero.en(p), a.numero);
    marca(o, kSn.en(p), a.sinNumero);
    texto(o, kRuta.en(p), a.ruta);
    texto(o, kKm.en(p), a.km);
    texto(o, kTorre.en(p), a.torre);
    texto(o, kPiso.en(p), a.piso);
    texto(o, kDepto.en(p), a.depto);
    texto(o, kManzana.en(p), a.manzana);
    texto(o, kLocalidad.en(p), a.localidad);
    texto(o, kTelPref.en(p), a.telPref);
    texto(o, kTelNro.en(p), a.telNro);
    texto(o, kFaxPref.en(p), a.faxPref);
    texto(o, kFaxNro.en(p), a.faxNro);
    texto(o, kEmail.en(p), a.email);
    texto(o, kObservacion.en(p), a.observacion);
    const Cli::Opcion cp = kCp.en(p);
    // Absent keeps the loaded code, empty clears it, and anything else is parsed as a number.
    if (o.has(cp)) a.cpostal = o.value(cp).trimmed().isEmpty() ? QVariant() : QVariant(o.number(cp));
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
    // Any --sum- or partida option given for mobile service is an options error, reported by
    // Cli::corto.
    if (servicio == Domicilios::kMovil) {
        for (const Cli::Opcion& op : direccion(kSum) + kOpcionesPartida) {
            if (o.has(op))
                Cli::corto(
                    Cli::kOpcionesIncorrectas,
                    QStringLiteral("La Telefonia Movil no tiene domicilio de suministro ni partida: no use --%1.")
                        .arg(op.nombreCompleto()));
        }
    } else {
        // Set before aplicoDireccion, because the postal-code check there needs the province.
        d.sum.provincia = 2;
        aplicoDireccion(o, kSum, d.sum);
        texto(o, kPartido, d.partida.partido);
        texto(o, kPartida, d.partida.partida);
        texto(o, kDigito, d.partida.digito);
        marca(o, kSinPartida, d.partida.noInforma);
        // Marks the partida as shown, as for every service that has a supply address.
        d.partida.visible = true;
    }
    // Read before aplicoDireccion(kFac) so that the billing postal code is checked against the new
    // province.
    codigo(o, kFacProvincia, QStringLiteral("Provincias"), QStringLiteral("codigo=?"), {}, d.fac.provincia);
    aplicoDireccion(o, kFac, d.fac);

    Domicilios::Consumo& c = d.consumo;
    codigo(o, kFacturacion, QStringLiteral("Facturacion"), QStringLiteral("idfacturacion=?"), {}, c.facturacion);
    codigo(o, kPrestacion, QStringLiteral("TipoPrestacion"), QStringLiteral("idtipoprestacion=?"), {}, c.prestacion);
    crudo(o, kMetros, c.metros);
    marca(o, kSinMetros, c.sinMetros);
    // The service is bound after the unit code, matching the order of the two placeholders.
    codigo(o, kMedida, QStringLiteral("UnidadMedida"), QStringLiteral("idtipomedida=? and IdTiposerv=?"), {servicio},
           c.medida);
    crudo(o, kCantidad, c.cantidad);
    codigo(o, kConexion, QStringLiteral("TipoConexion"), QStringLiteral("idtipo=?"), {}, c.conexion);
    crudo(o, kMonto, c.monto);
    crudo(o, kCelular, c.celular);
}

void validoDomicilio(const DeclarationKey& k, const Domicilios::Datos& d, double clave, const QString& celularCargado) {
    const Domicilios::Veredicto v =
        Domicilios::validoAlta(d, int(k.tipoServ), celularCargado, [&k, clave](const QString& celular) {
            return Domicilios::Es_Celu_Repetido(general::OwnSession(), k, clave, celular);
        });
    if (!v.ok) {
        // Every failed check of this verdict is shown as information but still ends the command
        // with kRechazo.
        msg().ShowInfo(v.mensaje);
        throw Cli::Corte{Cli::kRechazo};
    }
}

double nroDomicilio(const Cli::Options& o) {
    return double(o.number(kNro));
}

void listoDomicilios(const DeclarationKey& k, double clave) {
    // The list takes its address type from the service: the supply address, or the billing one for
    // mobile telephony, as the help text says.
    const int tipo = Domicilios::tipoDomicilioLista(int(k.tipoServ));
    // Binds the customer key and the address type to the query built by consultaDomicilios; each
    // row prints its number, a tab and textoDomicilio.
    QSqlQuery q = general::OwnSession().query(Domicilios::consultaDomicilios(k), {clave, tipo});
    while (q.next())
        Cli::out(general::plainNumber(q.value(QStringLiteral("Djd_NroDomicilio")).toDouble()) + QLatin1Char('\t') +
                 Domicilios::textoDomicilio(q.record()));
}

int domicilioAlta(const Cli::Options& o) {
    DbSession& s = general::OwnSession();
    const double clave = claveCliente(o);
    const DeclarationKey k = leoDeclaracion(o);
    existeCliente(k, clave);
    const int servicio = int(k.tipoServ);
    Domicilios::Datos d;
    aplicoDomicilio(o, d, servicio);
    // No stored cellphone exists yet, so an empty string is passed.
    validoDomicilio(k, d, clave, QString());
    double nro = 0;
    // guardoDomicilios writes the new address number into nro; the true flag marks an add.
    if (!Domicilios::guardoDomicilios(s, k, d, servicio, clave, nro, true)) return Cli::kRechazo;
    Cli::out(general::plainNumber(nro));
    return Cli::kExito;
}

int domicilioModificar(const Cli::Options& o) {
    DbSession& s = general::OwnSession();
    const double clave = claveCliente(o);
    double nro = nroDomicilio(o);
    const DeclarationKey k = leoDeclaracion(o);
    existeCliente(k, clave);
    const int servicio = int(k.tipoServ);
    // An address number with neither a supply nor a billing row counts as missing.
    Domicilios::Guardado g = Domicilios::leoDomicilio(s, k, clave, nro);
    if (!g.haySum && !g.hayFac) {
        msg().ShowWarning(QStringLiteral("El cliente no tiene el domicilio número %1.").arg(general::plainNumber(nro)));
        return Cli::kRechazo;
    }
    // Copied before aplicoDomicilio overwrites the consumo, so validation still sees the number
    // that was stored.
    const QString celularCargado = g.datos.consumo.celular;
    aplicoDomicilio(o, g.datos, servicio);
    validoDomicilio(k, g.datos, clave, celularCargado);
    // false makes this an update of the number nro read from --nro.
    if (!Domicilios::guardoDomicilios(s, k, g.datos, servicio, clave, nro, false)) return Cli::kRechazo;
    Cli::out(general::plainNumber(nro));
    return Cli::kExito;
}

int domicilioBaja(const Cli::Options& o) {
    DbSession& s = general::OwnSession();
    const double clave = claveCliente(o);
    const double nro = nroDomicilio(o);
    const DeclarationKey k = leoDeclaracion(o);
    existeCliente(k, clave);
    const Domicilios::Guardado g = Domicilios::leoDomicilio(s, k, clave, nro);
    if (!g.haySum && !g.hayFac) {
        msg().ShowWarning(QStringLiteral("El cliente no tiene el domicilio número %1.").arg(general::plainNumber(nro)));
        return Cli::kRechazo;
    }
    // Refuses to delete the customer's last address, counted by Validacion::CantidadDomicilios for
    // this service.
    if (Domicilios::esUnicoDomicilio(Validacion::CantidadDomicilios(k, clave), int(k.tipoServ))) {
        msg().ShowWarning(Domicilios::kUnicoDomicilio);
        return Cli::kRechazo;
    }
    // The address is removed with its consumo, as the printed message says.
    if (!Domicilios::borroDomicilio(s, k, clave, nro, false)) return Cli::kRechazo;
    Cli::out(QStringLiteral("Domicilio %1 eliminado con su consumo.").arg(general::plainNumber(nro)));
    return Cli::kExito;
}

int domicilioListar(const Cli::Options& o) {
    const double clave = claveCliente(o);
    const DeclarationKey k = leoDeclaracion(o);
    existeCliente(k, clave);
    listoDomicilios(k, clave);
    return Cli::kExito;
}

// Shared by both help texts so that they name a declaration the same way as the declaracion
// command.
const QString kAyudaDeclaracion =
    QStringLiteral("La declaración jurada (de consumos) se nombra como en tolv2-cli declaracion:\n  ") +
    Cli::lineaDeclaracion() + QLatin1Char('\n');

const QString kSalida = QStringLiteral(
    "Estado de salida: 0 si se hizo; 1 con el mensaje en la salida de errores si un dato falta o es\n"
    "incorrecto (el mensaje es el del primer control que falla, como en la pantalla; no se escribe nada);\n"
    "2 si las opciones son incorrectas.");

// Registration runs during static initialisation through this constant. Each action gets only its
// own option table: baja and listar accept no customer data.
const bool registradoCliente = Cli::registerSubcommand(
    {QStringLiteral("cliente"),
     QStringLiteral("agrega, modifica, elimina o lista los clientes de una declaración"),
     QStringLiteral("Uso: tolv2-cli <CUIT> cliente <acción> [opciones]\n\n"
                    "Acciones:\n"
                    "  alta       agrega un cliente (sus domicilios se agregan luego con tolv2-cli domicilio alta)\n"
                    "  modificar  modifica el cliente --clave; las opciones que no se den conservan su valor.\n"
                    "             Si cambia la clave, sus domicilios y consumos pasan a la nueva clave\n"
                    "  baja       elimina el cliente --clave con sus domicilios y consumos\n"
                    "  listar     una línea por cliente: clave, forma de la clave (1 documento, 2 clave fiscal,\n"
                    "             3 ambos), documento, nombre, categoría de IVA y cantidad de domicilios\n\n") +
         kAyudaDeclaracion + QStringLiteral("\nDatos del cliente:\n") +
         Cli::ayudaDe(kDatosCliente + Cli::Tabla{kClave}, 22) +
         QStringLiteral("\nLa clave del cliente es el CUIT si lo tiene y si no el número de documento.\n\n") + kSalida,
     {{QStringLiteral("alta"), kDeclaracion + kDatosCliente, clienteAlta},
      {QStringLiteral("modificar"), kDeclaracion + kDatosCliente + Cli::Tabla{kClave}, clienteModificar},
      {QStringLiteral("baja"), kDeclaracion + Cli::Tabla{kClave}, clienteBaja},
      {QStringLiteral("listar"), kDeclaracion, clienteListar}}});

// Both names of an address field in one help line.
QString sumYFac(const Cli::Opcion& o) {
    // For kCalle this gives "--sum-calle, --fac-calle TEXTO", one help line for both prefixes.
    return QStringLiteral("--%1, --%2 %3")
        .arg(o.en(kSum).nombreCompleto(), o.en(kFac).nombreCompleto(), QString::fromUtf8(o.valor));
}

// The address-field help uses width 46 so that both prefixed names fit before the description.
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
         kAyudaDeclaracion + Cli::ayudaDe({kClaveDomicilio, kNro}, 22) +
         QStringLiteral("\nDomicilio de suministro (--sum-...) y de facturación (--fac-...), las mismas opciones:\n") +
         Cli::ayudaDe(kCamposDireccion, 46, sumYFac) + Cli::ayudaDe({kFacProvincia}, 22) +
         QStringLiteral("Partido y partida del suministro:\n") + Cli::ayudaDe(kOpcionesPartida, 22) +
         QStringLiteral("Consumo:\n") + Cli::ayudaDe(kOpcionesConsumo, 22) +
         QStringLiteral("Los importes se escriben como en el programa: coma decimal y punto de miles (\"1.234,50\").\n"
                        "Los textos se guardan en mayúsculas; un carácter que la pantalla no admite se rechaza.\n"
                        "Las marcas (--sum-sn, --sin-partida, --sin-metros) se quitan con el valor no.\n\n") +
         kSalida,
     {{QStringLiteral("alta"), kDeclaracion + Cli::Tabla{kClaveDomicilio} + kDatosDomicilio, domicilioAlta},
      {QStringLiteral("modificar"), kDeclaracion + Cli::Tabla{kClaveDomicilio, kNro} + kDatosDomicilio,
       domicilioModificar},
      {QStringLiteral("baja"), kDeclaracion + Cli::Tabla{kClaveDomicilio, kNro}, domicilioBaja},
      {QStringLiteral("listar"), kDeclaracion + Cli::Tabla{kClaveDomicilio}, domicilioListar}}});

} // namespace

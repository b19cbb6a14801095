/*
 * Checks, writes, reads and deletes the addresses and the consumption of one customer of a
 * declaration. An address has a supply tab (0) and a billing tab (1); the consumption checks
 * report tab 2. Mobile service (kMovil) uses only the billing tab. validoAlta runs
 * validoDomicilios (presence rules per tab, then the district after the supply tab), then
 * Chequeo_Datos_Consumo, then validoValores (lengths and digit limits), then the mobile duplicate
 * test. guardoDomicilios writes each tab's Domicilio row and then the Consumo row under one
 * address number in one transaction, and leoDomicilio reads them back into the same Datos the
 * checks take. Every typed figure goes through leoNumero, which follows the regional separators.
 */
#include "entry/Domicilios.h"

#include "data/DbSession.h"
#include "data/Decimales.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace Domicilios {

namespace {

bool vacio(const QString& s) {
    return s.trimmed().isEmpty();
}

// A text that is blank or does not read as a number counts as 0, so callers cannot tell "12a" from
// an empty field.
double valor(const QString& s) {
    return leoNumero(s).value_or(0);
}

// Passes only when the trimmed text is at most `maximo` characters long and soloDigitos returns it
// unchanged, so a thousands point or a decimal separator fails.
bool digitos(const QString& s, int maximo) {
    const QString t = s.trimmed();
    return t.size() <= maximo && general::soloDigitos(t) == t;
}

// Braced in declaration order: ok, regla, mensaje, the tab that takes the focus, then the field.
Veredicto falla(int regla, const QString& mensaje, int pestania, Campo foco) {
    return {false, regla, mensaje, pestania, foco};
}

QString etiqueta(int pestania) {
    return pestania == 0 ? QStringLiteral("Suministro") : QStringLiteral("Facturación");
}

// The order matters: the supply tab is checked first, so its failure is the one reported.
QList<int> pestanias(int tipoServ) {
    return tipoServ == kMovil ? QList<int>{1} : QList<int>{0, 1};
}

const Direccion& direccion(const Datos& d, int pestania) {
    return pestania == 0 ? d.sum : d.fac;
}

// Rows 1 to 9 of one tab.
Veredicto validoPestania(const Direccion& a, int i) {
    // Every message ends with the tab's name and an exclamation mark.
    const QString L = etiqueta(i) + QLatin1Char('!');
    const std::optional<double> kmLeido = leoNumero(a.km);
    // A kilometre that does not read as a number is refused here rather than silently ending the accept.
    if (!kmLeido)
        return falla(0, QStringLiteral("El Kilómetro debe ser un número en el domicilio de ") + L, i, Campo::Km);
    const double km = *kmLeido;
    const QString ruta = a.ruta.trimmed();
    // A route of "0" counts as absent for rows 1, 2 and 5 but as given for rows 3 and 4. For
    // example, street "Mitre", route "0" and km 0 passes row 1 and fails row 3.
    const bool rutaAusente = ruta.isEmpty() || ruta == QLatin1String("0");
    const bool rutaDada = !ruta.isEmpty();
    const double nro = valor(a.numero);
    // Row 1: a street, or a route with a kilometre. A kilometre of 0 counts as not given.
    if (km == 0 && rutaAusente && vacio(a.calle))
        return falla(1, QStringLiteral("Debe Ingresar la Calle o la Ruta y el Kilómetro del domicilio de ") + L, i,
                     Campo::Calle);
    // Row 2: a house number, a ticked S/N, or a route address.
    if (!a.sinNumero && nro == 0 && km == 0 && rutaAusente)
        return falla(2, QStringLiteral("Debe Ingresar el Nro. de Casa o bien completar 'S/N' en el domicilio de ") + L,
                     i, Campo::NroCasa);
    const QString calleYRuta =
        QStringLiteral("Si Ingresa la Calle y el Número No debe indicar la Ruta y/o el Kilómetro, del domicilio de ");
    // Rows 3 and 4 refuse a street or a house number mixed with a route or a kilometre. Both show
    // the same message.
    if (!vacio(a.calle) && (km > 0 || rutaDada)) return falla(3, calleYRuta + L, i, Campo::Calle);
    if (nro > 0 && (km > 0 || rutaDada)) return falla(4, calleYRuta + L, i, Campo::Calle);
    // Row 5: km 12 with no route fails, and so does route "7" with km 0.
    if ((km > 0 && ruta.isEmpty()) || (km == 0 && !rutaAusente))
        return falla(5, QStringLiteral("Debe Ingresar la Ruta y el Kilómetro del domicilio de ") + L, i, Campo::Ruta);
    // Row 6: an S/N address, or a route address with no house number, needs an observation.
    if (vacio(a.observacion) && (a.sinNumero || (km > 0 && rutaDada && nro == 0)))
        return falla(6, QStringLiteral("Debe Ingresar Alguna Observación para el domicilio de ") + L, i,
                     Campo::Observacion);
    // An invalid QVariant means no postal code was chosen.
    if (!a.cpostal.isValid())
        return falla(7, QStringLiteral("Debe Ingresar el Código Postal del domicilio de ") + L, i, Campo::CPostal);
    if (vacio(a.localidad))
        return falla(8, QStringLiteral("Debe Ingresar la Localidad del domicilio de ") + L, i, Campo::Localidad);
    // The only test on the e-mail is that it contains an '@'.
    if (!vacio(a.email) && !a.email.contains(QLatin1Char('@')))
        return falla(9, QStringLiteral("Debe Ingresar una Dirección de Mail Válida del domicilio de ") + L, i,
                     Campo::Mail);
    return {};
}

// Rows 10 to 16: the district of the supply address.
Veredicto validoPartida(const Partida& p) {
    const double pdo = valor(p.partido);
    const double pda = valor(p.partida);
    // Row 10: with neither number readable as non-zero, the "No informa" tick is required.
    if (pdo == 0 && pda == 0 && !p.noInforma)
        return falla(10,
                     QStringLiteral("Debe Ingresar el número de Partido-Partida o tildar No Informa Partido-Partida.!"),
                     0, Campo::Partido);
    // Row 11 fires only when all three texts are non-empty (untrimmed) while ticked. Ticked with
    // only some fields filled passes.
    if (p.noInforma && !p.partido.isEmpty() && !p.partida.isEmpty() && !p.digito.isEmpty())
        return falla(
            11,
            QStringLiteral("No puede estar a la vez el campo Partido-Partida y tildado No informa Partido-Partida.!"),
            0, Campo::Partido);
    // Rows 12 to 16 apply only to a district that is shown and not ticked.
    if (p.noInforma || !p.visible) return {};
    if (pdo == 0) return falla(12, QStringLiteral("Debe Ingresar el número del Partido!"), 0, Campo::Partido);
    // This counts characters after trimming. Whether they are digits is left to validoValores.
    if (p.partido.trimmed().size() < 3)
        return falla(13, QStringLiteral("El Partido debe tener tres (3) dígitos!"), 0, Campo::Partido);
    if (pda == 0) return falla(14, QStringLiteral("Debe Ingresar una Partida Válida!"), 0, Campo::Partida);
    if (p.partida.trimmed().size() < 6)
        return falla(15, QStringLiteral("La Partida debe tener seis (6) dígitos!"), 0, Campo::Partida);
    const QString dig = p.digito.trimmed();
    // The check digit must be present and all digits. Its single-digit length is enforced in
    // validoValores.
    if (dig.isEmpty() || general::soloDigitos(dig) != dig)
        return falla(16, QStringLiteral("Debe Ingresar el Dígito Verificador!"), 0, Campo::Digito);
    return {};
}

// Format limits of one tab, all reported as rule 0: first the text lengths, then the fields that
// must be plain digits. The first failing field in table order wins.
Veredicto validoValoresPestania(const Direccion& a, int i) {
    const QString L = etiqueta(i) + QLatin1Char('!');
    struct Texto {
        const QString* texto;
        int largo;
        const char* nombre;
        Campo campo;
    };
    // Each limit applies to the trimmed text. Surrounding spaces are not counted.
    const Texto textos[] = {{&a.calle, 40, "La Calle", Campo::Calle},
                            {&a.km, 6, "El Kilómetro", Campo::Km},
                            {&a.torre, 3, "La Torre", Campo::Torre},
                            {&a.piso, 3, "El Piso", Campo::Piso},
                            {&a.depto, 4, "El Departamento", Campo::Depto},
                            {&a.manzana, 3, "La Manzana", Campo::Manzana},
                            {&a.localidad, 40, "La Localidad", Campo::Localidad},
                            {&a.email, 40, "El E-Mail", Campo::Mail},
                            {&a.observacion, 25, "La Observación", Campo::Observacion}};
    for (const Texto& t : textos) {
        if (t.texto->trimmed().size() > t.largo)
            return falla(0,
                         QString::fromUtf8(t.nombre) +
                             QStringLiteral(" admite hasta %1 caracteres en el domicilio de ").arg(t.largo) + L,
                         i, t.campo);
    }
    struct Numero {
        const QString* texto;
        int digitos;
        const char* nombre;
        Campo campo;
    };
    // These must be digits only, within the given count. "1.234" as a house number fails because
    // of the point.
    const Numero numeros[] = {{&a.numero, 5, "El Número", Campo::NroCasa},
                              {&a.ruta, 6, "La Ruta", Campo::Ruta},
                              {&a.telPref, 5, "La característica del Teléfono", Campo::TelPref},
                              {&a.telNro, 10, "El Teléfono", Campo::TelNro},
                              {&a.faxPref, 5, "La característica del Fax", Campo::FaxPref},
                              {&a.faxNro, 10, "El Fax", Campo::FaxNro}};
    for (const Numero& n : numeros) {
        if (!digitos(*n.texto, n.digitos))
            return falla(
                0,
                QString::fromUtf8(n.nombre) +
                    QStringLiteral(" debe ser un número de hasta %1 dígitos en el domicilio de ").arg(n.digitos) + L,
                i, n.campo);
    }
    return {};
}

// An amount that the column and the screen's mask can hold: not negative, at most two decimals, below `tope`.
bool importeValido(const QString& texto, double tope) {
    const std::optional<double> v = leoNumero(texto);
    if (!v || *v < 0 || *v >= tope) return false;
    return Decimales::significativos(texto.trimmed(), Regional::decimalSeparator()) <= 2;
}

} // namespace

// Blank text answers 0 rather than nothing, so an empty field never counts as unreadable here.
std::optional<double> leoNumero(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return 0.0;
    const QString dec = QRegularExpression::escape(QString(Regional::decimalSeparator()));
    const QString mil = QRegularExpression::escape(QString(Regional::thousandsSeparator()));
    // Digits with or without thousands separators in groups of three, then the decimal part.
    static QString patron;
    static QRegularExpression re;
    // With '.' for thousands and ',' for decimals: "1.234,5" and "1234,5" match. "12.34" does not,
    // because a group needs three digits, and ",5" does not, because a leading digit is required.
    // A leading minus is allowed.
    const QString p = QStringLiteral("^-?(\\d+|\\d{1,3}(%1\\d{3})+)(%2\\d+)?$").arg(mil, dec);
    if (p != patron) {
        patron = p;
        re.setPattern(p);
    }
    if (!re.match(t).hasMatch()) return std::nullopt;
    bool ok = false;
    // The regional parser can still reject a text that the pattern accepted.
    const double v = Regional::parseNumber(t, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// Maps the province code to the value stored in n_Partido: 1 gives 0, 2 gives 555, any other code
// gives 999. The typed district plays no part.
int partidoDeProvincia(int provincia) {
    return provincia == 1 ? 0 : (provincia == 2 ? 555 : 999);
}

// For each tab, rows 1 to 9 run first. After the supply tab the district rows 10 to 16 run before
// the billing tab, so mobile service never checks the district.
Veredicto validoDomicilios(const Datos& d, int tipoServ) {
    for (int i : pestanias(tipoServ)) {
        Veredicto v = validoPestania(direccion(d, i), i);
        if (!v.ok) return v;
        if (i == 0) {
            v = validoPartida(d.partida);
            if (!v.ok) return v;
        }
    }
    return {};
}

Veredicto Chequeo_Datos_Consumo(const Consumo& c, int tipoServ) {
    // Service types 1 to 3 carry a measure and a consumed quantity. Type 1 also carries a
    // connection, and mobile carries a phone number.
    const bool conMedida = tipoServ >= 1 && tipoServ <= 3;
    if (!c.facturacion.isValid())
        return falla(1, QStringLiteral("Debe Seleccionar el Periodo de Facturacion."), 2, Campo::Facturacion);
    if (!c.prestacion.isValid())
        return falla(2, QStringLiteral("Debe Seleccionar el Tipo de Prestacion."), 2, Campo::TipoPrestacion);
    if (vacio(c.metros) && !c.sinMetros)
        return falla(3, QStringLiteral("Debe ingresar los metros construidos o tildar la opcion de no informar."), 2,
                     Campo::Metros);
    if (!vacio(c.metros) && c.sinMetros)
        return falla(4, QStringLiteral("Ingrese un valor o chequee la opcion."), 2, Campo::Metros);
    // Only the exact text "0" is caught here. Any other zero spelling is left to the figure checks
    // in validoValores.
    if (c.metros == QLatin1String("0"))
        return falla(5, QStringLiteral("No puede ser valor 0, debe tildar la opcion de no informar datos."), 2,
                     Campo::Metros);
    if (conMedida && !c.medida.isValid())
        return falla(6, QStringLiteral(" Debe seleccionar el Tipo de Medida."), 2, Campo::Medida);
    if (conMedida && vacio(c.cantidad))
        return falla(7, QStringLiteral(" Debe ingresar la Cantidad Consumida."), 2, Campo::Cantidad);
    if (tipoServ == 1 && !c.conexion.isValid())
        return falla(8, QStringLiteral(" Debe seleccionar el Tipo de Conexión."), 2, Campo::Conexion);
    if (vacio(c.monto)) return falla(9, QStringLiteral(" Debe ingresar el Monto Total Facturado."), 2, Campo::Monto);
    if (tipoServ == kMovil && vacio(c.celular))
        return falla(10, QStringLiteral(" Debe Ingresar el Número de Celular ."), 2, Campo::Celular);
    return {};
}

// Runs after the presence checks and reports every failure as rule 0. Tab limits come first, then
// the district digits, then the consumption figures.
Veredicto validoValores(const Datos& d, int tipoServ) {
    for (int i : pestanias(tipoServ)) {
        Veredicto v = validoValoresPestania(direccion(d, i), i);
        if (!v.ok) return v;
        // The district digits are checked whenever it is not ticked, whether or not it is visible.
        if (i == 0 && !d.partida.noInforma) {
            if (!digitos(d.partida.partido, 3))
                return falla(0, QStringLiteral("El Partido debe tener tres (3) dígitos!"), 0, Campo::Partido);
            if (!digitos(d.partida.partida, 6))
                return falla(0, QStringLiteral("La Partida debe tener seis (6) dígitos!"), 0, Campo::Partida);
            if (!digitos(d.partida.digito, 1))
                return falla(0, QStringLiteral("Debe Ingresar el Dígito Verificador!"), 0, Campo::Digito);
        }
    }
    const Consumo& c = d.consumo;
    // One text for every way a figure is refused: unreadable, negative, too many decimals or too large.
    const auto figura = [](const QString& nombre, const QString& tope) {
        return nombre + QStringLiteral(" debe ser un número no negativo, con hasta 2 decimales y menor que ") + tope +
               QStringLiteral(" (por ejemplo 1.234,50).");
    };
    // Square metres are skipped when "no informar" is ticked.
    if (!c.sinMetros && !importeValido(c.metros, 10000))
        return falla(0, figura(QStringLiteral("El valor de Metros Construidos"), QStringLiteral("10.000")), 2,
                     Campo::Metros);
    // The quantity is checked only for the service types that carry a measure, matching what
    // filaConsumo stores.
    if (tipoServ >= 1 && tipoServ <= 3 && !importeValido(c.cantidad, 1e10))
        return falla(0, figura(QStringLiteral("La Cantidad Consumida"), QStringLiteral("10.000.000.000")), 2,
                     Campo::Cantidad);
    if (!importeValido(c.monto, 1e10))
        return falla(0, figura(QStringLiteral("El Monto Total Facturado"), QStringLiteral("10.000.000.000")), 2,
                     Campo::Monto);
    if (tipoServ == kMovil && !digitos(c.celular, 13))
        return falla(0, QStringLiteral("El Número de Celular debe tener solo dígitos (hasta 13)."), 2, Campo::Celular);
    return {};
}

// Stops at the first failing stage, in the order: addresses, consumption presence, formats,
// duplicate phone.
Veredicto validoAlta(const Datos& d, int tipoServ, const QString& celularCargado,
                     const std::function<bool(const QString&)>& celularRepetido) {
    Veredicto v = validoDomicilios(d, tipoServ);
    if (v.ok) v = Chequeo_Datos_Consumo(d.consumo, tipoServ);
    if (v.ok) v = validoValores(d, tipoServ);
    if (!v.ok) return v;
    const QString celular = d.consumo.celular.trimmed();
    // The duplicate query runs only for mobile, only when the trimmed number differs from the one
    // loaded, and only when a test is supplied. Loaded "1155" against typed " 1155 " asks nothing.
    if (tipoServ == kMovil && celular != celularCargado.trimmed() && celularRepetido && celularRepetido(celular))
        return falla(0, QStringLiteral("El Número de Celular ya fue ingresado!"), 2, Campo::Celular);
    return {};
}

// Looks only among the consumption rows of the same customer key and declaration whose address
// type is 2.
bool Es_Celu_Repetido(const DbSession& s, const DeclarationKey& dj, double clave, const QString& celular) {
    return UiHelper::RecordExists(s, QStringLiteral("Consumo"),
                                  QStringLiteral("Djc_claveDoc=? and Djd_TipoDomicilio=2 and Djs_NroCelular=? and ") +
                                      general::filtroDeclaracion(dj),
                                  {clave, celular.trimmed()});
}

// Answers one past the largest number this customer has for the address type. With a largest of 3
// it answers 4. No rows, a Null or 0 maximum, or a database error all answer 1.
double proximoNroDomicilio(const DbSession& s, const DeclarationKey& dj, double clave, int tipo) {
    try {
        QSqlQuery q = s.query(QStringLiteral("select max(Djd_NroDomicilio) as maxi from Domicilio where Djc_claveDoc=? "
                                             "and Djd_TipoDomicilio=? and ") +
                                  general::filtroDeclaracion(dj),
                              {clave, tipo});
        if (q.next() && !q.value(0).isNull() && q.value(0).toDouble() != 0) return q.value(0).toDouble() + 1;
    } catch (const DbError&) {
    }
    return 1;
}

namespace {

// A text column keeps an empty text as empty, never as Null.
QString txt(const QString& s) {
    const QString t = s.trimmed();
    // Trimming a null QString keeps it null, so it is replaced by an empty literal.
    return t.isNull() ? QStringLiteral("") : t;
}

QVariant textoONulo(const QString& s, bool nulo) {
    return nulo ? QVariant() : QVariant(txt(s));
}

// Updates the row matched by `claveFila` and the declaration filter, or inserts it with the
// declaration's key columns added by asignoClave. `valoresClave` must bind `claveFila`'s
// placeholders in order.
void escriboFila(DbSession& s, const DeclarationKey& dj, const QString& tabla, const QString& claveFila,
                 const QVariantList& valoresClave, QVariantMap fila) {
    const QString filtro = general::filtroDeclaracion(dj);
    const bool existe = UiHelper::RecordExists(s, tabla, claveFila + QStringLiteral(" and ") + filtro, valoresClave);
    if (!existe) {
        general::asignoClave(fila, dj);
        UiHelper::InsertRow(s, tabla, fila);
        return;
    }
    QStringList asignaciones;
    QVariantList valores;
    for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
        asignaciones.append(it.key() + QStringLiteral("=?"));
        valores.append(it.value());
    }
    valores.append(valoresClave);
    // The set values follow the map's key order, and the key values come after them, matching the
    // placeholders. The key columns in `fila` are rewritten with the same values.
    s.Execute(QStringLiteral("update ") + tabla + QStringLiteral(" set ") + asignaciones.join(QStringLiteral(", ")) +
                  QStringLiteral(" where ") + claveFila + QStringLiteral(" and ") + filtro,
              valores);
}

// Builds one Domicilio row. Only the supply tab carries the district, and only when it is not
// ticked.
QVariantMap filaDomicilio(const Direccion& a, const Partida& p, bool suministro) {
    QVariantMap f;
    f[QStringLiteral("t_Calle")] = txt(a.calle);
    // An emptied house number is stored as 0, so that it never stays beside a ticked "S/N".
    f[QStringLiteral("n_Numero")] = Validacion::enteroQueCabe<qint64>(valor(a.numero)).value_or(0);
    // A ticked S/N is stored as -1, and its absence as 0.
    f[QStringLiteral("b_Sin_Numero")] = a.sinNumero ? -1 : 0;
    // A route that is unreadable or does not fit a qint64 is stored as 0.
    f[QStringLiteral("n_Ruta")] = Validacion::enteroQueCabe<qint64>(valor(a.ruta)).value_or(0);
    f[QStringLiteral("t_Km")] = txt(a.km);
    f[QStringLiteral("t_Torre")] = txt(a.torre);
    f[QStringLiteral("t_Piso")] = txt(a.piso);
    f[QStringLiteral("t_Depto")] = txt(a.depto);
    f[QStringLiteral("t_Manzana")] = txt(a.manzana);
    f[QStringLiteral("n_Localidad")] = txt(a.localidad);
    f[QStringLiteral("t_Email")] = txt(a.email);
    f[QStringLiteral("t_Observacion")] = txt(a.observacion);
    // An invalid postal code converts to 0.
    f[QStringLiteral("n_CPostal")] = a.cpostal.toLongLong();
    const int provincia = a.provincia.toInt();
    f[QStringLiteral("n_Provincia")] = provincia;
    f[QStringLiteral("n_Partido")] = partidoDeProvincia(provincia);
    f[QStringLiteral("n_TelPref")] = txt(a.telPref);
    f[QStringLiteral("n_TelNro")] = valor(a.telNro);
    f[QStringLiteral("n_FaxPref")] = txt(a.faxPref);
    f[QStringLiteral("n_FaxNro")] = valor(a.faxNro);
    const bool conPartida = suministro && !p.noInforma;
    // Partido and partida are stored as their text, or as Null when not carried or when they read
    // as zero or unreadable. leoDomicilio reads a Null back as "No informa".
    f[QStringLiteral("n_NroPdo")] = textoONulo(p.partido, !conPartida || valor(p.partido) <= 0);
    f[QStringLiteral("n_NroPda")] = textoONulo(p.partida, !conPartida || valor(p.partida) <= 0);
    // A check digit that is not carried, is unreadable or is not positive is stored as 0.
    const int digito = conPartida ? Validacion::enteroQueCabe<int>(valor(p.digito)).value_or(0) : 0;
    f[QStringLiteral("n_DigitoV")] = digito > 0 ? digito : 0;
    return f;
}

// Columns the service type does not use are stored as 0, and the phone as Null except for mobile.
QVariantMap filaConsumo(const Consumo& c, int tipoServ) {
    const bool conMedida = tipoServ >= 1 && tipoServ <= 3;
    QVariantMap f;
    f[QStringLiteral("Djs_TipoPrestacion")] = c.prestacion.toInt();
    f[QStringLiteral("Djs_Metros")] = c.sinMetros ? 0.0 : valor(c.metros);
    f[QStringLiteral("Djs_Facturacion")] = c.facturacion.toInt();
    f[QStringLiteral("Djs_Medida")] = conMedida ? c.medida.toInt() : 0;
    f[QStringLiteral("Djs_Consumo")] = conMedida ? valor(c.cantidad) : 0.0;
    f[QStringLiteral("Djs_Conexion")] = tipoServ == 1 ? c.conexion.toInt() : 0;
    f[QStringLiteral("Djs_Monto")] = valor(c.monto);
    f[QStringLiteral("Djs_NroCelular")] = tipoServ == kMovil ? QVariant(txt(c.celular)) : QVariant();
    return f;
}

} // namespace

// Consumption is keyed by customer and address number only, without the address type. It is
// written in its own transaction, which nests in the caller's.
void guardoConsumo(DbSession& s, const DeclarationKey& dj, const Consumo& consumo, int tipoServ, double clave,
                   double nro) {
    TransactionGuard t(s);
    QVariantMap c = filaConsumo(consumo, tipoServ);
    c[QStringLiteral("Djc_claveDoc")] = clave;
    // The type recorded is the tab that holds the list's address: billing for mobile, supply
    // otherwise.
    c[QStringLiteral("Djd_TipoDomicilio")] = tipoServ == kMovil ? kFacturacion : kSuministro;
    c[QStringLiteral("Djd_NroDomicilio")] = nro;
    escriboFila(s, dj, QStringLiteral("Consumo"), QStringLiteral("Djc_claveDoc=? and Djd_NroDomicilio=?"), {clave, nro},
                c);
    t.commit();
}

// When adding, each tab takes its own next number from proximoNroDomicilio. The consumption row,
// and the `nro` handed back, take the number of the last tab written. When modifying, `nro` is
// used as given for every row.
bool guardoDomicilios(DbSession& s, const DeclarationKey& dj, const Datos& d, int tipoServ, double clave, double& nro,
                      bool agregando) {
    const double nroAntes = nro;
    try {
        TransactionGuard t(s);
        for (int i : pestanias(tipoServ)) {
            const int tipo = i == 0 ? kSuministro : kFacturacion;
            if (agregando) nro = proximoNroDomicilio(s, dj, clave, tipo);
            QVariantMap f = filaDomicilio(direccion(d, i), d.partida, i == 0);
            f[QStringLiteral("Djc_claveDoc")] = clave;
            f[QStringLiteral("Djd_TipoDomicilio")] = tipo;
            f[QStringLiteral("Djd_NroDomicilio")] = nro;
            escriboFila(s, dj, QStringLiteral("Domicilio"),
                        QStringLiteral("Djc_claveDoc=? and Djd_TipoDomicilio=? and Djd_NroDomicilio=?"),
                        {clave, tipo, nro}, f);
        }
        guardoConsumo(s, dj, d.consumo, tipoServ, clave, nro);
        t.commit();
        return true;
    } catch (const DbError& e) {
        // The guard is left without a commit, and the caller's number is restored so that it never
        // points at rows that were not written.
        nro = nroAntes;
        msg().ShowError(e.description);
        msg().ShowInfo(QStringLiteral("No se pudo guardar los datos del Domicilio!"));
        return false;
    }
}

// Removes every address type and the consumption stored under this customer and number.
bool borroDomicilio(DbSession& s, const DeclarationKey& dj, double clave, double nro, bool preguntar) {
    if (preguntar &&
        !msg().AskYesNo(QStringLiteral("Desea Borrar este Domicilio y su Consumo?"), QStringLiteral("ATENCION !!!")))
        return false;
    try {
        TransactionGuard t(s);
        for (const QString& tabla : {QStringLiteral("Domicilio"), QStringLiteral("Consumo")})
            s.Execute(QStringLiteral("delete from ") + tabla +
                          QStringLiteral(" where Djc_claveDoc=? and Djd_NroDomicilio=? and ") +
                          general::filtroDeclaracion(dj),
                      {clave, nro});
        t.commit();
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

// Four rows of a non-mobile customer answer false. Two answer true, but two of a mobile customer
// answer false.
bool esUnicoDomicilio(int cantidad, int tipoServ) {
    // The rows one address number holds: both addresses, or the billing one alone for mobile telephony.
    return cantidad > 0 && cantidad <= (tipoServ == kMovil ? 1 : 2);
}

namespace {
QString numeroOVacio(const QVariant& v) {
    // A Null or zero column shows as an empty field.
    return v.isNull() || v.toDouble() == 0 ? QString() : general::plainNumber(v.toDouble());
}
QVariant datoOInvalido(const QVariant& v) {
    // A Null or zero code becomes an invalid QVariant, so the screen shows no choice and the
    // presence checks see none.
    return v.isNull() || v.toDouble() == 0 ? QVariant() : QVariant(v.toLongLong());
}
} // namespace

// haySum, hayFac and hayConsumo tell which rows were found. Anything missing keeps the defaults of
// Guardado.
Guardado leoDomicilio(const DbSession& s, const DeclarationKey& dj, double clave, double nro) {
    const QString filtro = general::filtroDeclaracion(dj);
    Guardado g;
    for (int tipo : {kSuministro, kFacturacion}) {
        QSqlQuery q = s.query(QStringLiteral("select * from Domicilio where Djc_claveDoc=? and Djd_TipoDomicilio=? and "
                                             "Djd_NroDomicilio=? and ") +
                                  filtro,
                              {clave, tipo, nro});
        if (!q.next()) continue;
        const QSqlRecord r = q.record();
        Direccion& a = tipo == kSuministro ? g.datos.sum : g.datos.fac;
        (tipo == kSuministro ? g.haySum : g.hayFac) = true;
        auto txt = [&r](const char* col) { return r.value(QString::fromLatin1(col)).toString(); };
        a.calle = txt("t_Calle");
        a.numero = numeroOVacio(r.value(QStringLiteral("n_Numero")));
        a.sinNumero = r.value(QStringLiteral("b_Sin_Numero")).toInt() != 0;
        a.ruta = numeroOVacio(r.value(QStringLiteral("n_Ruta")));
        a.km = txt("t_Km");
        a.torre = txt("t_Torre");
        a.piso = txt("t_Piso");
        a.depto = txt("t_Depto");
        a.manzana = txt("t_Manzana");
        // A prefix that reads as 0 or cannot be read is shown empty.
        a.telPref = valor(txt("n_TelPref")) == 0 ? QString() : txt("n_TelPref");
        a.telNro = numeroOVacio(r.value(QStringLiteral("n_TelNro")));
        a.faxPref = valor(txt("n_FaxPref")) == 0 ? QString() : txt("n_FaxPref");
        a.faxNro = numeroOVacio(r.value(QStringLiteral("n_FaxNro")));
        a.email = txt("t_Email");
        a.observacion = txt("t_Observacion");
        a.provincia = datoOInvalido(r.value(QStringLiteral("n_Provincia")));
        a.cpostal = datoOInvalido(r.value(QStringLiteral("n_CPostal")));
        a.localidad = txt("n_Localidad");
        if (tipo == kSuministro) {
            Partida& p = g.datos.partida;
            const QVariant pdo = r.value(QStringLiteral("n_NroPdo"));
            const QVariant pda = r.value(QStringLiteral("n_NroPda"));
            const QVariant dig = r.value(QStringLiteral("n_DigitoV"));
            // The district is loaded only when all three columns are non-Null and non-zero.
            // Otherwise "No informa" is ticked, which is how a Null written by filaDomicilio comes
            // back.
            if (!pdo.isNull() && !pda.isNull() && !dig.isNull() && valor(pdo.toString()) != 0 &&
                valor(pda.toString()) != 0 && dig.toInt() != 0) {
                p.partido = pdo.toString();
                p.partida = pda.toString();
                p.digito = QString::number(dig.toInt());
            } else {
                p.noInforma = true;
            }
            // The district shows only when the province code is 2.
            p.visible = a.provincia.toInt() == 2;
        }
    }
    QSqlQuery q =
        s.query(QStringLiteral("select * from Consumo where Djc_claveDoc=? and Djd_NroDomicilio=? and ") + filtro,
                {clave, nro});
    if (q.next()) {
        g.hayConsumo = true;
        const QSqlRecord r = q.record();
        Consumo& c = g.datos.consumo;
        c.facturacion = datoOInvalido(r.value(QStringLiteral("Djs_Facturacion")));
        c.prestacion = datoOInvalido(r.value(QStringLiteral("Djs_TipoPrestacion")));
        const double metros = r.value(QStringLiteral("Djs_Metros")).toDouble();
        // A stored 0 means "no informar", the value filaConsumo writes when it is ticked.
        c.sinMetros = metros == 0;
        c.metros = metros == 0 ? QString() : formatoImporte(metros);
        c.medida = datoOInvalido(r.value(QStringLiteral("Djs_Medida")));
        c.cantidad = formatoImporte(r.value(QStringLiteral("Djs_Consumo")).toDouble());
        c.conexion = datoOInvalido(r.value(QStringLiteral("Djs_Conexion")));
        c.monto = formatoImporte(r.value(QStringLiteral("Djs_Monto")).toDouble());
        c.celular = r.value(QStringLiteral("Djs_NroCelular")).toString();
    }
    return g;
}

// Takes a record of consultaDomicilios, which supplies the "provincia" column. Street "Mitre" with
// number 123 gives "Mitre   N°  123", and no street gives e.g. "Ruta 7 Km 45", followed by floor,
// apartment, locality and province.
QString textoDomicilio(const QSqlRecord& f) {
    QString t;
    const QString calle = f.value(QStringLiteral("t_Calle")).toString().trimmed();
    if (!calle.isEmpty()) {
        t = calle;
        if (f.value(QStringLiteral("b_Sin_Numero")).toInt() != 0)
            t += QStringLiteral("   S/N");
        else
            t += QStringLiteral("   N°  ") + general::plainNumber(f.value(QStringLiteral("n_Numero")).toDouble());
    } else {
        t = QStringLiteral("Ruta ") + general::plainNumber(f.value(QStringLiteral("n_Ruta")).toDouble()) +
            QStringLiteral(" Km ") + f.value(QStringLiteral("t_Km")).toString().trimmed();
    }
    for (const QString& col : {QStringLiteral("t_Piso"), QStringLiteral("t_Depto")}) {
        const QVariant v = f.value(col);
        // Floor and apartment are appended when not Null, so an empty one still adds a space.
        if (!v.isNull()) t += QLatin1Char(' ') + v.toString().trimmed();
    }
    return t + QStringLiteral("  -  ") + f.value(QStringLiteral("n_Localidad")).toString().trimmed() +
           QStringLiteral("  -  ") + f.value(QStringLiteral("provincia")).toString().trimmed();
}

QString consultaDomicilios(const DeclarationKey& dj) {
    // Binds the customer key, then the address type. Because of the join, rows whose n_Provincia
    // has no match in Provincias are not listed.
    return QStringLiteral("select d.*, p.Provincia as provincia from Domicilio d, Provincias p where "
                          "d.n_Provincia=p.codigo and d.Djc_claveDoc=? and d.Djd_TipoDomicilio=? and ") +
           general::filtroDeclaracion(dj, QStringLiteral("d")) + QStringLiteral(" order by d.Djd_NroDomicilio");
}

int tipoDomicilioLista(int tipoServ) {
    return tipoServ == kMovil ? kFacturacion : kSuministro;
}

// Writes two decimals in the regional format that leoNumero reads.
QString formatoImporte(double valor) {
    return Regional::formatNumber(valor, 2, true);
}

} // namespace Domicilios

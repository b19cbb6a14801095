/*
 * Holds the import's checks: `obtenerMaximos` reads the highest code of each coded field from its
 * table, `Lote_Correcto` checks one record field by field and returns the message of the first
 * rule it fails, and `verificoLote` runs the checks that span the whole staged table
 * `ImportacionT` once the reading has ended. `indexoImportacionT` builds the indexes that those
 * queries and the name notice walk, running with a smaller page cache while it does, and
 * `borroIndicesImportacionT` drops them again. Each problem goes to the text log and, when a
 * `problema` callback is given, also to the problems table.
 */
#include "import/ReglasImportacion.h"

#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"
#include "import/TextoImportacion.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace ReglasImportacion {

using namespace TextoImportacion;

Maximos obtenerMaximos(const DbSession& s, qint64 tipoServ) {
    // Each bound is the column's maximum as a double, with an optional WHERE criterion and bound
    // parameters passed to `UiHelper::MaxValue`.
    auto max = [&s](const char* columna, const char* tabla, const QString& criterio = QString(),
                    const QVariantList& p = {}) {
        return UiHelper::MaxValue(s, QString::fromLatin1(columna), QString::fromLatin1(tabla), 0, criterio, p)
            .toDouble();
    };
    Maximos m;
    // Both the fiscal-key types and the document types come from `TipoDocumento`, told apart by
    // IdTipoClaveDoc 2 or 1.
    m.tipoClave = max("IdTipoDocumento", "TipoDocumento", QStringLiteral("IdTipoClavedoc = 2"));
    m.tipoDoc = max("IdTipoDocumento", "TipoDocumento", QStringLiteral("IdTipoClaveDoc = 1"));
    m.categIva = max("IdCategIva", "CategIva");
    m.prestacion = max("IdTipoPrestacion", "tipoprestacion");
    m.facturacion = max("IdFacturacion", "Facturacion");
    // The unit of measure is bounded per service type, bound as a parameter.
    m.medida = max("IdTipoMedida", "UnidadMedida", QStringLiteral("IdTipoServ = ?"), {tipoServ});
    m.conexion = max("Idtipo", "TipoConexion");
    m.partido = max("idPartido", "Partido");
    m.provincia = max("Codigo", "Provincias");
    m.cpostal = max("N_CPostal", "CPostales");
    return m;
}

// A dashed value is turned into its digits by `cuitConGuiones`; when that gives nothing, the
// trimmed text itself must be exactly 11 characters long, so a plain value of 10 or 12 characters
// fails before `verificoCuit` is reached.
bool cuitDeRegistro(const std::string& texto) {
    const std::string_view t = recorto(texto);
    std::string digitos = cuitConGuiones(t);
    if (digitos.empty()) {
        if (t.size() != 11) return false;
        digitos = std::string(t);
    }
    return verificoCuit(digitos);
}

namespace {

// The values of the record being checked, with the numbers the reading already worked out (NaN where it
// did not): each is the number `numeroDe` gives for the value.
struct Valores {
    const Registro& r;
    const Numeros* numeros;
    // The number the reading already worked out is used unless it is NaN or no table was passed,
    // and only then is the raw text converted again.
    double num(int k) const {
        if (numeros) {
            const double x = (*numeros)[static_cast<size_t>(k)];
            if (!std::isnan(x)) return x;
        }
        return numeroDe(r[static_cast<size_t>(k)]);
    }
};
double val(const std::string& s) {
    return valorNumerico(s);
}
bool blanco(const std::string& s) {
    return enBlanco(s);
}

// Whether the given fiscal key is written as a CUIT (dashed or plain) starting with "3".
bool personaJuridica(const std::string& clave) {
    // Only the first character of the trimmed text is looked at, so a blank key is never
    // juridical; the CUIT's validity is checked separately, by `cuitDeRegistro`.
    const std::string_view t = recorto(clave);
    return !t.empty() && t.front() == '3';
}

// Rules of one address; `f` 0 for the supply address, kFacturacion for the billing one.
QString reglasDomicilio(const Valores& v, const Maximos& m, int f) {
    const Registro& r = v.r;
    // Field indexes are offset by `f`, so the same rules read the supply fields or the billing
    // fields.
    const std::string& calle = r[Calles + f];
    const std::string& nro = r[Nros + f];
    const std::string& km = r[Kms + f];
    // A kilometre counts when its text is not blank, but a route only counts when its number is
    // not zero.
    const bool conKm = !blanco(km), conRuta = v.num(Rutas + f) != 0;
    const bool s = f == 0;
    auto t = [s](const char* sum, const char* fac) { return QString::fromUtf8(s ? sum : fac); };

    // The rules run in order and the first failure wins. With a kilometre "12" and route 0, only
    // `conKm` is true: the checks at 563, 566, 572 and 577 pass for a blank street and number, and
    // the one at 582 fails.
    if (blanco(calle) && !conRuta && !conKm)
        return t("La Calle, o la Ruta y el Kilómetro del domicilio de suministro no puede ser vacio.",
                 "La Calle, o la Ruta y el Kilómetro del domicilio de facturación no puede ser vacio.");
    if (v.num(SinNros + f) == 0 && val(nro) == 0 && !conKm && !conRuta)
        return t("El campo Nro. de Casa  y Sin Numero del domicilio del suministro no pueden ser vacios los 2.",
                 "El campo Nro. de Casa  y Sin Numero del domicilio de facturación no pueden ser vacios los 2.");
    if (v.num(SinNros + f) == 1 && val(nro) != 0)
        return t("El campo Nro. de Casa  y Sin Numero del domicilio del suministro no pueden estar completos los 2.",
                 "El campo Nro. de Casa  y Sin Numero del domicilio del facturación no pueden estar completos los 2.");
    if (!blanco(calle) && (conKm || conRuta))
        return t("Si existe el campo Calle y el Número del domicilio del suministro, entonces No debe indicar la Ruta "
                 "y/o el Kilómetro, del domicilio de Suministro.",
                 "Si existe el campo Calle y el Número del domicilio de facturación, entonces No debe indicar la Ruta "
                 "y/o el Kilómetro, del domicilio de facturación.");
    if (val(nro) > 0 && (conKm || conRuta))
        return t("Si existe la Calle y el Número del domicilio del suministro, No debe indicar la Ruta y/o el "
                 "Kilómetro, del domicilio del suministro.",
                 "Si existe la Calle y el Número del domicilio de facturación, No debe indicar la Ruta y/o el "
                 "Kilómetro, del domicilio de facturación.");
    if (conKm != conRuta)
        return t("La Ruta y el Kilómetro del domicilio del suministro no puede ser vacio o cero.",
                 "La Ruta y el Kilómetro del domicilio de facturación no puede ser vacio o cero.");
    // An observation is required for an address marked as having no number, or for a route address
    // with no house number.
    if (blanco(r[Observacioness + f]) && (v.num(SinNros + f) == 1 || (conKm && conRuta && val(nro) == 0)))
        return t("Debe Ingresar Alguna Observación para el domicilio del suministro.",
                 "Debe Ingresar Alguna Observación para el domicilio de facturación.");
    if (blanco(r[Localidads + f]))
        return t("La Localidad del domicilio del suministro no puede ser vacio.",
                 "El Codigo de la Localidad del domicilio de facturación no puede ser cero.");
    // The text's value above the largest code in `CPostales` fails; the lower bound on the next
    // rule uses the reading's number instead.
    if (val(r[CodPostals + f]) > m.cpostal)
        return t("El codigo Postal del domicilio del sumistro es incorrecto.",
                 "El codigo Postal del domicilio de facturación es incorrecto.");
    if (v.num(CodPostals + f) <= 0)
        return t("El Código Postal del domicilio del suministro no puede ser cero.",
                 "El Código Postal del domicilio de facturación no puede ser cero.");
    if (val(r[Partidos + f]) > m.partido)
        return t("El codigo del Partido del domicilio del suministro es incorrecto.",
                 "El codigo del Partido del domicilio de facturación es incorrecto.");
    if (v.num(Partidos + f) <= 0)
        return t("El Partido del domicilio del suministro no puede ser cero.",
                 "El Partido del domicilio de facturación no puede ser cero.");
    if (val(r[pcias + f]) > m.provincia)
        return t("El codigo de Provincia del domicilio del suministro es incorrecto.",
                 "El codigo de Provincia del domicilio de facturación es incorrecto.");
    if (s ? val(r[pcias]) <= 0 : v.num(pciaf) <= 0)
        return t("El codigo de Provincia del domicilio del suministro no puede ser cero.",
                 "El codigo de Provincia del domicilio de facturación no puede ser cero.");
    // Only the supply address is tied to province 2; a billing address may be in any province
    // within the maximum.
    if (s && val(r[pcias]) != 2)
        return QStringLiteral("El codigo de Provincia del domicilio del suministro debe ser 2, Buenos Aires.");
    const std::string& mail = r[Emails + f];
    // A mail address is only checked for containing an '@'; a blank one passes.
    if (!blanco(mail) && mail.find('@') == std::string::npos)
        return t("La Dirección de Mail del domicilio de suministro no es válida.",
                 "La Dirección de Mail del domicilio de facturación no es válida.");
    return {};
}

} // namespace

// Returns an empty string when the record passes every rule, otherwise a single message.
QString Lote_Correcto(const Registro& r, const Maximos& m, const Declaracion& d, const Numeros* numeros) {
    const Valores v{r, numeros};
    // Two rules only remember their message: a later failing rule takes precedence over them.
    QString recordado;

    const std::string& per = r[periodo];
    if (v.num(periodo) == 0) return QStringLiteral("El periodo y el año de la Declaración Jurada no puede ser cero");
    const std::string_view p = recorto(per);
    // The trimmed period must start with the four digits of `d.anio` followed by `d.periodo` as
    // its fifth character; text shorter than four characters fails the year rule, and text of
    // exactly four fails the period rule.
    if (p.substr(0, 4) != std::to_string(d.anio))
        return QStringLiteral("El año de la Declaración jurada del Archivo de Importación no coincide con el ingresado "
                              "en el aplicativo.");
    if (p.size() < 5 || p.substr(4, 1) != std::to_string(d.periodo))
        return QStringLiteral("El periodo de la Declaración jurada del Archivo de Importación no coincide con la "
                              "ingresada en el aplicativo.");

    // The type and the number of the fiscal key must both be set or both be zero, and likewise for
    // the document.
    const double tClave = v.num(tipoClave), clave = v.num(NroClave), tDoc = v.num(TipoDoc), doc = v.num(NroDoc);
    if (tClave > m.tipoClave) return QStringLiteral("El Tipo de Clave Fiscal es incorrecto.");
    if (clave == 0 && tClave != 0) return QStringLiteral("Falta ingresar el Número de Clave Fiscal.");
    if (clave != 0 && tClave == 0) return QStringLiteral("Falta ingresar el Tipo de Clave Fiscal.");
    const std::string& nroDoc = r[NroDoc];
    if (!esNumericoN(nroDoc, recorto(nroDoc).size()))
        // The value is cut like every value echoed into the log.
        return QStringLiteral("El archivo tiene caracteres no válidos en el campo Documento: ") +
               (nroDoc.size() > 200 ? aTexto(std::string_view(nroDoc).substr(0, 200)) + QStringLiteral("…")
                                    : aTexto(nroDoc)) +
               QStringLiteral(".");
    if (tDoc > m.tipoDoc) return QStringLiteral("El Tipo de Documento es incorrecto.");
    if (doc == 0 && tDoc != 0) return QStringLiteral("Falta ingresar el Número de Documento.");
    if (doc != 0 && tDoc == 0) return QStringLiteral("Falta ingresar el Tipo de Documento.");
    // At least one of the key or the document must identify the customer.
    if (doc == 0 && clave == 0) return QStringLiteral(" El Número de CUIT y Dni no pueden ser los dos igual a cero.");
    if (clave != 0 && !cuitDeRegistro(r[NroClave])) return QStringLiteral("- Nro. de CUIT erróneo.");
    if (personaJuridica(r[NroClave]) && (doc != 0 || tDoc != 0))
        return QStringLiteral("No puede ingresar tipo y/o Número de Documento, si el CUIT es de persona jurídica.");
    // Only an empty field fails; a name made of spaces passes this rule.
    if (r[ApellidoyNombre].empty()) return QStringLiteral("El nombre y Apellido no puede ser vacio.");

    if (val(r[CategIva]) > m.categIva) return QStringLiteral("El tipo de Categorización frente al IVA es incorrecto.");
    if (val(r[CategIva]) == 0)
        return QStringLiteral("El tipo de Categorización frente al IVA no puede ser vacio o cero.");
    if (val(r[TipoPrestacion]) > m.prestacion) return QStringLiteral("El tipo de Prestación es incorrecto.");
    if (val(r[TipoPrestacion]) == 0) return QStringLiteral("El tipo de Prestación no puede ser cero o vacio.");
    const double monto = v.num(Monto);
    // Amounts of zero or below fail at once, while too many integer digits only set `recordado`.
    if (monto <= 0) return QStringLiteral("El Monto no puede ser cero, ni menor a cero.");
    // The integer limit holds whatever decimal mark the amount is written with.
    if (digitosEnteros(monto) > 10)
        recordado = QStringLiteral("El Monto no puede tener mas de 10 posiciones para los enteros.");
    if (v.num(Facturacion) > m.facturacion) return QStringLiteral("El tipo de Facturación es incorrecto.");
    if (v.num(Facturacion) == 0) return QStringLiteral("El tipo de Facturación no puede ser cero o vacio.");

    const double consumo = v.num(Consumo);
    // Services 1 to 3 carry a measured consumption with a unit; every other service must leave
    // both at zero.
    if (d.tipoServ >= 1 && d.tipoServ <= 3) {
        if (consumo < 0) return QStringLiteral("La Cantidad Consumida debe ser cero ó mayor a cero.");
        if (digitosEnteros(consumo) > 10)
            recordado = QStringLiteral("La Cantidad Consumida no puede tener mas de 10 posiciones para los enteros.");
        if (val(r[Medida]) > m.medida) return QStringLiteral("El tipo de Medida es incorrecto.");
        if (val(r[Medida]) == 0) return QStringLiteral("El tipo de Medida no puede ser cero o vacio.");
    } else {
        if (consumo != 0) return QStringLiteral("La Cantidad Consumida debe ser Cero.");
        if (val(r[Medida]) != 0) return QStringLiteral("El tipo de Medida debe ser Cero.");
    }
    // Only service 1 takes a connection type.
    if (d.tipoServ == 1) {
        if (v.num(Conexion) > m.conexion) return QStringLiteral("El tipo de Conexión es incorrecto.");
        if (v.num(Conexion) == 0) return QStringLiteral("El tipo de Conexión no puede ser cero o vacio.");
    } else if (v.num(Conexion) != 0) {
        return QStringLiteral("El tipo de Conexión debe ser Cero.");
    }
    // A non-zero Partido-Partida must be at least 10 characters long once trimmed.
    if (v.num(PartidoPartida) != 0 && recorto(r[PartidoPartida]).size() < 10)
        return QStringLiteral("La longitud del Número de Partido-Partida es incorrecto.");
    // Decimals anywhere in the value, not only within its first characters.
    if (r[Metros].find(',') != std::string::npos)
        return QStringLiteral("Los Metros construidos no puede tener decimales.");
    if (v.num(Metros) < 0) return QStringLiteral("Los Metros construidos no puede se menor a cero.");
    // Service 6 requires a cell number; all other services must leave it at zero.
    if (d.tipoServ == 6) {
        if (blanco(r[NroCelular])) return QStringLiteral("El Número de Celular no puede ser vacio.");
        if (v.num(NroCelular) == 0) return QStringLiteral("El Número de Celular no puede ser cero.");
    } else if (v.num(NroCelular) != 0) {
        return QStringLiteral("El Número de Celular para este Tipo de Servicio debe ser cero.");
    }

    // Service 6 has no supply address to check; the billing address is checked for every service.
    if (d.tipoServ != 6) {
        const QString e = reglasDomicilio(v, m, 0);
        if (!e.isEmpty()) return e;
    }
    const QString e = reglasDomicilio(v, m, kFacturacion);
    if (!e.isEmpty()) return e;
    // Reached only when no rule failed outright: either empty, or the last length limit that was
    // exceeded.
    return recordado;
}

void indexoImportacionT(const DbSession& s, qint64 tipoServ) {
    // The engine sorts as much as its page cache holds in one go before yielding again: a small cache
    // while the indexes are built keeps each of those sorts short.
    QSqlQuery antes = s.query(QStringLiteral("PRAGMA main.cache_size"));
    const qint64 cache = antes.next() ? antes.value(0).toLongLong() : -2000;
    s.query(QStringLiteral("PRAGMA main.cache_size = -4096"));
    struct Repongo {
        const DbSession& s;
        qint64 cache;
        ~Repongo() {
            try {
                s.query(QStringLiteral("PRAGMA main.cache_size = %1").arg(cache));
            } catch (const DbError&) {
            }
        }
    } repongo{s, cache};
    // Its column order matches the ORDER BY used in `avisoNombres`, so that walk reads the index
    // without sorting.
    s.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ImportacionT_Clave ON ImportacionT "
                             "(NroClave DESC, NroDoc DESC, NroLineas, tipoClave, TipoDoc)"));
    // Serves the document side of the customer lookups in `verificoLote`.
    s.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ImportacionT_Doc ON ImportacionT (NroDoc, NroClave)"));
    // Only service 6 checks cell numbers against `Consumo`, so only then is this index built.
    if (tipoServ == 6)
        s.Execute(QStringLiteral("CREATE INDEX IF NOT EXISTS ImportacionT_Celular ON ImportacionT (NroCelular)"));
}

void borroIndicesImportacionT(const DbSession& s) {
    // IF EXISTS lets this run whichever indexes were built, including when the cell index never
    // was.
    for (const char* i : {"ImportacionT_Clave", "ImportacionT_Doc", "ImportacionT_Celular"})
        s.Execute(QStringLiteral("DROP INDEX IF EXISTS ") + QLatin1String(i));
}

namespace {
QString linea(const QVariant& v) {
    return general::plainNumber(v.toDouble());
}
// A staged line's customer key: its fiscal key, or its document where it has none.
QString clave(const QVariant& nroClave, const QVariant& nroDoc) {
    const double k = nroClave.toDouble(), d = nroDoc.toDouble();
    return k != 0 ? general::plainNumber(k) : d != 0 ? general::plainNumber(d) : QString();
}
} // namespace

namespace {
// One customer per key: the lines of a key load as one customer under the first line's name (in the load's
// order), so other names on its other lines are said, once per key, without failing the reading. The key
// index alone is walked (it holds the keys and the row ids); a name is read only for a key of more than one
// line, and only a few of its names and lines are kept for the notice.
void avisoNombres(const DbSession& s, const std::function<void(const QString&)>& log,
                  const std::function<void(const TablaProblemas::Problema&)>& problema) {
    using SqliteDirecto::Sentencia;
    // Ordered like the `ImportacionT_Clave` index, so all lines of a fiscal key come one after
    // another, and lines with no key are grouped by document.
    Sentencia claves(s, QStringLiteral("SELECT NroClave, NroDoc, NroLineas, rowid FROM ImportacionT "
                                       "ORDER BY NroClave DESC, NroDoc DESC, NroLineas"));
    Sentencia nombre(s, QStringLiteral("SELECT ApellidoyNombre FROM ImportacionT WHERE rowid = ?"));
    // Names are trimmed, so "ANA " and "ANA" count as the same name.
    auto leo = [&](qint64 rowid) {
        nombre.entero(1, rowid);
        QString n = nombre.paso() ? QString::fromUtf8(nombre.columnaTexto(0).data(),
                                                      static_cast<qsizetype>(nombre.columnaTexto(0).size()))
                                  : QString();
        nombre.reinicio();
        return n.trimmed();
    };
    // At most 3 other names are kept per key, with at most 5 lines each.
    constexpr int kNombres = 3, kLineas = 5;
    double clave = 0;
    bool hayClave = false;
    qint64 primeraFila = 0;
    double primeraLinea = 0;
    QString primero;
    bool leido = false;
    // The other names of the key, each with its first lines.
    QList<QPair<QString, QStringList>> otros;
    qint64 otrasLineas = 0;
    auto cierro = [&] {
        // A key whose lines all carry the first line's name produces no notice.
        if (otros.isEmpty()) return;
        QStringList partes;
        for (const auto& [n, lineas] : otros)
            partes << (lineas.size() == 1 ? QStringLiteral("%1 en la línea %2") : QStringLiteral("%1 en las líneas %2"))
                          .arg(n, lineas.join(QStringLiteral(", ")));
        // The ellipsis is added when more than 15 lines carry another name, counting the ones that
        // were not kept.
        if (otrasLineas > qint64(kNombres) * kLineas) partes << QStringLiteral("…");
        const QString k = general::plainNumber(clave);
        const QString m =
            QStringLiteral("Aviso: las líneas de la clave %1 tienen nombres distintos: %2 en la línea %3, "
                           "y %4. Se importa un solo cliente, con el nombre %2.")
                .arg(k, primero, general::plainNumber(primeraLinea), partes.join(QStringLiteral("; ")));
        log(m + QStringLiteral("\r\n"));
        // The notice always reaches the log; it reaches the table only when a callback was given.
        if (!problema) return;
        TablaProblemas::Problema p;
        p.claveTexto = k;
        p.mensaje = m;
        p.etapa = TablaProblemas::Etapa::Aviso;
        problema(p);
    };
    while (claves.paso()) {
        const double nroClave = claves.columnaReal(0);
        // A line with no fiscal key is grouped under its document.
        const double k = nroClave != 0 ? nroClave : claves.columnaReal(1);
        // On a new key, the previous key's notice is written and the first line is remembered,
        // without reading its name yet.
        if (!hayClave || k != clave) {
            cierro();
            hayClave = true;
            clave = k;
            primeraFila = claves.columnaEntero(3);
            primeraLinea = claves.columnaReal(2);
            leido = false;
            otros.clear();
            otrasLineas = 0;
            continue;
        }
        // The first line's name is read only once a second line of the key shows up, so a key with
        // a single line costs no name lookup.
        if (!leido) {
            primero = leo(primeraFila);
            leido = true;
        }
        const QString n = leo(claves.columnaEntero(3));
        if (n == primero) continue;
        // Counts every line whose name differs from the first one, even when that name or line is
        // not kept for the notice.
        ++otrasLineas;
        const QString linea = general::plainNumber(claves.columnaReal(2));
        auto it = std::find_if(otros.begin(), otros.end(), [&](const auto& o) { return o.first == n; });
        if (it == otros.end()) {
            if (otros.size() < kNombres) otros.append({n, {linea}});
        } else if (it->second.size() < kLineas) {
            it->second.append(linea);
        }
    }
    // Writes the last key's notice, which no later key change would close.
    cierro();
}
} // namespace

// Returns how many problems were noted; the name notices are not counted, so they never make the
// reading fail.
int verificoLote(const DbSession& s, qint64 tipoServ, const QString& filtro,
                 const std::function<void(const QString&)>& log, const Hallazgos& hallazgos,
                 const std::function<void(const TablaProblemas::Problema&)>& problema) {
    int problemas = 0;
    const QString prefijo = QStringLiteral("Error en Registro ");
    // `registro` 0: a problem of no single line.
    auto anoto = [&](qint64 registro, const QString& mensaje, const QString& claveLinea = QString()) {
        ++problemas;
        log(registro > 0 ? prefijo + QString::number(registro) + QStringLiteral(": ") + mensaje + QStringLiteral("\r\n")
                         : mensaje + QStringLiteral("\r\n"));
        if (!problema) return;
        TablaProblemas::Problema p;
        p.registro = registro;
        p.claveTexto = claveLinea;
        p.mensaje = mensaje;
        p.etapa = TablaProblemas::Etapa::Lote;
        problema(p);
    };
    // The lines found while reading, with their keys read back in one pass over the staged lines (in
    // file order) only when the table wants them.
    auto anotoLineas = [&](const std::vector<qint64>& lineas, const QString& mensaje) {
        if (lineas.empty()) return;
        if (!problema) {
            for (qint64 n : lineas)
                anoto(n, mensaje);
            return;
        }
        // Walks the staged lines and `lineas` in step, which relies on `lineas` being ascending
        // and on rowid order following line order; a line that is not found gets an empty key.
        QSqlQuery q = s.query(QStringLiteral("SELECT NroLineas, NroClave, NroDoc FROM ImportacionT ORDER BY rowid"));
        bool hay = q.next();
        for (qint64 n : lineas) {
            while (hay && q.value(0).toLongLong() < n)
                hay = q.next();
            anoto(n, mensaje, hay && q.value(0).toLongLong() == n ? clave(q.value(1), q.value(2)) : QString());
        }
    };
    // Grouping over all these columns gives one problem per group of identical lines, noted at the
    // group's highest line number.
    if (tipoServ != 6 && hallazgos.posiblesDuplicados) {
        // One sort of the staged table groups the duplicates.
        QSqlQuery q = s.query(QStringLiteral(
            "SELECT Max(IT.NroLineas), IT.NroClave, IT.NroDoc FROM ImportacionT AS IT GROUP BY IT.periodo, "
            "IT.tipoClave, IT.NroClave, "
            "IT.TipoDoc, IT.NroDoc, IT.ApellidoyNombre, IT.CategIva, IT.TipoPrestacion, IT.Monto, IT.Facturacion, "
            "IT.Consumo, IT.Medida, IT.Conexion, IT.PartidoPartida, IT.Metros, IT.calles, IT.nros, IT.dptos "
            "HAVING Count(IT.periodo) > 1 ORDER BY 1"));
        while (q.next())
            anoto(q.value(0).toLongLong(), QStringLiteral("Registro duplicado."), clave(q.value(1), q.value(2)));
    }
    {
        // The declaration's customers are few against the staged lines: each one is looked up in the
        // staged lines by index (key or document on either side).
        QSqlQuery q = s.query(
            QStringLiteral("SELECT IT.NroLineas, IT.NroClave, IT.NroDoc FROM Cliente CROSS JOIN ImportacionT AS IT ON "
                           "(IT.NroClave = Cliente.Djc_claveDoc) OR (IT.NroDoc = Cliente.Djc_claveDoc) OR "
                           "(IT.NroDoc = Cliente.Djc_Doc) OR (IT.NroClave = Cliente.Djc_Doc) WHERE ") +
            filtro + QStringLiteral(" ORDER BY IT.NroLineas"));
        while (q.next())
            anoto(q.value(0).toLongLong(), QStringLiteral("El Número de cuit y/o Dni ya fue ingresado anteriormente."),
                  clave(q.value(1), q.value(2)));
    }
    {
        // The distinct documents of each key, counted while walking the key index in order: no sort of
        // the staged lines, so the statement keeps yielding to the screen (same rows as grouping the
        // ConsuVista view, ascending key).
        QSqlQuery q = s.query(QStringLiteral("SELECT NroClave, count(DISTINCT NroDoc) FROM ImportacionT "
                                             "WHERE NroClave <> 0 AND NroDoc <> 0 GROUP BY NroClave "
                                             "HAVING count(DISTINCT NroDoc) > 1 ORDER BY NroClave"));
        // Noted with no line number but with the fiscal key, since the problem belongs to the key
        // as a whole.
        while (q.next())
            anoto(0,
                  QStringLiteral("Error: El Número de cuit ") + linea(q.value(0)) +
                      QStringLiteral(
                          " tiene asociado diferentes Números de documento. Verifique el lote de Importacion."),
                  linea(q.value(0)));
    }
    if (tipoServ == 6) {
        // Each staged line whose cell number is already among the declaration's consumption
        // records is reported.
        QSqlQuery q = s.query(QStringLiteral("SELECT IT.NroLineas, IT.NroCelular, IT.NroClave, IT.NroDoc FROM Consumo "
                                             "CROSS JOIN ImportacionT "
                                             "AS IT ON IT.NroCelular = Consumo.Djs_NroCelular WHERE ") +
                              filtro + QStringLiteral(" ORDER BY IT.NroLineas"));
        while (q.next())
            anoto(q.value(0).toLongLong(),
                  QStringLiteral("El Número de Celular ") + q.value(1).toString() +
                      QStringLiteral("  ya fue ingresado anteriormente."),
                  clave(q.value(2), q.value(3)));
    } else {
        // The supply postal check is skipped for service 6, just as `Lote_Correcto` skips its
        // supply address.
        anotoLineas(hallazgos.postalSuministro,
                    QStringLiteral("El Número de Codigo Postal del domicilio del Suministro No pertenece a la "
                                   "Provincia que ingresa."));
    }
    anotoLineas(hallazgos.postalFacturacion,
                QStringLiteral("El Número de Codigo Postal del domicilio de Facturación No pertenece a la "
                               "Provincia que ingresa."));
    // Runs after all counted checks and writes through `log` directly, outside `anoto`.
    avisoNombres(s, log, problema);
    return problemas;
}

} // namespace ReglasImportacion

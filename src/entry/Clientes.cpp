/*
 * Reads, checks, saves and deletes the customers of one declaration, each keyed by Djc_claveDoc,
 * which holds either the CUIT digits or the document number. validoCliente checks the screen's
 * Datos in a fixed order and asks its caller whether the conditions from pruebaDuplicado match a
 * stored row, which hayDuplicado turns into a query. aceptoCliente derives the key with
 * obtenerDoc, saves through guardoCliente and moves the customer's Consumo and Domicilio rows to a
 * changed key. The deleting functions remove a customer with its dependent rows, or only rows left
 * without a customer. Every statement is limited to the declaration by general::filtroDeclaracion.
 */
#include "entry/Clientes.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/SqliteDirecto.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace Clientes {

namespace {
// Whitespace-only text counts as empty here, while some checks below use the untrimmed isEmpty
// instead.
bool vacio(const QString& s) {
    return s.trimmed().isEmpty();
}

// The verdict carries, in order, failure, the rule number, the message, the error flag, the field
// to focus and the fields to clear, which default to none.
Veredicto falla(int regla, const QString& mensaje, bool error, Campo foco, QList<Campo> limpiar = {}) {
    return {false, regla, mensaje, error, foco, std::move(limpiar)};
}

const QString kDocIncorrecto = QStringLiteral("El número de documento ingresado es incorrecto.");

QString plain(const QVariant& v) {
    return general::plainNumber(v.toDouble());
}
} // namespace

// Accepts only digits once the text is trimmed and the regional thousands separator is removed, at
// most kMaxDigitosDocumento of them. For example, "12.345.678" with '.' as separator gives
// 12345678. Letters fail because soloDigitos(t) differs from t, and "0" or "000" fail the test
// against 1.
std::optional<double> numeroDocumento(const QString& doc) {
    QString t = doc.trimmed();
    t.remove(Regional::thousandsSeparator());
    if (t.isEmpty() || t.size() > kMaxDigitosDocumento || general::soloDigitos(t) != t) return std::nullopt;
    const double v = t.toDouble();
    if (v < 1) return std::nullopt;
    return v;
}

// A non-blank CUIT wins over the document, and its digits become the key, e.g. "20-12345678-3"
// gives 20123456783. A CUIT with no digits gives nullopt and does not fall back to the document.
std::optional<double> obtenerDoc(const QString& doc, const QString& cuit) {
    if (!vacio(cuit)) {
        const QString d = general::soloDigitos(cuit);
        if (d.isEmpty()) return std::nullopt;
        return d.toDouble();
    }
    return numeroDocumento(doc);
}

// Builds the conditions, joined by OR, of a duplicate check. When adding, every key given is
// tested: the CUIT against Djc_clavedoc, and the document against both Djc_doc and Djc_clavedoc,
// since a document can be one customer's key or another's secondary document. An invalid document
// becomes 0 through value_or.
PruebaDuplicado pruebaDuplicado(const Datos& d) {
    const QString claveDoc = QStringLiteral("Djc_clavedoc");
    const QString colDoc = QStringLiteral("Djc_doc");
    const bool hayCuit = !vacio(d.docCuit);
    const bool hayDoc = !vacio(d.nroDoc);
    const double cuit = general::soloDigitos(d.docCuit).toDouble();
    const double doc = numeroDocumento(d.nroDoc).value_or(0);
    PruebaDuplicado p;
    auto agrego = [&p](const QString& col, double v) { p.condiciones.append({col, v}); };
    if (d.estado == kAgregando) {
        if (hayCuit) agrego(claveDoc, cuit);
        if (hayDoc) {
            agrego(colDoc, doc);
            agrego(claveDoc, doc);
        }
        return p;
    }
    // The document is compared as trimmed text and the CUIT by its digits only, so "20-12345678-3"
    // against "20123456783" is no change. Only changed values are tested when modifying, so the
    // customer never matches its own row.
    const bool cambioDoc = d.nroDoc.trimmed() != d.docCargado.trimmed();
    const bool cambioCuit = general::soloDigitos(d.docCuit) != general::soloDigitos(d.cuitCargado);
    // When both fields are blank, nothing is added and the check stays empty.
    if (hayCuit && hayDoc) {
        if (cambioCuit) agrego(claveDoc, cuit);
        if (cambioDoc) {
            agrego(colDoc, doc);
            agrego(claveDoc, doc);
        }
    } else if (hayDoc && cambioDoc) {
        agrego(claveDoc, doc);
        agrego(colDoc, doc);
    } else if (hayCuit && cambioCuit) {
        agrego(claveDoc, cuit);
    }
    return p;
}

// An empty check answers false with no query. The parentheses keep the declaration filter applied
// to every alternative, e.g. "(Djc_clavedoc=? or Djc_doc=?) and <filter>", with the values bound
// in the same order.
bool hayDuplicado(const DbSession& s, const DeclarationKey& dj, const PruebaDuplicado& prueba) {
    if (prueba.vacia()) return false;
    QStringList partes;
    QVariantList valores;
    for (const auto& c : prueba.condiciones) {
        partes.append(c.first + QStringLiteral("=?"));
        valores.append(c.second);
    }
    return UiHelper::RecordExists(s, QStringLiteral("Cliente"),
                                  QLatin1Char('(') + partes.join(QStringLiteral(" or ")) + QStringLiteral(") and ") +
                                      general::filtroDeclaracion(dj),
                                  valores);
}

// The first failing rule is returned. Rules are numbered 1 to 9, and the field-format checks use
// 0. `existe` may be empty, which skips the duplicate test; it runs last, so the database is
// reached only when everything else passes.
Veredicto validoCliente(const Datos& d, const std::function<bool(const PruebaDuplicado&)>& existe) {
    const bool hayTipoDoc = d.tipoDoc.isValid();
    const bool hayTipoClave = d.tipoClave.isValid();
    if (vacio(d.nombre))
        return falla(1, QStringLiteral("Debe Ingresar el Apellido y Nombre o Razón Social del Contratante."), false,
                     Campo::Nombre);
    // Because isEmpty is untrimmed, a blank-only number with no type fails here, and with a type
    // it fails rule 3.
    if (!d.nroDoc.isEmpty() && !hayTipoDoc)
        return falla(2, QStringLiteral("Debe seleccionar el tipo de documento."), true, Campo::TipoDoc);
    if (hayTipoDoc && vacio(d.nroDoc))
        return falla(3, QStringLiteral("Debe ingresar Tipo y Número de Documento."), true, Campo::TipoDoc,
                     {Campo::TipoDoc, Campo::NroDoc});
    if (!d.docCuit.isEmpty() && !hayTipoClave)
        return falla(4, QStringLiteral("Debe seleccionar el tipo de Clave Fiscal."), true, Campo::TipoClave);
    if (hayTipoClave && vacio(d.docCuit))
        return falla(5, QStringLiteral("Debe ingresar el Tipo y Número de Clave Fiscal."), true, Campo::TipoClave,
                     {Campo::TipoClave});
    if (vacio(d.docCuit) && vacio(d.nroDoc))
        return falla(6,
                     QStringLiteral("Debe ingresar el tipo y número de documento o el tipo y número de Clave Fiscal"),
                     true, Campo::TipoDoc);
    if (!d.categIva.isValid())
        return falla(7, QStringLiteral("Debe seleccionar la Categorización frente al IVA."), false, Campo::CategIva);
    // A CUIT whose digits start with 3 allows no document type or number, and both fields are
    // cleared.
    if (!d.docCuit.isEmpty() && general::soloDigitos(d.docCuit).startsWith(QLatin1Char('3')) &&
        (hayTipoDoc || !d.nroDoc.isEmpty()))
        return falla(
            8, QStringLiteral("No puede ingresar Tipo y/o Número de Documento, si el CUIT es de persona jurídica."),
            false, Campo::DocCuit, {Campo::TipoDoc, Campo::NroDoc});
    // The fields' own checks: what the table cannot hold, and a key that is no CUIT or no document.
    if (d.nombre.trimmed().size() > kMaxNombre)
        return falla(0, QStringLiteral("El Apellido y Nombre o Razón Social no puede superar los 50 caracteres."),
                     false, Campo::Nombre);
    if (!vacio(d.nroDoc) && !numeroDocumento(d.nroDoc)) return falla(0, kDocIncorrecto, false, Campo::NroDoc);
    if (!vacio(d.docCuit) && !Validacion::Cuit_Valido(d.docCuit))
        return falla(0, kDocIncorrecto, false, Campo::DocCuit);
    if (existe && existe(pruebaDuplicado(d)))
        return falla(9, QStringLiteral(" Ese Número de Documento o Clave Fiscal, ya fue cargado anteriormente."), false,
                     Campo::TipoDoc);
    return {};
}

// Returns nullopt when the key has no row in the declaration. Djc_TipoCargaDoc tells which keys
// exist: 1 means the key is a document, 2 means it is a CUIT, and any other value means a CUIT
// plus a secondary document in Djc_Doc. Djc_tipoClaveDoc holds the type of whichever value is the
// key.
std::optional<Datos> leoCliente(const DbSession& s, const DeclarationKey& dj, double clave) {
    QSqlQuery q = s.query(
        QStringLiteral("select * from Cliente where Djc_claveDoc=? and ") + general::filtroDeclaracion(dj), {clave});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    Datos d;
    d.estado = kModificando;
    d.nombre = r.value(QStringLiteral("Djc_NombreyApellido")).toString();
    d.categIva = r.value(QStringLiteral("Djc_CategIva"));
    const QVariant tipoClaveDoc = r.value(QStringLiteral("Djc_tipoClaveDoc"));
    switch (r.value(QStringLiteral("Djc_TipoCargaDoc")).toInt()) {
    case 1:
        d.nroDoc = plain(clave);
        d.tipoDoc = tipoClaveDoc;
        break;
    case 2:
        d.docCuit = Validacion::formatoCuit(plain(clave));
        d.tipoClave = tipoClaveDoc;
        break;
    default: {
        d.docCuit = Validacion::formatoCuit(plain(clave));
        d.tipoClave = tipoClaveDoc;
        const QVariant doc = r.value(QStringLiteral("Djc_Doc"));
        // A null or zero Djc_Doc means there is no secondary document, so nroDoc stays empty.
        if (!doc.isNull() && doc.toDouble() != 0) {
            d.nroDoc = plain(doc);
            d.tipoDoc = r.value(QStringLiteral("Djc_tipoDoc"));
        }
        break;
    }
    }
    // The loaded values are kept so pruebaDuplicado can tell what the clerk changed.
    d.docCargado = d.nroDoc;
    d.cuitCargado = d.docCuit;
    return d;
}

void guardoCliente(DbSession& s, const DeclarationKey& dj, const Datos& d, double claveAnterior, double clave) {
    const bool tipoDoc = d.tipoDoc.isValid();
    const bool tipoClave = d.tipoClave.isValid();
    // Both types give 3 and only the fiscal-key type gives 2; anything else, including neither
    // type, gives 1. For example, with a document type and no fiscal type, forma is 1:
    // Djc_tipoClaveDoc gets the document type, Djc_Doc is null and Djc_tipoDoc is 0.
    const int forma = tipoDoc && tipoClave ? 3 : (tipoClave ? 2 : 1);
    QVariantMap fila;
    fila[QStringLiteral("Djc_TipoCargaDoc")] = forma;
    fila[QStringLiteral("Djc_claveDoc")] = clave;
    if (forma == 1) {
        fila[QStringLiteral("Djc_tipoClaveDoc")] = d.tipoDoc.toInt();
        fila[QStringLiteral("Djc_Doc")] = QVariant();
        fila[QStringLiteral("Djc_tipoDoc")] = 0;
    } else {
        fila[QStringLiteral("Djc_tipoClaveDoc")] = d.tipoClave.toInt();
        fila[QStringLiteral("Djc_Doc")] = forma == 3 ? QVariant(numeroDocumento(d.nroDoc).value_or(0)) : QVariant();
        fila[QStringLiteral("Djc_tipoDoc")] = forma == 3 ? d.tipoDoc.toInt() : 0;
    }
    fila[QStringLiteral("Djc_NombreyApellido")] = d.nombre.trimmed();
    fila[QStringLiteral("Djc_CategIva")] = d.categIva.toInt();
    TransactionGuard t(s);
    // Adding lets asignoClave add the declaration's key columns before inserting. Modifying
    // rewrites every column of `fila`, Djc_claveDoc included, on the row found by claveAnterior,
    // so a key change moves the row.
    if (d.estado == kAgregando) {
        general::asignoClave(fila, dj);
        UiHelper::InsertRow(s, QStringLiteral("Cliente"), fila);
    } else {
        QStringList asignaciones;
        QVariantList valores;
        // A QVariantMap iterates in key order, and placeholders and values are built in the same
        // pass so they line up. claveAnterior is appended last for the WHERE placeholder.
        for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
            asignaciones.append(it.key() + QStringLiteral("=?"));
            valores.append(it.value());
        }
        valores.append(claveAnterior);
        s.Execute(QStringLiteral("update Cliente set ") + asignaciones.join(QStringLiteral(", ")) +
                      QStringLiteral(" where Djc_claveDoc=? and ") + general::filtroDeclaracion(dj),
                  valores);
    }
    t.commit();
}

// Nothing is written when no key can be derived. The customer and its dependent rows are written
// under one outer guard that is committed only after all of them succeed. A duplicate-key error
// gets its own message; other errors show the database's description.
bool aceptoCliente(DbSession& s, const DeclarationKey& dj, const Datos& d, double claveAnterior) {
    const std::optional<double> clave = obtenerDoc(d.nroDoc, d.docCuit);
    if (!clave) {
        msg().ShowError(QStringLiteral("Debe Ingresar primero los datos del cliente."));
        return false;
    }
    try {
        TransactionGuard t(s);
        guardoCliente(s, dj, d, claveAnterior, *clave);
        // The customer's consumption and addresses follow it to its new key.
        if (d.estado == kModificando && *clave != claveAnterior) {
            for (const QString& tabla : {QStringLiteral("Consumo"), QStringLiteral("Domicilio")})
                s.Execute(QStringLiteral("update ") + tabla +
                              QStringLiteral(" set Djc_claveDoc=? where Djc_claveDoc=? and ") +
                              general::filtroDeclaracion(dj),
                          {*clave, claveAnterior});
        }
        t.commit();
        return true;
    } catch (const DbError& e) {
        if (e.number == DbErrorNumber::DuplicateKey)
            msg().ShowError(QStringLiteral("Los datos para ese Número de DNI/CUIT ya existen."));
        else
            msg().ShowError(e.description);
        return false;
    }
}

namespace {
// Deletes the key's rows from each table in the order given, under one guard; on a database error
// it shows the message and returns false.
bool borro(DbSession& s, const DeclarationKey& dj, double clave, const QStringList& tablas) {
    try {
        TransactionGuard t(s);
        for (const QString& tabla : tablas)
            s.Execute(QStringLiteral("delete from ") + tabla + QStringLiteral(" where Djc_claveDoc=? and ") +
                          general::filtroDeclaracion(dj),
                      {clave});
        t.commit();
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}
} // namespace

bool borroCliente(DbSession& s, const DeclarationKey& dj, double clave) {
    return borro(s, dj, clave, {QStringLiteral("Cliente"), QStringLiteral("Consumo"), QStringLiteral("Domicilio")});
}

// Deletes only the Consumo and Domicilio rows, and only when no customer holds the key. If a
// customer exists, it returns true without deleting; a failing existence check returns false.
bool borroSinCliente(DbSession& s, const DeclarationKey& dj, double clave) {
    try {
        if (UiHelper::RecordExists(s, QStringLiteral("Cliente"),
                                   QStringLiteral("Djc_claveDoc=? and ") + general::filtroDeclaracion(dj), {clave}))
            return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    return borro(s, dj, clave, {QStringLiteral("Consumo"), QStringLiteral("Domicilio")});
}

// Returns the number of rows deleted, 0 for an invalid declaration and -1 on a database error.
// When given, `cedo` is called from a SqliteDirecto::Progreso attached to the session while the
// statements run, and the callback returns false each time.
int borroHuerfanos(DbSession& s, const DeclarationKey& dj, const std::function<void()>& cedo) {
    if (!dj.isValid()) return 0;
    try {
        TransactionGuard t(s);
        // Each statement walks a whole table of the declaration.
        std::optional<SqliteDirecto::Progreso> progreso;
        if (cedo)
            progreso.emplace(s, [&cedo] {
                cedo();
                return false;
            });
        int borradas = 0;
        // The keys of the table and of the customers are walked side by side in their indexes' order (one
        // merge, no lookup per row); only the rows of the keys left over are touched.
        const QString filtro = general::filtroDeclaracion(dj);
        for (const QString& tabla : {QStringLiteral("Consumo"), QStringLiteral("Domicilio")}) {
            // The EXCEPT leaves the keys present in the table but absent from Cliente in the same
            // declaration, and each Execute result is added to the count.
            borradas += s.Execute(QStringLiteral("delete from ") + tabla + QStringLiteral(" where ") + filtro +
                                  QStringLiteral(" and Djc_claveDoc in (select Djc_claveDoc from ") + tabla +
                                  QStringLiteral(" where ") + filtro +
                                  QStringLiteral(" except select Djc_claveDoc from Cliente where ") + filtro +
                                  QStringLiteral(" order by 1)"));
        }
        t.commit();
        return borradas;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return -1;
    }
}

int cantidadClientes(const DbSession& s, const DeclarationKey& dj) {
    QSqlQuery q = s.query(QStringLiteral("select count(*) from Cliente where ") + general::filtroDeclaracion(dj));
    // With no result row, the count is 0.
    return q.next() ? q.value(0).toInt() : 0;
}

// A positive estadoOrden sorts ascending; zero or negative sorts descending. Only the chosen
// column takes the direction, and the columns after it break ties. Column 2 sorts by Djc_doc when
// the row has a document, otherwise by the key. An unknown column gives an empty string.
QString ordenLista(int columna, int estadoOrden, bool filaConDocumento) {
    const QString dir = estadoOrden > 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
    switch (columna) {
    case 0:
        return QStringLiteral("Djc_NombreyApellido ") + dir + QStringLiteral(",Djc_clavedoc ,Djc_doc");
    case 1:
        return QStringLiteral("Djc_clavedoc ") + dir + QStringLiteral(",Djc_NombreyApellido ,Djc_Doc");
    case 2:
        return QStringLiteral(" ") + (filaConDocumento ? QStringLiteral("Djc_doc") : QStringLiteral("djc_clavedoc")) +
               QStringLiteral(" ") + dir + QStringLiteral(",Djc_NombreyApellido ,Djc_claveDoc");
    default:
        return QString();
    }
}

// clavecuit shows the key for load forms 2 and 3, and otherwise the secondary document or blank.
// clavedoc shows the key for form 1, and otherwise Djc_Doc, or blank when it is null or 0.
// printf('%d') prints the numbers without decimals.
QString consultaLista(const DeclarationKey& dj, const QString& orden) {
    // The grid's three columns first, then the row itself.
    return QStringLiteral(
               "SELECT c.Djc_NombreyApellido as nombre, iif(c.Djc_tipocargadoc=2 or c.Djc_tipocargadoc=3, "
               "printf('%d', c.Djc_clavedoc), iif(ifnull(c.djc_doc,0)=0, '', printf('%d', c.Djc_doc))) as clavecuit, "
               "iif(c.Djc_tipocargadoc=1, printf('%d', c.Djc_clavedoc), iif(ifnull(c.djc_doc,0)=0, '', "
               "printf('%d', c.Djc_doc))) as clavedoc, c.* FROM cliente c WHERE ") +
           general::filtroDeclaracion(dj, QStringLiteral("c")) + QStringLiteral(" order by ") + orden;
}

} // namespace Clientes

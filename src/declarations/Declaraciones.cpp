/*
 * Implements the declaration operations used by the list and copy screens: checking and keying an
 * add, inserting it, deleting it, clearing its branches and copying it into a rectification.
 * Multi-table work opens a TransactionGuard, keeps a Progreso alive so long statements repaint the
 * screen, and ends through confirmo, which waits for the pages to be written before committing.
 * Delete and copy find their tables at run time through TableDefs and keep only those carrying all
 * seven key columns. Key values are bound positionally from general::valoresClave, which the code
 * relies on to follow the order of kColumnasClave. Database errors are caught here, shown through
 * msg() and returned as false, except in ramaLlena.
 */
#include "declarations/Declaraciones.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/SqliteDirecto.h"
#include "data/UiHelper.h"
#include "data/Yield.h"

#include <QSqlQuery>

#include <memory>

namespace Declaraciones {

namespace {
// While alive, the session's long statements (a whole declaration's rows) let the screen repaint; keys
// and clicks wait, so nothing else starts meanwhile.
std::unique_ptr<SqliteDirecto::Progreso> repintoDurante(const DbSession& s) {
    // The callback repaints and returns false. The Progreso lives as long as the returned pointer,
    // so callers hold that pointer for the length of their transaction.
    return std::make_unique<SqliteDirecto::Progreso>(s, [] {
        Yield::repinto();
        return false;
    });
}

// Commits a change of a whole declaration's rows: its pages (and the journal's) reach the disk first on a
// thread of their own while the screen repaints, so the commit itself has little left to wait for.
void confirmo(TransactionGuard& tx, const DbSession& s) {
    // The commit comes only after the wait, so nothing before this line commits. An exception
    // thrown earlier in the caller never reaches tx.commit().
    SqliteDirecto::esperoEscritura(s, Yield::repinto);
    tx.commit();
}

// The seven key columns, in the order of the insert, of kCriterioClave and of the copy's
// destination list. A table takes part in delete and copy only when it has every one of them.
const QStringList kColumnasClave = {QStringLiteral("cuit"),
                                    QStringLiteral("Dj_TipoDj"),
                                    QStringLiteral("Dj_NroRectif"),
                                    QStringLiteral("Dj_Anio"),
                                    QStringLiteral("Dj_Periodo"),
                                    QStringLiteral("Dj_TipoServ"),
                                    QStringLiteral("Dj_TipoPresentacion")};
// The same key columns as a ';'-delimited list. copioDeclaracion hands it to FieldList so that the
// key columns are left out of the columns it copies unchanged.
const QString kListaClave =
    QStringLiteral(";cuit;Dj_TipoDj;Dj_NroRectif;Dj_Anio;Dj_Periodo;Dj_TipoServ;dj_TipoPresentacion;");

// A single missing key column is enough to skip the table.
bool tieneClave(const QStringList& columnas) {
    for (const QString& c : kColumnasClave)
        if (!UiHelper::FieldExists(c, columnas)) return false;
    return true;
}

// Quotes a table or column name as an SQL identifier and doubles any inner double quote, so ab"c
// becomes "ab""c".
QString entre(const QString& nombre) {
    QString n = nombre;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Seven placeholders, bound with the seven values of valoresClave in the same order.
const QString kCriterioClave =
    QStringLiteral("cuit=? and Dj_TipoDj=? and Dj_NroRectif=? and Dj_Anio=? and Dj_Periodo=? and Dj_TipoServ=? and "
                   "Dj_TipoPresentacion=?");

// Invalid, null and blank-after-trim all count as not given. A combo value of 0 counts as given,
// because "0" is not blank.
bool vacio(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

// Built from the two constants, so the text follows any change of range, for example "El año debe
// estar entre 1990 y 2500.".
QString mensajeAnioFueraDeRango() {
    return QStringLiteral("El año debe estar entre %1 y %2.").arg(kAnioMinimo).arg(kAnioMaximo);
}

// The checks run in this order: service, presentation, year, period, type, then rectification
// number. The first failure returns its message and the field to focus. Passing every check
// returns the default Veredicto: ok true, no message, focus Ninguno.
Veredicto validoDatos(const DatosAlta& d) {
    if (vacio(d.servicio)) return {false, QStringLiteral("Debe Seleccionar el Tipo de Servicio."), Campo::Periodo};
    if (vacio(d.presentacion))
        return {false, QStringLiteral("Debe Seleccionar el Tipo de Presentación."), Campo::Presentacion};
    bool ok = false;
    // toInt with ok refuses empty text or text such as "20a5". " 2024 " is trimmed first and
    // passes.
    const int anio = d.anio.trimmed().toInt(&ok);
    if (!ok)
        return {false, QStringLiteral("Debe Ingresar el año de la Declaración Jurada que desea presentar."),
                Campo::Anio};
    if (anio < kAnioMinimo || anio > kAnioMaximo) return {false, mensajeAnioFueraDeRango(), Campo::Anio};
    // Presentation code 5 needs a year from 2006 on: 2005 is refused and 2006 passes.
    if (d.presentacion.toInt() == 5 && anio <= 2005)
        return {false, QStringLiteral("Para las presentaciones Cuatrimestrales el año debe ser mayor a 2005."),
                Campo::Anio};
    if (vacio(d.periodo))
        return {false, QStringLiteral("Debe Seleccionar el Periodo de la Declaración Jurada que desea presentar."),
                Campo::Periodo};
    if (vacio(d.tipo)) return {false, QStringLiteral("Debe Seleccionar el tipo de Declaración Jurada."), Campo::Tipo};
    // Only type 2 asks for a number, and it must parse and lie between 1 and 99. "0", "100" and ""
    // all fail.
    if (d.tipo.toInt() == 2) {
        const int nro = d.nroRectif.trimmed().toInt(&ok);
        if (!ok || nro < 1 || nro > 99)
            return {false, QStringLiteral("Debe Ingresar el Número de Rectificativa."), Campo::NroRectif};
    }
    return {};
}

// Assumes validoDatos has passed. tipoDJ goes through toInt, so a value of "02" becomes "2". For
// any type other than 2 the number is forced to 0, whatever the box holds.
DeclarationKey claveAlta(double cuit, const DatosAlta& d) {
    DeclarationKey k;
    k.cuit = cuit;
    k.tipoDJ = QString::number(d.tipo.toInt());
    k.nroRectif = d.tipo.toInt() == 2 ? d.nroRectif.trimmed().toLongLong() : 0;
    k.anio = d.anio.trimmed().toLongLong();
    k.periodo = d.periodo.toLongLong();
    k.tipoServ = d.servicio.toLongLong();
    k.tipoPresentacion = d.presentacion.toLongLong();
    return k;
}

bool agregoDeclaracion(const DeclarationKey& clave) {
    try {
        QVariantList v = general::valoresClave(clave);
        // The eighth bound value fills Dj_Generada, after the seven key values.
        v.append(QStringLiteral("No"));
        general::OwnSession().Execute(
            QStringLiteral("insert into ddjj (cuit, Dj_TipoDj, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
                           "Dj_TipoPresentacion, Dj_Generada) values (?,?,?,?,?,?,?,?)"),
            v);
        return true;
    } catch (const DbError& e) {
        // The duplicate case gets a warning and any other error shows its own description. Both
        // paths answer false.
        if (e.number == DbErrorNumber::DuplicateKey)
            msg().ShowWarning(QStringLiteral("La declaración jurada ya existe."));
        else
            msg().ShowError(e.description);
        return false;
    }
}

// Every matching table is cleared inside one transaction. The loop repaints between tables, and a
// DbError in any table jumps past confirmo.
bool eliminoDeclaracion(const DeclarationKey& clave) {
    DbSession& s = general::OwnSession();
    try {
        TransactionGuard tx(s);
        const auto repinto = repintoDurante(s);
        // Tables without the full key, such as the lookup tables, are never touched.
        for (const QString& tabla : s.TableDefs()) {
            if (!tieneClave(s.tableColumns(tabla))) continue;
            s.Execute(QStringLiteral("delete from ") + entre(tabla) + QStringLiteral(" where ") + kCriterioClave,
                      general::valoresClave(clave));
            Yield::repinto();
        }
        confirmo(tx, s);
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

// Only the first row of the ordered query is read, which is the smallest Dj_TipoServ. No rows and
// a DbError both give 0.
qint64 ObtengoPrimerServicio(double cuit) {
    try {
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("select Dj_tipoServ from ddjj d where d.cuit = ? order by dj_TipoServ"), {cuit});
        return q.next() ? q.value(0).toLongLong() : 0;
    } catch (const DbError&) {
        return 0;
    }
}

// Types "1" and "2" share the consu and liq branches, and type "3" has only mul. Any other type
// has no branches, so its tree shows the root alone.
QStringList ramasDe(const QString& tipoDJ) {
    if (tipoDJ == QLatin1String("1") || tipoDJ == QLatin1String("2"))
        return {QStringLiteral("consu"), QStringLiteral("liq")};
    if (tipoDJ == QLatin1String("3")) return {QStringLiteral("mul")};
    return {};
}

QString textoRama(const QString& clave) {
    if (clave == QLatin1String("main")) return QStringLiteral("Declaracion Jurada seleccionada");
    if (clave == QLatin1String("consu")) return QStringLiteral("Detalle de Consumos");
    if (clave == QLatin1String("liq")) return QStringLiteral("Presentación de la Declaración Jurada ");
    if (clave == QLatin1String("mul")) return QStringLiteral("Pago de Multas");
    return QString();
}

// An invalid key answers false without touching the database. A DbError is not caught here, so the
// caller must handle it (pintoNodo does).
bool ramaLlena(const DeclarationKey& declaracion, const QString& clave) {
    if (!declaracion.isValid()) return false;
    const QString filtro = general::filtroDeclaracion(declaracion);
    DbSession& s = general::OwnSession();
    // Keys are compared in lower case, so "CONSU" and "consu" are the same branch.
    const QString k = clave.toLower();
    if (k == QLatin1String("consu")) return UiHelper::RecordExists(s, QStringLiteral("CLIENTE"), filtro);
    if (k == QLatin1String("liq")) {
        const QString g =
            UiHelper::LookupValue(s, QStringLiteral("DDJJ"), QStringLiteral("Dj_generada"), filtro, QString())
                .toString();
        // The lookup's default is an empty QString, so a missing ddjj row reads as empty and the
        // branch counts as not full.
        return !g.isEmpty() && g != QLatin1String("No");
    }
    if (k == QLatin1String("mul")) return UiHelper::RecordExists(s, QStringLiteral("LiqMulta"), filtro);
    return false;
}

// consu deletes from three tables and mul from one. liq deletes nothing: it resets the generation
// fields on the ddjj row. An unknown key still opens and commits an empty transaction and returns
// true.
bool borroDatosNodo(const DeclarationKey& declaracion, const QString& clave) {
    if (!declaracion.isValid()) return false;
    DbSession& s = general::OwnSession();
    const QString filtro = general::filtroDeclaracion(declaracion);
    const QString k = clave.toLower();
    try {
        TransactionGuard tx(s);
        const auto repinto = repintoDurante(s);
        if (k == QLatin1String("consu")) {
            // The declaration filter is appended as SQL text, not bound.
            for (const char* tabla : {"cliente", "consumo", "domicilio"})
                s.Execute(QStringLiteral("delete from %1 where ").arg(QLatin1String(tabla)) + filtro);
        } else if (k == QLatin1String("mul")) {
            s.Execute(QStringLiteral("delete from liqmulta where ") + filtro);
        } else if (k == QLatin1String("liq")) {
            s.Execute(QStringLiteral("update ddjj set Dj_generada=?, Dj_FechaGenerada=null, Dj_Hora=null, "
                                     "Dj_FechaVencimiento=null where ") +
                          filtro,
                      {QStringLiteral("No")});
        }
        confirmo(tx, s);
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

// For "main", a failing branch does not stop the others, and the result is false if any branch
// failed. A type with no branches returns true having done nothing.
bool borroRama(const DeclarationKey& declaracion, const QString& clave) {
    if (clave.toLower() != QLatin1String("main")) return borroDatosNodo(declaracion, clave);
    // Each branch is a transaction of its own: one that fails leaves the others cleared.
    bool todo = true;
    for (const QString& rama : ramasDe(declaracion.tipoDJ))
        if (!borroDatosNodo(declaracion, rama)) todo = false;
    return todo;
}

// A state whose magnitude is 2, 3 or 4 leads with that column. Every other magnitude, including 0,
// 1 and -1, leads with Dj_Anio. For example, -3 gives "Dj_TipoDj " plus SortDirection(-3), then
// year, period, descrip and generation mark.
QString ordenLista(int estado) {
    const QString dir = UiHelper::SortDirection(estado);
    switch (qAbs(estado)) {
    case 2:
        return QStringLiteral("Dj_Periodo ") + dir + QStringLiteral(",Dj_Anio,descrip, Dj_TipoDj,Dj_Generada");
    case 3:
        return QStringLiteral("Dj_TipoDj ") + dir + QStringLiteral(",Dj_Anio,Dj_Periodo,descrip, Dj_Generada");
    case 4:
        return QStringLiteral("Dj_Generada ") + dir + QStringLiteral(",Dj_Anio,Dj_Periodo,descrip, Dj_TipoDj");
    default:
        return QStringLiteral("Dj_Anio ") + dir + QStringLiteral(",Dj_Periodo ,descrip,Dj_TipoDj,Dj_Generada");
    }
}

// copioDeclaracion matches a table by searching this text, upper-cased, for ";NAME;".
QString exclusionCopia() {
    return QStringLiteral(";categIva;CodBarras;CPostal_lnk_Pdos;CPostal_lnk_Provincia; ") +
           QStringLiteral("CPostales;DocumentoFirmante;Facturacion;Importacion;Localidad;MsgConfig;Periodo; ") +
           QStringLiteral("Provincias;tipocargadoc;TipoConexion;TipoDocumento;TipoDomicilio; ") +
           QStringLiteral("TipoMulta;tipoPrestacion;TipoServicio;UnidadMedida;Vencimientos; ") +
           QStringLiteral("DatosFirmante;ImportacionT;TipoDDJJ;");
}

// cuit, year, period, service and presentation are kept. The type becomes 2 and the number goes up
// by one, so an original with number 0 goes to rectification 1 and rectification 3 goes to 4.
DeclarationKey destinoCopia(const DeclarationKey& origen) {
    DeclarationKey d = origen;
    d.tipoDJ = QStringLiteral("2");
    d.nroRectif = origen.nroRectif + 1;
    return d;
}

// A DbError is shown and also answers false, so a copy never starts when the check could not be
// made.
bool chequeoDestino(const DeclarationKey& origen) {
    const DeclarationKey d = destinoCopia(origen);
    try {
        // The presentation type is left out: one rectification number per period, whatever its presentation.
        if (UiHelper::RecordExists(general::OwnSession(), QStringLiteral("DDJJ"),
                                   QStringLiteral("cuit=? and Dj_Anio=? and Dj_Periodo=? and Dj_TipoDj=? and "
                                                  "Dj_NroRectif=? and Dj_TipoServ=?"),
                                   {d.cuit, d.anio, d.periodo, d.tipoDJ, d.nroRectif, d.tipoServ})) {
            msg().ShowWarning(
                QStringLiteral("La declaración jurada destino ya existe. Si usted desea sobreescribirla por ") +
                QStringLiteral("favor primero elimine la misma a través de las opciones del formulario anterior."));
            return false;
        }
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

// Each table gets one INSERT … SELECT, in which the destination key is written as seven constants
// and every other column is copied from the origin rows.
bool copioDeclaracion(const DeclarationKey& origen, qint64 nroDestino, const QString& exclusion) {
    DbSession& s = general::OwnSession();
    DeclarationKey destino = origen;
    destino.tipoDJ = QStringLiteral("2");
    destino.nroRectif = nroDestino;
    try {
        // All or nothing: a half copy would be a rectification missing part of its rows.
        TransactionGuard tx(s);
        const auto repinto = repintoDurante(s);
        for (const QString& tabla : s.TableDefs()) {
            // The name is upper-cased on both sides, so the exclusion list matches regardless of
            // letter case.
            if (exclusion.toUpper().contains(QLatin1Char(';') + tabla.toUpper() + QLatin1Char(';'))) continue;
            const QStringList columnas = s.tableColumns(tabla);
            if (!tieneClave(columnas)) continue;
            // resto holds the table's non-key columns, each quoted as an identifier.
            QStringList resto;
            for (const QString& c :
                 UiHelper::FieldList(columnas, kListaClave).split(QLatin1Char(','), Qt::SkipEmptyParts))
                resto.append(entre(c));
            QString destinoCols = kColumnasClave.join(QLatin1Char(','));
            QString origenCols = QStringLiteral("?,?,?,?,?,?,?");
            // A table whose only columns are the key still copies its key rows.
            if (!resto.isEmpty()) {
                destinoCols += QLatin1Char(',') + resto.join(QLatin1Char(','));
                origenCols += QLatin1Char(',') + resto.join(QLatin1Char(','));
            }
            // v holds fourteen values: the first seven fill the SELECT's constant key columns (the
            // destination) and the next seven fill the WHERE (the origin), matching the order of
            // the placeholders in the text.
            QVariantList v = general::valoresClave(destino);
            v += general::valoresClave(origen);
            // For a table T with the key columns plus a and b, this gives INSERT INTO "T"
            // (cuit,…,Dj_TipoPresentacion,"a","b") SELECT ?,?,?,?,?,?,?,"a","b" FROM "T" WHERE
            // cuit=? and ….
            s.Execute(QStringLiteral("INSERT INTO ") + entre(tabla) + QStringLiteral(" (") + destinoCols +
                          QStringLiteral(") SELECT ") + origenCols + QStringLiteral(" FROM ") + entre(tabla) +
                          QStringLiteral(" WHERE ") + kCriterioClave,
                      v);
            Yield::repinto();
        }
        // The copied ddjj row carries the origin's generation marks, so this resets them on the
        // destination alone; the origin row is left as it was.
        s.Execute(QStringLiteral("update ddjj set Dj_FechaGenerada=null, Dj_FechaVencimiento=null, Dj_Hora=null, "
                                 "Dj_generada=? where ") +
                      kCriterioClave,
                  QVariantList{QStringLiteral("No")} + general::valoresClave(destino));
        confirmo(tx, s);
        return true;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

} // namespace Declaraciones

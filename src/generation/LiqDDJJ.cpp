/*
 * Answers what a declaration's generation needs before and after its archive is written: whether
 * its rows pass the checks, what its output and screen are called, where its archives go, which
 * due date applies and how the declaration is marked generated. The checks are SQL conditions kept
 * as text, shared by the one-pass verificoGeneracion and the single-query checks, and they read
 * the taxpayer's own session. Names and due dates come from the reference session.
 * verificoGeneracion runs before a generation, whose progress reuses the row counts it returns,
 * and marcarDDJJGenerada runs after it.
 */
#include "generation/LiqDDJJ.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/Regional.h"
#include "data/Settings.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "generation/RegistrosDDJJ.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSqlQuery>

namespace LiqDDJJ {

namespace {
// True when the query gives no row; the callers' queries end in LIMIT 1, so at most one row is
// read.
bool sinFilas(const QString& sql) {
    QSqlQuery q = general::OwnSession().query(sql);
    return !q.next();
}
} // namespace

namespace {
// The conditions of the checks: a customer or consumption row that meets one stops the generation.
// A fiscal key written as text must be 11 characters: a whole number of 11 digits (a key with decimals,
// "20123456786,5", is longer; one that is not a number is no key).
const QString kClaveInvalida = QStringLiteral(
    "(Djc_TipoCargaDoc IN (2, 3) AND (typeof(Djc_claveDoc) NOT IN ('integer', 'real') OR "
    "Djc_claveDoc <> CAST(Djc_claveDoc AS INTEGER) OR length(CAST(CAST(Djc_claveDoc AS INTEGER) AS TEXT)) <> 11))");
// Matches a customer whose fiscal key or document is stored as a negative number; the message
// shown for it speaks of a dash.
const QString kConGuion = QStringLiteral("(Djc_claveDoc < 0 OR Djc_Doc < 0)");
const QString kNegativo = QStringLiteral("(Djs_Monto < 0 OR Djs_Consumo < 0)");
} // namespace

// Checks in the order of the messages and stops at the first failure: the due date must parse in
// the regional format, then the customer conditions, then the consumption one. The consumption
// pass is skipped when a customer check fails, so consumos then stays -1.
Verificacion verificoGeneracion(const DeclarationKey& clave, const QString& fechaVence) {
    Verificacion v;
    // A bad date fails before any query, with the information icon (error is still false) and the
    // focus on the date field.
    if (!Regional::parseDate(fechaVence).isValid()) {
        v.ok = false;
        v.mensaje = QStringLiteral("Fecha de vencimiento incorrecta.");
        v.focoFechaVence = true;
        return v;
    }
    // One pass over each table answers its checks (in their order) and counts its rows for the progress.
    const DbSession& s = general::OwnSession();
    const QString filtro = general::filtroDeclaracion(clave);
    std::vector<bool> cliente, consumo;
    // Each condition becomes one selected column, and recorroMarcas sets mark i when any row makes
    // column i true. So cliente[0] answers the key-length check and cliente[1] the negative check,
    // and the returned row count goes to clientes.
    v.clientes = RegistrosDDJJ::recorroMarcas(s,
                                              QStringLiteral("SELECT ") + kClaveInvalida + QStringLiteral(", ") +
                                                  kConGuion + QStringLiteral(" FROM Cliente WHERE ") + filtro,
                                              &cliente);
    // From here on, a failure shows the error icon; it is cleared only when every check has
    // passed.
    v.error = true;
    if (cliente[0]) {
        v.ok = false;
        v.mensaje = QStringLiteral("Existen Nros de Clave Fiscal inválidos. No se podra realizar la generación de la "
                                   "Declaracion jurada.");
        return v;
    }
    if (cliente[1]) {
        v.ok = false;
        v.mensaje = QStringLiteral("Existen Nros de de Clave Fiscal o Documento que contienen un guion (-). No se "
                                   "podra realizar la generación de la Declaracion jurada.");
        return v;
    }
    v.consumos = RegistrosDDJJ::recorroMarcas(
        s, QStringLiteral("SELECT ") + kNegativo + QStringLiteral(" FROM Consumo WHERE ") + filtro, &consumo);
    if (consumo[0]) {
        v.ok = false;
        v.mensaje = QStringLiteral("El Monto Facturado y/o la Cantidad Consumida no pueden ser menor a cero. "
                                   "Verifique. No se podra realizar la generación de la Declaracion jurada.");
        return v;
    }
    v.error = false;
    return v;
}

// True when no customer of the declaration meets kClaveInvalida: the same check as cliente[0], in
// one query that stops at the first hit.
bool VerificarLong(const DeclarationKey& clave) {
    return sinFilas(QStringLiteral("SELECT 1 FROM Cliente WHERE ") + general::filtroDeclaracion(clave) +
                    QStringLiteral(" AND ") + kClaveInvalida + QStringLiteral(" LIMIT 1"));
}

// True when no customer of the declaration has a negative key or document.
bool VerificarGuion(const DeclarationKey& clave) {
    return sinFilas(QStringLiteral("SELECT 1 FROM Cliente WHERE ") + general::filtroDeclaracion(clave) +
                    QStringLiteral(" AND ") + kConGuion + QStringLiteral(" LIMIT 1"));
}

// True when no consumption row of the declaration has a negative amount or quantity.
bool verificarCantyMonto(const DeclarationKey& clave) {
    return sinFilas(QStringLiteral("SELECT 1 FROM Consumo WHERE ") + general::filtroDeclaracion(clave) +
                    QStringLiteral(" AND ") + kNegativo + QStringLiteral(" LIMIT 1"));
}

// Codes 1 to 6 index the table from zero, so code 3 gives "Gas"; 0, a negative code or a larger
// one gives an empty text.
QString obtenerTipoServicio(qint64 codigo) {
    static const char* nombres[] = {"Energia", "Agua", "Gas", "Telefonia por Red", "TV", "Telefonia Movil"};
    return codigo >= 1 && codigo <= 6 ? QString::fromLatin1(nombres[codigo - 1]) : QString();
}

// A code that is not a whole number gives an empty text without any lookup; a number is looked up
// by IdTipoDJ in TipoDDJJ of the reference session.
QString obtenerTipoDj(const QString& tipoDJ) {
    bool ok = false;
    const int tipo = tipoDJ.toInt(&ok);
    if (!ok) return QString();
    return UiHelper::LookupValue(general::ReferenceSession(), QStringLiteral("TipoDDJJ"), QStringLiteral("descrip"),
                                 QStringLiteral("IdTipoDJ = ?"), QString(), {tipo})
        .toString();
}

// With no matching row, descripcion gets the error text; a DbError is shown and leaves descripcion
// as it was.
void obtenerDescripPresentacion(qint64 tipoPresentacion, QString& descripcion) {
    try {
        QSqlQuery q = general::ReferenceSession().query(
            QStringLiteral("SELECT DescripBreve FROM tipoPresentacion WHERE idPresentacion = ?"), {tipoPresentacion});
        descripcion =
            q.next() ? q.value(0).toString() : QStringLiteral("Ocurrio un error al obtener el tipo de presentación");
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

// The stored value is read as text and only its first 10 characters are parsed as yyyy-MM-dd, so a
// time after the date does no harm. No row, or a date that does not parse, answers false.
bool obtenerVencimiento(qint64 anio, qint64 periodo, qint64 tipoPres, QDate& fecha) {
    QSqlQuery q = general::ReferenceSession().query(
        QStringLiteral(
            "SELECT v_fechavencimiento FROM vencimientos WHERE v_anio = ? AND v_periodo = ? AND v_tipopres = ?"),
        {anio, periodo, tipoPres});
    if (!q.next()) return false;
    fecha = QDate::fromString(q.value(0).toString().left(10), QStringLiteral("yyyy-MM-dd"));
    return fecha.isValid();
}

QString nombreSalida(const DeclarationKey& k, const QString& descripPresentacion) {
    // The period is padded to two digits: year 2023 with period 3 gives "PERIODO 202303".
    QString n = QStringLiteral("CUIT ") + general::plainNumber(k.cuit) + QStringLiteral(" - ") +
                QStringLiteral("PERIODO ") + QString::number(k.anio) +
                QStringLiteral("%1").arg(k.periodo, 2, 10, QLatin1Char('0')) + QStringLiteral(" - ") +
                QStringLiteral("SERVICIO ") + obtenerTipoServicio(k.tipoServ) + QStringLiteral(" - ") +
                QStringLiteral("PRESENTACION ") + descripPresentacion + QStringLiteral(" - ") +
                QStringLiteral("TIPODJ ") + obtenerTipoDj(k.tipoDJ);
    if (k.nroRectif != 0) n += QStringLiteral(" - ") + QStringLiteral("RECT ") + QString::number(k.nroRectif);
    // Only a rectification (nroRectif not 0) adds its number, and the name always ends in one
    // space.
    return n + QLatin1Char(' ');
}

QString tituloPantalla(const DeclarationKey& k) {
    // Here the period is not padded: period 3 of 2023 reads "3-2023".
    return QStringLiteral("Declaración Jurada          ") + QStringLiteral("  C.U.I.T. ") +
           general::plainNumber(k.cuit) + QStringLiteral("             ") + QString::number(k.periodo) +
           QLatin1Char('-') + QString::number(k.anio);
}

bool existeDeclaracion(const DeclarationKey& clave) {
    return UiHelper::RecordExists(general::OwnSession(), QStringLiteral("ddjj"), general::filtroDeclaracion(clave));
}

bool declaracionSinClientes(const DeclarationKey& clave) {
    return !UiHelper::RecordExists(general::OwnSession(), QStringLiteral("Cliente"), general::filtroDeclaracion(clave));
}

QString textoGenerando() {
    return QStringLiteral("Generando la Declaración Jurada. Esta operación puede tardar unos minutos......");
}

QString avisoSinDatos() {
    return QStringLiteral("UD. está generando una presentación sin datos.") + QLatin1Char('\n') +
           QStringLiteral("En caso de no corresponder, puede ser multado. Verifique.");
}

// The filter is written as text from the CUIT's plain number instead of being bound.
bool sinFirmante(const Contribuyente& contribuyente) {
    return !UiHelper::RecordExists(general::OwnSession(), QStringLiteral("DatosFirmante"),
                                   QStringLiteral("cuit = ") + general::plainNumber(contribuyente.cuit));
}

QString avisoSinFirmante() {
    return QStringLiteral("Falta el registro 01 del firmante: el archivo no dice quién firma la declaración (se cargan "
                          "sus datos en Datos del firmante).");
}

QString carpetaPorDefecto(double cuit) {
    const QString cuitTexto = general::soloDigitos(general::plainNumber(cuit));
    // Installed, the data folder is hidden: the archives go where the user sees them, his documents.
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The folder is Documents/tolv2/<digits> when the data lives apart from the program and the
    // system gives a documents folder; otherwise it is a subfolder of the data folder.
    const QString carpeta = ProgramPaths::separateData() && !documentos.isEmpty()
                                ? QDir(documentos).filePath(QStringLiteral("tolv2/") + cuitTexto)
                                : ProgramPaths::inDataDir(cuitTexto);
    // mkpath also creates missing parents and leaves an existing folder alone; its result is not
    // checked.
    QDir().mkpath(carpeta);
    return carpeta;
}

namespace {
// One settings key per taxpayer, so each CUIT remembers its own folder.
QString claveDestino(double cuit) {
    return QStringLiteral("destino_") + general::soloDigitos(general::plainNumber(cuit));
}
} // namespace

QString carpetaDestino(double cuit) {
    const QString recordada = Settings::remembered(claveDestino(cuit));
    // A remembered path that is gone or is not a folder falls back to the default, which
    // carpetaPorDefecto creates.
    return !recordada.isEmpty() && QFileInfo(recordada).isDir() ? recordada : carpetaPorDefecto(cuit);
}

void recuerdoDestino(double cuit, const QString& carpeta) {
    // Stored as an absolute path, so a relative one given here does not depend on a later working
    // folder.
    Settings::remember(claveDestino(cuit), QDir(carpeta).absolutePath());
}

bool marcarDDJJGenerada(const DeclarationKey& clave, const QString& fechaVence) {
    try {
        DbSession& s = general::OwnSession();
        const QString filtro = general::filtroDeclaracion(clave);
        // A declaration with no ddjj row has nothing to mark and counts as success.
        if (!UiHelper::RecordExists(s, QStringLiteral("ddjj"), filtro)) return true;
        const QDateTime ahora = QDateTime::currentDateTime();
        // A type "3" declaration updates only the generated mark, date and time, so it keeps its
        // stored due date.
        if (clave.tipoDJ == QLatin1String("3")) {
            s.Execute(QStringLiteral("UPDATE ddjj SET Dj_Generada = 'Si', Dj_FechaGenerada = ?, Dj_Hora = ? WHERE ") +
                          filtro,
                      {ahora.date().toString(Qt::ISODate), ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        } else {
            // A due date that is empty or does not parse is stored as NULL; dates are written in
            // ISO form and the time as yyyy-MM-dd HH:mm:ss.
            const QDate vence = Regional::parseDate(fechaVence);
            s.Execute(QStringLiteral("UPDATE ddjj SET Dj_Generada = 'Si', Dj_FechaGenerada = ?, Dj_Hora = ?, "
                                     "Dj_FechaVencimiento = ? WHERE ") +
                          filtro,
                      {ahora.date().toString(Qt::ISODate), ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                       vence.isValid() ? QVariant(vence.toString(Qt::ISODate)) : QVariant()});
        }
        return true;
    } catch (const DbError& e) {
        // A failure of either the lookup or the update is shown here and answers false.
        msg().ShowError(e.description);
        return false;
    }
}

} // namespace LiqDDJJ

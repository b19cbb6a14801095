/*
 * Turns a declaration's rows into the fixed-width lines of its archive. Record types 01 and 02 go
 * through Qt queries and the registroNN builders; types 03, 04 and 05 are read from SQLite rows
 * straight into a BloqueSalida buffer; type 90 carries the totals. Every writer adds its rows to
 * contador[type], which registro90 reports, so REG_90 must come after the records it totals.
 * cuento caches row counts in filasConocidas, and those counts drive the progress callback while
 * the long loops yield control now and then. Field widths, decimals and kinds come from the
 * DisenioRegistros tables, whose entry 0 is the record type.
 */
#include "generation/RegistrosDDJJ.h"

#include "data/DbError.h"
#include "data/DbSession.h"
#include "data/SqliteDirecto.h"
#include "data/Yield.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "generation/DisenioRegistros.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <charconv>
#include <cmath>

namespace {
using DisenioRegistros::Campo;
namespace D = DisenioRegistros;

// A value formatted by cadenaSAD as "NUMERO" at the field's width and decimals; T does the same as
// "TEXTO" and never uses decimals.
QString N(const QVariant& v, const Campo& c) {
    return cadenaSAD(v, QStringLiteral("NUMERO"), c.ancho, c.decimales);
}
QString T(const QVariant& v, const Campo& c) {
    return cadenaSAD(v, QStringLiteral("TEXTO"), c.ancho, 0);
}
} // namespace

// Column names are indexed in lower case, so value() finds a column whatever the case of the name
// it is given.
Fila::Fila(const QSqlRecord& registro) : m_registro(registro) {
    for (int i = 0; i < registro.count(); ++i)
        m_indices.insert(registro.fieldName(i).toLower(), i);
}

// Keeps a pointer to the query instead of a copy of its row: value() reads whatever row the query
// is on now. One Fila therefore serves the whole loop, but it must not outlive the query.
Fila::Fila(const QSqlQuery& consulta) : m_consulta(&consulta) {
    const QSqlRecord r = consulta.record();
    for (int i = 0; i < r.count(); ++i)
        m_indices.insert(r.fieldName(i).toLower(), i);
}

// An unknown column gives an invalid QVariant, which the formatters take like any other value.
QVariant Fila::value(const QString& columna) const {
    const int i = m_indices.value(columna.toLower(), -1);
    if (i < 0) return QVariant();
    return m_consulta ? m_consulta->value(i) : m_registro.value(i);
}

RegistrosDDJJ::RegistrosDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave)
    : m_dbase(dbase), m_contribuyente(contribuyente), m_clave(clave), m_filtro(general::filtroDeclaracion(clave)) {}

// Fields in design order: the type literal, the taxpayer's CUIT and business name, then the
// signer's columns from row f.
QString RegistrosDDJJ::registro01(const Fila& f, const Contribuyente& c) {
    const auto& d = D::kRegistro01;
    return QString::fromLatin1(d[0].fijo) + cadenaSAD(c.cuit, QStringLiteral("CUIT"), d[1].ancho, 0) +
           T(c.razonSocial, d[2]) + T(f.value(QStringLiteral("Fir_ApelliyNombre")), d[3]) +
           N(f.value(QStringLiteral("Fir_TipoDocume")), d[4]) + T(f.value(QStringLiteral("Fir_NroDocume")), d[5]) +
           N(f.value(QStringLiteral("Fir_CaracTelefono")), d[6]) + N(f.value(QStringLiteral("Fir_NroTelefono")), d[7]) +
           T(f.value(QStringLiteral("Fir_Email")), d[8]);
}

// Field 6 is always 1, and the presentation type comes from the declaration key rather than from
// the row.
QString RegistrosDDJJ::registro02(const Fila& f, qint64 tipoPresentacion) {
    const auto& d = D::kRegistro02;
    return QString::fromLatin1(d[0].fijo) + T(f.value(QStringLiteral("Dj_TipoDJ")), d[1]) +
           N(f.value(QStringLiteral("Dj_NroRectif")), d[2]) + N(f.value(QStringLiteral("Dj_Anio")), d[3]) +
           N(f.value(QStringLiteral("Dj_Periodo")), d[4]) + N(f.value(QStringLiteral("Dj_TipoServ")), d[5]) +
           N(1, d[6]) + N(tipoPresentacion, d[7]);
}

QString RegistrosDDJJ::registro03(const Fila& f) {
    const auto& d = D::kRegistro03;
    QString r = QString::fromLatin1(d[0].fijo) + T(f.value(QStringLiteral("Djc_NombreyApellido")), d[1]);
    const QVariant tipoClave = f.value(QStringLiteral("Djc_TipoClaveDoc"));
    const QVariant clave = f.value(QStringLiteral("Djc_ClaveDoc"));
    // The load type decides what fields 2 to 5 hold. Type 1 sends the key columns as the document
    // pair and zero keys, type 2 zeroes the document pair, and type 3 fills both pairs. Any other
    // value writes none of the four fields.
    switch (f.value(QStringLiteral("Djc_TipoCargaDoc")).toInt()) {
    case 1: // document only: the key columns hold the document
        r += N(tipoClave, d[2]) + N(clave, d[3]) + N(0, d[4]) + N(0, d[5]);
        break;
    case 2: // fiscal key only
        r += N(0, d[2]) + N(0, d[3]) + N(tipoClave, d[4]) + N(clave, d[5]);
        break;
    case 3: // both
        r += N(f.value(QStringLiteral("Djc_TipoDoc")), d[2]) + N(f.value(QStringLiteral("Djc_Doc")), d[3]) +
             N(tipoClave, d[4]) + N(clave, d[5]);
        break;
    default:
        break;
    }
    return r + N(f.value(QStringLiteral("Djc_CategIva")), d[6]);
}

QString RegistrosDDJJ::registro04(const Fila& f) {
    // Listed in the order of kRegistro04's fields 1 to 10; d[i + 1] steps over the type.
    static const char* const kColumnas[] = {"Djc_ClaveDoc",    "Djd_NroDomicilio", "Djs_TipoPrestacion", "Djs_Monto",
                                            "Djs_Facturacion", "Djs_Consumo",      "Djs_Medida",         "Djs_Metros",
                                            "Djs_Conexion",    "Djs_NroCelular"};
    const auto& d = D::kRegistro04;
    QString r = QString::fromLatin1(d[0].fijo);
    for (size_t i = 0; i < std::size(kColumnas); ++i)
        r += N(f.value(QString::fromLatin1(kColumnas[i])), d[i + 1]);
    return r;
}

QString RegistrosDDJJ::registro05(const Fila& f) {
    const auto& d = D::kRegistro05;
    QString r = QString::fromLatin1(d[0].fijo);
    // Each field is read by its design name; a mark becomes 1 for a non-null, nonzero value and 0
    // otherwise.
    for (size_t i = 1; i < std::size(d); ++i) {
        const QVariant v = f.value(QString::fromUtf8(d[i].nombre));
        switch (d[i].clase) {
        case D::Clase::Texto:
            r += T(v, d[i]);
            break;
        case D::Clase::Marca:
            r += N(!v.isNull() && v.toLongLong() != 0 ? 1 : 0, d[i]);
            break;
        default:
            r += N(v, d[i]);
            break;
        }
    }
    return r;
}

// One totals line: the record type being counted and how many of its lines were written.
QString RegistrosDDJJ::registro90(int tipo, qint64 cantidad) {
    const auto& d = D::kRegistro90;
    return QString::fromLatin1(d[0].fijo) + N(tipo, d[1]) + N(cantidad, d[2]);
}

// The whole capacity is allocated up front; m_usado counts the bytes written but not yet handed to
// the sink.
BloqueSalida::BloqueSalida(Vuelco vuelco, qsizetype capacidad) : m_vuelco(std::move(vuelco)) {
    m_datos.resize(capacidad);
}

// Returns a pointer with at least n free bytes. When they do not fit, the pending bytes are
// flushed first, and a request larger than the whole buffer grows it. The caller writes there and
// then passes the end pointer to avanzo.
char* BloqueSalida::lugar(qsizetype n) {
    if (m_datos.size() - m_usado < n) {
        vacio();
        if (m_datos.size() < n) m_datos.resize(n);
    }
    return m_datos.data() + m_usado;
}

void BloqueSalida::agrego(const QByteArray& bytes) {
    char* p = lugar(bytes.size());
    avanzo(std::copy(bytes.cbegin(), bytes.cend(), p));
}

// Pending bytes go to the sink only while no earlier hand-off has failed. After a failure, later
// bytes are dropped and the answer stays false; m_usado is reset either way.
bool BloqueSalida::vacio() {
    if (m_usado > 0 && m_ok) m_ok = m_vuelco(m_datos.constData(), m_usado);
    m_usado = 0;
    return m_ok;
}

namespace {

// The engine's own handle of the session: the hot loops read rows through it, without a QVariant per
// field.
sqlite3* manejador(const DbSession& s) {
    // The driver's handle is a QVariant holding a sqlite3*. Any other driver, or no valid handle,
    // is refused with a DbError.
    const QVariant h = s.database().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DbError(DbErrorNumber::Generic, QStringLiteral("La base de datos no es SQLite."));
    sqlite3* db = *static_cast<sqlite3* const*>(h.constData());
    if (!db) throw DbError(DbErrorNumber::Generic, QStringLiteral("La base de datos no está abierta."));
    return db;
}

// Owns one prepared statement and finalizes it when destroyed; copying is deleted so the statement
// can never be finalized twice. A failure to prepare or to step throws SqliteDirecto's error with
// the engine's result code.
class Sentencia {
public:
    Sentencia(sqlite3* db, const QString& sql) : m_db(db) {
        const QByteArray texto = sql.toUtf8();
        if (const int rc = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &m_st, nullptr);
            rc != SQLITE_OK)
            falla(rc);
    }
    ~Sentencia() { sqlite3_finalize(m_st); }
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;
    // True when a row is ready and false at the end; any other result code throws.
    bool paso() {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) falla(rc);
        return false;
    }
    sqlite3_stmt* st() const { return m_st; }

private:
    [[noreturn]] void falla(int rc) { throw SqliteDirecto::error(m_db, rc); }
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

// The column's value as the Qt driver gives it, for the rare values the byte path leaves to cadenaSAD.
QVariant variante(sqlite3_stmt* st, int i) {
    // A NULL becomes a null QVariant of type QString; text is read as UTF-16, so its byte count is
    // halved to get characters.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL:
        return QVariant(QMetaType(QMetaType::QString));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default:
        return QString(static_cast<const QChar*>(sqlite3_column_text16(st, i)),
                       sqlite3_column_bytes16(st, i) / static_cast<int>(sizeof(QChar)));
    }
}

// Converts the formatted text with SAD::aLatin1, copies it to out and returns the end of the copy.
char* copio(char* out, const QString& campo) {
    const QByteArray b = SAD::aLatin1(campo);
    return std::copy(b.cbegin(), b.cend(), out);
}

// True when no byte has its high bit set, meaning the UTF-8 text is plain ASCII.
bool ascii(const char* t, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(t[i]) >= 0x80) return false;
    return true;
}

// An integer whose magnitude is below 2^53 converts to a double exactly.
constexpr double kExacto = 9007199254740992.0; // 2^53

// "NUMERO" of a column.
char* numero(char* out, sqlite3_stmt* st, int i, int ancho, int decimales = 0) {
    // The formatter depends on the stored type. NULL writes a zero; an integer below kExacto in
    // magnitude (12345678901, say) goes through enteroFijo; a larger one, or a real, goes through
    // numeroFijo. ASCII text is parsed as a number and counts as 0 when it does not parse;
    // non-ASCII text and blobs fall back to cadenaSAD.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return SAD::enteroFijo(out, 0, ancho, decimales);
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(st, i);
        if (std::fabs(static_cast<double>(v)) < kExacto) return SAD::enteroFijo(out, v, ancho, decimales);
        return SAD::numeroFijo(out, static_cast<double>(v), ancho, decimales);
    }
    case SQLITE_FLOAT:
        return SAD::numeroFijo(out, sqlite3_column_double(st, i), ancho, decimales);
    case SQLITE_TEXT: {
        const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int n = sqlite3_column_bytes(st, i);
        if (!ascii(t, n)) break;
        double v = 0;
        if (!SAD::leoNumeroAscii(t, n, v)) v = 0;
        return SAD::numeroFijo(out, v, ancho, decimales);
    }
    default:
        break;
    }
    return copio(out, cadenaSAD(variante(st, i), QStringLiteral("NUMERO"), ancho, decimales));
}

// "TEXTO" of a column.
char* texto(char* out, sqlite3_stmt* st, int i, int ancho) {
    // NULL gives an empty field and text is passed as its stored bytes. An integer goes as its
    // decimal digits, which always fit in 24 bytes since an int64 has at most 20 characters. Reals
    // and blobs go through cadenaSAD.
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_NULL:
        return SAD::textoFijo(out, "", 0, ancho);
    case SQLITE_TEXT:
        return SAD::textoFijo(out, reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                              sqlite3_column_bytes(st, i), ancho);
    case SQLITE_INTEGER: {
        char d[24];
        const auto r = std::to_chars(d, d + sizeof d, sqlite3_column_int64(st, i));
        return SAD::textoFijo(out, d, r.ptr - d, ancho);
    }
    default:
        return copio(out, cadenaSAD(variante(st, i), QStringLiteral("TEXTO"), ancho, 0));
    }
}

// An integer is read directly; any other type goes through the QVariant conversion, where NULL or
// text that is not a number gives 0.
qint64 entero(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_INTEGER) return sqlite3_column_int64(st, i);
    return variante(st, i).toLongLong();
}

// Writes the two characters of the record type, without the terminating zero.
char* literal(char* out, const char (&t)[3]) {
    out[0] = t[0];
    out[1] = t[1];
    return out + 2;
}

// Every record line ends in CR LF.
char* finDeLinea(char* out) {
    out[0] = '\r';
    out[1] = '\n';
    return out + 2;
}

// Room for the longest record: every number may take kMaxNumero bytes beyond its field.
constexpr qsizetype kMaxRegistro = 26 * (SAD::kMaxNumero + 64);

} // namespace

// Steps through every row once. When marcas is given, mark i turns true if column i is nonzero in
// any row; the column is read as int64, so NULL counts as 0. Returns the row count and yields
// every 256 rows, whenever the count's low 8 bits are zero.
qint64 RegistrosDDJJ::recorroMarcas(const DbSession& dbase, const QString& sql, std::vector<bool>* marcas) {
    Sentencia s(manejador(dbase), sql);
    const int columnas = sqlite3_column_count(s.st());
    if (marcas) marcas->assign(static_cast<size_t>(columnas), false);
    qint64 filas = 0;
    while (s.paso()) {
        if (marcas)
            for (int i = 0; i < columnas; ++i)
                if (sqlite3_column_int64(s.st(), i) != 0) (*marcas)[static_cast<size_t>(i)] = true;
        if ((++filas & 255) == 0) Yield::cedoControl();
    }
    return filas;
}

// A negative entry means the table is not counted yet. The first call counts its rows with SELECT
// 0 under the declaration filter, and later calls reuse that number.
qint64 RegistrosDDJJ::cuento(const QString& tabla, int tipo) {
    if (filasConocidas[tipo] < 0)
        filasConocidas[tipo] = recorroMarcas(m_dbase, QStringLiteral("SELECT 0 FROM %1 WHERE %2").arg(tabla, m_filtro));
    return filasConocidas[tipo];
}

// Fills the count cache for the three large record types, so their progress has a total before
// writing starts.
void RegistrosDDJJ::cuentoFilas() {
    cuento(QStringLiteral("Cliente"), 3);
    cuento(QStringLiteral("Consumo"), 4);
    cuento(QStringLiteral("Domicilio"), 5);
}

// The percentage is hechos over total, capped at 100: 640 of 1000 gives 64, and a zero total gives
// 100. The callback hears only changes, but control is yielded on every call.
void RegistrosDDJJ::avance(qint64 hechos, qint64 total, int& ultimo) {
    const int pct = total > 0 ? static_cast<int>(qMin<qint64>(hechos * 100 / total, 100)) : 100;
    if (pct != ultimo && progreso) progreso(pct);
    ultimo = pct;
    Yield::cedoControl();
}

// The Fila is built over the query before its first row; then each row is formatted, sent, counted
// under tipo and reported as 100, and control is yielded.
void RegistrosDDJJ::recorro(const QString& tabla, const QString& criterio, int tipo,
                            const std::function<QString(const Fila&)>& armo, const Registro& salida) {
    QSqlQuery q = m_dbase.query(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tabla, criterio));
    const Fila fila(q);
    while (q.next()) {
        salida(armo(fila));
        ++contador[tipo];
        if (progreso) progreso(100);
        Yield::cedoControl();
    }
}

// Type 01 lines come from the signer rows of the taxpayer's CUIT; with no such row, no 01 line is
// written.
void RegistrosDDJJ::REG_01(const Registro& salida) {
    recorro(
        QStringLiteral("DatosFirmante"), QStringLiteral("cuit = ") + general::plainNumber(m_contribuyente.cuit), 1,
        [this](const Fila& f) { return registro01(f, m_contribuyente); }, salida);
}

// Type 02 lines come from the declaration's DDJJ rows, with the presentation type taken from the
// key.
void RegistrosDDJJ::REG_02(const Registro& salida) {
    recorro(
        QStringLiteral("DDJJ"), m_filtro, 2, [this](const Fila& f) { return registro02(f, m_clave.tipoPresentacion); },
        salida);
}

namespace {
// Adapts the buffer to a Registro: each line is converted to Latin-1 and gets CR LF. The callable
// holds a reference to salida, so it can be used only while the buffer lives.
RegistrosDDJJ::Registro enBloque(BloqueSalida& salida) {
    return [&salida](const QString& registro) { salida.agrego(SAD::aLatin1(registro) + QByteArrayLiteral("\r\n")); };
}
} // namespace

void RegistrosDDJJ::REG_01(BloqueSalida& salida) {
    REG_01(enBloque(salida));
}

void RegistrosDDJJ::REG_02(BloqueSalida& salida) {
    REG_02(enBloque(salida));
}

void RegistrosDDJJ::REG_03(BloqueSalida& salida) {
    // With no rows, no statement is prepared and the counter is left unchanged.
    const qint64 total = cuento(QStringLiteral("Cliente"), 3);
    if (total == 0) return;
    // Positions 0 to 6 of this SELECT are the column indexes read below, and rows come in
    // ascending key order.
    Sentencia s(manejador(m_dbase),
                QStringLiteral("SELECT Djc_NombreyApellido, Djc_TipoCargaDoc, Djc_TipoClaveDoc, Djc_ClaveDoc, "
                               "Djc_TipoDoc, Djc_Doc, Djc_CategIva FROM Cliente WHERE ") +
                    m_filtro + QStringLiteral(" ORDER BY Djc_ClaveDoc"));
    sqlite3_stmt* st = s.st();
    const auto& d = D::kRegistro03;
    qint64 hechos = 0;
    int ultimo = -1;
    while (s.paso()) {
        // Room for the longest record is reserved before writing, so a line never has to stop
        // halfway to flush.
        char* p = literal(salida.lugar(kMaxRegistro), "03");
        p = texto(p, st, 0, d[1].ancho);
        // Same choice of fields as registro03: columns 2 and 3 are the key pair, and columns 4 and
        // 5 the document pair.
        switch (static_cast<int>(entero(st, 1))) {
        case 1: // document only: the key columns hold the document
            p = numero(p, st, 2, d[2].ancho);
            p = numero(p, st, 3, d[3].ancho);
            p = SAD::enteroFijo(p, 0, d[4].ancho, 0);
            p = SAD::enteroFijo(p, 0, d[5].ancho, 0);
            break;
        case 2: // fiscal key only
            p = SAD::enteroFijo(p, 0, d[2].ancho, 0);
            p = SAD::enteroFijo(p, 0, d[3].ancho, 0);
            p = numero(p, st, 2, d[4].ancho);
            p = numero(p, st, 3, d[5].ancho);
            break;
        case 3: // both
            p = numero(p, st, 4, d[2].ancho);
            p = numero(p, st, 5, d[3].ancho);
            p = numero(p, st, 2, d[4].ancho);
            p = numero(p, st, 3, d[5].ancho);
            break;
        default:
            break;
        }
        p = numero(p, st, 6, d[6].ancho);
        salida.avanzo(finDeLinea(p));
        // Every 64 rows, the loop stops if the sink has failed and otherwise reports progress.
        if ((++hechos & 63) == 0) {
            if (!salida.ok()) break; // the file could not take more: reported when it is closed
            avance(hechos, total, ultimo);
        }
    }
    // The rows written are counted even when the loop stopped because the sink failed.
    contador[3] += hechos;
    // Passing hechos as its own total reports 100 at the end.
    avance(hechos, hechos, ultimo);
}

void RegistrosDDJJ::REG_04(BloqueSalida& salida) {
    const qint64 total = cuento(QStringLiteral("Consumo"), 4);
    if (total == 0) return;
    Sentencia s(
        manejador(m_dbase),
        QStringLiteral("SELECT Djc_ClaveDoc, Djd_NroDomicilio, Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, "
                       "Djs_Consumo, Djs_Medida, Djs_Metros, Djs_Conexion, Djs_NroCelular FROM Consumo WHERE ") +
            m_filtro + QStringLiteral(" ORDER BY Djc_ClaveDoc, Djd_NroDomicilio"));
    sqlite3_stmt* st = s.st();
    // The statement lists the record's columns in the record's order, after the record type.
    const auto& d = D::kRegistro04;
    // The type plus 10 columns: the loop reads columns 0 to 9 into fields 1 to 10, each with its
    // decimals.
    static_assert(std::size(D::kRegistro04) == 11);
    qint64 hechos = 0;
    int ultimo = -1;
    while (s.paso()) {
        char* p = literal(salida.lugar(kMaxRegistro), "04");
        for (int i = 0; i < 10; ++i)
            p = numero(p, st, i, d[i + 1].ancho, d[i + 1].decimales);
        salida.avanzo(finDeLinea(p));
        if ((++hechos & 63) == 0) {
            if (!salida.ok()) break; // the file could not take more: reported when it is closed
            avance(hechos, total, ultimo);
        }
    }
    contador[4] += hechos;
    avance(hechos, hechos, ultimo);
}

void RegistrosDDJJ::REG_05(BloqueSalida& salida) {
    const qint64 total = cuento(QStringLiteral("Domicilio"), 5);
    if (total == 0) return;
    Sentencia s(manejador(m_dbase),
                QStringLiteral("SELECT Djc_ClaveDoc, Djd_NroDomicilio, Djd_TipoDomicilio, t_Calle, n_Numero, "
                               "b_Sin_Numero, n_Ruta, t_Km, t_Torre, t_Piso, t_Depto, t_Manzana, n_Localidad, "
                               "n_Partido, n_Provincia, n_CPostal, n_TelPref, n_TelNro, n_FaxPref, n_FaxNro, t_Email, "
                               "t_Observacion, n_NroPdo, n_NroPda, n_DigitoV FROM Domicilio WHERE ") +
                    m_filtro + QStringLiteral(" ORDER BY Djc_ClaveDoc, Djd_TipoDomicilio, Djd_NroDomicilio"));
    sqlite3_stmt* st = s.st();
    // The statement lists the record's columns in the record's order, after the record type.
    const auto& d = D::kRegistro05;
    // The type plus 25 columns, read in field order; each field's kind picks text, number or mark.
    static_assert(std::size(D::kRegistro05) == 26);
    qint64 hechos = 0;
    int ultimo = -1;
    while (s.paso()) {
        char* p = literal(salida.lugar(kMaxRegistro), "05");
        for (int i = 0; i < 25; ++i) {
            const Campo& c = d[i + 1];
            // A mark writes '1' for a non-null, nonzero column and '0' otherwise.
            if (c.clase == D::Clase::Texto)
                p = texto(p, st, i, c.ancho);
            else if (c.clase == D::Clase::Numero)
                p = numero(p, st, i, c.ancho);
            else
                *p++ = sqlite3_column_type(st, i) != SQLITE_NULL && entero(st, i) != 0 ? '1' : '0';
        }
        salida.avanzo(finDeLinea(p));
        if ((++hechos & 63) == 0) {
            if (!salida.ok()) break; // the file could not take more: reported when it is closed
            avance(hechos, total, ultimo);
        }
    }
    contador[5] += hechos;
    avance(hechos, hechos, ultimo);
}

// Writes one totals line for each type from desde to hasta, taken from contador, so it must come
// after those records. Progress is the share of types done: 1 to 5 reports 20, 40, 60, 80 and 100.
void RegistrosDDJJ::REG_90(BloqueSalida& salida, int desde, int hasta) {
    for (int tipo = desde; tipo <= hasta; ++tipo) {
        salida.agrego(SAD::aLatin1(registro90(tipo, contador[tipo])) + QByteArrayLiteral("\r\n"));
        if (progreso) progreso((tipo - desde + 1) * 100 / (hasta - desde + 1));
    }
}

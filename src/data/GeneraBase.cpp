#include "data/GeneraBase.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/general.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

namespace GeneraBase {

namespace {

// Each kind maps in columnDefinition to an SQLite storage type plus a range check; Double and Date
// get no check at all.
enum class Type { Double, Long, Integer, Byte, Boolean, Date, Text };

// length and mayBeEmpty are read only for Text columns.
struct Column {
    const char* name;
    Type type;
    int length = 0;            // Text only
    bool mayBeEmpty = false;   // Text only: accepts a zero-length text
    // Pasted verbatim after DEFAULT, so Z gives the number 0 and E gives an empty string literal.
    const char* def = nullptr; // "0", "''" or nullptr (no default)
};

struct Table {
    const char* name;
    std::vector<Column> columns;
    // Entries are matched to column names ignoring case; an empty key means no NOT NULL and no
    // PRIMARY KEY for the table.
    std::vector<const char*> key; // empty: no index
};

// SQL literal texts for Column::def: a numeric zero and an empty string.
constexpr const char* Z = "0";
constexpr const char* E = "''";

// The seven columns that open every table built with withKey. Dj_TipoDJ has no default and, as a
// non-empty Text, must hold one character.
std::vector<Column> keyColumns() {
    return {{"cuit", Type::Double, 0, false, Z},
            {"Dj_TipoDJ", Type::Text, 1},
            {"Dj_NroRectif", Type::Long, 0, false, Z},
            {"Dj_Anio", Type::Long, 0, false, Z},
            {"Dj_Periodo", Type::Integer, 0, false, Z},
            {"Dj_TipoServ", Type::Long, 0, false, Z},
            {"Dj_TipoPresentacion", Type::Long, 0, false, Z}};
}

std::vector<const char*> keyNames() {
    // Matched ignoring case, so "Dj_TipoDj" marks the column "Dj_TipoDJ" as a key column.
    return {"cuit", "Dj_TipoDj", "Dj_NroRectif", "Dj_Anio", "Dj_Periodo", "Dj_TipoServ", "Dj_TipoPresentacion"};
}

// Key columns come first, so every keyed table starts with the same seven columns in the same
// order.
std::vector<Column> withKey(std::vector<Column> rest) {
    std::vector<Column> all = keyColumns();
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

// Extra names go after the seven, which sets the column order of the primary key.
std::vector<const char*> keyPlus(std::initializer_list<const char*> more) {
    std::vector<const char*> k = keyNames();
    k.insert(k.end(), more.begin(), more.end());
    return k;
}

// Address columns of the staging table, with their set suffix ("s" supply, "f" billing).
std::vector<Column> importAddress(bool supply) {
    // Picks one of two spellings for each column, so the supply set and the billing set differ
    // only in their names; each set has 19 columns.
    auto n = [supply](const char* s, const char* f) { return supply ? s : f; };
    return {{n("Calles", "Callef"), Type::Text, 40, true},
            {n("Nros", "Nrof"), Type::Long, 0, false, Z},
            {n("SinNros", "SinNrof"), Type::Integer, 0, false, Z},
            {n("Rutas", "Rutaf"), Type::Double, 0, false, Z},
            {n("Kms", "Kmf"), Type::Text, 6, true, E},
            {n("Torres", "Torref"), Type::Text, 3, true, E},
            {n("Pisos", "Pisof"), Type::Text, 3, true, E},
            {n("Dptos", "Dptof"), Type::Text, 4, true, E},
            {n("Manzanas", "Manzanaf"), Type::Text, 3, true, E},
            {n("Localidads", "Localidadf"), Type::Text, 40, true, E},
            {n("Partidos", "Partidof"), Type::Long, 0, false, Z},
            {n("pcias", "pciaf"), Type::Integer, 0, false, Z},
            {n("CodPostals", "CodPostalf"), Type::Long, 0, false, Z},
            {n("PrefTels", "PrefTelf"), Type::Text, 5, true, E},
            {n("NroTels", "NroTelf"), Type::Double, 0, false, Z},
            {n("PrefFaxs", "PrefFaxf"), Type::Text, 5, true, E},
            {n("NroFaxs", "NroFaxf"), Type::Double, 0, false, Z},
            {n("Emails", "Emailf"), Type::Text, 40, true, E},
            {n("Observacioness", "Observacionesf"), Type::Text, 25, true, E}};
}

const std::vector<Table>& tables() {
    // A function-local static is built on the first call only, and C++ makes that initialisation
    // thread-safe. Pointers that findTable returns stay valid for the whole run.
    static const std::vector<Table> all = [] {
        std::vector<Table> t;
        // DatosFirmante is keyed by cuit alone, so only cuit gets NOT NULL.
        t.push_back({"DatosFirmante",
                     {{"cuit", Type::Double, 0, false, Z},
                      {"Fir_ApelliyNombre", Type::Text, 30},
                      {"Fir_TipoDocume", Type::Long, 0, false, Z},
                      {"Fir_NroDocume", Type::Text, 13},
                      {"Fir_Email", Type::Text, 50, true},
                      {"Fir_CaracTelefono", Type::Double, 0, false, Z},
                      {"Fir_NroTelefono", Type::Double, 0, false, Z}},
                     {"cuit"}});
        // The ddjj key is exactly the seven shared columns.
        t.push_back({"ddjj",
                     withKey({{"Dj_FechaGenerada", Type::Date},
                              {"Dj_FechaVencimiento", Type::Date},
                              {"Dj_Generada", Type::Text, 2},
                              {"Dj_Hora", Type::Date}}),
                     keyNames()});
        t.push_back({"Cliente",
                     withKey({{"Djc_claveDoc", Type::Double, 0, false, Z},
                              {"Djc_TipoCargaDoc", Type::Long, 0, false, Z},
                              {"Djc_tipoClaveDoc", Type::Long, 0, false, Z},
                              {"Djc_tipoDoc", Type::Long, 0, false, Z},
                              {"Djc_Doc", Type::Double, 0, false, Z},
                              {"Djc_NombreyApellido", Type::Text, 50},
                              {"Djc_CategIva", Type::Long, 0, false, Z},
                              {"Djc_FechaImportacion", Type::Date}}),
                     keyPlus({"Djc_ClaveDoc"})});
        t.push_back({"Consumo",
                     withKey({{"Djc_claveDoc", Type::Double, 0, false, Z},
                              {"Djd_TipoDomicilio", Type::Integer, 0, false, Z},
                              {"Djd_NroDomicilio", Type::Double, 0, false, Z},
                              {"Djs_TipoPrestacion", Type::Long, 0, false, Z},
                              {"Djs_Monto", Type::Double, 0, false, Z},
                              {"Djs_Facturacion", Type::Long, 0, false, Z},
                              {"Djs_Medida", Type::Long, 0, false, Z},
                              {"Djs_Consumo", Type::Double, 0, false, Z},
                              {"Djs_Metros", Type::Double, 0, false, Z},
                              {"Djs_Conexion", Type::Long, 0, false, Z},
                              {"Djs_NroCelular", Type::Text, 13},
                              {"Djs_FechaImportacion", Type::Date}}),
                     keyPlus({"Djc_ClaveDoc", "Djd_NroDomicilio"})});
        t.push_back({"Domicilio",
                     withKey({{"Djc_claveDoc", Type::Double, 0, false, Z},
                              {"Djd_TipoDomicilio", Type::Integer, 0, false, Z},
                              {"Djd_NroDomicilio", Type::Double, 0, false, Z},
                              {"t_Calle", Type::Text, 40, true},
                              {"n_Numero", Type::Long, 0, false, Z},
                              {"b_Sin_Numero", Type::Boolean},
                              {"n_Ruta", Type::Long, 0, false, Z},
                              {"t_Km", Type::Text, 6, true, E},
                              {"t_Torre", Type::Text, 3, true, E},
                              {"t_Piso", Type::Text, 3, true, E},
                              {"t_Depto", Type::Text, 4, true, E},
                              {"t_Manzana", Type::Text, 3, true, E},
                              {"n_Localidad", Type::Text, 40, true, E},
                              {"n_Partido", Type::Long, 0, false, Z},
                              {"n_CPostal", Type::Long, 0, false, Z},
                              {"n_Provincia", Type::Integer, 0, false, Z},
                              {"n_TelPref", Type::Text, 5, true, E},
                              {"n_TelNro", Type::Double, 0, false, Z},
                              {"n_FaxPref", Type::Text, 5, true, E},
                              {"n_FaxNro", Type::Double, 0, false, Z},
                              {"t_Email", Type::Text, 40, true, E},
                              {"t_Observacion", Type::Text, 25, true, E},
                              {"n_NroPdo", Type::Text, 3, true, E},
                              {"n_NroPda", Type::Text, 6, true, E},
                              {"n_DigitoV", Type::Integer, 0, false, Z},
                              {"Djd_FechaImportacion", Type::Date}}),
                     keyPlus({"Djc_ClaveDoc", "Djd_TipoDomicilio", "Djd_NroDomicilio"})});
        // The staging table: these 16 columns, then 19 supply columns, 19 billing columns and
        // NroLineas, 55 in all.
        std::vector<Column> imp = {
            {"periodo", Type::Double, 0, false, Z},   {"tipoClave", Type::Integer, 0, false, Z},
            {"NroClave", Type::Double, 0, false, Z},  {"TipoDoc", Type::Integer, 0, false, Z},
            {"NroDoc", Type::Double, 0, false, Z},    {"ApellidoyNombre", Type::Text, 50},
            {"CategIva", Type::Integer, 0, false, Z}, {"TipoPrestacion", Type::Integer, 0, false, Z},
            {"Monto", Type::Double, 0, false, Z},     {"Facturacion", Type::Integer, 0, false, Z},
            {"Consumo", Type::Double, 0, false, Z},   {"Medida", Type::Integer, 0, false, Z},
            {"Conexion", Type::Integer, 0, false, Z}, {"PartidoPartida", Type::Text, 10},
            {"Metros", Type::Double, 0, false, Z},    {"NroCelular", Type::Text, 13, true}};
        for (const Column& c : importAddress(true))
            imp.push_back(c);
        for (const Column& c : importAddress(false))
            imp.push_back(c);
        imp.push_back({"NroLineas", Type::Double, 0, false, Z});
        // An empty key, so the table is created without a primary key and every column may be
        // NULL.
        t.push_back({"ImportacionT", imp, {}});
        // The key is the seven shared columns plus Tipo. "añoExp" is not ASCII; it survives
        // because names go through fromUtf8 and are quoted.
        t.push_back({"liqMulta",
                     withKey({{"Tipo", Type::Long, 0, false, Z},
                              {"Secuencia", Type::Byte, 0, false, Z},
                              {"nroRes", Type::Long, 0, false, Z},
                              {"Caract", Type::Long, 0, false, Z},
                              {"TipoExp", Type::Long, 0, false, Z},
                              {"NroExp", Type::Long, 0, false, Z},
                              {"añoExp", Type::Integer, 0, false, Z},
                              {"alcance", Type::Long, 0, false, Z},
                              {"doble", Type::Text, 50},
                              {"importe", Type::Double, 0, false, Z},
                              {"FechaPago", Type::Date},
                              {"FechaProceso", Type::Date}}),
                     keyPlus({"Tipo"})});
        return t;
    }();
    return all;
}

// Double quotes make an SQL identifier, so names with non-ASCII letters or reserved words can
// still be used.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Column definition: the type, the rules the database refuses values by, and the default.
QString columnDefinition(const Column& c, bool inKey) {
    const QString n = quoted(QString::fromUtf8(c.name));
    QString d = n + QLatin1Char(' ');
    switch (c.type) {
    case Type::Double:
        d += QStringLiteral("REAL");
        break;
    case Type::Long:
        // Example: n_Numero becomes "n_Numero" INTEGER CHECK("n_Numero" BETWEEN -2147483648 AND
        // 2147483647), the 32-bit range. Integer uses the 16-bit range and Byte uses 0 to 255.
        d += QStringLiteral("INTEGER CHECK(%1 BETWEEN -2147483648 AND 2147483647)").arg(n);
        break;
    case Type::Integer:
        d += QStringLiteral("INTEGER CHECK(%1 BETWEEN -32768 AND 32767)").arg(n);
        break;
    case Type::Byte:
        d += QStringLiteral("INTEGER CHECK(%1 BETWEEN 0 AND 255)").arg(n);
        break;
    case Type::Boolean:
        // True is stored as -1, so only -1 and 0 pass the check.
        d += QStringLiteral("INTEGER CHECK(%1 IN (-1, 0))").arg(n);
        break;
    case Type::Date:
        d += QStringLiteral("TEXT");
        break;
    case Type::Text:
        // Example: Dj_Generada with length 2 gives TEXT CHECK(length("Dj_Generada") <= 2)
        // CHECK("Dj_Generada" <> ''). A CHECK that works out to NULL passes in SQLite, so these
        // rules do not refuse NULL; only the NOT NULL on key columns does.
        d += QStringLiteral("TEXT CHECK(length(%1) <= %2)").arg(n).arg(c.length);
        if (!c.mayBeEmpty) d += QStringLiteral(" CHECK(%1 <> '')").arg(n);
        break;
    }
    // Key columns are required, as the primary index demands.
    if (inKey) d += QStringLiteral(" NOT NULL");
    // No default is written when def is null.
    if (c.def) d += QStringLiteral(" DEFAULT ") + QString::fromUtf8(c.def);
    return d;
}

// A linear scan that ignores case; returns nullptr for a name not in the list.
const Table* findTable(const QString& name) {
    for (const Table& t : tables())
        if (name.compare(QString::fromUtf8(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

} // namespace

// The order of tables(), which is also the order GeneraBase creates the tables in.
QStringList tableNames() {
    QStringList names;
    for (const Table& t : tables())
        names.append(QString::fromUtf8(t.name));
    return names;
}

// Example: "datosfirmante" finds DatosFirmante, marks cuit NOT NULL and ends with CONSTRAINT
// PrimaryKey PRIMARY KEY ("cuit"). An unknown name gives an empty text.
QString createStatement(const QString& table) {
    const Table* t = findTable(table);
    if (!t) return QString();
    QStringList keyCols;
    for (const char* k : t->key)
        keyCols.append(QString::fromUtf8(k));
    QStringList defs;
    for (const Column& c : t->columns)
        defs.append(columnDefinition(c, keyCols.contains(QString::fromUtf8(c.name), Qt::CaseInsensitive)));
    if (!keyCols.isEmpty()) {
        QStringList q;
        for (const QString& k : keyCols)
            q.append(quoted(k));
        // The primary key lists its columns in key order, not in column order.
        defs.append(QStringLiteral("CONSTRAINT PrimaryKey PRIMARY KEY (%1)").arg(q.join(QStringLiteral(", "))));
    }
    return QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
        .arg(quoted(QString::fromUtf8(t->name)), defs.join(QStringLiteral(",\n    ")));
}

QStringList columnNames(const QString& table) {
    QStringList names;
    if (const Table* t = findTable(table))
        for (const Column& c : t->columns)
            names.append(QString::fromUtf8(c.name));
    return names;
}

int versionEsquema(const DbSession& s) {
    QSqlQuery q = s.query(QStringLiteral("PRAGMA main.user_version"));
    return q.next() ? q.value(0).toInt() : 0;
}

void marcoVersion(DbSession& s) {
    // Written only when it differs, so a start that changes nothing leaves the file's bytes alone.
    if (versionEsquema(s) != kVersionEsquema)
        s.Execute(QStringLiteral("PRAGMA main.user_version = %1").arg(kVersionEsquema));
}

// Callers rely on the return value: false after any failure, with the error already shown.
bool GeneraBase(const QString& path) {
    // The file is created private to its owner before the engine writes anything into it.
    {
        QFile f(path);
        // NewOnly fails when the path already exists, so an existing file is never overwritten.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            msg().ShowError(QStringLiteral("No se pudo crear la base de datos '%1': %2").arg(path, f.errorString()));
            return false;
        }
        // Owner read and write only. The block closes the file before the database session opens
        // it.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    DbSession s(QStringLiteral("Generar"));
    QString error;
    // A nonzero return is a failure, and the reason comes back in error.
    if (s.OpenDatabase(path, true, false, &error) != 0) {
        msg().ShowError(error);
        return false;
    }
    try {
        // All CREATE statements and the version mark share one transaction; commit is reached only
        // when no DbError was thrown.
        TransactionGuard tx(s);
        for (const QString& name : tableNames())
            s.Execute(createStatement(name));
        marcoVersion(s);
        tx.commit();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    return true;
}

bool verificoBaseNueva(const QString& path) {
    DbSession s(QStringLiteral("VerificoBase"));
    QString error;
    bool result = false;
    // Zero means the file opened; anything else leaves result false.
    const int rc = s.OpenDatabase(path, true, false, &error);
    if (rc == 0) {
        try {
            s.SetDatabasePassword(QString());
            // Set to true first and then cleared by any missing table, so the answer is true only
            // when every table from tableNames exists.
            result = true;
            // A file the creation left half made is not a usable database.
            for (const QString& t : tableNames())
                if (!s.tableExists(t)) result = false;
        } catch (const DbError& e) {
            msg().ShowError(e.description);
            result = false;
        }
    } else if (QFileInfo::exists(path)) {
        // A file the creation could not even make has been reported by the creation already.
        msg().ShowError(error);
    }
    // Closed on every path, whether or not the open succeeded.
    s.Close();
    return result;
}

bool baseSinTablas(const QString& path) {
    const QFileInfo info(path);
    // A missing path or a directory gives false, so comprueboYCreoBase moves on to its own
    // existence check.
    if (!info.isFile()) return false;
    // A zero-byte file has no database header and counts as empty without being opened.
    if (info.size() == 0) return true;
    // Opening rolls back what a killed creation left in its journal; what remains then tells.
    DbSession s(QStringLiteral("RevisoBase"));
    // A file that will not open is kept, because false here stops the removal.
    if (s.OpenDatabase(path, true, false) != 0) return false;
    try {
        // sqlite_master also lists indexes and views, so any schema object at all makes the answer
        // false.
        QSqlQuery q = s.query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return q.next() && q.value(0).toInt() == 0;
    } catch (const DbError&) {
        return false;
    }
}

QStringList tablasFaltantes(const DbSession& s) {
    QStringList faltan;
    // Missing tables are listed in creation order.
    for (const QString& t : tableNames())
        if (!s.tableExists(t)) faltan.append(t);
    return faltan;
}

bool comprueboYCreoBase(const QString& path, bool& existia) {
    // An interrupted first creation leaves an empty file (or one that rolls back to empty): nothing in it
    // to keep, so it is made again as if it were missing.
    if (baseSinTablas(path)) QFile::remove(path);
    if (QFileInfo::exists(path)) {
        existia = true;
        return true;
    }
    existia = false;
    // The return value is not used here; verificoBaseNueva judges the file whether or not creation
    // got through.
    GeneraBase(path);
    // Lets pending events run between creating the file and checking it.
    QCoreApplication::processEvents();
    if (verificoBaseNueva(path)) return true;
    // A file that fails its check is removed, so the next start creates it again.
    QFile::remove(path);
    return false;
}

void creoImportacionT(DbSession& s) {
    // Builds the staging table from the same description as GeneraBase, so it always has its
    // current 55 columns.
    s.Execute(createStatement(QStringLiteral("ImportacionT")));
}

void vacioCampo(DbSession& s, const QString& table, const QString& column) {
    // Sets the column of every row to empty text; the table and column names go into the SQL as
    // given.
    s.Execute(QStringLiteral("UPDATE %1 SET %2 = ''").arg(table, column));
}

void actualizoBase(DbSession& s, const std::function<void(bool)>& showUpdating) {
    // A Consumo table made by this version has 7 key columns plus 12 others, 19 in all. An older
    // file without Djs_NroCelular has 18 and is upgraded; at 19 or more only the version is
    // recorded.
    if (s.tableColumns(QStringLiteral("Consumo")).size() >= 19) {
        try {
            marcoVersion(s);
        } catch (const DbError& e) {
            msg().ShowError(e.description);
        }
        return;
    }
    s.BeginTrans();
    if (showUpdating) showUpdating(true);
    try {
        // ADD COLUMN appends the column and leaves existing rows NULL, so vacioCampo then fills
        // them with empty text.
        s.Execute(QStringLiteral("ALTER TABLE Consumo ADD COLUMN Djs_NroCelular TEXT CHECK(length(Djs_NroCelular) "
                                 "<= 255)"));
        QCoreApplication::processEvents();
        vacioCampo(s, QStringLiteral("Consumo"), QStringLiteral("Djs_NroCelular"));
        // Dropping and recreating the staging table discards its rows and gives it the current
        // columns.
        s.Execute(QStringLiteral("DROP TABLE importacionT"));
        creoImportacionT(s);
        marcoVersion(s);
        // The callback hears false before the commit runs.
        if (showUpdating) showUpdating(false);
        s.CommitTrans();
    } catch (const DbError& e) {
        try {
            // A failing rollback is ignored, so the error shown is the one that stopped the
            // upgrade.
            s.Rollback();
        } catch (const DbError&) {
        }
        if (showUpdating) showUpdating(false);
        msg().ShowError(e.description);
    }
}

void creoConsuVista(DbSession& s) {
    try {
        s.CreateQueryDef(QStringLiteral("ConsuVista"), kConsuVistaSql);
    } catch (const DbError& e) {
        // QueryExists is ignored, so calling this again on a database that already has the view
        // shows nothing.
        if (e.number != DbErrorNumber::QueryExists) msg().ShowError(e.description);
    }
}

} // namespace GeneraBase

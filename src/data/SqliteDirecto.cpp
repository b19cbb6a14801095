#include "data/SqliteDirecto.h"

#include "data/DbError.h"
#include "data/DbSession.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <vector>

#ifdef __linux__
#include <QDir>
#include <QFileInfo>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace SqliteDirecto {

sqlite3* conexion(const DbSession& s) {
    const QVariant h = s.database().driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        throw DbError(DbErrorNumber::Generic, QStringLiteral("La conexión no es de SQLite."));
    return *static_cast<sqlite3* const*>(h.constData());
}

DbError error(sqlite3* db, int rc) {
    // Some calls (a cache flush among them) answer a code without making it the connection's error: the
    // connection's message would then be another call's, or "not an error".
    const int propio = sqlite3_extended_errcode(db);
    const bool delaConexion = (propio & 0xff) == (rc & 0xff);
    const int codigo = delaConexion ? propio : rc;
    const QString texto = QString::fromUtf8(delaConexion ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    return DbSession::errorFromCode(codigo, texto);
}

namespace {
[[noreturn]] void fallo(sqlite3* db, int rc) {
    throw error(db, rc);
}
} // namespace

Sentencia::Sentencia(const DbSession& s, const QString& sql) : m_db(conexion(s)) {
    const QByteArray u = sql.toUtf8();
    if (const int rc = sqlite3_prepare_v2(m_db, u.constData(), static_cast<int>(u.size()), &m_st, nullptr);
        rc != SQLITE_OK)
        fallo(m_db, rc);
}

Sentencia::~Sentencia() {
    sqlite3_finalize(m_st);
}

void Sentencia::texto(int i, std::string_view utf8) {
    sqlite3_bind_text(m_st, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_STATIC);
}
void Sentencia::real(int i, double v) {
    sqlite3_bind_double(m_st, i, v);
}
void Sentencia::entero(int i, qint64 v) {
    sqlite3_bind_int64(m_st, i, v);
}
void Sentencia::nulo(int i) {
    sqlite3_bind_null(m_st, i);
}

void Sentencia::copio(int i, const Sentencia& origen, int col) {
    // Texts point into the source row, which stays put until the source steps again: no copy.
    if (sqlite3_column_type(origen.m_st, col) == SQLITE_TEXT) {
        const auto* t = sqlite3_column_text(origen.m_st, col);
        sqlite3_bind_text(m_st, i, reinterpret_cast<const char*>(t), sqlite3_column_bytes(origen.m_st, col),
                          SQLITE_STATIC);
        return;
    }
    sqlite3_bind_value(m_st, i, sqlite3_column_value(origen.m_st, col));
}

bool Sentencia::paso() {
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_st);
    fallo(m_db, rc);
}

void Sentencia::reinicio() {
    sqlite3_reset(m_st);
}

double Sentencia::columnaReal(int i) const {
    return sqlite3_column_double(m_st, i);
}
qint64 Sentencia::columnaEntero(int i) const {
    return sqlite3_column_int64(m_st, i);
}
std::string_view Sentencia::columnaTexto(int i) const {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
    return t ? std::string_view(t, static_cast<size_t>(sqlite3_column_bytes(m_st, i))) : std::string_view();
}
bool Sentencia::columnaNula(int i) const {
    return sqlite3_column_type(m_st, i) == SQLITE_NULL;
}

namespace {
// The engine's own descriptors of the session's main file and its journal (one opened here and closed
// again would drop the engine's locks on the file).
std::vector<int> descriptores(const DbSession& s) {
    std::vector<int> fds;
#ifdef __linux__
    const char* nombre = sqlite3_db_filename(conexion(s), "main");
    if (!nombre || !*nombre) return fds;
    const QString archivo = QFileInfo(QString::fromUtf8(nombre)).canonicalFilePath();
    const QString diario = archivo + QStringLiteral("-journal");
    const QDir dir(QStringLiteral("/proc/self/fd"));
    for (const QString& n : dir.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString destino = QFileInfo(dir.filePath(n)).symLinkTarget();
        if (destino != archivo && destino != diario) continue;
        bool ok = false;
        const int fd = n.toInt(&ok);
        if (ok) fds.push_back(fd);
    }
#else
    Q_UNUSED(s);
#endif
    return fds;
}
} // namespace

void adelantoEscritura(const DbSession& s) {
#ifdef __linux__
    for (int fd : descriptores(s))
        sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
    Q_UNUSED(s);
#endif
}

void esperoEscritura(const DbSession& s, const std::function<void()>& cedo) {
#ifdef __linux__
    // Only the descriptors are used on the other thread; the commit that follows syncs again and reports
    // any failure, so one here is of no account.
    auto sincronizo = [&] {
        auto listo = std::async(std::launch::async, [fds = descriptores(s)] {
            for (int fd : fds)
                ::fdatasync(fd);
        });
        while (listo.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (cedo) cedo();
        listo.get();
    };
    // What the system holds first: writing the engine's pages syncs the journal, and on the usual file
    // systems that sync waits for all the file's data written so far.
    sincronizo();
    escriboCambios(s);
    sincronizo();
#else
    Q_UNUSED(cedo);
    escriboCambios(s);
#endif
}

void escriboCambios(const DbSession& s) {
    sqlite3* db = conexion(s);
    if (const int rc = sqlite3_db_cacheflush(db); rc != SQLITE_OK) fallo(db, rc);
}

SinReglasDeColumna::SinReglasDeColumna(const DbSession& s) : m_db(conexion(s)) {
    if (const int rc = sqlite3_exec(m_db, "PRAGMA ignore_check_constraints = ON", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        fallo(m_db, rc);
}

SinReglasDeColumna::~SinReglasDeColumna() {
    sqlite3_exec(m_db, "PRAGMA ignore_check_constraints = OFF", nullptr, nullptr, nullptr);
}

Progreso::Progreso(const DbSession& s, std::function<bool()> cada) : m_db(conexion(s)), m_cada(std::move(cada)) {
    // Some engine steps cost a page read or a b-tree seek each: a thousand of them stay far below the
    // screen's 50 ms, and the call itself costs next to nothing.
    sqlite3_progress_handler(m_db, 1000, &Progreso::llamada, this);
}

Progreso::~Progreso() {
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
}

int Progreso::llamada(void* yo) {
    return static_cast<Progreso*>(yo)->m_cada() ? 1 : 0;
}

} // namespace SqliteDirecto

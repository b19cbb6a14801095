/*
 * Reads the reference database once, read-only, into fixed tables of flags. Each SELECT's rows go
 * through marco, which hands every code to a lambda that checks the code's range and sets its
 * slot. A code outside a table's range is dropped silently, so a later lookup of it reads false.
 * The result is given only if every query runs; one failing query leaves it empty.
 */
#include "verification/CodigosReferencia.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {
// Marks every code the query gives (first column; the second, when there is one, picks the row of a
// two-level table).
template <typename F>
bool marco(QSqlDatabase& db, const QString& sql, F&& marca) {
    QSqlQuery q(db);
    // A query that fails to prepare or run (a missing table or column) returns false, and the &&
    // chain in leo then stops.
    if (!q.exec(sql)) return false;
    // Single-column queries pass 0 as the second value, which the lambdas built by en ignore.
    while (q.next())
        marca(q.value(0).toLongLong(), q.record().count() > 1 ? q.value(1).toLongLong() : 0);
    return true;
}

template <size_t N>
auto en(std::array<bool, N>& a) {
    return [&a](qint64 v, qint64) {
        // Negative or too-large codes are skipped (code 12 in a 10-slot table, say), so a bad row
        // cannot write outside the array.
        if (v >= 0 && v < static_cast<qint64>(N)) a[static_cast<size_t>(v)] = true;
    };
}
} // namespace

std::optional<CodigosReferencia> CodigosReferencia::leo(const QString& ruta) {
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile()) return std::nullopt;
    std::optional<CodigosReferencia> c;
    // A connection name unique to this call keeps it from sharing or replacing any other
    // connection.
    const QString nombre = QStringLiteral("codigos-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre);
        db.setDatabaseName(ruta);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            CodigosReferencia r;
            auto medida = [&r](qint64 v, qint64 servicio) {
                // Units are kept per service: the row (unit 45, service 3) sets medida[3][45], and
                // a row with either value out of range is dropped.
                if (v >= 0 && v < 100 && servicio >= 0 && servicio < 10)
                    r.medida[static_cast<size_t>(servicio)][static_cast<size_t>(v)] = true;
            };
            auto periodo = [&r](qint64 v, qint64 presentacion) {
                if (v >= 0 && v < 10 && presentacion >= 0 && presentacion < 10)
                    r.periodo[static_cast<size_t>(presentacion)][static_cast<size_t>(v)] = true;
            };
            auto provincia = [&r](qint64 v, qint64) {
                if (v >= 0 && v < static_cast<qint64>(r.provincia.size())) r.provincia[static_cast<size_t>(v)] = true;
            };
            const bool ok =
                marco(db, QStringLiteral("SELECT idTipoDocumento FROM TipoDocumento WHERE IdTipoClaveDoc = 1"),
                      en(r.tipoDocumento)) &&
                marco(db, QStringLiteral("SELECT idTipoDocumento FROM TipoDocumento WHERE IdTipoClaveDoc = 2"),
                      en(r.tipoClave)) &&
                marco(db, QStringLiteral("SELECT idCategIva FROM CategIva"), en(r.categoriaIva)) &&
                marco(db, QStringLiteral("SELECT idtipoprestacion FROM TipoPrestacion"), en(r.prestacion)) &&
                marco(db, QStringLiteral("SELECT idfacturacion FROM Facturacion"), en(r.facturacion)) &&
                marco(db, QStringLiteral("SELECT idtipo FROM TipoConexion"), en(r.conexion)) &&
                marco(db, QStringLiteral("SELECT idtipomedida, IdTiposerv FROM UnidadMedida"), medida) &&
                marco(db, QStringLiteral("SELECT IdTipoServ FROM TipoServicio"), en(r.servicio)) &&
                marco(db, QStringLiteral("SELECT IdPresentacion FROM TipoPresentacion"), en(r.presentacion)) &&
                marco(db, QStringLiteral("SELECT IdPeriodo, idPresentacion FROM Periodo"), periodo) &&
                marco(db, QStringLiteral("SELECT codigo FROM tipoMulta"), en(r.tipoMulta)) &&
                marco(db, QStringLiteral("SELECT codigo FROM Provincias"), provincia);
            // c is set only when every query ran; on a failed open or query it stays nullopt.
            if (ok) c = std::move(r);
        }
        db.close();
    }
    // removeDatabase runs after the block so that db, a handle on the connection, has gone out of
    // scope first.
    QSqlDatabase::removeDatabase(nombre);
    return c;
}

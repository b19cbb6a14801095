/*
 * Shows a std::vector<Entrada> as a read-only SQLite virtual table named tolv_plan, with one row
 * per entry; its orden column is the entry's position counted from 1. registro registers the
 * module on a connection. Publicado points the shared g_plan at a vector for as long as it lives;
 * with no vector published, filtro gives an empty table. mejorIndice turns constraints on orden
 * into a range of positions, which filtro clips to 1..n, so a lookup or range reads only those
 * entries, in order. columna indexes the vector directly, so it must stay unchanged while a cursor
 * is open.
 */
#include "import/PlanCarga.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace PlanCarga {

namespace {

// The plan every cursor reads: one for the whole process at a time.
const std::vector<Entrada>* g_plan = nullptr;

// Column numbers in the order of the CREATE TABLE statement in conecto.
enum Columna { cOrden = 0, cFila, cClave, cNro, cNuevo, cTipoCarga, cTipoClave, cTipoDoc, cDoc, cLinea };

// Bits of idxNum: which bounds on `orden` were handed to xFilter, in this order.
constexpr int kDesde = 1, kHasta = 2, kIgual = 4;

struct Cursor {
    sqlite3_vtab_cursor base{};
    // `i` counts from 0, so orden is i + 1.
    qint64 i = 0, fin = 0; // entries [i, fin) by position from 0
};

int conecto(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** tabla, char**) {
    const int rc = sqlite3_declare_vtab(db, "CREATE TABLE x(orden INTEGER, fila INTEGER, clave REAL, nro INTEGER, "
                                            "nuevo INTEGER, tipoCarga INTEGER, tipoClave REAL, tipoDoc REAL, "
                                            "doc REAL, linea REAL)");
    if (rc != SQLITE_OK) return rc;
    *tabla = static_cast<sqlite3_vtab*>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*tabla) return SQLITE_NOMEM;
    **tabla = sqlite3_vtab{};
    return SQLITE_OK;
}

int desconecto(sqlite3_vtab* tabla) {
    sqlite3_free(tabla);
    return SQLITE_OK;
}

int mejorIndice(sqlite3_vtab*, sqlite3_index_info* info) {
    int desde = -1, hasta = -1, igual = -1;
    for (int k = 0; k < info->nConstraint; ++k) {
        const auto& c = info->aConstraint[k];
        // Only constraints on orden are used; the engine tests any other per row.
        if (!c.usable || c.iColumn != cOrden) continue;
        if (c.op == SQLITE_INDEX_CONSTRAINT_EQ)
            igual = k;
        else if (c.op == SQLITE_INDEX_CONSTRAINT_GE || c.op == SQLITE_INDEX_CONSTRAINT_GT)
            desde = k;
        else if (c.op == SQLITE_INDEX_CONSTRAINT_LE || c.op == SQLITE_INDEX_CONSTRAINT_LT)
            hasta = k;
    }
    // argvIndex follows the order of the calls to uso, so filtro reads the arguments in that
    // order: the equality alone, or the lower bound and then the upper one.
    int arg = 0, bits = 0;
    auto uso = [&](int k, int bit) {
        if (k < 0) return;
        info->aConstraintUsage[k].argvIndex = ++arg;
        // The engine tests the bound again, so > and < are kept exact with a >= / <= range here.
        info->aConstraintUsage[k].omit = info->aConstraint[k].op == SQLITE_INDEX_CONSTRAINT_EQ ||
                                         info->aConstraint[k].op == SQLITE_INDEX_CONSTRAINT_GE ||
                                         info->aConstraint[k].op == SQLITE_INDEX_CONSTRAINT_LE;
        bits |= bit;
    };
    // An equality fixes both ends, so the other bounds are not used.
    if (igual >= 0) {
        uso(igual, kIgual);
    } else {
        uso(desde, kDesde);
        uso(hasta, kHasta);
    }
    info->idxNum = bits;
    // The low cost makes SQLite prefer a bounded scan over a full one.
    info->estimatedCost = bits ? 10.0 : 1e6;
    info->estimatedRows = bits ? 4096 : 1000000;
    // Rows come out in position order, so an ascending ORDER BY orden needs no sort.
    if (info->nOrderBy == 1 && info->aOrderBy[0].iColumn == cOrden && !info->aOrderBy[0].desc)
        info->orderByConsumed = 1;
    return SQLITE_OK;
}

int abro(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
    auto* c = new (std::nothrow) Cursor;
    if (!c) return SQLITE_NOMEM;
    *cursor = &c->base;
    return SQLITE_OK;
}

int cierro(sqlite3_vtab_cursor* cursor) {
    delete reinterpret_cast<Cursor*>(cursor);
    return SQLITE_OK;
}

int filtro(sqlite3_vtab_cursor* cursor, int idxNum, const char*, int argc, sqlite3_value** argv) {
    auto* c = reinterpret_cast<Cursor*>(cursor);
    const qint64 n = g_plan ? static_cast<qint64>(g_plan->size()) : 0;
    // The range of `orden` asked for, within 1..n.
    double desde = 1, hasta = static_cast<double>(n);
    bool vacio = false;
    int a = 0;
    // Bounds are rounded inwards: orden >= 2.5 starts at 3, and orden = 2.5 gives desde 3 and
    // hasta 2, an empty range.
    auto leo = [&](bool abajo, bool arriba) {
        if (a >= argc) return;
        sqlite3_value* v = argv[a++];
        // A comparison with NULL matches no row.
        if (sqlite3_value_type(v) == SQLITE_NULL) {
            vacio = true;
            return;
        }
        const double x = sqlite3_value_double(v);
        if (abajo) desde = std::max(desde, std::ceil(x));
        if (arriba) hasta = std::min(hasta, std::floor(x));
    };
    if (idxNum & kIgual) {
        leo(true, true);
    } else {
        if (idxNum & kDesde) leo(true, false);
        if (idxNum & kHasta) leo(false, true);
    }
    if (vacio || desde > hasta) {
        c->i = c->fin = 0;
    } else {
        // For orden between 3 and 5 with n = 10: i = 2 and fin = 5, so entries 2, 3 and 4 give
        // orden 3, 4 and 5.
        c->i = static_cast<qint64>(desde) - 1;
        c->fin = static_cast<qint64>(hasta);
    }
    return SQLITE_OK;
}

int siguiente(sqlite3_vtab_cursor* cursor) {
    ++reinterpret_cast<Cursor*>(cursor)->i;
    return SQLITE_OK;
}

int termino(sqlite3_vtab_cursor* cursor) {
    const auto* c = reinterpret_cast<Cursor*>(cursor);
    // Nonzero once the range is used up.
    return c->i >= c->fin;
}

int columna(sqlite3_vtab_cursor* cursor, sqlite3_context* ctx, int col) {
    const auto* c = reinterpret_cast<Cursor*>(cursor);
    const Entrada& e = (*g_plan)[static_cast<size_t>(c->i)];
    switch (col) {
    case cOrden:
        sqlite3_result_int64(ctx, c->i + 1);
        break;
    case cFila:
        sqlite3_result_int64(ctx, e.rowid);
        break;
    case cClave:
        sqlite3_result_double(ctx, e.clave);
        break;
    case cNro:
        sqlite3_result_int64(ctx, e.nroDomicilio);
        break;
    case cNuevo:
        sqlite3_result_int(ctx, e.nuevo ? 1 : 0);
        break;
    case cTipoCarga:
        sqlite3_result_int(ctx, e.tipoCarga);
        break;
    case cTipoClave:
        sqlite3_result_double(ctx, e.t);
        break;
    case cTipoDoc:
        sqlite3_result_double(ctx, e.dt);
        break;
    case cDoc:
        // A doc of 0 reads as NULL.
        if (e.doc == 0)
            sqlite3_result_null(ctx);
        else
            sqlite3_result_double(ctx, e.doc);
        break;
    case cLinea:
        sqlite3_result_double(ctx, e.linea);
        break;
    default:
        sqlite3_result_null(ctx);
    }
    return SQLITE_OK;
}

int fila(sqlite3_vtab_cursor* cursor, sqlite3_int64* rowid) {
    *rowid = reinterpret_cast<Cursor*>(cursor)->i + 1;
    return SQLITE_OK;
}

const sqlite3_module& modulo() {
    // Built once, on first use; it is static because SQLite keeps the pointer to the module.
    static const sqlite3_module m = [] {
        sqlite3_module x{};
        // No xCreate: the table exists only under its own name, never in a schema.
        x.xConnect = conecto;
        x.xBestIndex = mejorIndice;
        x.xDisconnect = desconecto;
        x.xOpen = abro;
        x.xClose = cierro;
        x.xFilter = filtro;
        x.xNext = siguiente;
        x.xEof = termino;
        x.xColumn = columna;
        x.xRowid = fila;
        return x;
    }();
    return m;
}

} // namespace

void registro(sqlite3* db) {
    // The module is registered on this connection alone, with no client data and no destructor.
    sqlite3_create_module_v2(db, "tolv_plan", &modulo(), nullptr, nullptr);
}

Publicado::Publicado(const std::vector<Entrada>& plan) {
    // The vector is referenced, not copied: it must outlive this object.
    g_plan = &plan;
}

Publicado::~Publicado() {
    // From here on, tolv_plan reads as empty.
    g_plan = nullptr;
}

} // namespace PlanCarga

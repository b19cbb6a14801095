#pragma once

#include <QtGlobal>

#include <vector>

struct sqlite3;

// The load's plan: one entry per staged line, in the order the rows are written, read by the load's
// statements straight from memory as the table `tolv_plan` (column `orden` is the entry's position from 1).
namespace PlanCarga {

// One staged line on its way: its keys as staged, then as loaded.
struct Entrada {
    double clave = 0, doc = 0, linea = 0, t = 0, dt = 0;
    qint64 rowid = 0;
    qint64 nroDomicilio = 0;
    qint8 tipoCarga = 0;
    bool nuevo = false;
};

// Columns of `tolv_plan`: orden, fila (the staged rowid), clave, nro, nuevo, tipoCarga, tipoClave, tipoDoc,
// doc (NULL when 0), linea. A range on `orden` is found without a scan.
void registro(sqlite3* db);

// While alive, `tolv_plan` shows `plan`; otherwise it is empty.
class Publicado {
public:
    explicit Publicado(const std::vector<Entrada>& plan);
    ~Publicado();
    Publicado(const Publicado&) = delete;
    Publicado& operator=(const Publicado&) = delete;
};

} // namespace PlanCarga

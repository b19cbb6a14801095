#pragma once

#include "data/SqliteDirecto.h"

#include <QtGlobal>

#include <memory>

class DbSession;

// The load's plan kept by the engine in the temporary table `temp.tolv_carga`, one row per staged line,
// so that memory stays the same whatever the size of the file: the engine keeps only a bounded cache of
// it and writes the rest to a temporary file. Its primary key (clave, nro, linea) is the order in which
// the rows are loaded. Created in the session's open transaction: a rollback takes it away too.
class PlanTemporal {
public:
    // One staged line on its way: its keys as loaded.
    struct Entrada {
        qint64 fila = 0; // rowid of the staged line
        double clave = 0, tipoClave = 0, tipoDoc = 0, doc = 0, linea = 0;
        qint64 nro = 0;
        int tipoCarga = 0;
        bool nuevo = false;
    };

    explicit PlanTemporal(const DbSession& s);
    ~PlanTemporal();
    PlanTemporal(const PlanTemporal&) = delete;
    PlanTemporal& operator=(const PlanTemporal&) = delete;

    void agrego(const Entrada& e);
    // The supply number given last to `clave` in this plan, or 0 when the key has none yet.
    qint64 ultimoNumero(double clave);
    qint64 entradas() const { return m_entradas; }
    // Drops the table; every statement that reads it must be finished.
    void termino();

private:
    const DbSession& m_s;
    std::unique_ptr<SqliteDirecto::Sentencia> m_inserto, m_ultimo;
    qint64 m_entradas = 0;
    bool m_viva = false;
};

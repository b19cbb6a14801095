#pragma once

#include "data/SqliteDirecto.h"

#include <QString>

#include <memory>

class DbSession;

// The load's plan kept by the engine in the table `tolv_carga`, one row per staged line, so that memory
// stays the same whatever the size of the file: the engine keeps only a bounded cache of it and writes the
// rest to a temporary file. Its primary key (clave, nro, linea) is the order in which the rows are loaded.
// Built outside a transaction, the table lives in a private temporary database attached for the load and
// let go with its file when this ends (dropping a million rows would keep the screen waiting half a
// second); otherwise it is a temporary table of the connection. Its rows are written in the session's
// transaction (`creo`), so a rollback takes them away too.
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
    ~PlanTemporal(); // after the transaction has ended
    PlanTemporal(const PlanTemporal&) = delete;
    PlanTemporal& operator=(const PlanTemporal&) = delete;

    // Creates the table, inside the load's transaction.
    void creo();
    // The table's name, with its schema, for the load's statements.
    QString tabla() const { return m_esquema + QStringLiteral(".tolv_carga"); }
    void agrego(const Entrada& e);
    // The supply number given last to `clave` in this plan, or 0 when the key has none yet.
    qint64 ultimoNumero(double clave);
    qint64 entradas() const { return m_entradas; }
    // Finishes the plan's own statements; every statement that reads the table must be finished too.
    void termino();

private:
    const DbSession& m_s;
    std::unique_ptr<SqliteDirecto::Sentencia> m_inserto, m_ultimo;
    qint64 m_entradas = 0;
    QString m_esquema = QStringLiteral("temp");
    bool m_adjunta = false, m_viva = false;
};

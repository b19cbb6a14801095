#pragma once

#include "data/Declaracion.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class DbSession;

// One row seen by column name: a query's current row (columns found once per query) or a fixed record.
class Fila {
public:
    explicit Fila(const QSqlRecord& registro);
    explicit Fila(const QSqlQuery& consulta);
    QVariant value(const QString& columna) const;

private:
    QHash<QString, int> m_indices; // lower-case column name -> position
    QSqlRecord m_registro;
    const QSqlQuery* m_consulta = nullptr;
};

// Where the records go: one large block, handed to `vuelco` whenever it fills, so a declaration of any
// size is written in a few big writes without being held in memory.
class BloqueSalida {
public:
    using Vuelco = std::function<bool(const char* datos, qint64 largo)>;
    explicit BloqueSalida(Vuelco vuelco, qsizetype capacidad = 1 << 20);

    // Room for at least `n` more bytes; write into it and call avanzo with the end.
    char* lugar(qsizetype n);
    void avanzo(const char* fin) { m_usado = fin - m_datos.data(); }
    void agrego(const QByteArray& bytes);
    // Hands over what is held; false once any write has failed.
    bool vacio();
    bool ok() const { return m_ok; }

private:
    Vuelco m_vuelco;
    QByteArray m_datos;
    qsizetype m_usado = 0;
    bool m_ok = true;
};

// The fixed-width records of a sworn declaration. The customer, consumption and address writers read
// their table straight from the engine, one prepared statement listing the record's columns in the
// record's order, and format each field into the block as bytes; the result is the one cadenaSAD gives
// field by field (registro03 to registro05 below are that reference).
class RegistrosDDJJ {
public:
    // The records of the declaration `clave` of the taxpayer `contribuyente`.
    RegistrosDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave);

    // Records written per record type; indexes 1 to 12 (the declaration uses 1 to 5).
    std::array<qint64, 13> contador{};
    // Share of the current table written so far, 0 to 100.
    std::function<void(int)> progreso;
    // Rows of a table already counted by the caller (3 customers, 4 consumption, 5 addresses; -1 when
    // unknown), so the progress needs no count of its own.
    std::array<qint64, 6> filasConocidas{-1, -1, -1, -1, -1, -1};

    void reseteoContadores() { contador.fill(0); }
    // Counts the rows of the tables the caller has not counted yet, so the progress can show records of
    // the whole declaration from the first one.
    void cuentoFilas();

    void REG_01(BloqueSalida& salida);
    void REG_02(BloqueSalida& salida);
    // The same records one by one, for documents that hold each record as an element (fines presentation).
    using Registro = std::function<void(const QString& registro)>;
    void REG_01(const Registro& salida);
    void REG_02(const Registro& salida);
    void REG_03(BloqueSalida& salida);
    void REG_04(BloqueSalida& salida);
    void REG_05(BloqueSalida& salida);
    // The closing records for the record types `desde` to `hasta`, written even for a count of zero.
    void REG_90(BloqueSalida& salida, int desde = 1, int hasta = 5);

    // One record from one row (the columns are found by name): the signer's row with the taxpayer, the
    // declaration's row with its presentation type.
    static QString registro01(const Fila& fila, const Contribuyente& contribuyente);
    static QString registro02(const Fila& fila, qint64 tipoPresentacion);
    static QString registro03(const Fila& fila);
    static QString registro04(const Fila& fila);
    static QString registro05(const Fila& fila);
    static QString registro90(int tipo, qint64 cantidad);

    // Runs `sql` row by row on the engine's handle, letting the screen repaint as it goes: the number of
    // rows, and in `marcas` (one per column) whether any row had a value other than 0 or null there.
    static qint64 recorroMarcas(const DbSession& dbase, const QString& sql, std::vector<bool>* marcas = nullptr);

private:
    void recorro(const QString& tabla, const QString& criterio, int tipo,
                 const std::function<QString(const Fila&)>& armo, const Registro& salida);
    qint64 cuento(const QString& tabla, int tipo);
    void avance(qint64 hechos, qint64 total, int& ultimo);

    const DbSession& m_dbase;
    const Contribuyente m_contribuyente;
    const DeclarationKey m_clave;
    const QString m_filtro; // the declaration's rows
};

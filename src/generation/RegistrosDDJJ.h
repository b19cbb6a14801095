#pragma once

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>

#include <array>
#include <functional>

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

// The fixed-width records of a sworn declaration. Each writer reads its table row by row (forward only)
// and hands every record, without its line end, to the sink as soon as it is built, so a declaration
// of any size is written without being held in memory.
class RegistrosDDJJ {
public:
    using Salida = std::function<void(const QString& registro)>;

    explicit RegistrosDDJJ(const DbSession& dbase);

    // Records written per record type; indexes 1 to 12 (the declaration uses 1 to 5).
    std::array<qint64, 13> contador{};
    // Share of the current table written so far, 0 to 100.
    std::function<void(int)> progreso;

    void reseteoContadores() { contador.fill(0); }

    void REG_01(const Salida& salida);
    void REG_02(const Salida& salida);
    void REG_03(const Salida& salida);
    void REG_04(const Salida& salida);
    void REG_05(const Salida& salida);
    // The closing records for the record types `desde` to `hasta`, written even for a count of zero.
    void REG_90(const Salida& salida, int desde = 1, int hasta = 5);

    // One record from one row (the columns are found by name).
    static QString registro01(const Fila& fila);
    static QString registro02(const Fila& fila);
    static QString registro03(const Fila& fila);
    static QString registro04(const Fila& fila);
    static QString registro05(const Fila& fila);
    static QString registro90(int tipo, qint64 cantidad);

private:
    void recorro(const QString& tabla, const QString& criterio, int tipo, QString (*armo)(const Fila&),
                 const Salida& salida);

    const DbSession& m_dbase;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct z_stream_s;

// A zip archive read front to back as a stream: entry by entry through the local headers, each entry's
// data inflated as it is asked for, then the central directory. Only one input buffer is held and
// nothing is unpacked to disk, so an archive inside another is read straight out of it.
class LectorZip {
public:
    // Fills up to n bytes: how many it gave, 0 at the end, -1 when the source failed.
    using Fuente = std::function<qint64(char* datos, qint64 n)>;

    struct Entrada {
        QByteArray nombre;
        int metodo = 0;
        quint32 crc = 0;
        quint64 comprimido = 0;
        quint64 tamanio = 0;     // as the local header gives it (0 when it comes after the data)
        bool descriptor = false; // CRC and sizes follow the data
        bool zip64 = false;
        quint64 desplazamiento = 0; // where its local header begins
    };

    explicit LectorZip(Fuente fuente);
    ~LectorZip();
    LectorZip(const LectorZip&) = delete;
    LectorZip& operator=(const LectorZip&) = delete;

    // The next entry; false at the central directory or on a failure (then error() is not empty).
    bool siguiente(Entrada& e);
    // The current entry's data, inflated: up to n bytes, 0 at its end (CRC and size then checked), -1 on
    // a failure.
    qint64 leo(char* datos, qint64 n);
    // Reads the rest of the current entry without keeping it.
    bool salto();
    // Once siguiente() answered false without error: the central directory up to its end record; the
    // entry names it lists. Every entry of the directory must be the entry read at that place, with the
    // same name, method, CRC and sizes, and the end record must point at this directory: a reader that goes
    // by the directory then reads exactly what was checked here.
    bool directorio(QList<QByteArray>& nombres);

    const QString& error() const { return m_error; }
    // The source did not begin as a zip archive.
    bool noEsZip() const { return m_noEsZip; }
    // The source itself failed (a read error or a cancelled reading), not the archive.
    bool fuenteFallo() const { return m_fuenteFallo; }
    // Bytes of the current entry given so far.
    quint64 entregados() const { return m_entregados; }

private:
    bool lleno(qsizetype n);
    quint16 u16(qsizetype i) const;
    quint32 u32(qsizetype i) const;
    quint64 u64(qsizetype i) const;
    bool falla(const QString& motivo);
    bool terminoEntrada();
    quint64 aqui() const { return m_base + static_cast<quint64>(m_pos); }

    Fuente m_fuente;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_fin = 0;
    quint64 m_base = 0; // bytes of the source before the buffer's start
    bool m_agotada = false;
    std::unique_ptr<z_stream_s> m_z;
    bool m_zIniciado = false;

    Entrada m_actual;
    bool m_enEntrada = false;
    bool m_entradaTerminada = false;
    quint64 m_restante = 0; // compressed bytes left, when known
    quint64 m_entregados = 0;
    quint32 m_crc = 0;
    int m_entradas = 0;
    bool m_enDirectorio = false;
    quint64 m_inicioDatos = 0;
    // The entries as they were read: where, and what their data turned out to be.
    struct Leida {
        QByteArray nombre;
        quint64 desplazamiento;
        int metodo;
        quint32 crc;
        quint64 comprimido;
        quint64 tamanio;
    };
    QList<Leida> m_leidas;

    QString m_error;
    bool m_noEsZip = false;
    bool m_fuenteFallo = false;
};

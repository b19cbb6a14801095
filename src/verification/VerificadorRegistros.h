#pragma once

#include "generation/DisenioRegistros.h"
#include "verification/CodigosReferencia.h"
#include "verification/Hallazgo.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <vector>

// Checks fixed-width records against their layouts (DisenioRegistros) as they stream by: line ends,
// types and lengths, numeric, date and text fields, the order of the types, the declaration's identity,
// customers' keys and names, every consumption and address with its customer, the codes (when the
// reference codes are given) and the closing records' counts. Records of one type may come in any order:
// that is only a notice.
class VerificadorRegistros {
public:
    enum class Clase { Declaracion, Multa };
    using Aviso = std::function<void(const Hallazgo&)>;

    // `codigos`: the reference codes to check against; none, and the codes are not looked at.
    VerificadorRegistros(Clase clase, QString lugar, Aviso aviso, const CodigosReferencia* codigos = nullptr);

    // A piece of a record file (records ended by CR LF); pieces may split records anywhere.
    void agrego(const char* datos, qint64 n);
    // One whole record without its line end (the fines document holds one per element).
    void registro(const char* r, qint64 n, qint64 linea);
    // After the last piece or record: a last line without its end, the missing records, the counts.
    void termino();

    // Records read per type (index = type, 90 included).
    std::array<qint64, 91> cantidad{};
    // The first record of these types, for the checks against the name and the control document.
    QByteArray registro01, registro02, registro06;
    qint64 lineas() const { return m_linea; }

private:
    void guardo(const char* d, qint64 n);
    void completoResto();
    void linea(const char* r, qint64 n);
    void campos(const char* r, int tipo, qint64 linea);
    void clave(const char* r, int tipo, qint64 linea);
    void cierre(const char* r, qint64 linea);
    void avisa(qint64 linea, int tipo, const QString& posiciones, const QString& mensaje);
    void avisa(qint64 linea, int tipo, const DisenioRegistros::Campo& c, const QString& mensaje);
    void nota(qint64 linea, int tipo, const QString& posiciones, const QString& mensaje);
    void reglas(const char* r, int tipo, qint64 linea);
    void codigo(qint64 valor, qint64 linea, int tipo, int indice, const char* que);
    void texturaUtf8(const char* r, int tipo, int indice, qint64 linea);
    int fase(int tipo) const;
    bool tieneCliente(quint64 clave);

    Clase m_clase;
    const CodigosReferencia* m_codigos;
    int m_servicio = 0; // the 02 record's service, once read
    bool m_quizasUtf8 = false; // the record in hand holds a byte that may begin UTF-8 read as the code page
    QString m_lugar;
    Aviso m_aviso;
    qint64 m_linea = 0;
    static constexpr qint64 kMaxLinea = 4096; // far beyond the longest record
    QByteArray m_resto;                       // a record split between two pieces
    qint64 m_sobrante = 0;                    // bytes of that line beyond kMaxLinea, not kept
    int m_fase = -1;
    // Per type: the stretches of positions that take digits or text (see the .cpp), fields of one kind
    // side by side joined.
    struct Tramo {
        int inicio;
        int largo;
        unsigned char clase;
    };
    std::array<std::vector<Tramo>, 91> m_tramos;

    // Customer keys in the order of their 03 records; while they come sorted, the consumption and address
    // records (sorted too) find theirs by walking along.
    std::vector<quint64> m_claves;
    bool m_clavesOrdenadas = true; // as they came
    bool m_enOrden = true;         // m_claves as kept now (sorted in place when they came out of order)
    size_t m_cursor = 0;
    quint64 m_ultimaClave[6] = {};
    bool m_hayClave[6] = {};
    bool m_desordenado[6] = {};

    // The closing records as they came: type counted, count, line.
    struct Cierre {
        int tipo;
        qint64 cantidad;
        qint64 linea;
    };
    std::vector<Cierre> m_cierres;
};

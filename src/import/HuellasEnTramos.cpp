/*
 * Detects whether any two of a possibly large set of 64-bit values are equal. It keeps them in
 * memory while few and spills them to a temporary file as runs otherwise. vuelco appends the
 * in-memory buffer as a new run; hayRepetidas then sorts each run in place on disk and merges all
 * runs, stopping at the first equal pair. A failed file operation makes the answer true, and every
 * call to hayRepetidas leaves the object empty.
 */
#include "import/HuellasEnTramos.h"

#include "import/OrdenoConPausas.h"

#include <QTemporaryFile>

#include <algorithm>

// The stored run size is never below 2.
HuellasEnTramos::HuellasEnTramos(size_t tramo) : m_tramo(std::max<size_t>(tramo, 2)) {}

HuellasEnTramos::~HuellasEnTramos() = default;

// Offsets and counts are in values, not bytes; the result is true only when the seek works and
// every byte is read.
bool HuellasEnTramos::leo(qint64 desde, quint64* destino, qint64 cuantos) {
    const qint64 bytes = cuantos * static_cast<qint64>(sizeof(quint64));
    return m_archivo->seek(desde * static_cast<qint64>(sizeof(quint64))) &&
           m_archivo->read(reinterpret_cast<char*>(destino), bytes) == bytes;
}

bool HuellasEnTramos::escribo(qint64 desde, const quint64* origen, qint64 cuantos) {
    const qint64 bytes = cuantos * static_cast<qint64>(sizeof(quint64));
    return m_archivo->seek(desde * static_cast<qint64>(sizeof(quint64))) &&
           m_archivo->write(reinterpret_cast<const char*>(origen), bytes) == bytes;
}

void HuellasEnTramos::vuelco() {
    // Once a write has failed, later buffers are dropped instead of written.
    if (m_actual.empty() || m_fallo) {
        m_actual.clear();
        return;
    }
    if (!m_archivo) {
        m_archivo = std::make_unique<QTemporaryFile>();
        if (!m_archivo->open()) m_fallo = true;
    }
    // The new run starts where the previous ones end, at the sum of their lengths.
    qint64 desde = 0;
    for (qint64 n : m_tramos)
        desde += n;
    const auto n = static_cast<qint64>(m_actual.size());
    if (!m_fallo && !escribo(desde, m_actual.data(), n)) m_fallo = true;
    // The length is recorded even if the write failed; m_fallo then makes hayRepetidas answer
    // true.
    m_tramos.push_back(n);
    m_actual.clear();
}

bool HuellasEnTramos::hayRepetidas(const std::function<void()>& cedo) {
    // Clears the buffer, the file and the runs on every return path.
    struct Vacio {
        HuellasEnTramos& h;
        ~Vacio() {
            h.m_actual = {};
            h.m_archivo.reset();
            h.m_tramos.clear();
        }
    } vacio{*this};
    // Nothing was spilled, so a plain sort of the buffer and a check of neighbours suffice.
    if (!m_archivo && !m_fallo) {
        ordenoConPausas(m_actual, std::less<quint64>(), cedo);
        return std::adjacent_find(m_actual.begin(), m_actual.end()) != m_actual.end();
    }
    vuelco();
    if (m_fallo) return true;
    // Each run sorted where it lies; a value repeated inside one run is already the answer.
    std::vector<qint64> inicio;
    qint64 desde = 0;
    for (qint64 n : m_tramos) {
        inicio.push_back(desde);
        m_actual.resize(static_cast<size_t>(n));
        if (!leo(desde, m_actual.data(), n)) return true;
        ordenoConPausas(m_actual, std::less<quint64>(), cedo);
        if (std::adjacent_find(m_actual.begin(), m_actual.end()) != m_actual.end()) return true;
        if (!escribo(desde, m_actual.data(), n)) return true;
        desde += n;
    }
    m_actual = {};
    // Then the runs merged through small windows: two equal values meet one after the other.
    constexpr qint64 kVentana = 8192;
    struct Lector {
        qint64 sigue = 0, queda = 0; // next value in the file, values of the run not yet read
        std::vector<quint64> buf;
        size_t i = 0;
    };
    std::vector<Lector> lectores(m_tramos.size());
    for (size_t k = 0; k < m_tramos.size(); ++k) {
        lectores[k].sigue = inicio[k];
        lectores[k].queda = m_tramos[k];
    }
    bool error = false;
    // Returns whether the reader has a current value, refilling its window from the run when it is
    // used up; a failed read sets error and ends that run.
    auto lleno = [&](Lector& l) {
        if (l.i < l.buf.size()) return true;
        if (l.queda == 0) return false;
        const qint64 n = std::min(kVentana, l.queda);
        l.buf.resize(static_cast<size_t>(n));
        if (!leo(l.sigue, l.buf.data(), n)) {
            error = true;
            l.queda = 0;
            return false;
        }
        l.sigue += n;
        l.queda -= n;
        l.i = 0;
        return true;
    };
    bool hayAnterior = false;
    quint64 anterior = 0;
    unsigned pasos = 0;
    for (;;) {
        Lector* menor = nullptr;
        // Linear search for the smallest head among the runs; when two heads are equal, one is
        // taken now and the other on the next step.
        for (Lector& l : lectores)
            if (lleno(l) && (!menor || l.buf[l.i] < menor->buf[menor->i])) menor = &l;
        if (error) return true;
        if (!menor) return false;
        const quint64 v = menor->buf[menor->i++];
        if (hayAnterior && v == anterior) return true;
        anterior = v;
        hayAnterior = true;
        // cedo is called once every 16384 merged values.
        if ((++pasos & 0x3FFF) == 0) cedo();
    }
}

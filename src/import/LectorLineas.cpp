/*
 * Cuts file blocks into lines. agrego looks for the next LF and CR in each block, hands every
 * complete line to the receptor, and keeps an unfinished tail in m_resto for the next block.
 * termino hands over that tail at the end of the file. Once a line passes m_limite, larga records
 * its length and sets the state to Larga, and from then on both calls return that state without
 * reading anything.
 */
#include "import/LectorLineas.h"

#include <cstring>

// The tail's memory is let go, not just emptied, since it can be as large as the limit.
LectorLineas::Estado LectorLineas::larga(size_t largo, bool completo) {
    m_largo = largo;
    m_completo = completo;
    m_resto.clear();
    m_resto.shrink_to_fit();
    return m_estado = Estado::Larga;
}

LectorLineas::Estado LectorLineas::agrego(std::string_view b, const Receptor& linea) {
    // Once stopped or too long, later blocks are ignored; an empty block changes nothing, not even
    // a pending CR.
    if (m_estado != Estado::Sigue || b.empty()) return m_estado;
    size_t i = 0;
    // A CR at the end of the previous block and a LF opening this one are one line end, so the LF
    // is skipped rather than giving an empty line.
    if (m_crPendiente && b[0] == '\n') i = 1;
    m_crPendiente = false;
    // The next LF and CR of the block, looked for once each: with lines ended by CR alone, looking for
    // a LF from every line's start would read the rest of the block again for every line.
    size_t lf = 0, cr = 0;
    bool hayLf = false, hayCr = false;
    auto busco = [&b](size_t desde, char c) {
        const auto* p = static_cast<const char*>(std::memchr(b.data() + desde, c, b.size() - desde));
        return p ? static_cast<size_t>(p - b.data()) : b.size();
    };
    while (i < b.size()) {
        // A search is made again only when the found position is behind `i`, that is, it ended an
        // earlier line.
        if (!hayLf || lf < i) {
            lf = busco(i, '\n');
            hayLf = true;
        }
        if (!hayCr || cr < i) {
            cr = busco(i, '\r');
            hayCr = true;
        }
        // For "ab\r\ncd" from i = 0: lf = 3 and cr = 2, so j = 2 and the line is "ab"; b[3] is LF,
        // so j becomes 3 and i becomes 4.
        size_t j = lf < cr ? lf : cr;
        if (j == b.size()) {
            const size_t cola = b.size() - i;
            // No line end was seen, so only the bytes seen so far are known (completo false).
            if (m_resto.size() + cola > m_limite) return larga(m_resto.size() + cola, false);
            m_resto.append(b.substr(i));
            return Estado::Sigue;
        }
        std::string_view l = b.substr(i, j - i);
        if (m_resto.size() + l.size() > m_limite) return larga(m_resto.size() + l.size(), true);
        if (!m_resto.empty()) {
            m_resto.append(l);
            // `l` now points into m_resto, which is cleared only after the receptor returns.
            l = m_resto;
        }
        ++m_lineas;
        const bool sigo = linea(l);
        m_resto.clear();
        if (b[j] == '\r') {
            if (j + 1 < b.size()) {
                if (b[j + 1] == '\n') ++j;
            } else {
                // The CR is the block's last byte, so whether a LF follows is known only with the
                // next block.
                m_crPendiente = true;
            }
        }
        i = j + 1;
        if (!sigo) return m_estado = Estado::Detenido;
    }
    return Estado::Sigue;
}

LectorLineas::Estado LectorLineas::termino(const Receptor& linea) {
    // With no tail (an empty file, or one ending in a line end), no extra empty line is handed
    // over.
    if (m_estado != Estado::Sigue || m_resto.empty()) return m_estado;
    ++m_lineas;
    const bool sigo = linea(m_resto);
    m_resto.clear();
    return m_estado = sigo ? Estado::Sigue : Estado::Detenido;
}

#pragma once

#include <QtGlobal>

#include <functional>
#include <string>
#include <string_view>

// Cuts the bytes of a file, handed over block by block, into lines: a line ends at a CR, a LF or a CR LF.
// A line longer than the limit is never gathered whole: the cutting stops at it, having kept no more of
// it than the limit and the block at hand, so a file without line ends cannot fill the memory.
class LectorLineas {
public:
    enum class Estado { Sigue, Detenido, Larga };
    // Gets each line; false stops the cutting.
    using Receptor = std::function<bool(std::string_view)>;

    explicit LectorLineas(size_t limite) : m_limite(limite) {}

    // Cuts a block; lines that end in it go to `linea` in order. The rest waits for the next block.
    Estado agrego(std::string_view bloque, const Receptor& linea);
    // At the end of the file: the last line, when it has no line end.
    Estado termino(const Receptor& linea);

    // Lines handed over so far; the line that was too long is the next one.
    qint64 lineas() const { return m_lineas; }
    // Of the line that was too long: its length when its end was seen, else the bytes seen of it.
    size_t largoVisto() const { return m_largo; }
    bool largoCompleto() const { return m_completo; }

private:
    Estado larga(size_t largo, bool completo);

    size_t m_limite;
    std::string m_resto;
    bool m_crPendiente = false; // the last block ended in CR: a LF opening the next one belongs to it
    qint64 m_lineas = 0;
    size_t m_largo = 0;
    bool m_completo = false;
    Estado m_estado = Estado::Sigue;
};

/*
 * Turns each reported problem into one CSV row, in the column order of cabecera, appended to a
 * pending byte buffer. Keys and values arrive as Windows-1252 bytes and become UTF-8; messages and
 * concept names go through the shared encoder. Once the buffer is full enough, agrego calls
 * vuelco, which writes to the envioA destination or, in memory mode past the limit, to a temporary
 * file it opens then. termino flushes the rest, and escribo rebuilds the table from that file plus
 * what is pending.
 */
#include "import/TablaProblemas.h"

#include "import/TextoImportacion.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

// Rows are written out in blocks of about this size.
constexpr qsizetype kBloque = 1 << 20;

// Zero or a negative number writes nothing, leaving the cell empty. Digits fill the buffer from
// its end, so 305 stores 5, 0, 3 backwards and appends "305"; twenty-four places hold any qint64.
void agregoNumero(QByteArray& fila, qint64 n) {
    if (n <= 0) return;
    char cifras[24];
    int i = sizeof cifras;
    for (; n > 0; n /= 10)
        cifras[--i] = static_cast<char>('0' + n % 10);
    fila.append(cifras + i, static_cast<qsizetype>(sizeof cifras) - i);
}

bool especial(char c) {
    return c == ';' || c == '"' || c == '\r' || c == '\n';
}

// A text in UTF-8 straight onto the row (millions of rows: no string of its own on the way).
void agregoTexto(QByteArray& fila, QStringView t, QStringEncoder& utf8) {
    const qsizetype antes = fila.size();
    // UTF-8 never needs more than three bytes per UTF-16 unit, so the encoder writes in place and
    // the row is cut back to what it wrote.
    fila.resize(antes + 3 * t.size());
    char* fin = utf8.appendToBuffer(fila.data() + antes, t);
    fila.truncate(fin - fila.constData());
    // Only text holding a separator, quote or line end is copied out and written again quoted.
    if (std::none_of(fila.constData() + antes, fila.constData() + fila.size(), especial)) return;
    const QByteArray u = fila.mid(antes);
    fila.truncate(antes);
    TablaProblemas::agregoCampo(fila, u.constData(), u.size());
}

} // namespace

TablaProblemas::TablaProblemas(qsizetype limite) : m_limite(limite) {}

TablaProblemas::~TablaProblemas() = default;

QByteArray TablaProblemas::cabecera() {
    return QByteArrayLiteral("\xEF\xBB\xBFregistro;clave;campo;desde;hasta;valor;mensaje;etapa\r\n");
}

void TablaProblemas::agregoCampo(QByteArray& fila, const char* utf8, qsizetype largo) {
    if (std::none_of(utf8, utf8 + largo, especial)) {
        fila.append(utf8, largo);
        return;
    }
    fila += '"';
    for (qsizetype i = 0; i < largo; ++i) {
        if (utf8[i] == '"') fila += '"';
        fila += utf8[i];
    }
    fila += '"';
}

void TablaProblemas::agregoValor(QByteArray& fila, const char* utf8, qsizetype largo) {
    // For example "=1+1" becomes "'=1+1" and "-A" becomes "'-A", while "-5" and a lone "-" stay as
    // they are.
    const bool formula =
        largo > 0 && (utf8[0] == '=' || utf8[0] == '+' || utf8[0] == '@' || utf8[0] == '\t' || utf8[0] == '\r' ||
                      (utf8[0] == '-' && largo > 1 && (utf8[1] < '0' || utf8[1] > '9')));
    if (!formula) {
        agregoCampo(fila, utf8, largo);
        return;
    }
    QByteArray v;
    v.reserve(largo + 1);
    v += '\'';
    v.append(utf8, largo);
    agregoCampo(fila, v.constData(), v.size());
}

void TablaProblemas::envioA(QIODevice* destino) {
    limpio();
    m_destino = destino;
}

void TablaProblemas::agrego(const Problema& p) {
    QByteArray& f = m_filasPendientes;
    agregoNumero(f, p.registro);
    f += ';';
    if (!p.clave.empty()) {
        m_aux.clear();
        TextoImportacion::aUtf8(TextoImportacion::recorto(p.clave), m_aux);
        agregoValor(f, m_aux.data(), static_cast<qsizetype>(m_aux.size()));
    } else {
        const QByteArray clave = p.claveTexto.toUtf8();
        agregoValor(f, clave.constData(), clave.size());
    }
    f += ';';
    if (p.campo) {
        // The few concepts of the design come again and again: each is converted once.
        auto it = m_campos.find(p.campo);
        // The cached text is compared too, so a pointer whose text changed since caching is
        // converted again.
        if (it == m_campos.end() || it->texto != *p.campo) {
            QByteArray c;
            agregoTexto(c, *p.campo, m_utf8);
            it = m_campos.insert(p.campo, {*p.campo, c});
        }
        f += it->csv;
    }
    f += ';';
    agregoNumero(f, p.desde);
    f += ';';
    agregoNumero(f, p.hasta);
    f += ';';
    if (p.conValor) {
        m_aux.clear();
        TextoImportacion::aUtf8(p.valor, m_aux);
        agregoValor(f, m_aux.data(), static_cast<qsizetype>(m_aux.size()));
    }
    f += ';';
    // The log's line ends inside a message are not wanted in a cell.
    const QStringView m = QStringView(p.mensaje).trimmed();
    if (m.contains(QLatin1Char('\n')) || m.contains(QLatin1Char('\r'))) {
        QString una = m.toString();
        una.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        una.replace(QLatin1Char('\n'), QLatin1Char(' '));
        una.replace(QLatin1Char('\r'), QLatin1Char(' '));
        agregoTexto(f, una, m_utf8);
    } else {
        agregoTexto(f, m, m_utf8);
    }
    f += ';';
    switch (p.etapa) {
    case Etapa::Lectura:
        f += "lectura\r\n";
        break;
    case Etapa::Regla:
        f += "regla\r\n";
        break;
    case Etapa::Lote:
        f += "lote\r\n";
        break;
    case Etapa::Aviso:
        f += "aviso\r\n";
        break;
    }
    ++m_filas;
    // With a destination or a temporary file, rows leave in blocks of kBloque; in memory they
    // leave only at the limit, which makes vuelco open the temporary file.
    if (f.size() >= (m_destino || m_archivo ? kBloque : m_limite)) vuelco(false);
}

void TablaProblemas::vuelco(bool todo) {
    if (m_filasPendientes.isEmpty()) return;
    QIODevice* d = m_destino;
    if (!d) {
        if (!m_archivo) {
            if (!todo && m_filasPendientes.size() < m_limite) return;
            auto f =
                std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("tolv2-problemas-XXXXXX.csv")));
            // Without a temporary file the rows stay in memory.
            if (!f->open()) {
                // After this the limit is the maximum, so agrego never reaches it and no new
                // attempt is made.
                m_limite = std::numeric_limits<qsizetype>::max();
                return;
            }
            m_archivo = std::move(f);
        }
        d = m_archivo.get();
    }
    // A short write only marks the failure; the rows are dropped either way, and termino and
    // escribo report it.
    if (d->write(m_filasPendientes) != m_filasPendientes.size()) m_fallo = true;
    m_filasPendientes.truncate(0); // keeps its room for the next block
}

bool TablaProblemas::termino() {
    // In memory mode nothing is written here; the rows wait for escribo.
    if (m_destino || m_archivo) vuelco(true);
    return !m_fallo;
}

void TablaProblemas::limpio() {
    m_filasPendientes.clear();
    m_campos.clear();
    // The destination set by envioA is kept.
    m_archivo.reset();
    m_filas = 0;
    m_fallo = false;
}

bool TablaProblemas::escribo(QIODevice& destino) const {
    auto escribo = [&destino](const QByteArray& b) { return destino.write(b) == b.size(); };
    bool ok = escribo(cabecera());
    if (m_archivo) {
        // Rows are only appended, so the position is the end; it is restored afterwards so later
        // flushes keep appending.
        const qint64 fin = m_archivo->pos();
        m_archivo->seek(0);
        while (ok && m_archivo->pos() < fin)
            ok = escribo(m_archivo->read(std::min<qint64>(kBloque, fin - m_archivo->pos())));
        m_archivo->seek(fin);
    }
    return ok && escribo(m_filasPendientes) && !m_fallo;
}

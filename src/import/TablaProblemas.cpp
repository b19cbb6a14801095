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

void agregoNumero(QByteArray& fila, qint64 n) {
    if (n > 0) fila += QByteArray::number(n);
}

void agregoTexto(QByteArray& fila, const QString& t) {
    const QByteArray u = t.toUtf8();
    TablaProblemas::agregoCampo(fila, u.constData(), u.size());
}

} // namespace

TablaProblemas::TablaProblemas(qsizetype limite) : m_limite(limite) {}

TablaProblemas::~TablaProblemas() = default;

QByteArray TablaProblemas::cabecera() {
    return QByteArrayLiteral("\xEF\xBB\xBFregistro;clave;campo;desde;hasta;valor;mensaje;etapa\r\n");
}

void TablaProblemas::agregoCampo(QByteArray& fila, const char* utf8, qsizetype largo) {
    bool comillas = false;
    for (qsizetype i = 0; i < largo && !comillas; ++i) {
        const char c = utf8[i];
        comillas = c == ';' || c == '"' || c == '\r' || c == '\n';
    }
    if (!comillas) {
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
        agregoCampo(f, m_aux.data(), static_cast<qsizetype>(m_aux.size()));
    } else {
        agregoTexto(f, p.claveTexto);
    }
    f += ';';
    if (p.campo) agregoTexto(f, *p.campo);
    f += ';';
    agregoNumero(f, p.desde);
    f += ';';
    agregoNumero(f, p.hasta);
    f += ';';
    if (p.conValor) {
        m_aux.clear();
        TextoImportacion::aUtf8(p.valor, m_aux);
        agregoCampo(f, m_aux.data(), static_cast<qsizetype>(m_aux.size()));
    }
    f += ';';
    // The log's line ends inside a message are not wanted in a cell.
    QString m = p.mensaje.trimmed();
    if (m.contains(QLatin1Char('\n')) || m.contains(QLatin1Char('\r'))) {
        m.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        m.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m.replace(QLatin1Char('\r'), QLatin1Char(' '));
    }
    agregoTexto(f, m);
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
    }
    ++m_filas;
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
                m_limite = std::numeric_limits<qsizetype>::max();
                return;
            }
            m_archivo = std::move(f);
        }
        d = m_archivo.get();
    }
    if (d->write(m_filasPendientes) != m_filasPendientes.size()) m_fallo = true;
    m_filasPendientes.clear();
}

bool TablaProblemas::termino() {
    if (m_destino || m_archivo) vuelco(true);
    return !m_fallo;
}

void TablaProblemas::limpio() {
    m_filasPendientes.clear();
    m_archivo.reset();
    m_filas = 0;
    m_fallo = false;
}

bool TablaProblemas::escribo(QIODevice& destino) const {
    auto escribo = [&destino](const QByteArray& b) { return destino.write(b) == b.size(); };
    bool ok = escribo(cabecera());
    if (m_archivo) {
        const qint64 fin = m_archivo->pos();
        m_archivo->seek(0);
        while (ok && m_archivo->pos() < fin)
            ok = escribo(m_archivo->read(std::min<qint64>(kBloque, fin - m_archivo->pos())));
        m_archivo->seek(fin);
    }
    return ok && escribo(m_filasPendientes) && !m_fallo;
}

/*
 * Keeps an import's log. agrego adds text to m_memoria until it passes m_limite; then paso moves
 * it to a temporary file, and later text goes to that file. From then on m_memoria stays frozen as
 * the head and m_cola holds the recent end. m_saltos counts every LF, whether logged or put
 * before, so visible can tell how many lines it leaves out without reading the file. texto and
 * escriboUtf8 read the file from its start and then seek back to its end, so that appending goes
 * on.
 */
#include "import/LogImportacion.h"

#include "data/general.h"

#include <QDir>
#include <QIODevice>
#include <QTemporaryFile>

#include <algorithm>
#include <limits>

namespace {

// Characters of the end of a log kept in memory once it is in its file: hundreds of lines.
constexpr qsizetype kCola = 64 * 1024;

// The shown log from its first part `cabeza`, its last part `final` and the count of its line breaks.
QString compongo(QStringView cabeza, QStringView final, qsizetype saltos, int maxLineas) {
    // Up to 20 lines, or half of maxLineas when that is less, are kept for the end, and the rest
    // come from the start: with maxLineas 50, that is 30 first lines and 20 last ones.
    const int cola = std::min(20, maxLineas / 2);
    qsizetype finCabeza = -1, enCabeza = 0;
    for (int i = 0; i < maxLineas - cola; ++i) {
        const qsizetype j = cabeza.indexOf(QLatin1Char('\n'), finCabeza + 1);
        if (j < 0) break;
        finCabeza = j;
        ++enCabeza;
    }
    // Walks back over cola + 1 line breaks, because the last break ends the last line; enCola
    // starts at -1 so that it ends as the count of lines shown.
    qsizetype inicioCola = final.size(), enCola = -1;
    for (int i = 0; i <= cola && inicioCola > 0; ++i) {
        const qsizetype j = final.lastIndexOf(QLatin1Char('\n'), inicioCola - 1);
        if (j < 0) break;
        inicioCola = j;
        ++enCola;
    }
    // Line breaks in neither shown part; a negative enCola, when `final` has no break, counts as
    // none.
    const qsizetype omitidas = saltos - enCabeza - std::max<qsizetype>(enCola, 0);
    QString visible = cabeza.left(finCabeza + 1).toString();
    visible += QStringLiteral("- - - Aquí se omiten ") + general::plainNumber(static_cast<double>(omitidas)) +
               QStringLiteral(" líneas. El resultado completo se guarda con \"Guardar resultados\". - - -\r\n");
    // When `final` has no break, the whole of it is shown.
    visible += final.mid(enCola >= 0 ? inicioCola + 1 : 0);
    return visible.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

LogImportacion::LogImportacion(qsizetype limite) : m_limite(limite) {}

LogImportacion::~LogImportacion() = default;

void LogImportacion::agrego(const QString& texto) {
    // Counted before the branch, so text that goes to the file is counted too.
    m_saltos += texto.count(QLatin1Char('\n'));
    if (!m_archivo) {
        m_memoria += texto;
        if (m_memoria.size() > m_limite) paso();
        return;
    }
    const QByteArray b = texto.toUtf8();
    if (m_archivo->write(b) != b.size()) m_fallo = true;
    m_cola += texto;
    // Trimmed only once the tail reaches twice kCola, so the copy happens now and then rather than
    // on every call; the kept part may start in the middle of a line.
    if (m_cola.size() > 2 * kCola) m_cola.remove(0, m_cola.size() - kCola);
}

void LogImportacion::paso() {
    auto f = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("tolv2-resultado-XXXXXX.txt")));
    if (!f->open()) {
        // Without a temporary file the log stays whole in memory.
        m_limite = std::numeric_limits<qsizetype>::max();
        return;
    }
    const QByteArray b = m_memoria.toUtf8();
    if (f->write(b) != b.size()) m_fallo = true;
    m_archivo = std::move(f);
    // m_memoria is not cleared: it stays as the head that the screen shows.
    m_cola = m_memoria.right(kCola);
}

void LogImportacion::antepongo(const QString& texto) {
    m_antes.prepend(texto);
    m_saltos += texto.count(QLatin1Char('\n'));
}

void LogImportacion::limpio() {
    m_antes.clear();
    m_memoria.clear();
    m_cola.clear();
    m_saltos = 0;
    m_archivo.reset();
    m_fallo = false;
}

bool LogImportacion::vacio() const {
    return m_antes.isEmpty() && m_memoria.isEmpty();
}

QString LogImportacion::texto() const {
    // m_antes never goes to the file, so it is always put in front here.
    if (!m_archivo) return m_antes + m_memoria;
    // The position is the end, since writes only append; it is restored so that later writes still
    // append.
    const qint64 fin = m_archivo->pos();
    m_archivo->seek(0);
    QString t = m_antes + QString::fromUtf8(m_archivo->read(fin));
    m_archivo->seek(fin);
    return t;
}

bool LogImportacion::escriboUtf8(QIODevice& destino) const {
    auto escribo = [&destino](const QByteArray& b) { return destino.write(b) == b.size(); };
    bool ok = escribo(m_antes.toUtf8());
    if (!m_archivo) return escribo(m_memoria.toUtf8()) && ok;
    const qint64 fin = m_archivo->pos();
    m_archivo->seek(0);
    while (ok && m_archivo->pos() < fin)
        ok = escribo(m_archivo->read(std::min<qint64>(1 << 20, fin - m_archivo->pos())));
    m_archivo->seek(fin);
    // Also false when an earlier write to the temporary file failed, since the saved log would
    // lack that text.
    return ok && !m_fallo;
}

QString LogImportacion::visible(int maxLineas) const {
    if (!m_archivo || m_saltos <= maxLineas) return visible(texto(), maxLineas);
    const QString cabeza = m_antes + m_memoria;
    // Lines of thousands of characters: the parts kept in memory may not hold the lines to show.
    if (cabeza.count(QLatin1Char('\n')) < maxLineas || m_cola.count(QLatin1Char('\n')) <= std::min(20, maxLineas / 2))
        return visible(texto(), maxLineas);
    return compongo(cabeza, m_cola, m_saltos, maxLineas);
}

QString LogImportacion::visible(const QString& log, int maxLineas) {
    const qsizetype saltos = log.count(QLatin1Char('\n'));
    // The log fits, so only the line ends change.
    if (saltos <= maxLineas) return QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return compongo(log, log, saltos, maxLineas);
}

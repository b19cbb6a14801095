/*
 * Parses and builds the small formula language of report assignments. A recursive-descent reader
 * walks the text once with a single cursor and concatenates the contents of the literals. The
 * builders produce text that this reader accepts back. leo splits the name off at the first '='
 * and hands the rest to evaluo, which also demands that only whitespace follows the expression.
 */
#include "printing/Formulas.h"

namespace Formulas {

namespace {
// Recursive descent over: expr := term ('+' term)* ; term := literal | toText '(' expr ')'.
class Lector {
public:
    // Holds a reference to the text, so the string must outlive the reader.
    explicit Lector(const QString& t) : m_t(t) {}

    bool expresion(QString& out) {
        QString parte;
        if (!termino(parte)) return false;
        out = parte;
        for (;;) {
            blancos();
            if (m_i >= m_t.size() || m_t.at(m_i) != QLatin1Char('+')) return true;
            ++m_i;
            if (!termino(parte)) return false;
            out += parte;
        }
    }

    bool alFinal() {
        blancos();
        return m_i == m_t.size();
    }

private:
    void blancos() {
        while (m_i < m_t.size() && m_t.at(m_i).isSpace())
            ++m_i;
    }

    // A literal ends at the next quote of the same kind and has no escapes. 'a"b' gives a"b, but a
    // single-quoted literal can never contain a single quote.
    bool termino(QString& out) {
        blancos();
        if (m_i >= m_t.size()) return false;
        const QChar c = m_t.at(m_i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype fin = m_t.indexOf(c, m_i + 1);
            if (fin < 0) return false;
            out = m_t.mid(m_i + 1, fin - m_i - 1);
            m_i = fin + 1;
            return true;
        }
        static const QString kToText = QStringLiteral("totext");
        // Matched without regard to case, so TOTEXT( and toText( both work; toText only passes its
        // inner expression's text through.
        if (m_t.mid(m_i, kToText.size()).compare(kToText, Qt::CaseInsensitive) == 0) {
            m_i += kToText.size();
            blancos();
            if (m_i >= m_t.size() || m_t.at(m_i) != QLatin1Char('(')) return false;
            ++m_i;
            if (!expresion(out)) return false;
            blancos();
            if (m_i >= m_t.size() || m_t.at(m_i) != QLatin1Char(')')) return false;
            ++m_i;
            return true;
        }
        return false;
    }

    const QString& m_t;
    qsizetype m_i = 0;
};

// A name starts with a letter or underscore and continues with letters, digits or underscores; for
// any other name leo returns with ok false.
bool nombreValido(const QString& n) {
    if (n.isEmpty() || !(n.at(0).isLetter() || n.at(0) == QLatin1Char('_'))) return false;
    for (QChar c : n)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_'))) return false;
    return true;
}
} // namespace

bool evaluo(const QString& expresion, QString& valor) {
    Lector l(expresion);
    QString out;
    if (!l.expresion(out) || !l.alFinal()) return false;
    valor = out;
    return true;
}

Formula leo(const QString& texto) {
    Formula f;
    const qsizetype igual = texto.indexOf(QLatin1Char('='));
    if (igual < 0) return f;
    f.nombre = texto.left(igual).trimmed();
    if (!nombreValido(f.nombre)) return f;
    f.ok = evaluo(texto.mid(igual + 1), f.valor);
    return f;
}

// Example: it's becomes it'+toText("'")+'s. Inside asignoFormula's quotes that reads
// 'it'+toText("'")+'s', which evaluates back to it's.
QString citoValor(const QString& valor) {
    QString out;
    out.reserve(valor.size());
    for (QChar c : valor) {
        if (c == QLatin1Char('\''))
            out += QStringLiteral("'+toText(\"'\")+'");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("'+toText('\"')+'");
        else
            out += c;
    }
    return out;
}

QString asignoFormula(const QString& nombreFormula, const QString& valor) {
    return nombreFormula + QStringLiteral("='") + citoValor(valor) + QLatin1Char('\'');
}

QString formulaTexto(const QString& nombreFormula, const QString& valor) {
    return nombreFormula + QStringLiteral("= toText('") + citoValor(valor) + QStringLiteral("')");
}

} // namespace Formulas

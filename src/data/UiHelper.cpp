/*
 * Helpers for the screens, of three kinds. Tag strings are split by pairs into key=value items
 * that are read, tested or rewritten. SQL helpers splice table, column and criteria text into
 * statements and run them through DbSession, with the values bound as parameters. A small parser
 * turns "col=value and ..." criteria into terms, so RowMatches and FindRow can find a row in a
 * loaded model without a query. The sort-state helpers encode the column and the direction as one
 * signed integer.
 */
#include "data/UiHelper.h"

#include "data/DbSession.h"
#include "data/cadenaSAD.h"
#include "data/general.h"

#include <QSqlQuery>
#include <QSqlQueryModel>

namespace UiHelper {

namespace {
// Empty pieces are dropped, so ";a=1;;b=2;" gives exactly two pairs.
QStringList pairs(const QString& tag) {
    return tag.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}
} // namespace

// Only the key side is trimmed. The value is returned untrimmed from just after the first '=', and
// the first matching pair wins. For example, "a=1; B = x" with key "b" gives " x".
QString GetTagValue(const QString& tag, const QString& key) {
    for (const QString& pair : pairs(tag)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return pair.mid(eq + 1);
    }
    return QString();
}

bool HasTagKey(const QString& tag, const QString& key) {
    for (const QString& pair : pairs(tag)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq >= 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// With "!4%", the '%' is removed and 4 is excluded, so mode 3 is true. A non-number after '!'
// makes every mode false. "%1%5%" splits into "1" and "5", and an empty list has no parts, so
// every mode is false.
bool ModeListContains(const QString& modeList, int mode) {
    const QString list = modeList.trimmed();
    if (list.startsWith(QLatin1Char('!'))) {
        bool ok = false;
        const int excluded = list.mid(1).remove(QLatin1Char('%')).toInt(&ok);
        return ok && mode != excluded;
    }
    for (const QString& part : list.split(QLatin1Char('%'), Qt::SkipEmptyParts)) {
        bool ok = false;
        // ok is checked because toInt returns 0 on failure, and a stray word would otherwise match
        // mode 0.
        if (part.trimmed().toInt(&ok) == mode && ok) return true;
    }
    return false;
}

// Every pair with a matching key is replaced, written with `key` spelled as the caller gave it.
// The result is always enclosed in ';'. For example, "a=1;b=2" with key "B" and value 3 gives
// ";a=1;B=3;", and an empty tag gives ";B=3;".
QString SetTagValue(const QString& tag, const QString& key, const QString& value) {
    QStringList out;
    bool set = false;
    for (const QString& pair : pairs(tag)) {
        const int eq = pair.indexOf(QLatin1Char('='));
        if (eq >= 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            out.append(key + QLatin1Char('=') + value);
            set = true;
        } else {
            out.append(pair);
        }
    }
    if (!set) out.append(key + QLatin1Char('=') + value);
    return QLatin1Char(';') + out.join(QLatin1Char(';')) + QLatin1Char(';');
}

QVariant NullToValue(const QVariant& value, const QVariant& replacement) {
    return value.isNull() ? replacement : value;
}

QVariant LookupValue(const DbSession& s, const QString& table, const QString& column, const QString& criteria,
                     const QVariant& defaultValue, const QVariantList& params) {
    // Column, table and criteria are pasted into the SQL text, and only params are bound.
    QSqlQuery q = s.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(column, table, criteria), params);
    // Only the first row is read. A NULL in that row is returned as NULL, not replaced by the
    // default.
    return q.next() ? q.value(0) : defaultValue;
}

void SetValue(const DbSession& s, const QString& table, const QString& column, const QString& criteria,
              const QVariant& value, const QVariantList& params) {
    // The new value goes first, to fill the SET placeholder; params then fill the criteria's
    // placeholders in order.
    QVariantList all{value};
    all += params;
    s.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(table, column, criteria), all);
}

bool RecordExists(const DbSession& s, const QString& table, const QString& criteria, const QVariantList& params) {
    QSqlQuery q = s.query(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(table, criteria), params);
    return q.next();
}

QVariant MaxValue(const DbSession& s, const QString& column, const QString& table, const QVariant& defaultValue,
                  const QString& criteria, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT max(%1) FROM %2").arg(column, table);
    // A blank criteria gives no WHERE clause. max() over no rows yields one NULL row, which the
    // next lines turn into the default.
    if (!criteria.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + criteria;
    QSqlQuery q = s.query(sql, params);
    if (q.next() && !q.value(0).isNull()) return q.value(0);
    return defaultValue;
}

bool FieldExists(const QString& field, const QStringList& columns) {
    return columns.contains(field, Qt::CaseInsensitive);
}

// Each excluded name must have the separator on both sides, and the names are compared
// upper-cased. Columns Id, Name and Cuit with exclusion ";id;cuit;" give "Name". The output is
// always joined with ',', whatever the separator.
QString FieldList(const QStringList& columns, const QString& exclusion, const QString& separator) {
    const QString excl = exclusion.toUpper();
    QStringList kept;
    for (const QString& c : columns)
        if (!excl.contains(separator + c.toUpper() + separator)) kept.append(c);
    return kept.join(QLatin1Char(','));
}

QString StripCuit(const QString& cuit) {
    return general::soloDigitos(cuit);
}

// QVariantMap iterates in key order, so the columns come out sorted by name. Names, marks and
// values are built in the same loop, so they stay aligned.
void InsertRow(const DbSession& s, const QString& table, const QVariantMap& row) {
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        names.append(it.key());
        marks.append(QStringLiteral("?"));
        values.append(it.value());
    }
    s.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
              values);
}

namespace {
// Kind defaults to Null. For an unquoted word, text keeps the raw word even when it also parses as
// a number.
struct Term {
    QString column;
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    QString text;
};

// Splits criteria into terms at " and " outside quotes; each term is name=value.
QList<Term> parseCriteria(const QString& criteria, bool* ok) {
    QList<Term> terms;
    *ok = true;
    int i = 0;
    const int n = criteria.size();
    auto skipSpaces = [&] {
        while (i < n && criteria.at(i).isSpace())
            ++i;
    };
    while (true) {
        skipSpaces();
        if (i >= n) break;
        Term t;
        // The column name is everything up to the next '=', trimmed. A term without '=' rejects
        // the whole criteria.
        const int eq = criteria.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            *ok = false;
            return {};
        }
        t.column = criteria.mid(i, eq - i).trimmed();
        i = eq + 1;
        skipSpaces();
        // Inside quotes, '' stands for one quote, so name='O''Hara' gives O'Hara. An unclosed
        // quote takes the rest of the string.
        if (i < n && criteria.at(i) == QLatin1Char('\'')) {
            ++i;
            t.kind = Term::Text;
            while (i < n) {
                if (criteria.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < n && criteria.at(i + 1) == QLatin1Char('\'')) {
                        t.text.append(QLatin1Char('\''));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                t.text.append(criteria.at(i++));
            }
        } else {
            const int start = i;
            while (i < n && !criteria.at(i).isSpace())
                ++i;
            const QString word = criteria.mid(start, i - start);
            if (word.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0) {
                t.kind = Term::Null;
            } else {
                bool numOk = false;
                t.number = word.toDouble(&numOk);
                t.kind = numOk ? Term::Number : Term::Text;
                t.text = word;
            }
        }
        terms.append(t);
        skipSpaces();
        if (i >= n) break;
        // Terms must be joined by "and" followed by a space, in any case. Any other joiner, such
        // as "or", rejects the whole criteria.
        if (criteria.mid(i, 4).compare(QLatin1String("and "), Qt::CaseInsensitive) == 0)
            i += 4;
        else {
            *ok = false;
            return {};
        }
    }
    return terms;
}
} // namespace

bool RowMatches(const QSqlRecord& row, const QString& criteria) {
    bool ok = false;
    const QList<Term> terms = parseCriteria(criteria, &ok);
    if (!ok) return false;
    for (const Term& t : terms) {
        const int idx = row.indexOf(t.column);
        if (idx < 0) return false;
        const QVariant v = row.value(idx);
        switch (t.kind) {
        case Term::Null:
            if (!v.isNull()) return false;
            break;
        case Term::Number: {
            bool numOk = false;
            const double d = v.toDouble(&numOk);
            // A NULL column matches only a NULL term, never a number.
            if (v.isNull() || !numOk || d != t.number) return false;
            break;
        }
        case Term::Text:
            if (v.isNull() || v.toString() != t.text) return false;
            break;
        }
    }
    return true;
}

// The model loads rows lazily, so every row is fetched first; otherwise rowCount would cover only
// the rows fetched so far. Empty criteria gives -1.
int FindRow(QSqlQueryModel* model, const QString& criteria) {
    if (!model || criteria.isEmpty()) return -1;
    while (model->canFetchMore())
        model->fetchMore();
    for (int r = 0; r < model->rowCount(); ++r)
        if (RowMatches(model->record(r), criteria)) return r;
    return -1;
}

// State 3 clicked on column 3 gives -3, descending. State -3 clicked on 3 gives 3 again. Clicking
// any other column starts that column ascending.
int NextSortState(int currentState, int clickedColumn) {
    return currentState == clickedColumn ? -clickedColumn : clickedColumn;
}

// Zero and negative states both give DESC.
QString SortDirection(int state) {
    return state > 0 ? QStringLiteral("ASC") : QStringLiteral("DESC");
}

QString FormatField(const QVariant& value, const QString& kind, int length, int decimals) {
    return cadenaSAD(value, kind, length, decimals);
}

} // namespace UiHelper

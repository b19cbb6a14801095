/*
 * Shared helpers of the data layer: the three database sessions, number and path text, and SQL
 * pieces built from a declaration's key or a row. filtroDeclaracion and criterioFila write values
 * straight into SQL text, numbers through plainNumber and texts with quotes doubled. Both give a
 * condition to append after "where" or "and".
 */
#include "data/general.h"

#include "data/DbSession.h"
#include "data/ProgramPaths.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlField>

namespace general {

// The sessions live until the process ends; they are closed by the shutdown, and never destroyed after
// the database registry is gone.
DbSession& OwnSession() {
    // The pointer is never deleted, so the session outlives every static destructor; each session
    // is created on its first call.
    static auto* s = new DbSession(QStringLiteral("OwnSession"));
    return *s;
}

DbSession& ReferenceSession() {
    static auto* s = new DbSession(QStringLiteral("ReferenceSession"));
    return *s;
}

DbSession& HostSession() {
    static auto* s = new DbSession(QStringLiteral("HostSession"));
    return *s;
}

QString plainNumber(double value) {
    // Zero, -0 included, writes "0", so no sign appears.
    if (value == 0) return QStringLiteral("0");
    // Fixed notation with the fewest digits that read back as the same value; no exponent is
    // written.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

QString soloDigitos(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

QString cambioSeparador(const QString& number, const QString& wanted) {
    // Only the first occurrence is replaced, and only when the wanted mark is absent: "1,5" with
    // "." gives "1.5", while "1.234,5" is left as it is.
    const QString other = wanted == QLatin1String(",") ? QStringLiteral(".") : QStringLiteral(",");
    if (!number.contains(wanted) && number.contains(other)) {
        QString out = number;
        out.replace(out.indexOf(other), 1, wanted);
        return out;
    }
    return number;
}

QString directorioWindows() {
    QString dir = cortoNulo(ProgramPaths::systemDir());
    if (dir.isEmpty()) return QString();
    agregoBarra(dir);
    return dir;
}

void agregoBarra(QString& path) {
    QString trimmed = path;
    // Trailing blanks are dropped before the test, so "dir " becomes "dir/".
    while (!trimmed.isEmpty() && trimmed.back().isSpace())
        trimmed.chop(1);
    if (!trimmed.endsWith(QLatin1Char('/'))) path = trimmed + QLatin1Char('/');
}

QString cortoNulo(const QString& text) {
    // Everything from the first NUL on is dropped; a text without one is returned whole.
    const int at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

void asignoClave(QVariantMap& row, const DeclarationKey& k) {
    row[QStringLiteral("cuit")] = k.cuit;
    row[QStringLiteral("Dj_TipoDJ")] = k.tipoDJ;
    row[QStringLiteral("Dj_NroRectif")] = k.nroRectif;
    row[QStringLiteral("Dj_Anio")] = k.anio;
    row[QStringLiteral("Dj_Periodo")] = k.periodo;
    row[QStringLiteral("Dj_TipoServ")] = k.tipoServ;
    row[QStringLiteral("Dj_TipoPresentacion")] = k.tipoPresentacion;
}

QVariantList valoresClave(const DeclarationKey& k) {
    // The same seven values, in the same order as asignoClave writes them.
    return {k.cuit, k.tipoDJ, k.nroRectif, k.anio, k.periodo, k.tipoServ, k.tipoPresentacion};
}

QString textoSql(const QString& text) {
    QString q = text;
    // Quotes are doubled inside the literal: it's becomes 'it''s'.
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

QString filtroDeclaracion(const DeclarationKey& k, const QString& alias) {
    // With an alias every column is prefixed with it, as in "d.cuit=..."; the declaration type is
    // the only quoted value.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return a + QStringLiteral("cuit=") + plainNumber(k.cuit) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_Anio=") + QString::number(k.anio) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_Periodo=") + QString::number(k.periodo) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_TipoDj=") + textoSql(k.tipoDJ) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_NroRectif=") + QString::number(k.nroRectif) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_tipoServ=") + QString::number(k.tipoServ) + QStringLiteral(" and ") + a +
           QStringLiteral("Dj_TipoPresentacion= ") + QString::number(k.tipoPresentacion);
}

QString criterioFila(const QSqlRecord& row) {
    if (row.isEmpty()) return QString();
    QStringList terms;
    for (int i = 0; i < row.count(); ++i) {
        const QVariant v = row.value(i);
        QString text;
        if (v.isNull()) {
            text = QStringLiteral("NULL");
        } else {
            switch (v.metaType().id()) {
            case QMetaType::Bool:
                text = v.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                text = v.toString();
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                // Doubles use "." as decimal mark, whatever plainNumber wrote.
                text = cambioSeparador(plainNumber(v.toDouble()), QStringLiteral("."));
                break;
            case QMetaType::QDate:
            case QMetaType::QDateTime:
                // Dates and date-times are both written with a time, a date at midnight.
                text = QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       QLatin1Char('\'');
                break;
            default: {
                QString s = v.toString();
                s.replace(QLatin1Char('\''), QStringLiteral("''"));
                text = QLatin1Char('\'') + s + QLatin1Char('\'');
            }
            }
        }
        // Each field is written as name=value and the terms are joined with " and "; a null field
        // writes "=NULL".
        terms.append(row.fieldName(i) + QLatin1Char('=') + text);
    }
    return terms.join(QStringLiteral(" and "));
}

} // namespace general

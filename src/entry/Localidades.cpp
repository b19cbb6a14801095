/*
 * Reads postal codes and towns from the reference session into plain lists and searches them.
 * codigos and codigosDeProvincia give one row per code with its towns joined by ", ". busco
 * matches against that joined text after normalizo has removed accents and case.
 */
#include "entry/Localidades.h"

#include "data/DbSession.h"

#include <QSqlQuery>

namespace Localidades {

namespace {
// Column 0 is the code, column 1 the joined towns, and column 2 the provinces when asked for;
// without them provincias stays empty.
QList<Codigo> leo(QSqlQuery q, bool conProvincias) {
    QList<Codigo> filas;
    while (q.next())
        filas.append({q.value(0).toInt(), q.value(1).toString(), conProvincias ? q.value(2).toString() : QString()});
    return filas;
}
} // namespace

// Correlated subqueries give each code its distinct towns in name order and its provinces in
// province-code order.
QList<Codigo> codigos(const DbSession& referencia) {
    return leo(referencia.query(QStringLiteral(
                   "SELECT c.n_CPostal, "
                   "(SELECT group_concat(descrip, ', ') FROM (SELECT DISTINCT descrip FROM Localidad "
                   "WHERE Id_CPostal = c.n_CPostal ORDER BY descrip)), "
                   "(SELECT group_concat(Provincia, ', ') FROM (SELECT p.Provincia FROM cpostal_lnk_Provincia k "
                   "JOIN Provincias p ON p.codigo = k.Id_Provincia WHERE k.Id_CPostal = c.n_CPostal "
                   "ORDER BY p.codigo)) "
                   "FROM CPostales c ORDER BY c.n_CPostal")),
               true);
}

// Only codes that have a town in the province appear, each with the towns of that province alone.
// Towns are not made distinct here.
QList<Codigo> codigosDeProvincia(const DbSession& referencia, int provincia) {
    return leo(referencia.query(QStringLiteral("SELECT Id_CPostal, group_concat(descrip, ', ') FROM "
                                               "(SELECT Id_CPostal, descrip FROM Localidad WHERE Id_Provincia = ? "
                                               "ORDER BY Id_CPostal, descrip) GROUP BY Id_CPostal ORDER BY Id_CPostal"),
                                {provincia}),
               false);
}

QList<Localidad> localidadesDeProvincia(const DbSession& referencia, int provincia) {
    QSqlQuery q = referencia.query(
        QStringLiteral("SELECT descrip, Id_CPostal FROM Localidad WHERE Id_Provincia = ? ORDER BY descrip, Id_CPostal"),
        {provincia});
    QList<Localidad> filas;
    while (q.next())
        filas.append({q.value(0).toString(), q.value(1).toInt()});
    return filas;
}

// NFD splits each accented letter into its base letter and a combining mark. The marks are
// dropped, then the text is upper-cased and its spaces simplified, so "  San  José " gives "SAN
// JOSE".
QString normalizo(const QString& texto) {
    const QString descompuesto = texto.normalized(QString::NormalizationForm_D);
    QString limpio;
    limpio.reserve(descompuesto.size());
    for (const QChar c : descompuesto)
        if (c.category() != QChar::Mark_NonSpacing) limpio.append(c);
    return limpio.toUpper().simplified();
}

// Starts at desde, clamped into the list, and wraps round, so each row is tried once. A code
// matches when its decimal text begins with the search. A town matches by substring over the whole
// joined list, so a text spanning ", " between two towns can match too.
int busco(const QList<Codigo>& filas, const QString& texto, int desde) {
    const QString buscado = normalizo(texto);
    if (buscado.isEmpty() || filas.isEmpty()) return -1;
    const int n = int(filas.size());
    desde = qBound(0, desde, n - 1);
    for (int k = 0; k < n; ++k) {
        const int i = (desde + k) % n;
        const Codigo& c = filas.at(i);
        if (QString::number(c.cpostal).startsWith(buscado) || normalizo(c.localidades).contains(buscado)) return i;
    }
    return -1;
}

} // namespace Localidades

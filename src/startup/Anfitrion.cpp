/*
 * Lists the taxpayers of a host database file through a session opened and closed just for that.
 * It also turns a typed CUIT into the host file's own spelling of it.
 */
#include "startup/Anfitrion.h"

#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/Validacion.h"
#include "data/general.h"

#include <QSqlQuery>

namespace Anfitrion {

QList<Contribuyente> contribuyentes(QString* error) {
    return contribuyentesDe(ProgramPaths::hostDatabase(), error);
}

QList<Contribuyente> contribuyentesDe(const QString& archivo, QString* error) {
    QList<Contribuyente> lista;
    // A session of its own: the start-up opens the host session afterwards and keeps it for the run.
    DbSession host(QStringLiteral("anfitrion-lista"));
    QString why;
    // When the file cannot be opened, the list comes back empty with the session's reason in
    // error.
    if (host.OpenDatabase(archivo, false, true, &why) != 0) {
        if (error) *error = why;
        return lista;
    }
    try {
        QSqlQuery q = host.query(QStringLiteral("SELECT cuit, descrip FROM contribs ORDER BY descrip, cuit"));
        while (q.next())
            lista.append({q.value(0).toString(), q.value(1).toString()});
    } catch (const DbError& e) {
        // Rows read before a query error stay in the list, with the error reported beside them.
        if (error) *error = e.description;
    }
    host.Close();
    return lista;
}

// Numbers are compared by digits only, so a dashed and a plain spelling of one CUIT match. The
// first match in list order wins.
QString cuitDeInicio(const QString& tipeado, const QList<Contribuyente>& lista) {
    if (!Validacion::Cuit_Valido(tipeado)) return QString();
    const QString digitos = general::soloDigitos(tipeado);
    for (const Contribuyente& c : lista)
        if (general::soloDigitos(c.cuit) == digitos) return c.cuit;
    return Validacion::formatoCuit(digitos);
}

} // namespace Anfitrion

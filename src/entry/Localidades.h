#pragma once

#include <QList>
#include <QString>

class DbSession;

// Towns and provinces of the postal codes, so that a clerk finds a code by the town he knows. Read from the
// reference database's Localidad table, which the address checks never read.
namespace Localidades {

struct Codigo {
    int cpostal = 0;
    QString localidades; // the towns of the code, ", " between them, in alphabetical order
    QString provincias;  // the provinces the code belongs to, ", " between them
};

struct Localidad {
    QString nombre;
    int cpostal = 0;
};

// Every postal code with its towns and provinces, in code order.
QList<Codigo> codigos(const DbSession& referencia);
// The postal codes of one province with their towns in it, in code order.
QList<Codigo> codigosDeProvincia(const DbSession& referencia, int provincia);
// The towns of one province with their postal code, by name then code.
QList<Localidad> localidadesDeProvincia(const DbSession& referencia, int provincia);

// The first row from `desde` on (wrapping round to the top) whose code begins with `texto` or one of whose
// towns contains it, case and accents aside; -1 when none or `texto` is blank.
int busco(const QList<Codigo>& filas, const QString& texto, int desde = 0);
// Upper case without accents, for comparing towns as a clerk types them.
QString normalizo(const QString& texto);

} // namespace Localidades

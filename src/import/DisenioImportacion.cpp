/*
 * Reads the record design of one register type from the reference table and checks the positions a
 * user typed into the design grid. cargoDisenio maps each Importacion row to a Concepto by column
 * name, in Orden order. VerificoDisenio runs its checks in a fixed order: overflow first, then the
 * delimitation of each row, then each length against its positions, then overlap between
 * neighbouring data rows. It returns a verdict at the first failure, with the 1-based grid row and
 * column to point at.
 */
#include "import/DisenioImportacion.h"

#include "data/DbSession.h"
#include "import/TextoImportacion.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace DisenioImportacion {

// Rows flagged noseimporta are left out, so the result holds only concepts that are part of the
// file; column indexes are looked up once from the record before the loop.
QVector<Concepto> cargoDisenio(const DbSession& referencia, int tipoRegistro) {
    QVector<Concepto> r;
    QSqlQuery q = referencia.query(QStringLiteral("SELECT * FROM Importacion WHERE idTipoReg = ? AND noseimporta = 0 "
                                                  "ORDER BY Orden"),
                                   {tipoRegistro});
    const QSqlRecord rec = q.record();
    const int iOrden = rec.indexOf(QStringLiteral("Orden")), iConcepto = rec.indexOf(QStringLiteral("concepto")),
              iCampo = rec.indexOf(QStringLiteral("Campo")), iFormato = rec.indexOf(QStringLiteral("formato")),
              iLey = rec.indexOf(QStringLiteral("LeyTipo")), iLong = rec.indexOf(QStringLiteral("longitud")),
              iReq = rec.indexOf(QStringLiteral("Requerido")), iRango = rec.indexOf(QStringLiteral("EsRango")),
              iMi = rec.indexOf(QStringLiteral("ValorMi")), iMa = rec.indexOf(QStringLiteral("ValorMa")),
              iHasta = rec.indexOf(QStringLiteral("hasta")), iObs = rec.indexOf(QStringLiteral("observacion"));
    while (q.next()) {
        Concepto c;
        c.orden = q.value(iOrden).toInt();
        c.concepto = q.value(iConcepto).toString();
        c.campo = q.value(iCampo).toString();
        c.formato = q.value(iFormato).toString();
        c.leyTipo = q.value(iLey).toString();
        // A null length marks a heading row, which esEncabezado then reports through the -1.
        c.longitud = q.value(iLong).isNull() ? -1 : q.value(iLong).toInt();
        // The start position is the table's 13th column, whatever its name.
        c.desde = q.value(12).toInt();
        c.hasta = q.value(iHasta).toInt();
        c.requerido = q.value(iReq).toInt() != 0;
        c.esRango = q.value(iRango).toInt() != 0;
        // Presence of a bound is taken from NULL, not from the text, so a non-null empty bound
        // still counts as present.
        c.hayMinimo = !q.value(iMi).isNull();
        c.hayMaximo = !q.value(iMa).isNull();
        c.valorMi = TextoImportacion::aBytes(q.value(iMi).toString());
        c.valorMa = TextoImportacion::aBytes(q.value(iMa).toString());
        c.observacion = q.value(iObs).toString();
        r.append(c);
    }
    return r;
}

namespace {

bool numerico(const QString& s) {
    return TextoImportacion::esNumerico(TextoImportacion::aBytes(s));
}
// The int cast truncates toward zero.
int entero(const QString& s) {
    return static_cast<int>(TextoImportacion::numeroSistema(TextoImportacion::aBytes(s)));
}
double valor(const QString& s) {
    return TextoImportacion::valorNumerico(TextoImportacion::aBytes(s));
}

VeredictoDisenio falla(const QString& mensaje, int fila, int columna) {
    VeredictoDisenio v;
    v.mensaje = mensaje;
    v.fila = fila;
    v.columna = columna;
    return v;
}

} // namespace

VeredictoDisenio VerificoDisenio(const QVector<FilaGrilla>& filas) {
    const int n = static_cast<int>(filas.size());
    // An empty grid, or a last Hasta that is not a number, cannot yield a record length and is
    // reported as an unexpected error rather than a row failure.
    if (n == 0 || !numerico(filas.last().hasta)) {
        VeredictoDisenio v;
        v.errorInesperado = true;
        v.mensaje = QStringLiteral("No coinciden los tipos de datos.");
        return v;
    }
    // The record length is kept as a 16-bit integer: a longer one is an overflow.
    const double largo = TextoImportacion::numeroSistema(TextoImportacion::aBytes(filas.last().hasta));
    if (!(largo <= 32767 && largo >= -32768)) { // NaN too: never cast
        VeredictoDisenio v;
        v.errorInesperado = true;
        v.mensaje = QStringLiteral("Desbordamiento");
        return v;
    }
    // The range check above keeps this value within a 16-bit integer.
    const int longitudRegistro = static_cast<int>(largo);
    // A position or length past the integers' range overflows like the record length.
    for (const FilaGrilla& f : filas)
        for (const QString* t : {&f.longitud, &f.desde, &f.hasta})
            if (numerico(*t) &&
                !(std::fabs(TextoImportacion::numeroSistema(TextoImportacion::aBytes(*t))) <= 2147483647.0)) {
                VeredictoDisenio v;
                v.errorInesperado = true;
                v.mensaje = QStringLiteral("Desbordamiento");
                return v;
            }
    // Indexes run from 1 to n to match the 1-based grid rows; a row whose Desde or Hasta is not
    // numeric keeps 0 there.
    QVector<int> inicio(n + 1, 0), fin(n + 1, 0);
    for (int i = 1; i <= n; ++i) {
        const FilaGrilla& f = filas[i - 1];
        const bool conLongitud = numerico(f.longitud);
        // A heading row, whose length is not numeric, may carry no positive position.
        if (!conLongitud && (valor(f.desde) > 0 || valor(f.hasta) > 0))
            return falla(QStringLiteral("[Error: 0] Este Concepto no es posición de datos: ") + f.concepto, i,
                         ColDesde);
        if (numerico(f.desde))
            inicio[i] = entero(f.desde);
        else if (conLongitud)
            return falla(QStringLiteral("[Error: 1] Debe Delimitar el campo del Concepto: ") + f.concepto, i, ColDesde);
        if (numerico(f.hasta))
            fin[i] = entero(f.hasta);
        else if (conLongitud)
            return falla(QStringLiteral("[Error: 2] Debe Delimitar el campo del Concepto: ") + f.concepto, i, ColHasta);
    }
    for (int i = 1; i <= n; ++i) {
        const FilaGrilla& f = filas[i - 1];
        if (!numerico(f.longitud)) continue;
        // Desde must be at least 1 and Hasta no smaller than Desde.
        if (inicio[i] <= 0 || fin[i] < inicio[i])
            return falla(QStringLiteral("[Error: 3] Debe Delimitar correctamente el campo del Concepto: ") + f.concepto,
                         i, ColDesde);
        // Positions are inclusive: Desde 5 and Hasta 12 span 8 characters, so Long. must be 8; the
        // subtraction is done in 64 bits so extreme values cannot wrap.
        if (static_cast<qint64>(fin[i]) - inicio[i] + 1 != entero(f.longitud))
            return falla(QStringLiteral("[Error: 4] No Coincide la Longitud del Concepto: ") + f.concepto, i, ColHasta);
    }
    // Each data row is compared with the next row, or with the one after it when the next is a
    // heading; j is that partner.
    for (int i = 1; i < n; ++i) {
        if (!numerico(filas[i - 1].longitud)) continue;
        int j = i + 1;
        if (!numerico(filas[j - 1].longitud)) {
            j = i + 2;
            if (j > n) continue;
        }
        // Overlap counts only when the partner starts later: row i at 1..10 and row j at 8..12
        // fail, with the error placed on row j's Desde.
        if (inicio[i] < inicio[j] && fin[i] >= inicio[j])
            return falla(QStringLiteral("[Error: 5] Los campos de los Conceptos '") + filas[i - 1].concepto +
                             QStringLiteral("' y '") + filas[j - 1].concepto + QStringLiteral("' se Superponen."),
                         j, ColDesde);
    }
    // The record length returned is the last row's Hasta, even when that row is a heading.
    VeredictoDisenio v;
    v.ok = true;
    v.longitudRegistro = longitudRegistro;
    return v;
}

} // namespace DisenioImportacion

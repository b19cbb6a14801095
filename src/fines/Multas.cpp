/*
 * Turns the fields of a fine, as typed, into checked values, liqMulta rows and the fixed-width
 * record 06, and turns stored rows back into fields. The text readers numeroDe, importeDe and
 * fechaDe underlie the rest: verificoAceptar and validoMulta check with them, guardoMulta and
 * existeMultaIgual store and compare the numbers they give, and registro06 writes them into the
 * record. The five file-number columns are named in one table whose order matches the first five
 * entries of DatosMulta::expediente, so the loops over the five parts pair each field with its
 * column; the sixth entry, doble, is handled apart.
 */
#include "fines/Multas.h"

#include "data/DbSession.h"
#include "data/Decimales.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/UiHelper.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "fines/CodigoBarras.h"
#include "generation/DisenioRegistros.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>

namespace Multas {

namespace {
// Column names in the order of DatosMulta::expediente[0..4]; doble, the sixth part, is not here,
// so existeMultaIgual never compares it and guardoMulta writes it apart.
const char* const kColumnasExpediente[] = {"caract", "tipoExp", "nroExp", "añoExp", "alcance"};

// The field's whole number, or a null QVariant when it holds none, so an empty or non-numeric
// field is stored as SQL null rather than as zero.
QVariant numeroOVacio(const QString& texto) {
    const auto n = numeroDe(texto);
    return n ? QVariant(*n) : QVariant();
}

// Null gives empty text, a value SAD::leoNumero reads as a number gives general::plainNumber's
// text of it, and anything else gives its own string form.
QString textoDeColumna(const QVariant& v) {
    if (v.isNull()) return QString();
    double n = 0;
    if (SAD::leoNumero(v, n)) return general::plainNumber(n);
    return v.toString();
}

// A number as its field shows it, zero-filled to the field's digits.
QString conMascara(const QVariant& v, int digitos) {
    // Only all-digit text is padded: a stored 123 whose text is "123" becomes "0000123" in a
    // seven-digit part, while empty text or text with other characters comes back unchanged
    // because numeroDe rejects it.
    const QString t = textoDeColumna(v);
    return numeroDe(t) ? t.rightJustified(digitos, QLatin1Char('0')) : t;
}

// Zero-fill widths of the five file-number parts, index for index with kColumnasExpediente; they
// are the same widths the screen's key filters allow on those fields.
const int kDigitosExpediente[] = {5, 1, 7, 4, 4};
} // namespace

// Accepts only text made wholly of digits after trimming: " 0042 " gives 42, while "", "+5", "-1",
// "4.2" and digit strings too long for qint64 (toLongLong fails) give nothing.
std::optional<qint64> numeroDe(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit()) return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Works on the number's text rather than by arithmetic, so nothing is rounded: for "12.38" the
// point is at 2 and left(4) keeps "12.3"; text with no point, such as "12", gets ".0" appended.
double truncoUnDecimal(double importe) {
    QString texto = general::plainNumber(importe);
    const int punto = texto.indexOf(QLatin1Char('.'));
    if (punto >= 0)
        texto = texto.left(punto + 2);
    else
        texto += QStringLiteral(".0");
    return texto.toDouble();
}

std::optional<double> importeDe(const QString& texto) {
    // Digits, thousands marks only between groups of three, one decimal mark: "1234.5" is not read as
    // 12345 nor "nan" or "1e9" as amounts.
    const QString mil = QRegularExpression::escape(QString(Regional::thousandsSeparator()));
    // Both separators come from the regional settings and are escaped, so a '.' separator matches
    // only a literal point in the pattern.
    const QString dec = QRegularExpression::escape(QString(Regional::decimalSeparator()));
    const QRegularExpression forma(QStringLiteral("^[+-]?(\\d+|\\d{1,3}(%1\\d{3})+)?(%2\\d*)?$").arg(mil, dec));
    const QString t = texto.trimmed();
    // Every group of the pattern is optional, so a bare sign or a lone separator would match it;
    // the second test demands at least one digit.
    if (!forma.match(t).hasMatch() || !t.contains(QRegularExpression(QStringLiteral("\\d")))) return std::nullopt;
    // The decimals after the first are dropped from the text itself: read first, 1234567,89999999999 would
    // already be 1234567,9.
    bool ok = false;
    // A failed parse or an infinite or NaN result still gives nothing, so callers only ever
    // receive finite amounts.
    const double v = Regional::parseNumber(Decimales::trunco(t, Regional::decimalSeparator(), 1), &ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Regional::parseDate does the reading; callers test isValid() to catch empty or impossible dates.
QDate fechaDe(const QString& texto) {
    return Regional::parseDate(texto);
}

Veredicto verificoAceptar(const DatosMulta& d) {
    // The checks run in a fixed order (date, amount, amount ceiling, file-number completeness,
    // type, year) and the first failure returns with a single notice, so the user fixes one field
    // at a time.
    Veredicto v;
    // A date that does not exist (31/02, an unfinished year) is told as such, not as a past date.
    if (!fechaDe(d.fechaPago).isValid()) {
        v.ok = false;
        v.avisos.append({QStringLiteral("La fecha de pago no es válida."), Campo::FechaPago});
        return v;
    }
    const auto importe = importeDe(d.importe);
    if (!importe || *importe <= 0) {
        v.ok = false;
        v.avisos.append({QStringLiteral("El campo debe ser mayor a 0."), Campo::Importe});
        return v;
    }
    // The payment number carries the amount in eight digits of tenths.
    if (*importe > CodigoBarras::kImporteMaximo) {
        v.ok = false;
        v.avisos.append({QStringLiteral("El importe no puede ser mayor a 9.999.999,9."), Campo::Importe});
        return v;
    }
    // Any non-blank part among the first five makes the file number present; then the character,
    // number and year parts (indexes 0, 2, 3) must all be whole numbers, while type and scope may
    // stay empty. Example: only the type typed as "1" gives algunaParte true and completo false,
    // and the notice goes to the first part.
    bool algunaParte = false;
    for (int i = 0; i < 5; ++i)
        if (!d.expediente[i].trimmed().isEmpty()) algunaParte = true;
    const bool completo = numeroDe(d.expediente[0]) && numeroDe(d.expediente[2]) && numeroDe(d.expediente[3]);
    if (algunaParte && !completo) {
        v.ok = false;
        v.avisos.append({QStringLiteral("El nro de expediente no es correcto."), Campo::Expediente1});
        return v;
    }
    // The type and the year have ranges of their own, beyond their digits.
    const auto tipo = numeroDe(d.expediente[1]);
    // Checked only when the type holds a number; an empty type passes.
    if (tipo && *tipo > kTipoExpedienteMaximo) {
        v.ok = false;
        v.avisos.append({QStringLiteral("El Tipo del nro de expediente debe ser 0 o 1."), Campo::Expediente2});
        return v;
    }
    const auto anio = numeroDe(d.expediente[3]);
    // The year is the last check, so its notice needs no early return; 1991 and 2901 fail, 1992
    // and 2900 pass.
    if (anio && (*anio < kAnioExpedienteMinimo || *anio > kAnioExpedienteMaximo)) {
        v.ok = false;
        v.avisos.append(
            {QStringLiteral("El Año del nro de expediente debe estar entre 1992 y 2900."), Campo::Expediente4});
    }
    return v;
}

bool existeMultaIgual(const DeclarationKey& dj, const DatosMulta& d) {
    // Builds a parameterized filter on the declaration: each file-number part holding a number
    // adds an equality, while blank parts add no condition and so match any stored value. The
    // resolution number is compared by value, or must be null when absent, and the type is always
    // compared. Example: only parts 0, 2 and 3 filled and no resolution give three part
    // equalities, "nroRes is null" and "tipo=?".
    QString criterio = general::filtroDeclaracion(dj);
    QVariantList valores;
    for (int i = 0; i < 5; ++i) {
        if (const auto n = numeroDe(d.expediente[i])) {
            criterio += QStringLiteral(" and ") + QString::fromUtf8(kColumnasExpediente[i]) + QStringLiteral("=?");
            valores.append(*n);
        }
    }
    if (const auto r = numeroDe(d.nroRes)) {
        criterio += QStringLiteral(" and nroRes=?");
        valores.append(*r);
    } else {
        criterio += QStringLiteral(" and nroRes is null");
    }
    criterio += QStringLiteral(" and tipo=?");
    valores.append(d.tipo);
    return UiHelper::RecordExists(general::OwnSession(), QStringLiteral("liqMulta"), criterio, valores);
}

Veredicto validoMulta(const DatosMulta& d, bool agregando, const QDate& hoy,
                      const std::function<bool(const DatosMulta&)>& existeIgual) {
    // Unlike verificoAceptar, both checks run and both notices may be added; an unreadable date
    // counts as before today. The duplicate check runs only when adding with a callable given, and
    // both notices point at the type field.
    Veredicto v;
    const QDate pago = fechaDe(d.fechaPago);
    if (!pago.isValid() || pago < hoy) {
        v.ok = false;
        v.avisos.append({QStringLiteral("La fecha de pago no puede ser anterior a la fecha del dia."), Campo::Tipo});
    }
    if (agregando && existeIgual && existeIgual(d)) {
        v.ok = false;
        v.avisos.append({QStringLiteral("Ya existe declarada una multa con los valores ingresados."), Campo::Tipo});
    }
    return v;
}

bool guardoMulta(const DeclarationKey& dj, const DatosMulta& d, bool agregando, const QVariant& tipoOriginal) {
    // The row map is built the same way for insert and update: empty numbers become null through
    // numeroOVacio, doble is always "00", the date is stored as ISO text or null, and the amount
    // is stored as importeDe reads it, or null.
    QVariantMap fila;
    fila[QStringLiteral("Tipo")] = d.tipo;
    fila[QStringLiteral("nroRes")] = numeroOVacio(d.nroRes);
    for (int i = 0; i < 5; ++i)
        fila[QString::fromUtf8(kColumnasExpediente[i])] = numeroOVacio(d.expediente[i]);
    fila[QStringLiteral("doble")] = QStringLiteral("00");
    const QDate pago = fechaDe(d.fechaPago);
    fila[QStringLiteral("FechaPago")] = pago.isValid() ? QVariant(pago.toString(Qt::ISODate)) : QVariant();
    const auto importe = importeDe(d.importe);
    fila[QStringLiteral("importe")] = importe ? QVariant(*importe) : QVariant();
    try {
        DbSession& s = general::OwnSession();
        if (agregando) {
            // Only a new row gets the declaration's key columns; an update keeps them and finds
            // its row through the declaration filter.
            general::asignoClave(fila, dj);
            UiHelper::InsertRow(s, QStringLiteral("liqMulta"), fila);
        } else {
            QStringList asignaciones;
            QVariantList valores;
            // Assignments and values come from the same pass over the map, so the n-th "?" matches
            // the n-th value; tipoOriginal goes last, for the "Tipo=?" of the WHERE clause.
            // Because Tipo is among the assignments, a changed type moves the row to the new type.
            for (auto it = fila.cbegin(); it != fila.cend(); ++it) {
                asignaciones.append(QLatin1Char('"') + it.key() + QStringLiteral("\"=?"));
                valores.append(it.value());
            }
            valores.append(tipoOriginal);
            s.Execute(QStringLiteral("UPDATE liqMulta SET ") + asignaciones.join(QStringLiteral(", ")) +
                          QStringLiteral(" WHERE ") + general::filtroDeclaracion(dj) + QStringLiteral(" and Tipo=?"),
                      valores);
        }
        return true;
    } catch (const DbError& e) {
        // A duplicate key means the declaration already has a fine of that type and is shown as a
        // warning; any other database error shows its own text.
        if (e.number == DbErrorNumber::DuplicateKey)
            msg().ShowWarning(QStringLiteral("La multa ya se encuentra cargada para este período."));
        else
            msg().ShowError(e.description);
        return false;
    }
}

bool eliminoMulta(const DeclarationKey& dj, const QVariant& tipo) {
    try {
        // True only when Execute reports at least one affected row; no matching fine, or a
        // database error (which is shown), gives false.
        return general::OwnSession().Execute(QStringLiteral("DELETE FROM liqMulta WHERE ") +
                                                 general::filtroDeclaracion(dj) + QStringLiteral(" and Tipo=?"),
                                             {tipo}) > 0;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
}

QList<std::pair<int, QString>> tiposMulta() {
    QList<std::pair<int, QString>> out;
    // Ordered by codigo, the same order the screen fills its combo with, so a position in this
    // list is also a combo index.
    QSqlQuery q =
        general::ReferenceSession().query(QStringLiteral("select codigo, descrip from tipoMulta order by codigo"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

DatosMulta datosDeFila(const QSqlRecord& r) {
    DatosMulta d;
    d.tipo = r.value(QStringLiteral("Tipo"));
    // Scans every type; posicionTipo stays -1 and tipoTexto stays empty when the stored code is
    // not in tipoMulta. Each call runs the tipoMulta query again.
    const auto tipos = tiposMulta();
    for (int i = 0; i < tipos.size(); ++i) {
        if (tipos.at(i).first == d.tipo.toInt()) {
            d.posicionTipo = i;
            d.tipoTexto = tipos.at(i).second;
        }
    }
    // Stored resolution numbers are shown eight digits wide, so 42 appears as "00000042".
    d.nroRes = conMascara(r.value(QStringLiteral("nroRes")), 8);
    const QVariant nroExp = r.value(QStringLiteral("NroExp"));
    // Without the number itself the other parts are not shown.
    if (!nroExp.isNull() && nroExp.toString() != QLatin1String(" ")) {
        for (int i = 0; i < 5; ++i)
            d.expediente[i] = conMascara(r.value(QString::fromUtf8(kColumnasExpediente[i])), kDigitosExpediente[i]);
        d.expediente[5] = r.value(QStringLiteral("doble")).toString();
    }
    d.fechaPago = Regional::formatDate(SAD::leoFecha(r.value(QStringLiteral("FechaPago"))));
    const QVariant imp = r.value(QStringLiteral("importe"));
    // The amount is shown with one decimal, as importeEnPantalla formats it; a null amount leaves
    // the field empty.
    d.importe = imp.isNull() ? QString() : importeEnPantalla(imp.toDouble());
    return d;
}

std::optional<DatosMulta> leoMulta(const DeclarationKey& dj, int tipo) {
    // Only the first row of the declaration and type is read; with no row the result is empty.
    QSqlQuery q = general::OwnSession().query(QStringLiteral("select * from liqMulta where ") +
                                                  general::filtroDeclaracion(dj) + QStringLiteral(" and Tipo=?"),
                                              {tipo});
    if (!q.next()) return std::nullopt;
    return datosDeFila(q.record());
}

QString etiquetaTipo(int codigo) {
    // Codes 1 and 2 have their own labels; every other code gets "Defraudacion".
    if (codigo == 1) return QStringLiteral("Deberes formales");
    if (codigo == 2) return QStringLiteral("Por omision");
    return QStringLiteral("Defraudacion");
}

QString registro06(const DatosMulta& d) {
    // Joins the fields of DisenioRegistros::kRegistro06 in layout order: fixed text c[0], type
    // c[1], payment date c[2], resolution c[3], the five file-number parts c[4] to c[8], fixed
    // text c[9] where doble would go, and the amount c[10]. Numbers go through cadenaSAD with each
    // field's width and decimals, the file parts through UiHelper::FormatField with no decimals,
    // and an unreadable amount is written as 0.
    const auto& c = DisenioRegistros::kRegistro06;
    auto N = [](const QVariant& v, const DisenioRegistros::Campo& campo) {
        return cadenaSAD(v, QStringLiteral("NUMERO"), campo.ancho, campo.decimales);
    };
    auto parte = [&](int i) {
        return UiHelper::FormatField(numeroOVacio(d.expediente[i]), QStringLiteral("NUMERO"), c[4 + i].ancho, 0);
    };
    const auto importe = importeDe(d.importe);
    return QString::fromLatin1(c[0].fijo) + N(d.tipo, c[1]) +
           cadenaSAD(fechaDe(d.fechaPago), QStringLiteral("FECHA"), c[2].ancho) + N(numeroOVacio(d.nroRes), c[3]) +
           parte(0) + parte(1) + parte(2) + parte(3) + parte(4) + QString::fromLatin1(c[9].fijo) +
           N(importe ? *importe : 0.0, c[10]);
}

QString importeEnPantalla(double importe) {
    // One decimal, the same precision importeDe keeps, so a stored amount shows in full.
    return Regional::formatNumber(importe, 1, true);
}

QString importeEnFormulario(double importe) {
    // Two decimals, for the printed forms.
    return Regional::formatNumber(importe, 2, true);
}

} // namespace Multas

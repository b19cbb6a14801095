/*
 * Builds and saves the XML documents of a TOLV2 declaration. nuevoDocumento makes the prolog and
 * the root element. agregoNodo fills an element from an SQL query run on the session given to
 * inicializoGenerador. The text after the last '/' in each column alias picks the element name and
 * the format: leoFormatoCampo reads that suffix, and formateoValor applies it. guardoDocumento
 * writes the result as ISO-8859-1 with character references, and nombreConDigesto derives the
 * archive's final name from a file's digest.
 */
#include "generation/GeneradorXML.h"

#include "data/DbSession.h"
#include "data/HashService.h"
#include "data/cadenaSAD.h"
#include "data/general.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace GeneradorXML {

namespace {
// Null until inicializoGenerador runs; agregoNodo then returns empty elements. The session must
// outlive every later agregoNodo call.
const DbSession* g_dbase = nullptr;

// How the receiving side knows this application.
constexpr auto kAplicativo = "TOLV2";
constexpr auto kVersion = "2.0";
constexpr auto kRelease = "3";

// Lets agregoNodo leave dates as they are instead of upper-casing them.
bool esFecha(const QString& text) {
    return SAD::leoFecha(text).isValid();
}
} // namespace

void inicializoGenerador(const DbSession& dbase) {
    g_dbase = &dbase;
}

QDomDocument nuevoDocumento(const QString& tipoXml) {
    QDomDocument doc;
    // The declared encoding matches the bytes guardoDocumento writes.
    doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                    QStringLiteral("version=\"1.0\" encoding=\"iso-8859-1\"")));
    QDomElement raiz = doc.createElement(QStringLiteral("DDJJ-TOLV2"));
    raiz.setAttribute(QStringLiteral("TipoXml"), tipoXml);
    doc.appendChild(raiz);
    return doc;
}

QDomElement agregoElemento(QDomDocument& documento, QDomElement& padre, const QString& nombre, const QString& texto) {
    QDomElement e = documento.createElement(nombre);
    // Empty text gives an element with no child, such as <C-DESCRIP-MULTA/>.
    if (!texto.isEmpty()) e.appendChild(documento.createTextNode(texto));
    padre.appendChild(e);
    return e;
}

QDomElement agregoNodo(QDomDocument& documento, QDomElement& padre, const QString& nombre, const QString& sql,
                       const QVariantList& params) {
    QDomElement nodo = documento.createElement(nombre);
    padre.appendChild(nodo);
    // Without SQL or a session the element is added empty.
    if (sql.trimmed().isEmpty() || !g_dbase) return nodo;
    QSqlQuery q = g_dbase->query(sql, params);
    const QSqlRecord columnas = q.record();
    // Every row appends all its columns to the same element, so two rows repeat each child name
    // twice.
    while (q.next()) {
        for (int i = 0; i < columnas.count(); ++i) {
            const QVariant valor = q.value(i);
            QVariant texto;
            double n = 0;
            // Null becomes "0", and a negative number is written without its sign: -12.5 goes on
            // as 12.5.
            if (valor.isNull())
                texto = QStringLiteral("0");
            else if (SAD::leoNumero(valor, n) && n < 0)
                texto = general::plainNumber(std::fabs(n));
            else
                texto = valor;
            QString formato = QStringLiteral("0");
            // The raw value, not the adjusted text, goes in, so a null column gets the all-zero
            // format of its L…D… suffix.
            const QString nombreNodo = leoFormatoCampo(columnas.fieldName(i), formato, valor);
            QString formateado = formateoValor(texto, formato);
            double x = 0;
            // Text that is neither a number nor a date is upper-cased.
            if (!SAD::leoNumero(formateado, x) && !esFecha(formateado)) formateado = SAD::mayusculas(formateado);
            // An alias beginning with "att" (any case) becomes an attribute named by the rest:
            // "attTipo" sets Tipo="…".
            if (nombreNodo.startsWith(QLatin1String("att"), Qt::CaseInsensitive))
                nodo.setAttribute(nombreNodo.mid(3), formateado);
            else
                agregoElemento(documento, nodo, nombreNodo, formateado);
        }
    }
    return nodo;
}

QString leoFormatoCampo(const QString& columna, QString& formato, const QVariant& valor) {
    QString nombre = columna;
    // The engine may hand back an alias written in single quotes together with its quotes.
    if (nombre.size() >= 2 && nombre.startsWith(QLatin1Char('\'')) && nombre.endsWith(QLatin1Char('\'')))
        nombre = nombre.mid(1, nombre.size() - 2);
    // Only the last '/' separates the name from the format suffix.
    const int barra = nombre.lastIndexOf(QLatin1Char('/'));
    // No suffix gives an empty format, and formateoValor then returns the value's text as it is.
    if (barra < 0) {
        formato.clear();
        return nombre;
    }
    // A trailing slash marks a date: "FECHA/" becomes element "FECHA" with format "YYYYMMDD".
    if (nombre.endsWith(QLatin1Char('/'))) {
        formato = QStringLiteral("YYYYMMDD");
        return nombre.left(nombre.size() - 1);
    }
    // Drops the last two characters, so "CUIT/C" becomes "CUIT"; the slash must come right before
    // the C.
    if (nombre.endsWith(QLatin1Char('C'))) {
        formato = QStringLiteral("CUIT");
        return nombre.left(nombre.size() - 2);
    }
    static const QRegularExpression ld(QStringLiteral("^L(\\d+)D(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    const auto m = ld.match(nombre.mid(barra + 1));
    if (m.hasMatch()) {
        const int total = m.captured(1).toInt();
        const int decimales = m.captured(2).toInt();
        double n = 0;
        // Example "IMPORTE/L15D2": null gives 15 zeros, while 12.5 gives 13 zeros, a point and two
        // zeros. A non-numeric value leaves the caller's format unchanged.
        if (valor.isNull()) {
            formato = QString(total, QLatin1Char('0'));
        } else if (SAD::leoNumero(valor, n)) {
            formato = QString(qMax(0, total - decimales), QLatin1Char('0'));
            if (decimales > 0) formato += QLatin1Char('.') + QString(decimales, QLatin1Char('0'));
        }
    }
    return nombre.left(barra);
}

QString formateoValor(const QVariant& valor, const QString& formato) {
    const QString texto = SAD::textoDe(valor);
    double n = 0;
    if (SAD::leoNumero(valor, n)) {
        QString out;
        const int punto = formato.lastIndexOf(QLatin1Char('.'));
        // A numeric value under a date format is written as eight zeros.
        if (formato.compare(QLatin1String("YYYYMMDD"), Qt::CaseInsensitive) == 0) {
            out = QStringLiteral("00000000");
        } else if (punto >= 0) {
            // Rounded first, then split, so 1234.96 with one decimal gives 1235.0 and never 1234.0.
            const int decimales = formato.size() - punto - 1;
            const QString fijo = cadenaSAD(std::fabs(n), QStringLiteral("NUMERO"), punto, decimales);
            // The sign goes in front of the number built from the absolute value.
            out = (n < 0 ? QStringLiteral("-") : QString()) + fijo;
        } else if (formato == QLatin1String("00")) {
            out = cadenaSAD(n, QStringLiteral("NUMERO"), 2, 0);
        } else if (formato.isEmpty()) {
            // Without a format a number keeps its own text, unpadded.
            return texto;
        } else {
            // Truncated toward zero: 12.9 under "000" gives "12".
            out = general::plainNumber(std::trunc(n));
        }
        // The point does not count toward the width, so "12" under "000" becomes "012". A longer
        // result is never cut.
        const int largo = formato.size() - (punto >= 0 ? 1 : 0);
        if (out.size() < largo) out = out.rightJustified(largo, QLatin1Char('0'));
        return out;
    }
    // A non-numeric CUIT keeps only its digits.
    if (formato == QLatin1String("CUIT")) return general::soloDigitos(texto);
    if (formato.compare(QLatin1String("YYYYMMDD"), Qt::CaseInsensitive) == 0) {
        const QDate d = SAD::leoFecha(valor);
        // An unreadable date falls through and is returned as its text.
        if (d.isValid()) return d.toString(QStringLiteral("yyyyMMdd"));
    }
    return texto;
}

void agregoDatosControl(QDomDocument& documento, QDomElement& raiz) {
    // Empty SQL, so the element and its children are added without a query.
    QDomElement control = agregoNodo(documento, raiz, QStringLiteral("DATOS-CONTROL"), QString());
    const std::pair<const char*, const char*> hijos[] = {{"NUMERO-COMPROBANTE", ""},
                                                         {"FECHA-CARGA", ""},
                                                         {"HORA-CARGA", ""},
                                                         {"MARCA-TRANSFERIDO", "NO"},
                                                         {"FECHA-TRANSFERIDO", "0"}};
    for (const auto& [nombre, valor] : hijos) {
        QDomElement e = agregoNodo(documento, control, QString::fromLatin1(nombre), QString());
        // An empty value leaves the child element empty.
        if (*valor) e.appendChild(documento.createTextNode(QString::fromLatin1(valor)));
    }
}

void agregoDatosAplicativo(QDomDocument& documento, QDomElement& raiz) {
    QDomElement app = documento.createElement(QStringLiteral("DATOS-APLICATIVO"));
    agregoElemento(documento, app, QStringLiteral("APLICATIVO"), QString::fromLatin1(kAplicativo));
    agregoElemento(documento, app, QStringLiteral("VERSION"), QString::fromLatin1(kVersion));
    agregoElemento(documento, app, QStringLiteral("RELEASE"), QString::fromLatin1(kRelease));
    raiz.appendChild(app);
}

bool guardoDocumento(const QDomDocument& documento, const QString& path, QString* error) {
    // ISO-8859-1 as the declaration says; a character outside it goes as a character reference, so the
    // document stays exact (a name with "Ő" is not turned into "?").
    QByteArray bytes;
    // toString(-1) writes without indentation. Working in UCS-4 keeps characters outside the BMP
    // as one code point each.
    const QList<uint> texto = documento.toString(-1).toUcs4();
    bytes.reserve(texto.size());
    for (const uint c : texto) {
        // Code points below 256 are the ISO-8859-1 bytes themselves; "Ő" (U+0150) is written as
        // "&#x150;".
        if (c < 256)
            bytes.append(static_cast<char>(c));
        else
            bytes.append("&#x" + QByteArray::number(c, 16).toUpper() + ';');
    }
    // QSaveFile replaces `path` only when commit succeeds, so a failed save leaves any earlier
    // file as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

QString nombreConDigesto(const QString& archzip, const QString& path) {
    const QString digesto = HashService::digestFile(path);
    // No digest gives no name, and the caller sees the empty result.
    if (digesto.isEmpty()) return QString();
    // The name is cut at its first dot: "a.b.zip" with digest D becomes "a_D.zip".
    const int punto = archzip.indexOf(QLatin1Char('.'));
    return (punto < 0 ? archzip : archzip.left(punto)) + QLatin1Char('_') + digesto + QStringLiteral(".zip");
}

} // namespace GeneradorXML

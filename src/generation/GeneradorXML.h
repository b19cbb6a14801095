#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QVariant>

class DbSession;

// The generic half of the output documents: query columns become elements or attributes, each value
// formatted by the small code written into its column alias; documents are saved in ISO-8859-1.
namespace GeneradorXML {

// Keeps the connection agregoNodo queries.
void inicializoGenerador(const DbSession& dbase);

// A new document with the XML declaration (version 1.0, iso-8859-1) and the root "DDJJ-TOLV2" whose
// attribute TipoXml is `tipoXml` ("TXT_" or "XML_").
QDomDocument nuevoDocumento(const QString& tipoXml);

// Creates `nombre` under `padre`; when `sql` is not blank, fills it from the query's rows: a column
// whose alias begins with "att" becomes an attribute of the new element, any other a child element.
// Values from users or rows travel in `params`, bound to the query's "?" marks.
QDomElement agregoNodo(QDomDocument& documento, QDomElement& padre, const QString& nombre, const QString& sql,
                       const QVariantList& params = {});

// The node name in a column alias such as "'I-A-PAGAR/L15D1'", and in `formato` its format code for the
// column's value `valor` (null, a number or a text).
QString leoFormatoCampo(const QString& columna, QString& formato, const QVariant& valor);

// The value's text under a format code; never fails (an unusable value comes back as its text).
QString formateoValor(const QVariant& valor, const QString& formato);

// The sections every document shares.
void agregoDatosControl(QDomDocument& documento, QDomElement& raiz);
void agregoDatosAplicativo(QDomDocument& documento, QDomElement& raiz);
// A child element with a text (no text node for an empty value).
QDomElement agregoElemento(QDomDocument& documento, QDomElement& padre, const QString& nombre, const QString& texto);

// Writes the document in the encoding its declaration names; false with the reason in `error`.
bool guardoDocumento(const QDomDocument& documento, const QString& path, QString* error = nullptr);

// The archive's final name: `archzip` up to its first "." + "_" + the MD5 of the file's bytes + ".zip";
// empty when the file cannot be read.
QString nombreConDigesto(const QString& archzip, const QString& path);

} // namespace GeneradorXML

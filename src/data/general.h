#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

class DbSession;

// The key of one declaration, without the taxpayer CUIT (which is CuitContribuyente).
struct DeclarationKey {
    QString tipoDJ;              // Dj_TipoDJ: "1" original, "2" rectification, "3" fines
    qint64 nroRectif = 0;        // Dj_NroRectif
    qint64 anio = 0;             // Dj_Anio
    qint64 periodo = 0;          // Dj_Periodo
    qint64 tipoServ = 0;         // Dj_TipoServ
    qint64 tipoPresentacion = 0; // Dj_TipoPresentacion
    bool isValid() const { return !tipoDJ.isEmpty(); }
    bool operator==(const DeclarationKey&) const = default;
};

// Values set at start-up and read everywhere, and the small procedures every screen shares.
namespace general {

// The program's name as the user sees it (captions, the icon file).
inline const QString NombreAplicacion = QStringLiteral("Agentes de Información Tolvanor");
inline QString DatoCuit;             // the CUIT exactly as received on the command line
inline double CuitContribuyente = 0; // its digits as a number; the cuit of every row written
inline QString RazonSocialContribuyente;
inline qint64 NroContribuyente = 0;
inline int TipoPersona = 0;
inline bool BaseExistia = false; // whether the own database existed before this start

// The declaration selected in the declaration list and the WHERE body that selects its rows.
inline DeclarationKey DeclaracionActual;
inline QString FiltroDeclaracion;
// Publishes a new current declaration (and its filter).
void setDeclaracionActual(const DeclarationKey& key);

DbSession& OwnSession();
DbSession& ReferenceSession();
DbSession& HostSession();

// A number as plain decimal digits ("." as decimal mark, never an exponent).
QString plainNumber(double value);
QString soloDigitos(const QString& text);
QString cambioSeparador(const QString& number, const QString& wanted);
// The program's system folder (it holds Fonts/), with a final "/"; empty when it cannot be named.
QString directorioWindows();
void agregoBarra(QString& path);
QString cortoNulo(const QString& text);
// Writes the taxpayer CUIT and the current declaration's key into a row being added.
void asignoClave(QVariantMap& row);
QString filtroDeclaracion(const QString& alias = QString());
// A text as an SQL literal: between single quotes, each quote inside doubled. For the few criteria that
// must stay SQL text (the declaration filter); everything else binds its values.
QString textoSql(const QString& text);
// Criteria that find the given row again after a re-query ("" for an empty row).
QString criterioFila(const QSqlRecord& row);

} // namespace general

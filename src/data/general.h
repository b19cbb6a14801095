#pragma once

#include <QSqlRecord>
#include <QString>
#include <QVariantMap>

#include "data/Declaracion.h"

class DbSession;

// The program's constants and the small procedures every screen shares.
namespace general {

// The program's name as the user sees it (captions, the icon file).
inline const QString NombreAplicacion = QStringLiteral("Agentes de Información Tolvanor");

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
// A text as an SQL literal: between single quotes, each quote inside doubled. For the few criteria that
// must stay SQL text (the declaration filter); everything else binds its values.
QString textoSql(const QString& text);
// Criteria that find the given row again after a re-query ("" for an empty row).
QString criterioFila(const QSqlRecord& row);

} // namespace general

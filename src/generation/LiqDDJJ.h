#pragma once

#include "data/Declaracion.h"

#include <QDate>
#include <QString>
#include <QStringList>

// What the generation screen and the batch command share: the pre-generation checks, the output name,
// the due dates and the generated mark of a declaration.
namespace LiqDDJJ {

// The verdict of the checks: pass, or the message to show, its icon and the field that gets the focus.
struct Verificacion {
    bool ok = true;
    QString mensaje;
    bool error = false;          // error icon (title "Error"); otherwise the information icon
    bool focoFechaVence = false; // the due-date field gets the focus
    // Rows of the declaration the checks went through (-1 when they did not get that far): the
    // generation's progress needs no count of its own.
    qint64 clientes = -1;
    qint64 consumos = -1;
};

// The checks before a generation, in order: due date, key lengths, negative keys or documents,
// negative amounts or quantities. Stops at the first failure. The single checks below answer the same
// with one query each.
Verificacion verificoGeneracion(const DeclarationKey& clave, const QString& fechaVence);
bool VerificarLong(const DeclarationKey& clave);
bool VerificarGuion(const DeclarationKey& clave);
bool verificarCantyMonto(const DeclarationKey& clave);

// The service name by service type code; empty for a code out of the table.
QString obtenerTipoServicio(qint64 codigo);
// The declaration type's text ("Original", "Rectificativa", "Multa") of a type code ("1", "2", "3").
QString obtenerTipoDj(const QString& tipoDJ);
// `descripcion` = DescripBreve of the presentation type, or the lookup's error text.
void obtenerDescripPresentacion(qint64 tipoPresentacion, QString& descripcion);
// True and the date when the due-date table has one for the three values.
bool obtenerVencimiento(qint64 anio, qint64 periodo, qint64 tipoPres, QDate& fecha);

// "CUIT … - PERIODO … - SERVICIO … - PRESENTACION … - TIPODJ …[ - RECT n] ".
QString nombreSalida(const DeclarationKey& clave, const QString& descripPresentacion);
// The title the declaration list gives the generation screen.
QString tituloPantalla(const DeclarationKey& clave);

bool existeDeclaracion(const DeclarationKey& clave);
bool declaracionSinClientes(const DeclarationKey& clave);
QString avisoSinDatos();
// Whether the taxpayer has no signer yet: the declaration is then generated without its 01 record.
bool sinFirmante(const Contribuyente& contribuyente);
// Said before such a generation, and by the archive checker of such an archive.
QString avisoSinFirmante();
// The longest status text of a generation, which the screen must show whole.
QString textoGenerando();

// The default destination: the program folder's subfolder named by the CUIT's 11 digits, created when
// missing.
QString carpetaPorDefecto(double cuit);
// Where the screens offer to put the taxpayer's archives: the folder his last archive went to while it
// still exists, else the default.
QString carpetaDestino(double cuit);
void recuerdoDestino(double cuit, const QString& carpeta);

// Marks the declaration as generated today, now, with the due date used (dd/mm/yyyy; empty
// stores none; a fines declaration keeps its stored due date). Shows the error and answers false on
// failure.
bool marcarDDJJGenerada(const DeclarationKey& clave, const QString& fechaVence);

} // namespace LiqDDJJ

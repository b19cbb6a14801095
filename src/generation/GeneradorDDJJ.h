#pragma once

#include "generation/LiqDDJJ.h"
#include "generation/RegistrosDDJJ.h"

#include <QDomDocument>
#include <QString>

#include <functional>

class DbSession;

// One generation of a sworn declaration: the record file, the control document and the
// archive. The screen and the batch command both run it; they only differ in how progress is shown.
class GeneradorDDJJ {
public:
    // The declaration `clave` of the taxpayer `contribuyente`.
    GeneradorDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave);
    // Set up for a declaration whose checks passed: the counts of customers and consumption they went
    // through drive the progress.
    GeneradorDDJJ(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave,
                  const LiqDDJJ::Verificacion& verificada, const QString& descripPresentacion,
                  const QString& fechaVence);

    std::function<void(int)> progreso;          // progress bar value; -1 work without a figure, -2 done (hide it)
    std::function<void(const QString&)> estado; // first panel of the status bar

    QString descripPresentacion = QStringLiteral(" ");
    QString fechaVence; // the due date exactly as the user gave it (dd/mm/yyyy)
    qint64 tamanio = 0; // size of the record file
    QDomDocument docxmlcontrol;
    RegistrosDDJJ registros;

    // Writes the records into `archivo` as they are read (Latin-1, CR LF after each). False, with the
    // error shown and the partial file removed, on a read or write failure.
    bool escriboRegistros(const QString& archivo);
    // The same into any sink, in blocks of `bloque` bytes; false with a read failure's text in `error`,
    // or with `error` empty when the sink refused the bytes.
    bool escriboRegistros(const BloqueSalida::Vuelco& vuelco, qsizetype bloque, QString& error);

    // Writes the record file and packs the archive into `ruta` (replacing the declaration's earlier archives
    // there when `sobreescribir`); the archive's full path, or empty when anything failed (already reported
    // to the user).
    QString GenerarXmlTOLV(const QString& ruta, const QString& nombreSalida, bool sobreescribir = false);

    // GenerarXmlTOLV and then the declaration marked generated with the due date: only an archive that
    // exists marks it. The archive's path, empty when it was not written; `marcada` tells whether the
    // mark was stored (a failure there is already reported).
    QString generoYMarco(const QString& ruta, const QString& nombreSalida, bool sobreescribir, bool& marcada);

    // The control document of the sworn declaration.
    QDomDocument GenerarXmlControl();

private:
    const DbSession& m_dbase;
    const Contribuyente m_contribuyente;
    const DeclarationKey m_clave;
};

#pragma once

#include "fines/Multas.h"
#include "generation/RegistrosDDJJ.h"

#include <QDate>
#include <QDomDocument>
#include <QString>

#include <functional>

class DbSession;

// The presentation of one fine of a fines declaration: the fines data document (its web section and
// the records 01, 02, 06 and 90 as "DATOS" elements), the control document and the archive. The screen
// and the batch command both run it.
class GeneradorMulta {
public:
    // A fine of the declaration `clave` of the taxpayer `contribuyente`.
    GeneradorMulta(const DbSession& dbase, const Contribuyente& contribuyente, const DeclarationKey& clave);

    Multas::DatosMulta multa;                          // the fine presented
    QString descripPresentacion = QStringLiteral(" "); // the presentation's short description
    QDate fechaVencimiento;                            // the declaration's stored due date (null when none)
    std::function<void(int)> progreso;                 // progress bar value; -1 work without a figure, -2 done
    RegistrosDDJJ registros;                           // record counters, indexes 1 to 12

    // Reads the stored due date of the declaration.
    void leoVencimiento();
    // Reads the declaration's presentation short description, as the declaration's own name has it.
    void leoDescripPresentacion();
    // "CUIT … - PERIODO … - SERVICIO … - PRESENTACION … -MULTA n (PRES PAGO)".
    QString nombreSalida() const;

    void REG_01(QDomDocument& doc, QDomElement& raiz);
    void REG_02(QDomDocument& doc, QDomElement& raiz);
    void REG_06(QDomDocument& doc, QDomElement& raiz);
    void REG_90(QDomDocument& doc, QDomElement& raiz);

    // The fines data document ("XML_").
    QDomDocument GenerarXmlMulta();
    // The control document of the fine, for a data document of `tamanio` bytes.
    QDomDocument GenerarXmlControl(qint64 tamanio);

    // Builds the documents and packs the archive into `ruta` (replacing the fine's earlier archives there
    // when `sobreescribir`); the declaration is marked as generated only once the archive exists. The
    // archive's full path, or empty (already reported) on failure.
    QString genero(const QString& ruta, const QString& nombre, bool sobreescribir = false);

private:
    void agregoDatos(QDomDocument& doc, QDomElement& raiz, const QString& registro, int tipo);
    const DbSession& m_dbase;
    const Contribuyente m_contribuyente;
    const DeclarationKey m_clave;
};

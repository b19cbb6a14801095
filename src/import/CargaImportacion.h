#pragma once

#include "data/general.h"

#include <QString>

#include <functional>

class DbSession;

// Turns the staged lines of ImportacionT into customers, addresses and consumption rows of the current
// declaration, in one transaction: lines of one customer become one customer with numbered supplies.
namespace CargaImportacion {

// Load type of a line from its fiscal key type and number and its document type and number:
// 1 document only (the key becomes the document), 2 fiscal key only, 3 both or neither.
void asignoTipoCarga(double& tipoClave, double& clave, double& tipoDoc, double& doc, int& tipoCarga);

struct Resultado {
    bool ok = false;
    qint64 filas = 0;
    int errorNumero = 0;
    QString mensaje; // the message of a failed load
};

// Loads the staged lines into the given declaration. `avance` is called about every 30 ms with the rows done
// and the total.
Resultado ImportarLote(DbSession& s, const DeclarationKey& clave,
                       const std::function<void(qint64, qint64)>& avance = {});

} // namespace CargaImportacion

#pragma once

#include "data/Validacion.h"

#include <QString>
#include <QVariant>
#include <optional>

// The signer of the taxpayer's declarations: its document types, its checks and its row.
namespace Firmante {

// A row of DocumentoFirmante: how the number of a document type is typed.
struct TipoDocumento {
    int id = 0;
    QString descrip;
    bool controlCUIT = false;
    Validacion::TiposCuit tipos;
    bool soloNumeros = true;
    int largoMaximo = 8;
    QString mascara;
};
std::optional<TipoDocumento> leoTipoDocumento(int id);

// The signer as the screen or the command gives it.
struct Datos {
    QString nombre;
    QVariant tipoDocumento; // idTipoDocumento, invalid when none is chosen
    QString nroDocumento;   // the number field
    QString docCuit;        // the CUIT field
    bool usaCuit = false;   // which of the two the document type shows
    QString caracteristica; // area code
    QString telefono;
    QString email;
};

// Longest signer name the table keeps.
constexpr int kMaxNombre = 30;
// The signer's number field takes at most this many digits, whatever the document type says.
constexpr int kMaxDigitosDocumento = 8;

enum class Campo { Ninguno, Nombre, TipoDocumento, NroDocumento, DocCuit, Caracteristica, Telefono, Email };
struct Veredicto {
    bool ok = true;
    QString mensaje;
    Campo campo = Campo::Ninguno;
};
// The checks before a save, in order; the first failure wins.
Veredicto validoFirmante(const Datos& d, const std::optional<TipoDocumento>& tipo);

// The stored signer of the taxpayer, if any (errors are shown and give nothing).
std::optional<Datos> cargoFirmante(double cuit);
// Inserts or updates the taxpayer's signer with bound values; false (error shown) on failure.
bool guardoFirmante(double cuit, const Datos& d);

inline const QString kAvisoSinFirmante =
    QStringLiteral("Debe completar los datos del firmante para poder realizar la liquidación");

} // namespace Firmante

#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The codes the records may carry (document types, VAT categories, units, connections, service kinds,
// provinces, fine types, periods of each presentation type), read once from the program's reference
// database so a record's code is checked by looking at one slot.
struct CodigosReferencia {
    std::array<bool, 10> tipoDocumento{};   // a document's type (1 digit)
    std::array<bool, 10> tipoClave{};       // a fiscal key's type
    std::array<bool, 100> categoriaIva{};
    std::array<bool, 100> prestacion{};     // the kind of service given
    std::array<bool, 10> facturacion{};
    std::array<bool, 10> conexion{};
    std::array<std::array<bool, 100>, 10> medida{}; // units, per service
    std::array<bool, 10> servicio{};
    std::array<bool, 10> presentacion{};
    std::array<std::array<bool, 10>, 10> periodo{}; // periods, per presentation type
    std::array<bool, 10> tipoMulta{};
    std::vector<bool> provincia = std::vector<bool>(10000, false);

    // The codes of the reference database at `ruta`; nothing when it cannot be read as one.
    static std::optional<CodigosReferencia> leo(const QString& ruta);
};

/*
 * Builds test data in the program's own database session: it keeps a "current" declaration key and
 * inserts declaration, signer, client, consumption and address rows. Every insert starts with the
 * seven key columns of `kClave`, bound positionally through `conClave` and `marcas`.
 * `agregoDeclaracion` makes its key current, so later `actual()` and `declaracion()` calls, and
 * the rows other helpers add, refer to it. `serieClientes` produces a SQL prefix that generates
 * CUIT-like numbers with a check digit, and `cargoEnSerie` uses it to bulk-load one row set per
 * number inside a single transaction.
 */
#include "DatosPrueba.h"

#include "data/DbSession.h"
#include "testsupport/TestEnv.h"

namespace DatosPrueba {

namespace {
// The key values go first, so they must come out of `valoresClave` in `kClave` column order and
// number seven, which is what `marcas` assumes.
QVariantList conClave(const DeclarationKey& k, const QVariantList& resto) {
    return general::valoresClave(k) + resto;
}
// Seven key columns, in the order the bound values follow.
const QString kClave =
    QStringLiteral("cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, Dj_TipoPresentacion");
// "?, ?, …" for the key and `n` more values.
QString marcas(int n) {
    // Seven key placeholders plus `n`; for example `marcas(7)` gives 14 "?" marks.
    QStringList m;
    for (int i = 0; i < 7 + n; ++i)
        m.append(QStringLiteral("?"));
    return m.join(QStringLiteral(", "));
}
} // namespace

// Fixed CUIT, year 2025 and presentation type 1; only service, period, declaration type and
// rectification vary.
DeclarationKey clave(qint64 tipoServ, qint64 periodo, const QString& tipoDJ, qint64 rectif) {
    DeclarationKey k;
    k.cuit = 30712345671.0;
    k.tipoDJ = tipoDJ;
    k.nroRectif = rectif;
    k.anio = 2025;
    k.periodo = periodo;
    k.tipoServ = tipoServ;
    k.tipoPresentacion = 1;
    return k;
}

// Always returns an empty string; it reports no execution error.
QString ejecuto(const QString& sql, const QVariantList& params) {
    general::OwnSession().Execute(sql, params);
    return QString();
}

namespace {
// Function-local static, so the key persists across calls and test slots until it is overwritten.
DeclarationKey& ultima() {
    static DeclarationKey k;
    return k;
}
} // namespace

// Makes a key current without inserting anything.
void usoDeclaracion(const DeclarationKey& k) {
    ultima() = k;
}

const DeclarationKey& actual() {
    return ultima();
}

Declaracion declaracion() {
    return {contribuyentePrueba(), ultima()};
}

// Inserts the `ddjj` row with `Dj_Generada` set to 'No', so generation starts from an ungenerated
// declaration.
void agregoDeclaracion(const DeclarationKey& k) {
    ultima() = k;
    ejecuto(QStringLiteral("INSERT INTO ddjj (%1, Dj_Generada) VALUES (%2, 'No')").arg(kClave, marcas(0)),
            conClave(k, {}));
}

// INSERT OR IGNORE keeps a repeated call from failing when the row conflicts with an existing one.
void agregoFirmante() {
    ejecuto(
        QStringLiteral(
            "INSERT OR IGNORE INTO DatosFirmante (cuit, Fir_ApelliyNombre, Fir_TipoDocume, Fir_NroDocume, Fir_Email, "
            "Fir_CaracTelefono, Fir_NroTelefono) VALUES (?, ?, 1, '12345678', ?, 11, 45671234)"),
        {30712345671.0, QStringLiteral("Pérez Núñez José"), QStringLiteral("jose.perez@ejemplo.com.ar")});
}

// Adds the declaration and signer first, then three clients, their consumption rows and four
// addresses, all under key `k`.
void cargoDeclaracionCompleta(const DeclarationKey& k) {
    agregoDeclaracion(k);
    agregoFirmante();
    const QString cliente = QStringLiteral("INSERT INTO Cliente (%1, Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, "
                                           "Djc_tipoDoc, Djc_Doc, Djc_NombreyApellido, Djc_CategIva) "
                                           "VALUES (%2)")
                                .arg(kClave, marcas(7));
    // Document only: the key columns hold the document (DNI 30111222).
    ejecuto(cliente, conClave(k, {30111222.0, 1, 1, 0, 0.0, QStringLiteral("Ñandú Peña, Señora Ágata"), 5}));
    // Fiscal key only (CUIT).
    ejecuto(cliente, conClave(k, {20123456786.0, 2, 1, 0, 0.0, QStringLiteral("Gómez Juan Carlos"), 1}));
    // Both: CUIL and DNI.
    ejecuto(cliente, conClave(k, {27987654320.0, 3, 2, 1, 98765432.0, QStringLiteral("Muñoz, María Inés"), 6}));

    // Eleven columns after the key. The last, `Djs_NroCelular`, is null for the first two clients.
    const QString consumo =
        QStringLiteral("INSERT INTO Consumo (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                       "Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, Djs_Medida, Djs_Consumo, "
                       "Djs_Metros, Djs_Conexion, Djs_NroCelular) "
                       "VALUES (%2)")
            .arg(kClave, marcas(11));
    ejecuto(consumo, conClave(k, {30111222.0, 1, 1.0, 1, 1234.567, 1, 1, 350.5, 120.0, 1, QVariant()}));
    ejecuto(consumo, conClave(k, {20123456786.0, 1, 1.0, 2, 99.995, 2, 2, 0.0, 0.0, 2, QVariant()}));
    ejecuto(consumo,
            conClave(k, {27987654320.0, 1, 1.0, 3, 15000.0, 1, 1, 12345678.9, 45.0, 3, QStringLiteral("1155556666")}));

    const QString domicilio =
        QStringLiteral(
            "INSERT INTO Domicilio (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, t_Calle, n_Numero, "
            "b_Sin_Numero, n_Ruta, t_Km, t_Torre, t_Piso, t_Depto, t_Manzana, n_Localidad, n_Partido, "
            "n_CPostal, n_Provincia, n_TelPref, n_TelNro, n_FaxPref, n_FaxNro, t_Email, t_Observacion, "
            "n_NroPdo, n_NroPda, n_DigitoV) VALUES (%2)")
            .arg(kClave, marcas(25));
    // The document-only client gets two addresses, one of type 1 and one of type 2.
    ejecuto(domicilio, conClave(k, {30111222.0,
                                    1,
                                    1.0,
                                    QStringLiteral("Av. San Martín"),
                                    1234,
                                    0,
                                    0,
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral("3"),
                                    QStringLiteral("B"),
                                    QStringLiteral(""),
                                    QStringLiteral("Lomas de Zamora"),
                                    555,
                                    1832,
                                    2,
                                    QStringLiteral("011"),
                                    42345678.0,
                                    QStringLiteral(""),
                                    0.0,
                                    QStringLiteral("agata@correo.com.ar"),
                                    QStringLiteral("Timbre roto"),
                                    QStringLiteral("063"),
                                    QStringLiteral("12345"),
                                    7}));
    ejecuto(domicilio, conClave(k, {30111222.0,
                                    2,
                                    1.0,
                                    QStringLiteral("Calle 12"),
                                    845,
                                    0,
                                    0,
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral("La Plata"),
                                    555,
                                    1900,
                                    2,
                                    QStringLiteral(""),
                                    0.0,
                                    QStringLiteral(""),
                                    0.0,
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    0}));
    // A route address with no street number: `n_Numero` is 0, `b_Sin_Numero` is -1, route 6, and
    // km "45,5" with a comma decimal.
    ejecuto(domicilio, conClave(k, {20123456786.0,
                                    1,
                                    1.0,
                                    QStringLiteral("Ruta Provincial"),
                                    0,
                                    -1,
                                    6,
                                    QStringLiteral("45,5"),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral("12"),
                                    QStringLiteral("Cañuelas"),
                                    555,
                                    1814,
                                    2,
                                    QStringLiteral(""),
                                    0.0,
                                    QStringLiteral(""),
                                    0.0,
                                    QStringLiteral(""),
                                    QStringLiteral("Tranquera verde"),
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    0}));
    // `b_Sin_Numero` is bound as a null value here.
    ejecuto(domicilio, conClave(k, {27987654320.0,
                                    1,
                                    1.0,
                                    QStringLiteral("Diagonal 74"),
                                    1500,
                                    QVariant(),
                                    0,
                                    QStringLiteral(""),
                                    QStringLiteral("A"),
                                    QStringLiteral("10"),
                                    QStringLiteral("1002"),
                                    QStringLiteral(""),
                                    QStringLiteral("La Plata"),
                                    555,
                                    1900,
                                    2,
                                    QStringLiteral("0221"),
                                    4211111.0,
                                    QStringLiteral("0221"),
                                    4222222.0,
                                    QStringLiteral(""),
                                    QStringLiteral(""),
                                    QStringLiteral("055"),
                                    QStringLiteral("000123"),
                                    4}));
}

// Returns only the CTE prefix; the caller appends a statement that reads `n(i)`.
QString serieClientes(qint64 desde, qint64 hasta) {
    // The body's weighted sum; prefix 20 adds 10, prefix 23 adds 22 (a multiple of 11).
    const QString suma = QStringLiteral("3 * (j / 10000000 % 10) + 2 * (j / 1000000 % 10) + 7 * (j / 100000 % 10) + "
                                        "6 * (j / 10000 % 10) + 5 * (j / 1000 % 10) + 4 * (j / 100 % 10) + "
                                        "3 * (j / 10 % 10) + 2 * (j % 10)");
    // `m` counts `j` from `desde` to `hasta`, and `s` weighs `j`'s eight low digits by
    // 3,2,7,6,5,4,3,2. The prefix-20 check digit is (11 - (10 + s) % 11) % 11. When that is 10,
    // 3000000000 is added, which turns the 20 prefix the caller adds into 23, and (11 - s % 11) %
    // 11 is used instead. For j=1: s=2, (11-12%11)%11 = 10, so i = 3000000000 + 10 + 9 =
    // 3000000019. The caller adds 20000000000, giving 23000000019.
    return QStringLiteral("WITH RECURSIVE m(j) AS (SELECT %1 UNION ALL SELECT j + 1 FROM m WHERE j < %2), "
                          "n(i) AS (SELECT CASE WHEN (11 - (10 + s) % 11) % 11 = 10 "
                          "THEN 3000000000 + j * 10 + (11 - s % 11) % 11 "
                          "ELSE j * 10 + (11 - (10 + s) % 11) % 11 END FROM (SELECT j, %3 AS s FROM m)) ")
        .arg(desde)
        .arg(hasta)
        .arg(suma);
}

// The key is the only bound parameter set; every other value is computed in SQL from `i`, and a
// single BeginTrans/CommitTrans pair wraps all four inserts.
void cargoEnSerie(const DeclarationKey& k, qint64 desde, qint64 hasta, qint64 cadaDiez) {
    DbSession& s = general::OwnSession();
    const QVariantList clave = general::valoresClave(k);
    const QString serie = serieClientes(desde, hasta);
    // With `cadaDiez` above zero, the consumption amount of each `i` divisible by it is multiplied
    // by 10. For example, with 5, i=10 gives (1000 + 10 * 0.37) * 10 = 10037.
    const QString diez = cadaDiez > 0 ? QStringLiteral(" * iif(i % %1 = 0, 10, 1)").arg(cadaDiez) : QString();
    s.BeginTrans();
    s.Execute(serie + QStringLiteral("INSERT INTO Cliente (%1, Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, "
                                     "Djc_NombreyApellido, Djc_CategIva) SELECT %2, "
                                     "20000000000.0 + i, 2, 1, 'Cliente número ' || i, 5 FROM n")
                          .arg(kClave, marcas(0)),
              clave);
    s.Execute(serie + QStringLiteral("INSERT INTO Consumo (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                                     "Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, Djs_Medida, Djs_Consumo) "
                                     "SELECT %2, 20000000000.0 + i, 1, 1, 1, (1000.0 + (i % 997) * 0.37)%3, 1, 1, "
                                     "300.5 + (i % 13) FROM n")
                          .arg(kClave, marcas(0), diez),
              clave);
    // Two addresses per client, types 1 and 2, each with `Djd_NroDomicilio` 1.
    for (int tipo = 1; tipo <= 2; ++tipo)
        s.Execute(serie + QStringLiteral("INSERT INTO Domicilio (%1, Djc_claveDoc, Djd_TipoDomicilio, "
                                         "Djd_NroDomicilio, t_Calle, n_Numero, n_Localidad, n_Partido, n_CPostal, "
                                         "n_Provincia) SELECT %2, 20000000000.0 + i, %3, 1, "
                                         "'Calle ' || (i % 500), 1 + i % 9999, 'La Plata', 555, 1900, 2 FROM n")
                              .arg(kClave, marcas(0))
                              .arg(tipo),
                  clave);
    s.CommitTrans();
}

} // namespace DatosPrueba

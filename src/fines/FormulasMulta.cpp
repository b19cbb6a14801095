/*
 * Gathers what a fine's printed documents need and turns it into the named formula strings of the
 * payment form and the detail sheet. reunoDatos collects the taxpayer's CUIT and name, the
 * declaration's year and period, and the stored signer with the text of its document type.
 * cargoFormulas builds the payment number and barcode through CodigoBarras and lays out the form's
 * texts. formulasDetalle lays out the detail sheet from the same Datos.
 */
#include "fines/FormulasMulta.h"

#include "data/DbSession.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "printing/Formulas.h"

#include <QSqlQuery>

namespace FormulasMulta {

namespace {
// The program's version as the presentation documents carry it.
const QString kVersion = QStringLiteral("2.0");
const QString kRelease = QStringLiteral("3");

// A part that Multas::numeroDe accepts prints trimmed; any other part prints as " - ".
QString parteOGuion(const QString& parte) {
    return Multas::numeroDe(parte) ? parte.trimmed() : QStringLiteral(" - ");
}
} // namespace

Datos reunoDatos(const Contribuyente& contribuyente, const DeclarationKey& clave, const Multas::DatosMulta& multa) {
    Datos d;
    d.multa = multa;
    d.cuit = general::soloDigitos(general::plainNumber(contribuyente.cuit));
    d.razonSocial = contribuyente.razonSocial;
    d.anio = clave.anio;
    d.periodo = clave.periodo;
    // The signer is looked up by the CUIT as the taxpayer holds it, not by the digits kept in
    // d.cuit. When no row matches, the three signer fields stay empty and print blank.
    QSqlQuery q =
        general::OwnSession().query(QStringLiteral("Select * from DatosFirmante where cuit=?"), {contribuyente.cuit});
    if (q.next()) {
        d.firmanteNombre = q.value(QStringLiteral("Fir_ApelliyNombre")).toString().trimmed();
        d.firmanteNumero = q.value(QStringLiteral("Fir_NroDocume")).toString();
        // The document type's description comes from the reference table, by the id stored with
        // the signer.
        d.firmanteTipoDoc = UiHelper::LookupValue(general::ReferenceSession(), QStringLiteral("DocumentoFirmante"),
                                                  QStringLiteral("descrip"), QStringLiteral("IdTipoDocumento=?"),
                                                  QString(), {q.value(QStringLiteral("Fir_TipoDocume"))})
                                .toString();
    }
    return d;
}

QStringList cargoFormulas(const Datos& d, const CodigoBarras::Tabla& tabla, QString* numeros) {
    const Multas::DatosMulta& m = d.multa;
    // An amount that does not parse counts as zero. The payment date is passed as both dates, so
    // it is the date inside the payment number.
    const double importe = Multas::importeDe(m.importe).value_or(0);
    const QDate pago = Multas::fechaDe(m.fechaPago);
    QString digitos;
    // The idreg and agent-type arguments (0 and 8) are ignored by obtenerCodigoBarras. The payment
    // kind is posicionTipo + 2, so position 0 gives kind 2. Any position from 6 up gives a kind
    // codigoTipoBarra rejects, which leaves digitos empty.
    const QString barras = CodigoBarras::obtenerCodigoBarras(d.cuit, importe, importe, 0, pago, pago, d.periodo, d.anio,
                                                             8, m.posicionTipo + 2, tabla, digitos);
    // numeros is written even when empty, so a caller can tell a failed payment number from the
    // list alone or from it.
    if (numeros) *numeros = digitos;
    if (digitos.isEmpty()) return {};
    using Formulas::formulaTexto;
    // A blank resolution number prints as "-----".
    const QString res = m.nroRes.trimmed().isEmpty() ? QStringLiteral("-----") : m.nroRes.trimmed();
    return {
        formulaTexto(QStringLiteral("txtTipoMulta"), QStringLiteral("Tipo de multa: ") + m.tipoTexto +
                                                         QStringLiteral("           Fecha de pago : ") + m.fechaPago),
        formulaTexto(QStringLiteral("txtCUIT"), QStringLiteral("C.U.I.T. : ") + d.cuit),
        formulaTexto(QStringLiteral("txtRazon"),
                     QStringLiteral("Apellidos y nombres o razón social: ") + d.razonSocial),
        formulaTexto(QStringLiteral("datNumeros"),
                     QStringLiteral("Nro resolución: ") + res + QStringLiteral("        Carácter : ") +
                         parteOGuion(m.expediente[0]) + QStringLiteral(" Tipo: ") + parteOGuion(m.expediente[1]) +
                         QStringLiteral(" Número: ") + parteOGuion(m.expediente[2]) + QStringLiteral(" Año: ") +
                         parteOGuion(m.expediente[3]) + QStringLiteral(" Alcance: ") + parteOGuion(m.expediente[4]) +
                         QStringLiteral(" Doble: ") + parteOGuion(m.expediente[5])),
        formulaTexto(QStringLiteral("datFechas"), QStringLiteral("Año : ") + QString::number(d.anio) +
                                                      QStringLiteral("         Mes: ") + QString::number(d.periodo)),
        formulaTexto(QStringLiteral("txtMulta"), QStringLiteral("Importe de multa: ")),
        formulaTexto(QStringLiteral("datMulta"), Multas::importeEnFormulario(importe)),
        formulaTexto(QStringLiteral("datFechaDep"), m.fechaPago),
        formulaTexto(QStringLiteral("datTotalDep"), Multas::importeEnFormulario(importe)),
        formulaTexto(QStringLiteral("datSuscribe"),
                     d.firmanteNombre + QStringLiteral(", ") + d.firmanteTipoDoc + QLatin1Char(' ') + d.firmanteNumero),
        formulaTexto(QStringLiteral("datLiquidacion"), QStringLiteral("Liquidación de multas")),
        formulaTexto(QStringLiteral("datVersion"), kVersion),
        formulaTexto(QStringLiteral("datRelease"), kRelease),
        Formulas::asignoFormula(QStringLiteral("txtBarra"), barras),
        formulaTexto(QStringLiteral("txtnroBarra"), digitos + QLatin1Char(' ')),
    };
}

QStringList formulasDetalle(const Datos& d) {
    const Multas::DatosMulta& m = d.multa;
    using Formulas::formulaTexto;
    QString expediente = QStringLiteral("Nro de expediente: ");
    // The case line is replaced only when its first part is non-blank; otherwise only the label
    // prints. Unlike the payment form, Número and Año print trimmed even when empty, and Doble
    // prints as stored.
    if (!m.expediente[0].trimmed().isEmpty())
        expediente = QStringLiteral("Carácter : ") + m.expediente[0].trimmed() + QStringLiteral("      Tipo: ") +
                     parteOGuion(m.expediente[1]) + QStringLiteral("       Número: ") + m.expediente[2].trimmed() +
                     QStringLiteral("      Año: ") + m.expediente[3].trimmed() + QStringLiteral("      Alcance: ") +
                     parteOGuion(m.expediente[4]) + QStringLiteral("     Doble: ") + m.expediente[5];
    // A resolution or amount that does not parse leaves its label with nothing after it.
    const auto res = Multas::numeroDe(m.nroRes);
    const auto importe = Multas::importeDe(m.importe);
    return {
        formulaTexto(QStringLiteral("datDJ1"), QStringLiteral("C.U.I.T: ") + d.cuit),
        formulaTexto(QStringLiteral("datDJ2"), QStringLiteral("Razón Social: ") + d.razonSocial),
        formulaTexto(QStringLiteral("datDJ8"), QStringLiteral("Nombre y apellido: ") + d.firmanteNombre),
        formulaTexto(QStringLiteral("datDJ10"), QStringLiteral("Tipo de documento: ") + d.firmanteTipoDoc),
        formulaTexto(QStringLiteral("datDJ11"), QStringLiteral("Nro de documento: ") + d.firmanteNumero),
        formulaTexto(QStringLiteral("datReg1"), QStringLiteral("Tipo de multa: ") + m.tipoTexto),
        // The resolution number as its field shows it: eight digits.
        formulaTexto(QStringLiteral("datReg2"),
                     QStringLiteral("Nro de resolución: ") +
                         (res ? QStringLiteral("%1").arg(*res, 8, 10, QLatin1Char('0')) : QString())),
        formulaTexto(QStringLiteral("datReg3"), expediente),
        formulaTexto(QStringLiteral("datReg4"), QStringLiteral("Fecha de pago: ") + m.fechaPago),
        formulaTexto(QStringLiteral("datReg5"),
                     QStringLiteral("Importe: ") + (importe ? Multas::importeEnPantalla(*importe) : QString())),
    };
}

} // namespace FormulasMulta

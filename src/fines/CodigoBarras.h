#pragma once

#include <QDate>
#include <QHash>
#include <QString>

class DbSession;

// The payment number of a fine (50 digits with its check digit) and the text that draws it as an
// interleaved 2 of 5 barcode in the font bar25IT.TTF.
namespace CodigoBarras {

// Payment kind code by tipoBarra (1 to 7); empty for any other value.
QString codigoTipoBarra(int tipoBarra);

// The check digit of a text of decimal digits: weights 1, 3, 9, 7 from the left, modulus 11.
int darDigitoVerificador(const QString& numero);

// Day of the year, 1 to 366.
int diaJuliano(const QDate& fecha);

// The amount in tenths, eight digits (one decimal kept, the rest rounded as the record formatter does).
QString importeEnDecimos(double importe);

// The 50-digit payment number for the taxpayer's CUIT (11 digits). The later of the two dates is the
// payment date. Empty when the CUIT is not 11 digits or an amount does not fit eight digits in tenths.
QString numeroPago(const QString& cuit, double total, double saldo, const QDate& fechaVencimiento,
                   const QDate& fechaDeposito, qint64 periodoDJ, qint64 anioDJ, int tipoBarra);

// The characters of the barcode font by digit pair ("00" to "99"), as the reference table codBarras holds them.
using Tabla = QHash<QString, QString>;
Tabla leoTabla(const DbSession& referencia);

// "{" + one character per pair of digits + "}"; a pair the table lacks contributes nothing.
QString darCodigoBarras(const QString& numero, const Tabla& tabla);

// The barcode text of a fine; `Numeros` receives the 50 digits. idreg and tipoAgente take no part.
QString obtenerCodigoBarras(const QString& cuit, double total, double saldo, int idreg, const QDate& fechaVencimiento,
                            const QDate& fechaDeposito, qint64 periodoDJ, qint64 anioDJ, int tipoAgente, int tipoBarra,
                            const Tabla& tabla, QString& Numeros);

// The biggest amount the payment number carries.
constexpr double kImporteMaximo = 9999999.9;

} // namespace CodigoBarras

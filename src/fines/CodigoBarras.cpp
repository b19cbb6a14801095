/*
 * Builds a fine's payment number and the text that draws it in the barcode font. numeroPago joins
 * fixed codes, the payment kind, the last two digits of the later date's year, its day of the
 * year, the declaration's year and period, and two eight-digit amounts into 49 digits. It then
 * appends the digit from darDigitoVerificador. darCodigoBarras maps each pair of digits through
 * the table that leoTabla reads. obtenerCodigoBarras chains the two steps and hands back the
 * digits through its out parameter.
 */
#include "fines/CodigoBarras.h"

#include "data/DbSession.h"
#include "data/cadenaSAD.h"

#include <QSqlQuery>

namespace CodigoBarras {

QString codigoTipoBarra(int tipoBarra) {
    static const char* codigos[] = {"30", "38", "39", "40", "46", "41", "37"};
    // Out-of-range kinds return empty, so codigos is only read within its seven entries.
    if (tipoBarra < 1 || tipoBarra > 7) return QString();
    return QString::fromLatin1(codigos[tipoBarra - 1]);
}

int darDigitoVerificador(const QString& numero) {
    static const int pesos[] = {1, 3, 9, 7};
    int suma = 0;
    for (int i = 0; i < numero.size(); ++i)
        suma += (numero.at(i).unicode() - '0') * pesos[i % 4];
    const int r = suma % 11;
    // Remainders 0 and 1 are mapped to 1 and 0, and 2 to 10 give 9 down to 1, so the result is
    // always a single digit.
    if (r == 0) return 1;
    if (r == 1) return 0;
    return 11 - r;
}

int diaJuliano(const QDate& fecha) {
    // Days after the previous year's 31 December, so 1 January gives 1 and 31 December of a leap
    // year gives 366.
    return static_cast<int>(QDate(fecha.year() - 1, 12, 31).daysTo(fecha));
}

QString importeEnDecimos(double importe) {
    return cadenaSAD(importe, QStringLiteral("NUMERO"), 7, 1);
}

QString numeroPago(const QString& cuit, double total, double saldo, const QDate& fechaVencimiento,
                   const QDate& fechaDeposito, qint64 periodoDJ, qint64 anioDJ, int tipoBarra) {
    const QString tipo = codigoTipoBarra(tipoBarra);
    if (cuit.size() != 11 || tipo.isEmpty()) return QString();
    const QDate pago = fechaVencimiento >= fechaDeposito ? fechaVencimiento : fechaDeposito;
    if (!pago.isValid()) return QString();
    const QString saldoTexto = importeEnDecimos(saldo);
    const QString segundo = importeEnDecimos(tipoBarra == 1 ? total : saldo);
    // Past eight digits the number would grow and no longer be a payment number.
    if (saldoTexto.size() != 8 || segundo.size() != 8 || saldo < 0 || total < 0) return QString();
    QString n = cuit + QStringLiteral("8") + QStringLiteral("30") + QStringLiteral("18") + tipo + QStringLiteral("0") +
                QStringLiteral("0") + QStringLiteral("000") + QStringLiteral("1") +
                pago.toString(QStringLiteral("ddMMyyyy")).right(2) +
                QStringLiteral("%1").arg(diaJuliano(pago), 3, 10, QLatin1Char('0')) +
                QString::number(anioDJ).right(2).rightJustified(2, QLatin1Char('0')) +
                QStringLiteral("%1").arg(periodoDJ, 2, 10, QLatin1Char('0')) + saldoTexto + segundo;
    // The fixed pieces add up to 49 only when the period takes two characters; a period of 100 or
    // more gives a longer text and an empty result.
    if (n.size() != 49) return QString();
    return n + QString::number(darDigitoVerificador(n));
}

Tabla leoTabla(const DbSession& referencia) {
    Tabla t;
    QSqlQuery q = referencia.query(QStringLiteral("SELECT digitos, caracter FROM codBarras"));
    while (q.next())
        t.insert(q.value(0).toString(), q.value(1).toString());
    return t;
}

QString darCodigoBarras(const QString& numero, const Tabla& tabla) {
    QString out = QStringLiteral("{");
    // One character per whole pair: 50 digits give 25 characters, and an odd last digit is
    // dropped.
    for (int i = 0; i + 1 < numero.size(); i += 2)
        out += tabla.value(numero.mid(i, 2));
    return out + QStringLiteral("}");
}

QString obtenerCodigoBarras(const QString& cuit, double total, double saldo, int, const QDate& fechaVencimiento,
                            const QDate& fechaDeposito, qint64 periodoDJ, qint64 anioDJ, int, int tipoBarra,
                            const Tabla& tabla, QString& Numeros) {
    Numeros = numeroPago(cuit, total, saldo, fechaVencimiento, fechaDeposito, periodoDJ, anioDJ, tipoBarra);
    if (Numeros.isEmpty()) return QString();
    return darCodigoBarras(Numeros, tabla);
}

} // namespace CodigoBarras

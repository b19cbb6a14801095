/*
 * Pins down the payment number and barcode built by CodigoBarras, and the fine rules in Multas:
 * how amounts are parsed and truncated, the fixed-width fine record, and the accept and duplicate
 * checks. It also checks that Formulas text round-trips through Formulas::leo and that
 * FormulasMulta produces the payment-form and detail-sheet texts. Most tests build their input
 * with the helpers below. tabla() supplies the pair-to-character table that the barcode functions
 * read, and multa() fills a Multas::DatosMulta the way the screen would.
 */
#include "fines/CodigoBarras.h"
#include "fines/FormulasMulta.h"
#include "fines/Multas.h"
#include "printing/Formulas.h"

#include <QTest>

namespace {
// The barcode characters as the reference data holds them.
CodigoBarras::Tabla tabla() {
    CodigoBarras::Tabla t;
    // Each key is n written as two zero-padded digits. Keys 00 to 09 map to digits, 10 to 35 to
    // upper-case letters, 36 to 61 to lower-case letters, and 62 to 99 to characters counting up
    // from U+00C0. That gives 100 distinct one-character values, one for each possible digit pair.
    for (int n = 0; n < 100; ++n) {
        const QChar c = n < 10   ? QChar('0' + n)
                        : n < 36 ? QChar('A' + n - 10)
                        : n < 62 ? QChar('a' + n - 36)
                                 : QChar(0xC0 + n - 62);
        t.insert(QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')), QString(c));
    }
    return t;
}

// Builds a fine the way the screen would fill it: type, resolution, file-number parts, payment
// date and amount text, all as given.
Multas::DatosMulta multa(int tipo, const QString& res, const QStringList& exp, const QString& fecha,
                         const QString& importe) {
    Multas::DatosMulta d;
    d.tipo = tipo;
    // posicionTipo is the zero-based position of the type, one less than the type code.
    d.posicionTipo = tipo - 1;
    d.nroRes = res;
    // At most six file-number parts are copied. Parts the list lacks keep their default value, so
    // an empty list gives a fine with no file number.
    for (int i = 0; i < exp.size() && i < 6; ++i)
        d.expediente[i] = exp.at(i);
    d.fechaPago = fecha;
    d.importe = importe;
    return d;
}
} // namespace

// The payment number and its barcode: what the bank reads, digit by digit.
class TestCodigoBarras : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a number and the single check digit darDigitoVerificador must return for it.
    void checkDigit_data() {
        QTest::addColumn<QString>("numero");
        QTest::addColumn<int>("digito");
        QTest::newRow("sum 67, r=1") << "12345" << 0;
        QTest::newRow("zero gives 1") << "0" << 1;
        QTest::newRow("7 gives 4") << "7" << 4;
        QTest::newRow("weights repeat after four") << "11111" << 1; // 1+3+9+7+1 = 21, r = 10
    }
    void checkDigit() {
        QFETCH(QString, numero);
        QFETCH(int, digito);
        QCOMPARE(CodigoBarras::darDigitoVerificador(numero), digito);
    }

    // diaJuliano is the day of the year counted from 1 January as day 1, so leap years end on 366
    // and 1 March of a leap year is day 61.
    void julianDay_data() {
        QTest::addColumn<QDate>("fecha");
        QTest::addColumn<int>("dia");
        QTest::newRow("leap year end") << QDate(2004, 12, 31) << 366;
        QTest::newRow("new year") << QDate(2005, 1, 1) << 1;
        QTest::newRow("leap March") << QDate(2004, 3, 1) << 61;
        QTest::newRow("plain year end") << QDate(2005, 12, 31) << 365;
    }
    void julianDay() {
        QFETCH(QDate, fecha);
        QFETCH(int, dia);
        QCOMPARE(CodigoBarras::diaJuliano(fecha), dia);
    }

    // Reads the 50-character payment number field by field: CUIT in 0-10, a two-digit type pair at
    // 16, then date, year and period, two 8-digit amounts, and the check digit last.
    void paymentNumberLayout() {
        const QString n = CodigoBarras::numeroPago(QStringLiteral("30712345671"), 1234.5, 1234.5, QDate(2004, 12, 31),
                                                   QDate(2004, 12, 31), 2, 2004, 2);
        QCOMPARE(n.size(), 50);
        QCOMPARE(n.left(11), QStringLiteral("30712345671"));
        QCOMPARE(n.mid(11, 5), QStringLiteral("83018"));
        QCOMPARE(n.mid(16, 2), QStringLiteral("38")); // first fine type: tipoBarra 2
        QCOMPARE(n.mid(18, 6), QStringLiteral("000001"));
        // The date field is the two-digit year followed by the day of the year: 31/12/2004 gives
        // 04 and 366.
        QCOMPARE(n.mid(24, 5), QStringLiteral("04366"));
        QCOMPARE(n.mid(29, 4), QStringLiteral("0402"));
        // Amounts are written in tenths and zero-padded to eight digits: 1234.5 becomes 12345,
        // giving 00012345.
        QCOMPARE(n.mid(33, 8), QStringLiteral("00012345"));
        QCOMPARE(n.mid(41, 8), QStringLiteral("00012345"));
        // The last digit is the check digit computed over the first 49 characters, so any change
        // to the earlier fields changes it.
        QCOMPARE(n.right(1), QString::number(CodigoBarras::darDigitoVerificador(n.left(49))));
    }

    void paymentNumberChoices() {
        const QString cuit = QStringLiteral("30712345671");
        // The later date is the payment date; kind 1 carries the total in the second amount.
        QString n = CodigoBarras::numeroPago(cuit, 20, 10.25, QDate(2005, 1, 1), QDate(2005, 2, 1), 1, 2005, 1);
        QCOMPARE(n.mid(16, 2), QStringLiteral("30"));
        // The later date, 01/02/2005, is day 32 of 2005, giving 05032.
        QCOMPARE(n.mid(24, 5), QStringLiteral("05032"));
        // 10.25 is expected as 103 tenths, so this amount is rounded to the nearest tenth rather
        // than dropped as truncoUnDecimal does below.
        QCOMPARE(n.mid(33, 8), QStringLiteral("00000103"));
        // The larger amount, 20, goes here as 200 tenths.
        QCOMPARE(n.mid(41, 8), QStringLiteral("00000200"));
        // Types 3 to 7 each map to their own type pair at offset 16. The list is indexed by tipo -
        // 3.
        for (int tipo = 3; tipo <= 7; ++tipo)
            QCOMPARE(
                CodigoBarras::numeroPago(cuit, 1, 1, QDate(2005, 1, 1), QDate(2005, 1, 1), 1, 2005, tipo).mid(16, 2),
                QStringList({"39", "40", "46", "41", "37"}).at(tipo - 3));
        // The biggest amount that fits, and the first that does not.
        n = CodigoBarras::numeroPago(cuit, 9999999.9, 9999999.9, QDate(2005, 1, 1), QDate(2005, 1, 1), 1, 2005, 2);
        // 9999999.9 is 99999999 tenths, the eight-digit maximum, written in both amount fields.
        QCOMPARE(n.mid(33, 16), QStringLiteral("9999999999999999"));
        // 1e7 would need nine digits in tenths, so no payment number is produced at all.
        QVERIFY(CodigoBarras::numeroPago(cuit, 1e7, 1e7, QDate(2005, 1, 1), QDate(2005, 1, 1), 1, 2005, 2).isEmpty());
        // A type outside the known ones also yields an empty number rather than a guessed pair.
        QVERIFY(CodigoBarras::numeroPago(cuit, 1, 1, QDate(2005, 1, 1), QDate(2005, 1, 1), 1, 2005, 9).isEmpty());
    }

    // obtenerCodigoBarras writes the 50 digits into numeros and returns the barcode text built
    // from them with the given table.
    void barcodeText() {
        QString numeros;
        const QString texto =
            CodigoBarras::obtenerCodigoBarras(QStringLiteral("30712345671"), 1234.5, 1234.5, 0, QDate(2005, 1, 15),
                                              QDate(2005, 1, 15), 1, 2005, 8, 3, tabla(), numeros);
        QCOMPARE(numeros.size(), 50);
        // 50 digits make 25 pairs, one character each, plus the opening and closing brace: 27
        // characters.
        QCOMPARE(texto.size(), 27);
        QVERIFY(texto.startsWith(QLatin1Char('{')) && texto.endsWith(QLatin1Char('}')));
        // The number's first pair is 30. In tabla() that maps to 'A' + 20, which is U.
        QCOMPARE(texto.mid(1, 1), QStringLiteral("U")); // "30" is pair 30
        // A pair the table lacks contributes nothing.
        CodigoBarras::Tabla corta = tabla();
        corta.remove(QStringLiteral("30"));
        // With pair 30 removed, both pairs of "3030" are skipped, leaving only the braces.
        QCOMPARE(CodigoBarras::darCodigoBarras(QStringLiteral("3030"), corta), QStringLiteral("{}"));
    }

    // truncoUnDecimal keeps one decimal by dropping the rest: 12.38 gives 12.3 and 0.99 gives 0.9,
    // never 12.4 or 1.0.
    void truncation_data() {
        QTest::addColumn<double>("importe");
        QTest::addColumn<double>("esperado");
        QTest::newRow("drops, never rounds") << 12.38 << 12.3;
        QTest::newRow("whole") << 12.0 << 12.0;
        QTest::newRow("one decimal") << 1234.5 << 1234.5;
        QTest::newRow("nines") << 0.99 << 0.9;
    }
    void truncation() {
        QFETCH(double, importe);
        QFETCH(double, esperado);
        QCOMPARE(Multas::truncoUnDecimal(importe), esperado);
    }

    // The amount as typed: the regional marks only; anything else is no amount rather than another one.
    void amountText_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("esperado"); // -1: not an amount
        QTest::newRow("grouped") << "1.234,5" << 1234.5;
        QTest::newRow("plain, decimals dropped") << "1234,56" << 1234.5;
        QTest::newRow("decimals only") << ",5" << 0.5;
        // Decimals past the first are dropped from the text itself. A long tail of nines therefore
        // never carries into the integer part, and 9.999.999,99999999999 stays below 10.000.000.
        QTest::newRow("largest, decimals dropped from the text") << "9.999.999,99999999999" << 9999999.9;
        QTest::newRow("large, nines not rounded up") << "1234567,89999999999" << 1234567.8;
        QTest::newRow("smallest") << "0,1" << 0.1;
        QTest::newRow("point as decimal mark") << "1234.5" << -1.0;
        QTest::newRow("badly grouped") << "1.23,4" << -1.0;
        QTest::newRow("not a number") << "nan" << -1.0;
        QTest::newRow("infinity") << "inf" << -1.0;
        QTest::newRow("exponent") << "1e3" << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        QTest::newRow("marks only") << ".," << -1.0;
    }
    // importeDe returns an empty optional for anything that is not an amount. Rows with -1 expect
    // exactly that, and the others compare the parsed value.
    void amountText() {
        QFETCH(QString, texto);
        QFETCH(double, esperado);
        const auto v = Multas::importeDe(texto);
        if (esperado < 0)
            QVERIFY2(!v, qPrintable(texto));
        else
            QCOMPARE(v.value_or(-1), esperado);
    }

    // The fine record's example: 50 characters, file number in 23.
    void fineRecord() {
        // The expected record reads: record code 06, type 2, date 15/01/2005 as 20050115,
        // resolution 00000077, file-number character 00123, type 1, number 0004567, year 2004,
        // then zero fields, and finally the amount 1234.5 as 00012345.
        QCOMPARE(Multas::registro06(multa(2, "77", {"123", "1", "4567", "2004", ""}, "15/01/2005", "1.234,5")),
                 QStringLiteral("06220050115000000770012310004567200400000000012345"));
        // With no resolution and no file number, every field between the date and the amount is
        // zero-filled rather than blank, so the record keeps its 50 characters.
        const QString sinExp = Multas::registro06(multa(1, "", {}, "15/01/2005", "10,59"));
        QCOMPARE(sinExp.size(), 50);
        QCOMPARE(sinExp.mid(11, 29), QString(29, QLatin1Char('0')));
        QCOMPARE(sinExp.mid(40, 2), QStringLiteral("00"));
        // "10,59" is truncated to 10.5 and written as 105 tenths.
        QCOMPARE(sinExp.right(8), QStringLiteral("00000105"));
    }

    // All dates are in 2100, so no row fails on the date unless the date itself is the field under
    // test. An empty message means the fine must be accepted.
    void acceptChecks_data() {
        QTest::addColumn<QStringList>("exp");
        QTest::addColumn<QString>("importe");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<QString>("mensaje");
        const QString f = QStringLiteral("01/01/2100");
        QTest::newRow("no file number") << QStringList{} << "1,5" << f << "";
        // A blank type part is accepted as long as character, number and year are present; only
        // the number alone is refused, as the next row shows.
        QTest::newRow("parts 1, 3, 4") << QStringList{"1", "", "2", "2004", ""} << "1,5" << f << "";
        QTest::newRow("file number without character and year")
            << QStringList{"", "", "2", "", ""} << "1,5" << f << "El nro de expediente no es correcto.";
        // The year bounds are inclusive: 1992 and 2900 pass, while 1991 and 2901 are refused
        // below.
        QTest::newRow("type 1, years 1992 and 2900") << QStringList{"1", "1", "2", "1992", ""} << "1,5" << f << "";
        QTest::newRow("year 2900") << QStringList{"1", "0", "2", "2900", ""} << "1,5" << f << "";
        QTest::newRow("type 7") << QStringList{"1", "7", "2", "2004", ""} << "1,5" << f
                                << "El Tipo del nro de expediente debe ser 0 o 1.";
        QTest::newRow("year 1991") << QStringList{"1", "", "2", "1991", ""} << "1,5" << f
                                   << "El Año del nro de expediente debe estar entre 1992 y 2900.";
        QTest::newRow("year 2901") << QStringList{"1", "", "2", "2901", ""} << "1,5" << f
                                   << "El Año del nro de expediente debe estar entre 1992 y 2900.";
        QTest::newRow("largest amount") << QStringList{} << "9.999.999,9" << f << "";
        QTest::newRow("zero amount") << QStringList{} << "0" << f << "El campo debe ser mayor a 0.";
        // 0,05 truncates to 0.0, so it fails the same test as a typed 0.
        QTest::newRow("amount dropping to zero") << QStringList{} << "0,05" << f << "El campo debe ser mayor a 0.";
        QTest::newRow("over the payment number")
            << QStringList{} << "10.000.000" << f << "El importe no puede ser mayor a 9.999.999,9.";
        QTest::newRow("date that does not exist") << QStringList{} << "1,5"
                                                  << "31/02/2100"
                                                  << "La fecha de pago no es válida.";
        QTest::newRow("unfinished date") << QStringList{} << "1,5"
                                         << "01/01/21"
                                         << "La fecha de pago no es válida.";
    }
    void acceptChecks() {
        QFETCH(QStringList, exp);
        QFETCH(QString, importe);
        QFETCH(QString, fecha);
        QFETCH(QString, mensaje);
        // Every row uses type 1 with no resolution. Only the first warning's message is compared.
        const Multas::Veredicto v = Multas::verificoAceptar(multa(1, "", exp, fecha, importe));
        QCOMPARE(v.ok, mensaje.isEmpty());
        if (!mensaje.isEmpty()) QCOMPARE(v.avisos.first().mensaje, mensaje);
    }

    // validoMulta receives the fine, whether it is being added, today's date, and a lookup that
    // says whether an equal fine already exists. The consultas counter shows whether the lookup
    // was called.
    void validoMulta() {
        const QDate hoy(2025, 6, 10);
        int consultas = 0;
        // Each call to existe makes a lookup that always answers hay and counts how often it is
        // asked. consultas is captured by reference, so the counter outlives each lookup.
        auto existe = [&](bool hay) {
            return [&consultas, hay](const Multas::DatosMulta&) {
                ++consultas;
                return hay;
            };
        };
        // Today is accepted; yesterday is told but the duplicate check still runs.
        QVERIFY(Multas::validoMulta(multa(1, "", {}, "10/06/2025", "1"), true, hoy, existe(false)).ok);
        // A past date and an existing duplicate both show up, the date message first, so the date
        // check does not stop the duplicate check.
        Multas::Veredicto v = Multas::validoMulta(multa(1, "", {}, "09/06/2025", "1"), true, hoy, existe(true));
        QVERIFY(!v.ok);
        QCOMPARE(v.avisos.size(), 2);
        QCOMPARE(v.avisos.at(0).mensaje, QStringLiteral("La fecha de pago no puede ser anterior a la fecha del dia."));
        QCOMPARE(v.avisos.at(1).mensaje, QStringLiteral("Ya existe declarada una multa con los valores ingresados."));
        // Modifying never looks for duplicates.
        consultas = 0;
        // Passing false (modifying) accepts the fine without calling the lookup, even though the
        // lookup would report a duplicate.
        QVERIFY(Multas::validoMulta(multa(1, "", {}, "11/06/2025", "1"), false, hoy, existe(true)).ok);
        QCOMPARE(consultas, 0);
    }

    // A quote in a value reaches the page unchanged; anything but literals, "+" and toText is refused.
    void formulaQuoting_data() {
        QTest::addColumn<QString>("valor");
        QTest::newRow("apostrophe") << "O'Higgins María";
        QTest::newRow("double quote") << "Empresa \"La Nueva\" S.A.";
        QTest::newRow("both, at the ends") << "'\"x\"'";
        QTest::newRow("empty") << "";
    }
    // Both formulaTexto and asignoFormula must produce text that leo parses back to the same name
    // and the exact same value, quotes included.
    void formulaQuoting() {
        QFETCH(QString, valor);
        for (const QString& texto : {Formulas::formulaTexto(QStringLiteral("txtRazon"), valor),
                                     Formulas::asignoFormula(QStringLiteral("txtRazon"), valor)}) {
            const Formulas::Formula f = Formulas::leo(texto);
            QVERIFY2(f.ok, qPrintable(texto));
            QCOMPARE(f.nombre, QStringLiteral("txtRazon"));
            QCOMPARE(f.valor, valor);
        }
    }
    // Each text must be refused: an unterminated literal, an unclosed toText call, a dangling "+",
    // two literals without "+", an unknown function, bare numbers, a missing name, a name without
    // a value, and a name with a space.
    void malformedFormulas() {
        for (const char* t : {"txt='abc", "txt= toText('a'", "txt= 'a' + ", "txt= 'a' 'b'", "txt= shell('rm')",
                              "txt= 1+2", "= 'a'", "txt", "x y='a'"})
            QVERIFY2(!Formulas::leo(QString::fromLatin1(t)).ok, t);
    }

    // The payment form's texts for a fine without resolution or file number.
    void paymentFormFormulas() {
        // The fine has no resolution and no file number. These cases show how blanks are printed
        // on the payment form, compared with the detail sheet at the end.
        FormulasMulta::Datos d;
        d.multa = multa(1, "", {}, "15/01/2005", "1.234,5");
        d.multa.tipoTexto = QStringLiteral("Deberes formales");
        d.cuit = QStringLiteral("27987654320");
        d.razonSocial = QStringLiteral("O'HIGGINS MARIA");
        d.anio = 2005;
        d.periodo = 1;
        d.firmanteNombre = QStringLiteral("PEREZ ANA");
        d.firmanteTipoDoc = QStringLiteral("DNI");
        d.firmanteNumero = QStringLiteral("23456789");
        QString numeros;
        // cargoFormulas also writes the 50-digit payment number into numeros, so the barcode text
        // and the printed number can be checked against it.
        const QStringList f = FormulasMulta::cargoFormulas(d, tabla(), &numeros);
        QCOMPARE(f.size(), 15);
        QStringList valores;
        for (const QString& t : f) {
            const Formulas::Formula fo = Formulas::leo(t);
            QVERIFY2(fo.ok, qPrintable(t));
            valores.append(fo.valor);
        }
        QCOMPARE(valores.at(2), QStringLiteral("Apellidos y nombres o razón social: O'HIGGINS MARIA"));
        // On the payment form, the blank resolution is printed as dashes and each blank
        // file-number part as " - ".
        QCOMPARE(valores.at(3),
                 QStringLiteral("Nro resolución: -----        Carácter :  -  Tipo:  -  Número:  -  Año:  - "
                                " Alcance:  -  Doble:  - "));
        // The amount "1.234,5" is printed with two decimals, both here and at index 8.
        QCOMPARE(valores.at(6), QStringLiteral("1.234,50"));
        QCOMPARE(valores.at(8), QStringLiteral("1.234,50"));
        QCOMPARE(valores.at(9), QStringLiteral("PEREZ ANA, DNI 23456789"));
        // The barcode formula is checked on its raw text, which must open with a literal starting
        // with the brace that darCodigoBarras puts first.
        QVERIFY(f.at(13).startsWith(QStringLiteral("txtBarra='{")));
        // The printed number is the same 50 digits followed by one space.
        QCOMPARE(valores.at(14), numeros + QLatin1Char(' '));
        // The type pair is 38, the same pair paymentNumberLayout gets from numeroPago.
        QCOMPARE(numeros.mid(16, 2), QStringLiteral("38"));

        // The detail sheet leaves blank resolution and file number as bare labels with nothing
        // after them, unlike the dashes on the payment form.
        const QStringList det = FormulasMulta::formulasDetalle(d);
        QCOMPARE(det.size(), 10);
        QCOMPARE(Formulas::leo(det.at(6)).valor, QStringLiteral("Nro de resolución: "));
        QCOMPARE(Formulas::leo(det.at(7)).valor, QStringLiteral("Nro de expediente: "));
    }
};

QTEST_GUILESS_MAIN(TestCodigoBarras)
#include "tst_codigobarras.moc"

/*
 * Data-driven Qt tests pin the behaviour of the input-validation helpers: key filtering for text
 * and numeric fields, whole-text checks, significant-decimal counting, CUIT checking and
 * formatting, lenient number reading, range-checked integer conversion and email checks. Each
 * xxx_data slot declares columns and rows, and QTest runs the matching slot once per row, reading
 * that row's values with QFETCH. Most slots call pure functions and share no state. Only
 * tieneDomicilios needs a database, so it starts the program in a temporary directory first and
 * inserts its own rows through the program's own session.
 */
#include "data/DbSession.h"
#include "data/Decimales.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"
#include "testsupport/TestEnv.h"

#include <QTest>

#include <limits>
#include <optional>

using namespace Validacion;

class TestValidacion : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the key code typed, the value Caracter_Valido must return (0 means the key is
    // refused) and the value its argument must hold afterwards, because the function upper-cases
    // the code in place. Lower-case Latin-1 letters move down by 32: 'a' 97 becomes 65 and ñ 241
    // becomes 209. The à row shows that the argument is still changed to 192 even though the key
    // is refused.
    void caracterValido_data() {
        QTest::addColumn<int>("tecla");
        QTest::addColumn<int>("resultado");
        QTest::addColumn<int>("argumento");
        QTest::newRow("a upper-cased") << int('a') << int('A') << int('A');
        QTest::newRow("ñ upper-cased") << 241 << 209 << 209;
        QTest::newRow("é upper-cased") << 233 << 201 << 201;
        QTest::newRow("ü upper-cased") << 252 << 220 << 220;
        QTest::newRow("à refused, still upper-cased") << 224 << 0 << 192;
        QTest::newRow("digit") << int('7') << int('7') << int('7');
        QTest::newRow("space") << 32 << 32 << 32;
        QTest::newRow("#") << 35 << 35 << 35;
        // '$' is refused as a typed key, yet textoValido still accepts it inside a whole stored
        // value.
        QTest::newRow("$ refused when typed") << 36 << 0 << 36;
        QTest::newRow("& ' ( )") << 39 << 39 << 39;
        QTest::newRow("at sign") << 64 << 64 << 64;
        QTest::newRow("backslash") << 92 << 92 << 92;
        QTest::newRow("underscore") << 95 << 95 << 95;
        QTest::newRow("%") << 37 << 0 << 37;
        QTest::newRow("!") << 33 << 0 << 33;
        QTest::newRow("quote") << 34 << 0 << 34;
        QTest::newRow("*") << 42 << 0 << 42;
        QTest::newRow("<") << 60 << 0 << 60;
        QTest::newRow("[") << 91 << 0 << 91;
        // '{' is 123, one past 'z', so it falls outside the upper-casing range and its code comes
        // back unchanged.
        QTest::newRow("{ is not upper-cased") << 123 << 0 << 123;
        // Control keys such as backspace (8), Enter (13) and Escape (27) return 0 and keep their
        // code.
        QTest::newRow("backspace") << 8 << 0 << 8;
        QTest::newRow("enter") << 13 << 0 << 13;
        QTest::newRow("escape") << 27 << 0 << 27;
    }
    void caracterValido() {
        QFETCH(int, tecla);
        QFETCH(int, resultado);
        QFETCH(int, argumento);
        // The code is kept in a local 16-bit variable so that the value the function writes back
        // can be checked after the call.
        quint16 codigo = quint16(tecla);
        QCOMPARE(int(Caracter_Valido(codigo)), resultado);
        QCOMPARE(int(codigo), argumento);
    }

    // Texto_Valido judges a whole stored value rather than a key. Empty and all-blank text pass,
    // '|' and '%' fail, and a character outside Latin-1, such as the euro sign, fails.
    void textoValido_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("blanks") << "   " << true;
        QTest::newRow("pipe") << "AB|" << false;
        QTest::newRow("dollar in a value") << "$ 100" << true;
        QTest::newRow("lower case and accents") << "ñandú pérez" << true;
        QTest::newRow("percent") << "AB%" << false;
        // With two leading blanks the trailing '%' is not reached by the check, so the value
        // passes; this row pins that result.
        QTest::newRow("leading blanks shift the tested part") << "  AB%" << true;
        QTest::newRow("trailing blanks") << "AB  " << true;
        // fromUtf8 makes the euro sign reach the function as a single character outside Latin-1.
        QTest::newRow("outside Latin-1") << QString::fromUtf8("A€") << false;
    }
    void textoValido() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(Texto_Valido(texto), valido);
    }

    // Es_Numerico looks only at the first n characters, and each of them must be a decimal digit.
    // Blanks, letters and the decimal point therefore fail, while n = 0 tests nothing and passes.
    void esNumerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("numerico");
        QTest::newRow("all digits") << "00012345" << 8 << true;
        QTest::newRow("blank tested") << " 123" << 3 << false;
        QTest::newRow("only leading part") << "12a" << 2 << true;
        QTest::newRow("letter inside") << "12a" << 3 << false;
        QTest::newRow("n = 0") << "" << 0 << true;
        QTest::newRow("decimal point") << "1.5" << 3 << false;
    }
    void esNumerico() {
        QFETCH(QString, texto);
        QFETCH(int, n);
        QFETCH(bool, numerico);
        QCOMPARE(Es_Numerico(texto, n), numerico);
    }

    // Each row describes a field before a key: its text, the cursor or selection start, the
    // selection length and the key, then the text and cursor expected afterwards. Example: "1234"
    // with start 1, length 2 and key '9' has "23" replaced, giving "194" with the cursor at 2. A
    // backspace at position 2 removes the '2' before the cursor, giving "134" with the cursor at
    // 1.
    void filtrarNumerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("inicio");
        QTest::addColumn<int>("seleccion");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<int>("cursor");
        const int bs = kBackspace;
        QTest::newRow("first digit") << "" << 0 << 0 << int('1') << "1" << 1;
        QTest::newRow("append") << "12" << 2 << 0 << int('3') << "123" << 3;
        // The field has room for 8 digits and none after the mark, so the ninth key is dropped and
        // the cursor stays where it was.
        QTest::newRow("ninth character refused") << "12345678" << 8 << 0 << int('9') << "12345678" << 8;
        QTest::newRow("letter refused") << "12" << 2 << 0 << int('A') << "12" << 2;
        // With no decimals allowed, the point and the comma are accepted and count like digits
        // toward the limit of 8.
        QTest::newRow("point counts as a digit") << "12" << 2 << 0 << int('.') << "12." << 3;
        QTest::newRow("comma counts as a digit") << "12" << 2 << 0 << int(',') << "12," << 3;
        QTest::newRow("whole text selected is replaced") << "1234" << 0 << 4 << int('9') << "9" << 1;
        QTest::newRow("insert in the middle") << "1234" << 2 << 0 << int('9') << "12934" << 3;
        QTest::newRow("selection in the middle replaced") << "1234" << 1 << 2 << int('9') << "194" << 2;
        QTest::newRow("at the start") << "1234" << 0 << 0 << int('5') << "51234" << 1;
        QTest::newRow("backspace at the end") << "1234" << 4 << 0 << bs << "123" << 3;
        QTest::newRow("backspace of the last character") << "1" << 1 << 0 << bs << "" << 0;
        QTest::newRow("backspace in the middle") << "1234" << 2 << 0 << bs << "134" << 1;
        QTest::newRow("backspace at the start") << "1234" << 0 << 0 << bs << "1234" << 0;
        // A backspace over a selection leaves both the text and the cursor as they were.
        QTest::newRow("backspace on a full selection changes nothing") << "1234" << 0 << 4 << bs << "1234" << 0;
    }
    void filtrarNumerico() {
        QFETCH(QString, texto);
        QFETCH(int, inicio);
        QFETCH(int, seleccion);
        QFETCH(int, tecla);
        QFETCH(QString, resultado);
        QFETCH(int, cursor);
        CampoNumerico c{texto, inicio, seleccion};
        quint16 codigo = quint16(tecla);
        // The limits are 8 integer digits and 0 decimals. The filter edits c itself and then
        // clears the key code to 0 in every row, accepted or refused, so the field changes only
        // through c.
        Filtrar_Numerico(c, codigo, 8, 0);
        QCOMPARE(int(codigo), 0);
        QCOMPARE(c.texto, resultado);
        QCOMPARE(c.inicio, cursor);
    }

    // Amount fields (decimals allowed) count digits, not separators: up to 9.999.999,9 in a 7 + 1 field.
    void filtrarImporte_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("tecla");
        QTest::addColumn<QString>("resultado");
        // Thousands marks are not counted: "123.456" holds six digits, so a seventh is still
        // allowed.
        QTest::newRow("seventh digit after thousands marks") << "123.456" << int('7') << "123.4567";
        QTest::newRow("decimal mark after seven digits") << "1.234.567" << int(',') << "1.234.567,";
        QTest::newRow("decimal after seven digits") << "1.234.567," << int('5') << "1.234.567,5";
        QTest::newRow("decimal mark after six digits") << "123456" << int(',') << "123456,";
        QTest::newRow("decimal after six digits") << "100000," << int('5') << "100000,5";
        QTest::newRow("thousands mark after the digits") << "12" << int('.') << "12.";
        QTest::newRow("eighth digit refused") << "1.234.567" << int('8') << "1.234.567";
        QTest::newRow("second decimal refused") << "1.234.567,5" << int('5') << "1.234.567,5";
        QTest::newRow("second mark refused") << "12,5" << int(',') << "12,5";
        // Once the decimal mark is in, a thousands mark is refused.
        QTest::newRow("thousands mark among decimals refused") << "12," << int('.') << "12,";
        QTest::newRow("letter refused") << "12" << int('A') << "12";
    }
    void filtrarImporte() {
        QFETCH(QString, texto);
        QFETCH(int, tecla);
        QFETCH(QString, resultado);
        // The cursor sits at the end with no selection, so each accepted key is appended.
        CampoNumerico c{texto, int(texto.size()), 0};
        quint16 codigo = quint16(tecla);
        Filtrar_Numerico(c, codigo, 7, 1);
        QCOMPARE(c.texto, resultado);
    }

    // The decimals a written number carries, on its text: large amounts keep their hundredths.
    void decimales_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("decimales");
        QTest::newRow("none") << "12" << 0;
        QTest::newRow("one") << "12,3" << 1;
        QTest::newRow("trailing zero dropped") << "12,30" << 1;
        QTest::newRow("three") << "12,345" << 3;
        QTest::newRow("large, one") << "158539362,2" << 1;
        QTest::newRow("large, two") << "163477529,89" << 2;
        QTest::newRow("ten digits, trailing zero") << "1112583591,10" << 1;
        QTest::newRow("zero-filled") << "0567914696,81" << 2;
        QTest::newRow("largest") << "9999999999,99" << 2;
        QTest::newRow("smallest") << "0,01" << 2;
        QTest::newRow("limit of binary products") << "86000000,01" << 2;
        QTest::newRow("thousands marks") << "1.112.583.591,10" << 1;
        QTest::newRow("seven kept") << "1,0000001" << 7;
        QTest::newRow("below half at the eighth") << "12,000000049" << 0;
        QTest::newRow("half at the eighth rounds up") << "12,00000005" << 7;
        QTest::newRow("carry through the nines") << "9,99999995" << 0;
        QTest::newRow("carry stops") << "1,23999999" << 2;
        QTest::newRow("sign") << "-12,345" << 3;
        QTest::newRow("mark without decimals") << "12," << 0;
    }
    void decimales() {
        QFETCH(QString, texto);
        QFETCH(int, decimales);
        // The QString overload is given the decimal mark. The byte overload gets the same text as
        // Latin-1 with no mark, and both must agree on every row.
        QCOMPARE(Decimales::significativos(texto, QLatin1Char(',')), decimales);
        const QByteArray b = texto.toLatin1();
        QCOMPARE(Decimales::significativos(std::string_view(b.constData(), size_t(b.size()))), decimales);
    }

    // Verificar_Cuit wants exactly the 11 digits, with blanks allowed only at the ends, a known
    // prefix and the right check digit. Cuit_Valido also accepts hyphens or blanks between the
    // parts. Both refuse the prefixes 21 and 35, a short number and empty text.
    void cuit_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("verificar");
        QTest::addColumn<bool>("valido");
        QTest::newRow("plain") << "20123456786" << true << true;
        QTest::newRow("blanks at both ends") << " 20123456786 " << true << true;
        QTest::newRow("legal person") << "30712345671" << true << true;
        QTest::newRow("wrong check digit") << "20123456780" << false << false;
        QTest::newRow("prefix 21") << "21123456786" << false << false;
        QTest::newRow("prefix 35") << "35123456786" << false << false;
        QTest::newRow("with hyphens") << "20-12345678-6" << false << true;
        QTest::newRow("with blanks") << "20 12345678 6" << false << true;
        QTest::newRow("too short") << "2012345678" << false << false;
        QTest::newRow("empty") << "" << false << false;
        // Ten rows, one per last digit, all on the body 2010000005, whose check computation leaves
        // remainder 1 as the row names state; both functions refuse every one of them.
        for (int d = 0; d <= 9; ++d)
            QTest::addRow("remainder 1 refused, last digit %d", d)
                << QStringLiteral("2010000005%1").arg(d) << false << false;
    }
    void cuit() {
        QFETCH(QString, texto);
        QFETCH(bool, verificar);
        QFETCH(bool, valido);
        QCOMPARE(Verificar_Cuit(texto), verificar);
        QCOMPARE(Cuit_Valido(texto), valido);
    }

    // TiposCuit holds four flags that choose which kinds of number cuitAceptado takes. With only
    // the fourth flag set, a 20-prefixed number passes and a 30-prefixed one fails; with only the
    // second flag set, the reverse holds. A default TiposCuit still refuses a number that is too
    // short or has a wrong check digit.
    void cuitPorTipo() {
        const TiposCuit soloPF{false, false, false, true};
        const TiposCuit soloExtPJ{false, true, false, false};
        QVERIFY(cuitAceptado("20-12345678-6", soloPF));
        QVERIFY(!cuitAceptado("30-71234567-1", soloPF));
        QVERIFY(cuitAceptado("30712345671", soloExtPJ));
        QVERIFY(!cuitAceptado("20123456786", soloExtPJ));
        QVERIFY(!cuitAceptado("20-1234567", TiposCuit{}));
        QVERIFY(!cuitAceptado("20-12345678-0", TiposCuit{}));
    }

    // formatoCuit keeps only digits, at most 11, and puts a hyphen before the third digit and
    // before the eleventh, so a number can be formatted while it is typed. For example, "201"
    // gives "20-1" and "20-1234a" gives "20-1234".
    void formato_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("formateado");
        QTest::newRow("one digit") << "2"
                                   << "2";
        QTest::newRow("prefix") << "20"
                                << "20";
        QTest::newRow("body begun") << "201"
                                    << "20-1";
        QTest::newRow("body full") << "2012345678"
                                   << "20-12345678";
        QTest::newRow("whole") << "20123456786"
                               << "20-12345678-6";
        QTest::newRow("extra digits dropped") << "201234567861"
                                              << "20-12345678-6";
        QTest::newRow("other characters dropped") << "20-1234a"
                                                  << "20-1234";
    }
    void formato() {
        QFETCH(QString, texto);
        QFETCH(QString, formateado);
        QCOMPARE(formatoCuit(texto), formateado);
    }

    // valorNumerico reads a leading number from the text. Blanks anywhere are skipped, one sign is
    // taken, and the point is the only decimal mark. Reading stops at the first character that
    // cannot continue the number, and the result is 0 when no digit comes first. So "12,5" reads
    // 12 and "1.2.3" reads 1.2.
    void valorInicial_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("decimal point") << "12.5" << 12.5;
        QTest::newRow("comma stops") << "12,5" << 12.0;
        QTest::newRow("leading zero and comma") << "0,50" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks ignored") << " 1 2 " << 12.0;
        QTest::newRow("sign and trailing text") << "-3.5abc" << -3.5;
        QTest::newRow("no digits") << "abc" << 0.0;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("plus sign") << "+7" << 7.0;
    }
    void valorInicial() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        QCOMPARE(valorNumerico(texto), valor);
    }

    // A number becomes an integer only when the integer type holds it: never cast past its range.
    void enteroQueCabe_data() {
        // Each row gives the double and then, for int and for qint64, whether a value comes back
        // and which one. The fraction is cut toward zero before the range test, so 2147483647.9
        // still fits an int while 2147483648.0 does not.
        QTest::addColumn<double>("valor");
        QTest::addColumn<bool>("int32Cabe");
        QTest::addColumn<qint64>("int32");
        QTest::addColumn<bool>("int64Cabe");
        QTest::addColumn<qint64>("int64");
        const double inf = std::numeric_limits<double>::infinity();
        constexpr qint64 kMin64 = std::numeric_limits<qint64>::min();
        // The largest double below 2^63 is 2^63 - 1024.
        constexpr qint64 kMayor64 = std::numeric_limits<qint64>::max() - 1023;
        QTest::newRow("inf") << inf << false << qint64(0) << false << qint64(0);
        QTest::newRow("-inf") << -inf << false << qint64(0) << false << qint64(0);
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0) << false << qint64(0);
        QTest::newRow("1e300") << 1e300 << false << qint64(0) << false << qint64(0);
        QTest::newRow("-1e300") << -1e300 << false << qint64(0) << false << qint64(0);
        QTest::newRow("cero") << 0.0 << true << qint64(0) << true << qint64(0);
        QTest::newRow("fraccion se trunca") << 2.9 << true << qint64(2) << true << qint64(2);
        QTest::newRow("fraccion negativa se trunca") << -2.9 << true << qint64(-2) << true << qint64(-2);
        QTest::newRow("el mayor int") << 2147483647.0 << true << qint64(2147483647) << true << qint64(2147483647);
        QTest::newRow("el mayor int y fraccion")
            << 2147483647.9 << true << qint64(2147483647) << true << qint64(2147483647);
        QTest::newRow("el primero que no es int")
            << 2147483648.0 << false << qint64(0) << true << qint64(2147483648);
        QTest::newRow("el menor int") << -2147483648.0 << true << qint64(-2147483648) << true << qint64(-2147483648);
        QTest::newRow("el menor int y fraccion")
            << -2147483648.9 << true << qint64(-2147483648) << true << qint64(-2147483648);
        QTest::newRow("debajo del menor int")
            << -2147483649.0 << false << qint64(0) << true << qint64(-2147483649);
        QTest::newRow("el mayor de 64 bits") << double(kMayor64) << false << qint64(0) << true << kMayor64;
        // 2^63 is exactly representable as a double but lies one past qint64's maximum, so it is
        // refused.
        QTest::newRow("2 a la 63") << 9223372036854775808.0 << false << qint64(0) << false << qint64(0);
        QTest::newRow("el menor de 64 bits") << double(kMin64) << false << qint64(0) << true << kMin64;
        // -(2^63 + 2048) is the next double below -2^63, because doubles of that size are 2048
        // apart; it is therefore the first negative value that cannot fit.
        QTest::newRow("debajo del menor de 64 bits")
            << -9223372036854777856.0 << false << qint64(0) << false << qint64(0);
    }
    void enteroQueCabe() {
        QFETCH(double, valor);
        QFETCH(bool, int32Cabe);
        QFETCH(qint64, int32);
        QFETCH(bool, int64Cabe);
        QFETCH(qint64, int64);
        // The int result is compared through qint64, so one column type serves both targets.
        const std::optional<int> a = Validacion::enteroQueCabe<int>(valor);
        QCOMPARE(a.has_value(), int32Cabe);
        if (a) QCOMPARE(qint64(*a), int32);
        const std::optional<qint64> b = Validacion::enteroQueCabe<qint64>(valor);
        QCOMPARE(b.has_value(), int64Cabe);
        if (b) QCOMPARE(*b, int64);
    }

    // An empty address passes. Otherwise the rows require a name before a single '@', no blanks,
    // and a dot in the domain.
    void email_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("valido");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("plain") << "ana.perez@empresa.com.ar" << true;
        QTest::newRow("blank inside") << "ana perez@empresa.com" << false;
        QTest::newRow("no domain dot") << "ana@empresa" << false;
        QTest::newRow("two at signs") << "ana@@empresa.com" << false;
        QTest::newRow("no name") << "@empresa.com" << false;
    }
    void email() {
        QFETCH(QString, texto);
        QFETCH(bool, valido);
        QCOMPARE(emailValido(texto), valido);
    }

    // Tiene_Domicilios and CantidadDomicilios read stored addresses by declaration key and
    // document number, so the program is started in a temporary directory first.
    void tieneDomicilios() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        const DeclarationKey k = claveDemo(QStringLiteral("1"), 0, 2024, 1, 1, 1);
        QVERIFY(!Tiene_Domicilios(k, 20123456786.0));
        QCOMPARE(CantidadDomicilios(k, 20123456786.0), 0);
        // The two addresses have different types for the same document, so the count is 2 even
        // though both carry number 1.
        for (int tipo : {1, 2}) {
            QVariantMap fila;
            // The row carries the declaration key's columns, which is how the lookups below find
            // it.
            general::asignoClave(fila, k);
            fila["Djc_claveDoc"] = 20123456786.0;
            fila["Djd_TipoDomicilio"] = tipo;
            fila["Djd_NroDomicilio"] = 1;
            UiHelper::InsertRow(general::OwnSession(), "Domicilio", fila);
        }
        QVERIFY(Tiene_Domicilios(k, 20123456786.0));
        QCOMPARE(CantidadDomicilios(k, 20123456786.0), 2);
        // Another declaration's addresses do not count.
        const DeclarationKey otra = claveDemo(QStringLiteral("1"), 0, 2025, 1, 1, 1);
        QVERIFY(!Tiene_Domicilios(otra, 20123456786.0));
        QCOMPARE(CantidadDomicilios(otra, 20123456786.0), 0);
        // Nor another taxpayer's under the same key.
        DeclarationKey ajena = k;
        // Only the cuit differs from k here, so the expected 0 shows that the lookup also filters
        // on the key's cuit.
        ajena.cuit = 20123456786.0;
        QCOMPARE(CantidadDomicilios(ajena, 20123456786.0), 0);
    }
};

// Builds the application object and runs the private slots in declaration order. The moc include
// below is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestValidacion)
#include "tst_validacion.moc"

/*
 * Table-driven tests of the fixed-width field formatting used by the declaration records and the
 * XML sections. cadenaSAD and UiHelper::FormatField must give the same text for every row and
 * leave their input unchanged; SAD::aLatin1 turns that text into single-byte Windows-1252, one
 * byte per character, and the byte writers textoFijo and numeroFijo must match it byte for byte.
 * GeneradorXML's formateoValor and leoFormatoCampo are checked on value formats and column codes,
 * and agregoNodo on a section built from a SELECT, the one case that needs a started program for
 * its session.
 */
#include "data/DbSession.h"
#include "data/UiHelper.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "generation/GeneradorXML.h"
#include "generation/RegistrosDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QLocale>
#include <QSqlField>

#include <QTest>
#include <cmath>
#include <vector>

class TestFormatos : public QObject {
    Q_OBJECT
private slots:
    // Each row gives a value, a type name whose case does not matter (see the "texto" and "numero"
    // rows), a width, a count of decimals and the expected text.
    void cadenaSAD_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<int>("largo");
        QTest::addColumn<int>("decimales");
        QTest::addColumn<QString>("esperado");
        const QString largo60 = QStringLiteral("abcdefghij").repeated(6);
        // Texts are upper-cased, cut to the width and padded with spaces; null and empty give only
        // spaces, and a number as TEXTO is written as its digits.
        QTest::newRow("texto cortado") << QVariant("texto corto") << "TEXTO" << 10 << 0 << "TEXTO CORT";
        QTest::newRow("letras españolas") << QVariant("ñandú éste") << "texto" << 12 << 0 << "ÑANDÚ ÉSTE  ";
        QTest::newRow("60 a 50") << QVariant(largo60) << "TEXTO" << 50 << 0 << largo60.left(50).toUpper();
        QTest::newRow("texto nulo") << QVariant() << "TEXTO" << 3 << 0 << "   ";
        QTest::newRow("texto vacío") << QVariant("") << "TEXTO" << 2 << 0 << "  ";
        // The record file's code page (Windows-1252) holds Ÿ, not the capital of µ.
        QTest::newRow("mayúsculas de la página de códigos") << QVariant("ÿµa") << "TEXTO" << 4 << 0 << "ŸµA ";
        QTest::newRow("š œ ž ƒ") << QVariant("šœžƒ") << "TEXTO" << 4 << 0 << "ŠŒŽƒ";
        QTest::newRow("signos de 1252") << QVariant("€“”‘’–—…") << "TEXTO" << 8 << 0 << "€“”‘’–—…";
        QTest::newRow("número en texto") << QVariant(1) << "TEXTO" << 1 << 0 << "1";
        // NUMERO multiplies by 10^decimales, rounds and zero-pads to largo + decimales digits with
        // no point: 1234.5 with 10 and 2 is 123450, padded to twelve as 000000123450.
        QTest::newRow("decimales implícitos") << QVariant(1234.5) << "NUMERO" << 10 << 2 << "000000123450";
        QTest::newRow("entero") << QVariant(7) << "numero" << 4 << 0 << "0007";
        QTest::newRow("redondeo 2 decimales") << QVariant(1234.567) << "NUMERO" << 10 << 2 << "000000123457";
        // Halves round away from zero: 1234.565 with 2 decimals gives 123457, 2.5 gives 3 and -2.5
        // gives -3, whose sign sits before the three padded digits as -003.
        QTest::newRow("mitad hacia arriba") << QVariant(1234.565) << "NUMERO" << 4 << 2 << "123457";
        QTest::newRow("mitad entera") << QVariant(2.5) << "NUMERO" << 1 << 0 << "3";
        QTest::newRow("mitad negativa") << QVariant(-2.5) << "NUMERO" << 3 << 0 << "-003";
        // A result longer than the width is kept whole, not cut: 99.995 carries to 10000, five
        // digits for four places, and 123456 stays six digits.
        QTest::newRow("arrastre") << QVariant(99.995) << "NUMERO" << 2 << 2 << "10000";
        QTest::newRow("no se corta") << QVariant(123456) << "NUMERO" << 4 << 0 << "123456";
        // Large amounts with cents or tenths check that the last digits come out exactly as
        // written.
        QTest::newRow("importe mayor") << QVariant(9999999999.99) << "NUMERO" << 10 << 2 << "999999999999";
        QTest::newRow("importe menor") << QVariant(0.01) << "NUMERO" << 10 << 2 << "000000000001";
        QTest::newRow("centavos grandes") << QVariant(86000000.01) << "NUMERO" << 10 << 2 << "008600000001";
        QTest::newRow("décimos grandes") << QVariant(158539362.2) << "NUMERO" << 10 << 2 << "015853936220";
        QTest::newRow("signo") << QVariant(-5) << "NUMERO" << 4 << 0 << "-0005";
        // Numeric text is read with either a point or a comma: "12.5" with 1 decimal is 125 in
        // four digits; leading zeros of a text survive, and text that is not a number, null or
        // empty gives zeros.
        QTest::newRow("punto en texto") << QVariant("12.5") << "NUMERO" << 3 << 1 << "0125";
        QTest::newRow("coma en texto") << QVariant("12,5") << "NUMERO" << 3 << 1 << "0125";
        QTest::newRow("texto con ceros") << QVariant("063") << "NUMERO" << 3 << 0 << "063";
        QTest::newRow("no numérico") << QVariant("abc") << "NUMERO" << 3 << 0 << "000";
        QTest::newRow("número nulo") << QVariant() << "NUMERO" << 5 << 0 << "00000";
        QTest::newRow("número vacío") << QVariant("") << "NUMERO" << 2 << 0 << "00";
        // Width 15 with one decimal gives sixteen digits even for zero.
        QTest::newRow("a pagar") << QVariant(0) << "NUMERO" << 15 << 1 << "0000000000000000";
        QTest::newRow("cuit") << QVariant(20123456786.0) << "CUIT" << 11 << 0 << "20123456786";
        // FECHA accepts a QDate, dd/MM/yyyy text or yyyy-MM-dd text and writes yyyyMMdd; null or
        // an impossible day such as 31 February gives eight zeros.
        QTest::newRow("fecha") << QVariant(QDate(2026, 8, 15)) << "FECHA" << 8 << 0 << "20260815";
        QTest::newRow("fecha texto") << QVariant("15/08/2026") << "FECHA" << 8 << 0 << "20260815";
        QTest::newRow("fecha guardada") << QVariant("2026-08-15") << "FECHA" << 8 << 0 << "20260815";
        QTest::newRow("fecha nula") << QVariant() << "FECHA" << 8 << 0 << "00000000";
        QTest::newRow("fecha inválida") << QVariant("31/02/2026") << "FECHA" << 8 << 0 << "00000000";
    }
    void cadenaSAD() {
        QFETCH(QVariant, valor);
        QFETCH(QString, tipo);
        QFETCH(int, largo);
        QFETCH(int, decimales);
        QFETCH(QString, esperado);
        // Both formatters get the same value, which is compared afterwards with its copy to show
        // neither changed it.
        const QVariant antes = valor;
        QCOMPARE(::cadenaSAD(valor, tipo, largo, decimales), esperado);
        QCOMPARE(UiHelper::FormatField(valor, tipo, largo, decimales), esperado);
        QCOMPARE(valor, antes);
    }

    // A character outside Latin-1 becomes one byte, so no record changes its length.
    void latin1KeepsTheLength() {
        // Twenty characters in must give twenty bytes out, even where a character such as the
        // emoji takes two UTF-16 units.
        const QString nombre = QStringLiteral("Őz €uro 😀 Łódź ñ");
        const QByteArray b = SAD::aLatin1(::cadenaSAD(nombre, QStringLiteral("TEXTO"), 20, 0));
        QCOMPARE(b.size(), 20);
        QCOMPARE(b, QByteArray("OZ \x80URO ? ?\xD3"
                               "DZ \xD1    "));
        // A record 03 row with only the name and load form 2 must still be 78 bytes, the sum of
        // the widths the benchmark's baseline lays out: 2 for the type, 50 for the name, 1 and 11
        // for each of two document pairs and 2 for the VAT category.
        QSqlRecord fila;
        QSqlField nombreCampo(QStringLiteral("Djc_NombreyApellido"), QMetaType(QMetaType::QString));
        nombreCampo.setValue(QStringLiteral("😀😀 Œuvre ☃"));
        fila.append(nombreCampo);
        QSqlField forma(QStringLiteral("Djc_TipoCargaDoc"), QMetaType(QMetaType::Int));
        forma.setValue(2);
        fila.append(forma);
        QCOMPARE(SAD::aLatin1(RegistrosDDJJ::registro03(Fila(fila))).size(), 78);
    }

    // The record file is Windows-1252: what the code page holds is its single byte, upper-cased by the
    // code page; the rest keeps its base letter or becomes "?", one byte per character.
    void windows1252Bytes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("comillas y guiones") << QStringLiteral("“Peña” – ‘sí’ — 5 € …")
                                            << QByteArray("\x93PE\xD1"
                                                          "A\x94 \x96 \x91S\xCD\x92 \x97 5 \x80 \x85");
        QTest::newRow("minúsculas de 1252") << QStringLiteral("šœžÿ") << QByteArray("\x8A\x8C\x8E\x9F");
        QTest::newRow("mayúsculas de 1252") << QStringLiteral("ŠŒŽŸ") << QByteArray("\x8A\x8C\x8E\x9F");
        QTest::newRow("ƒ sin mayúscula en 1252") << QStringLiteral("ƒ‰™•") << QByteArray("\x83\x89\x99\x95");
        QTest::newRow("fuera de 1252") << QStringLiteral("őŁ😀ĉ") << QByteArray("O??C");
        QTest::newRow("control C1") << QStringLiteral("a\u0085b") << QByteArray("A?B");
    }
    void windows1252Bytes() {
        QFETCH(QString, texto);
        QFETCH(QByteArray, bytes);
        // The width counts code points through toUcs4, so each character, emoji included, owns
        // exactly one output byte.
        const int ancho = static_cast<int>(texto.toUcs4().size());
        QCOMPARE(SAD::aLatin1(::cadenaSAD(texto, QStringLiteral("TEXTO"), ancho, 0)), bytes);
        // The record loops' byte writer gives the same bytes from the stored UTF-8.
        const QByteArray utf8 = texto.toUtf8();
        // The buffer starts as zero bytes and textoFijo returns the position after its last byte,
        // so the difference must equal the width and every byte must match.
        QByteArray rapido(ancho, '\0');
        QCOMPARE(SAD::textoFijo(rapido.data(), utf8.constData(), utf8.size(), ancho) - rapido.data(), ancho);
        QCOMPARE(rapido, bytes);
    }

    // Texts longer than the field, cut where a character takes two, three or four bytes of UTF-8: the
    // byte writer keeps as many characters as the formatter.
    void longTextBytesMatchTheFormatter_data() {
        // Each row puts the cut inside a run of two-, three- or four-byte UTF-8 characters, so the
        // writer must stop on whole characters to match the formatter.
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ancho");
        QTest::newRow("ñ en el corte") << QStringLiteral("\u00f1").repeated(70) << 50;
        QTest::newRow("€ en el corte") << QStringLiteral("ab") + QStringLiteral("\u20ac").repeated(10) << 5;
        QTest::newRow("emoji en el corte") << QStringLiteral("abcd\U0001F600\U0001F600xyz") << 5;
        QTest::newRow("fuera de 1252 en el corte") << QStringLiteral("\u0151\u0142\u0109\u0151") << 3;
        QTest::newRow("más largo") << QStringLiteral("Calle Ñandú Peña “Sur” ").repeated(4) << 40;
    }
    void longTextBytesMatchTheFormatter() {
        QFETCH(QString, texto);
        QFETCH(int, ancho);
        const QByteArray utf8 = texto.toUtf8();
        QByteArray rapido(ancho, '\0');
        QCOMPARE(SAD::textoFijo(rapido.data(), utf8.constData(), utf8.size(), ancho) - rapido.data(), ancho);
        QCOMPARE(rapido, SAD::aLatin1(::cadenaSAD(texto, QStringLiteral("TEXTO"), ancho, 0)));
    }

    // The byte writer of numbers is the formatter's own: same digits for what the records hold.
    void numberBytesMatchTheFormatter_data() {
        QTest::addColumn<double>("valor");
        QTest::addColumn<int>("decimales");
        // Values cover signed zero, halves binary cannot hold exactly (0.005, 0.015, 2.675),
        // integers past 2^53 where doubles skip odd numbers, and very large and subnormal values,
        // each with 0 and 2 decimals.
        for (double v : {0.0, -0.0, 1.0, -7.0, 0.005, 0.015, 1234.565, 99.995, 1e15 + 0.5, 9007199254740993.0,
                         1152921504606846976.0, 1e20, 1.5e300, 5e-324, 123456789012.345, -0.004, 2.675})
            for (int d : {0, 2})
                QTest::addRow("%g/%d", v, d) << v << d;
    }
    void numberBytesMatchTheFormatter() {
        QFETCH(double, valor);
        QFETCH(int, decimales);
        char buf[SAD::kMaxNumero + 32];
        // Qt's shortest round-trip writing of the absolute value is the reference for the digits;
        // numeroFijo at width 11 is first compared with cadenaSAD.
        const QString esperado = QString::number(std::fabs(valor), 'f', QLocale::FloatingPointShortest);
        const QString hecho = QString::fromLatin1(buf, SAD::numeroFijo(buf, valor, 11, decimales) - buf);
        QCOMPARE(hecho, ::cadenaSAD(valor, QStringLiteral("NUMERO"), 11, decimales));
        // With room for every decimal, the digits are those of the shortest writing Qt gives the number.
        std::vector<char> largo(SAD::kMaxNumero + 400);
        QString todos =
            QString::fromLatin1(largo.data(), SAD::numeroFijo(largo.data(), std::fabs(valor), 1, 340) - largo.data());
        // Only significant digits are compared: the point and leading and trailing zeros are
        // stripped, so 0.0150 and 0.015 both leave 15.
        auto digitos = [](QString t) {
            t.remove(QLatin1Char('.'));
            while (t.startsWith(QLatin1Char('0')))
                t.remove(0, 1);
            while (t.endsWith(QLatin1Char('0')))
                t.chop(1);
            return t;
        };
        QCOMPARE(digitos(todos), digitos(esperado));
    }

    void formateoValor_data() {
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("formato");
        QTest::addColumn<QString>("esperado");
        // Zeros with a decimal part scale the value and drop the point: 1234.5 on fourteen plus
        // one places is 12345 in fifteen digits, and 1234.96 is rounded to one decimal before the
        // split, giving 12350.
        QTest::newRow("décimos") << QVariant(1234.5) << "00000000000000.0"
                                 << "000000000012345";
        QTest::newRow("décimos en texto") << QVariant("1234,5") << "00000000000000.0"
                                          << "000000000012345";
        QTest::newRow("redondeo antes de partir") << QVariant(1234.96) << "00000000000000.0"
                                                  << "000000000012350";
        QTest::newRow("fecha numérica") << QVariant("0") << "YYYYMMDD"
                                        << "00000000";
        QTest::newRow("fecha") << QVariant("2026-08-15") << "YYYYMMDD"
                               << "20260815";
        QTest::newRow("dos dígitos") << QVariant(3) << "00"
                                     << "03";
        // An empty format returns the value's text as is; format "0" keeps the whole part of 3.7
        // without rounding and leaves text that is not a number unchanged; CUIT drops the dashes.
        QTest::newRow("sin formato") << QVariant("3.7") << ""
                                     << "3.7";
        QTest::newRow("parte entera") << QVariant(3.7) << "0"
                                      << "3";
        QTest::newRow("relleno") << QVariant(12) << "0000"
                                 << "0012";
        QTest::newRow("cuit") << QVariant("20-12345678-6") << "CUIT"
                              << "20123456786";
        QTest::newRow("texto") << QVariant("Deberes formales") << "0"
                               << "Deberes formales";
    }
    void formateoValor() {
        QFETCH(QVariant, valor);
        QFETCH(QString, formato);
        QFETCH(QString, esperado);
        QCOMPARE(GeneradorXML::formateoValor(valor, formato), esperado);
    }

    void leoFormatoCampo_data() {
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QVariant>("valor");
        QTest::addColumn<QString>("nodo");
        QTest::addColumn<QString>("formato");
        // The quoted 'NODE/CODE' name gives back the node and sets the format: no code gives
        // empty, a bare slash a date, C a CUIT, and LnnDd nn-d zero places plus a point and d more
        // (L15D1 is fourteen zeros, point, one zero).
        QTest::newRow("sin código") << "'N-CUIT'" << QVariant("20123456786") << "N-CUIT"
                                    << "";
        QTest::newRow("fecha") << "'F-VENCIM/'" << QVariant() << "F-VENCIM"
                               << "YYYYMMDD";
        QTest::newRow("cuit") << "'N-CUIT/C'" << QVariant("20-12345678-6") << "N-CUIT"
                              << "CUIT";
        QTest::newRow("décimos") << "'I-A-PAGAR/L15D1'" << QVariant(1234.5) << "I-A-PAGAR"
                                 << "00000000000000.0";
        QTest::newRow("un dígito") << "'PERIODO/L01D0'" << QVariant(2) << "PERIODO"
                                   << "0";
        QTest::newRow("nulo") << "'N-RECTIF/L02D0'" << QVariant() << "N-RECTIF"
                              << "00";
        // A text value leaves the format as it came in, while a null value still gets the numeric
        // one.
        QTest::newRow("texto") << "'C-RAZON-SOCIAL/L50D0'" << QVariant("Empresa") << "C-RAZON-SOCIAL"
                               << "0";
    }
    void leoFormatoCampo() {
        QFETCH(QString, columna);
        QFETCH(QVariant, valor);
        QFETCH(QString, nodo);
        QFETCH(QString, formato);
        // f starts as "0" so the text row can show it is left untouched.
        QString f = QStringLiteral("0");
        QCOMPARE(GeneradorXML::leoFormatoCampo(columna, f, valor), nodo);
        QCOMPARE(f, formato);
    }

    // Columns become elements or, with "att", attributes; negative numbers lose their sign; texts
    // are written in capitals.
    void agregoNodoBuildsASection() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // The generator is initialized on the program's own session before any section is added.
        GeneradorXML::inicializoGenerador(general::OwnSession());
        QDomDocument doc = GeneradorXML::nuevoDocumento(QStringLiteral("XML_"));
        QDomElement raiz = doc.documentElement();
        // The column aliases carry the codes: the att prefix makes IMPORTE an attribute, -1234.5
        // with L15D1 becomes 000000000012345 without its sign, and SALDO, with no code, is written
        // as 7.
        const QDomElement web = GeneradorXML::agregoNodo(
            doc, raiz, QStringLiteral("DATOS-WEB"),
            QStringLiteral(
                "SELECT -1234.5 AS \"'attIMPORTE/L15D1'\", 'Deberes formales' AS \"'C-DESCRIP-MULTA/L20D0'\", "
                "2 AS \"'N-RECTIF/L02D0'\", NULL AS \"'F-VENCIM/'\", '20-12345678-6' AS \"'N-CUIT/C'\", "
                "-7 AS \"'SALDO'\""));
        QCOMPARE(web.attribute(QStringLiteral("IMPORTE")), QStringLiteral("000000000012345"));
        QStringList hijos;
        for (QDomElement e = web.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            hijos << e.tagName() + QLatin1Char('=') + e.text();
        QCOMPARE(hijos, (QStringList{"C-DESCRIP-MULTA=DEBERES FORMALES", "N-RECTIF=02", "F-VENCIM=00000000",
                                     "N-CUIT=20123456786", "SALDO=7"}));
        // A query of blanks still adds the element, empty, as the root's last child.
        const QDomElement vacio = GeneradorXML::agregoNodo(doc, raiz, QStringLiteral("VACIO"), QStringLiteral("  "));
        QVERIFY(vacio.firstChild().isNull());
        QCOMPARE(raiz.lastChildElement().tagName(), QStringLiteral("VACIO"));
    }
};

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, as no widget is built here.
QTEST_GUILESS_MAIN(TestFormatos)
#include "tst_formatos.moc"

/*
 * Data-driven Qt tests for the string and row helpers in UiHelper and general. They cover reading
 * and rewriting keys in semicolon-separated tag strings, checking membership in percent-separated
 * mode lists, digit and decimal-separator clean-up, and building SQL filter and row-criteria text
 * from a DeclarationKey or a record. Each _data slot fills a table that QtTest feeds, one row at a
 * time, to the slot of the same name, which reads the columns with QFETCH. Only the row-criteria
 * test opens a database: a throwaway SQLite file in a temporary directory, through DbSession.
 */
#include "data/DbSession.h"
#include "data/UiHelper.h"
#include "data/general.h"

#include <QFile>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    // Columns are the tag, the key asked for and the expected value. An absent key and an empty
    // value both expect an empty string, so this table cannot tell them apart.
    void tagValues_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("normal") << ";ACC=A;ENABLED=!4;VISIBLE=!4;"
                                << "ACC"
                                << "A";
        QTest::newRow("empty pair") << ";ACC=S;;ENABLED=1;VISIBLE=1;"
                                    << "ACC"
                                    << "S";
        QTest::newRow("no leading separator") << "ENABLED=3;DEF=;"
                                              << "ENABLED"
                                              << "3";
        // A leading piece with no '=' must be skipped rather than read as a key, so ACC still
        // yields C.
        QTest::newRow("stray value first") << "3;ACC=C;VISIBLE=3;"
                                           << "ACC"
                                           << "C";
        QTest::newRow("empty value") << "ENABLED=3;DEF=;"
                                     << "DEF"
                                     << "";
        QTest::newRow("absent") << ";ACC=A;"
                                << "DTA"
                                << "";
        // Key lookup ignores case: Enabled in the tag answers a request for ENABLED.
        QTest::newRow("case of key") << ";Enabled=3;"
                                     << "ENABLED"
                                     << "3";
        // XACC must not satisfy a lookup of ACC, so the match has to start at a key boundary and
        // O, not Q, is expected.
        QTest::newRow("no false prefix match") << ";XACC=Q;ACC=O;"
                                               << "ACC"
                                               << "O";
        QTest::newRow("multi-letter code") << ";ACC=IMPORTAR;ENABLED=%1%;"
                                           << "ACC"
                                           << "IMPORTAR";
    }
    void tagValues() {
        QFETCH(QString, tag);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QCOMPARE(UiHelper::GetTagValue(tag, key), value);
    }

    // Each row gives modes that must be found and modes that must not, and both are checked one by
    // one.
    void modeLists_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("inModes");
        QTest::addColumn<QList<int>>("outModes");
        // Separators at either end are optional: %1%5%0% holds 0, 1 and 5, and not 2, 3 or 4.
        QTest::newRow("percent both ends") << "%1%5%0%" << QList<int>{0, 1, 5} << QList<int>{2, 3, 4};
        QTest::newRow("no trailing") << "%2%3" << QList<int>{2, 3} << QList<int>{1, 4};
        QTest::newRow("no leading") << "0%1%2%4" << QList<int>{0, 1, 2, 4} << QList<int>{3, 5};
        // A bare number with no separators is a one-entry list.
        QTest::newRow("single") << "6" << QList<int>{6} << QList<int>{0, 1, 16};
        // A leading ! inverts the list: !4 holds every tested mode except 4.
        QTest::newRow("all but") << "!4" << QList<int>{0, 1, 3, 5} << QList<int>{4};
        // An empty list holds nothing, and a list holding only -1 matches neither 0 nor 1.
        QTest::newRow("none") << "" << QList<int>{} << QList<int>{0, 1};
        QTest::newRow("unused mode") << "%-1%" << QList<int>{} << QList<int>{0, 1};
    }
    void modeLists() {
        QFETCH(QString, list);
        QFETCH(QList<int>, inModes);
        QFETCH(QList<int>, outModes);
        // The mode number is the failure message, so a failing row names which mode broke.
        for (int m : inModes)
            QVERIFY2(UiHelper::ModeListContains(list, m), qPrintable(QString::number(m)));
        for (int m : outModes)
            QVERIFY2(!UiHelper::ModeListContains(list, m), qPrintable(QString::number(m)));
    }

    // SetTagValue fills a key whose value was empty, matching it across case, and leaves DEF=0
    // readable afterwards.
    void setTagValueRewritesOneKey() {
        const QString tag =
            UiHelper::SetTagValue(QStringLiteral(";Enabled=;DEF=0;"), QStringLiteral("Enabled"), QStringLiteral("3"));
        QCOMPARE(UiHelper::GetTagValue(tag, QStringLiteral("ENABLED")), QStringLiteral("3"));
        QCOMPARE(UiHelper::GetTagValue(tag, QStringLiteral("DEF")), QStringLiteral("0"));
    }

    // cambioSeparador swaps only the first separator into the one given, so 1,2,3 becomes 1.2,3.
    // It leaves text that already holds a dot unchanged when asked for a dot, as with 1.234,5.
    // agregoBarra trims trailing blanks and adds one slash, and a second call adds nothing.
    // cortoNulo cuts at the first NUL character.
    void textHelpers() {
        QCOMPARE(general::soloDigitos(QStringLiteral("30-71234567-1")), QStringLiteral("30712345671"));
        QCOMPARE(general::soloDigitos(QString()), QString());
        QCOMPARE(general::cambioSeparador(QStringLiteral("12,5"), QStringLiteral(".")), QStringLiteral("12.5"));
        QCOMPARE(general::cambioSeparador(QStringLiteral("1.234,5"), QStringLiteral(".")), QStringLiteral("1.234,5"));
        QCOMPARE(general::cambioSeparador(QStringLiteral("1,2,3"), QStringLiteral(".")), QStringLiteral("1.2,3"));
        QCOMPARE(general::cambioSeparador(QStringLiteral("7.5"), QStringLiteral(",")), QStringLiteral("7,5"));
        QString p = QStringLiteral("/datos/salida  ");
        general::agregoBarra(p);
        QCOMPARE(p, QStringLiteral("/datos/salida/"));
        general::agregoBarra(p);
        QCOMPARE(p, QStringLiteral("/datos/salida/"));
        QCOMPARE(general::cortoNulo(QStringLiteral("abc") + QChar(0) + QStringLiteral("xyz")), QStringLiteral("abc"));
        // Eleven-digit values must print in full, with no exponent and no trailing .0, while
        // fractions keep their decimals.
        QCOMPARE(general::plainNumber(20123456786.0), QStringLiteral("20123456786"));
        QCOMPARE(general::plainNumber(20000000000.0), QStringLiteral("20000000000"));
        QCOMPARE(general::plainNumber(-1.25), QStringLiteral("-1.25"));
    }

    void declarationFilter() {
        // Fields are given in the order cuit, type, rectification number, year, period, service
        // and presentation, as the expected filter shows. The space after Dj_TipoPresentacion= is
        // part of the expected text.
        const DeclarationKey k{30712345671.0, QStringLiteral("2"), 1, 2024, 3, 6, 5};
        QCOMPARE(general::filtroDeclaracion(k),
                 QStringLiteral("cuit=30712345671 and Dj_Anio=2024 and Dj_Periodo=3 and Dj_TipoDj='2' and "
                                "Dj_NroRectif=1 and Dj_tipoServ=6 and Dj_TipoPresentacion= 5"));
        // The type is text in the filter: a quote in it stays inside the literal.
        const DeclarationKey hostil{30712345671.0, QStringLiteral("1' or '1'='1"), 0, 2024, 3, 6, 5};
        // Each single quote in the type is doubled, so the whole value stays inside one SQL string
        // literal.
        QVERIFY(general::filtroDeclaracion(hostil).contains(QStringLiteral("Dj_TipoDj='1'' or ''1''=''1' and ")));
        // A second argument prefixes the column names with that alias and a dot.
        QVERIFY(general::filtroDeclaracion(k, QStringLiteral("c"))
                    .startsWith(QStringLiteral("c.cuit=30712345671 and c.Dj_Anio")));
        // Two declarations at once: each filter is its own key's.
        const DeclarationKey otra{20123456786.0, QStringLiteral("1"), 0, 2023, 1, 2, 1};
        QVERIFY(general::filtroDeclaracion(otra).startsWith(QStringLiteral("cuit=20123456786 and Dj_Anio=2023")));
        QVariantMap row;
        // asignoClave writes the key fields into the map under their column names. valoresClave
        // returns them in the same order as the DeclarationKey initializer.
        general::asignoClave(row, k);
        QCOMPARE(row.value(QStringLiteral("Dj_TipoPresentacion")).toInt(), 5);
        QCOMPARE(row.value(QStringLiteral("cuit")).toDouble(), 30712345671.0);
        QCOMPARE(general::valoresClave(otra), QVariantList({20123456786.0, QStringLiteral("1"), 0, 2023, 1, 2, 1}));
    }

    // A row with Null columns and quotes is found again after a re-query, as the lists need.
    void rowCriteriaFindTheSameRowAgain() {
        // An empty file is created inside the temporary directory before OpenDatabase opens it,
        // and 0 is the expected success result. The directory and file are removed when dir goes
        // out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("f.db"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        DbSession s(QStringLiteral("find"));
        QCOMPARE(s.OpenDatabase(path, false, false), 0);
        s.Execute(QStringLiteral("CREATE TABLE t (cuit REAL, tipo TEXT, anio INTEGER, fecha TEXT, nombre TEXT)"));
        s.Execute(QStringLiteral(
            "INSERT INTO t VALUES (30712345671, '1', 2023, '2024-01-02', 'A'), "
            "(30712345671, '1', 2024, NULL, 'O''Higgins and co'), (30712345671, '2', 2024, NULL, NULL)"));
        QSqlQueryModel model;
        model.setQuery(s.scrollQuery(QStringLiteral("SELECT * FROM t ORDER BY anio")));
        // Row 1 in year order is the 2024 row with a quote in the name and a Null date. Its
        // criteria writes the Null column as =NULL and doubles the quote.
        const QString criteria = general::criterioFila(model.record(1));
        QCOMPARE(criteria, QStringLiteral("cuit=30712345671 and tipo='1' and anio=2024 and fecha=NULL and "
                                          "nombre='O''Higgins and co'"));
        // The new order moves that row, so FindRow must find it by value. Ordered by year and then
        // type descending, it sits at row 1, after the type 2 row.
        model.setQuery(s.scrollQuery(QStringLiteral("SELECT * FROM t ORDER BY anio DESC, tipo DESC")));
        const int row = UiHelper::FindRow(&model, criteria);
        QCOMPARE(row, 1);
        QCOMPARE(model.record(row).value(QStringLiteral("nombre")).toString(), QStringLiteral("O'Higgins and co"));
        // A criteria naming only some columns still finds its row. No match gives -1, and an empty
        // record gives empty criteria.
        QCOMPARE(UiHelper::FindRow(&model, QStringLiteral("cuit=30712345671 and tipo='2'")), 0);
        QCOMPARE(UiHelper::FindRow(&model, QStringLiteral("tipo='9'")), -1);
        QCOMPARE(general::criterioFila(QSqlRecord()), QString());
    }

    // FieldList joins with commas the columns that are not named in the semicolon-delimited
    // exclusion list, comparing without regard to case. Excluding the only column gives an empty
    // string.
    void fieldList() {
        const QStringList cols = {"cuit", "Dj_TipoDJ", "Djc_claveDoc", "Djc_Nombre"};
        QCOMPARE(UiHelper::FieldList(cols, QStringLiteral(";cuit;dj_tipodj;")),
                 QStringLiteral("Djc_claveDoc,Djc_Nombre"));
        QCOMPARE(UiHelper::FieldList({"cuit"}, QStringLiteral(";cuit;")), QString());
    }
};

QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"

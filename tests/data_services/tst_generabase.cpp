/*
 * Tests GeneraBase: creating the database file, the column rules and defaults of its tables,
 * upgrading an older layout in place, and creating the ConsuVista view. Each test works in its own
 * QTemporaryDir on a file named TOLV2.db, built through GeneraBase and then opened with DbSession.
 * Failures are checked by the DbErrorNumber that DbError carries. Messages are captured by
 * ScopedScriptedMessages, and an empty capture means nothing was shown to the user.
 */
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

class TestGeneraBase : public QObject {
    Q_OBJECT
private slots:
    void creationMakesEveryTablePrivateToItsOwner() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TOLV2.db"));
        ScopedScriptedMessages messages;
        // Starts as true so that reading false afterwards proves the call found no file and
        // created one.
        bool existia = true;
        QVERIFY(GeneraBase::comprueboYCreoBase(path, existia));
        QVERIFY(!existia);
        QVERIFY(messages->entries.isEmpty());
        // Masking the group and other read bits must leave nothing, so only the owner can read the
        // new file.
        QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());

        DbSession s(QStringLiteral("c"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        // Expected column count of each table; any change to the layout has to be reflected here.
        const QList<QPair<QString, int>> expected = {{"DatosFirmante", 7}, {"ddjj", 11},      {"Cliente", 15},
                                                     {"Consumo", 19},      {"Domicilio", 33}, {"ImportacionT", 55},
                                                     {"liqMulta", 19}};
        for (const auto& [table, columns] : expected)
            QCOMPARE(s.tableColumns(table).size(), columns);

        // The second call finds the file and reports through existia that it was already there.
        QVERIFY(GeneraBase::comprueboYCreoBase(path, existia));
        QVERIFY(existia);
    }

    // A file that cannot be made is told once, and the start-up is told to end.
    void creationThatCannotMakeTheFileIsReportedOnce() {
        QTemporaryDir dir;
        // The sin/carpeta folders do not exist, so the file cannot be written; the false return is
        // what tells start-up to end.
        const QString path = dir.filePath(QStringLiteral("sin/carpeta/TOLV2.db"));
        ScopedScriptedMessages messages;
        bool existia = true;
        QVERIFY(!GeneraBase::comprueboYCreoBase(path, existia));
        QCOMPARE(messages->texts().size(), 1);
        QVERIFY(messages->last().startsWith(QStringLiteral("No se pudo crear la base de datos")));
        QVERIFY(!QFile::exists(path));
    }

    void columnRulesAreThoseOfTheLayout_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("error"); // 0 = accepted
        // Values for the seven key columns from cuit to Dj_TipoPresentacion, shared by the rows
        // below, which then set Djc_claveDoc to 1.
        const QString key = QStringLiteral("20111111112,'1',0,2024,1,1,1");
        // A 51-character name is refused by the column's validation rule.
        QTest::newRow("text too long")
            << "INSERT INTO Cliente (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,Dj_TipoServ,"
               "Dj_TipoPresentacion,Djc_claveDoc,Djc_NombreyApellido) VALUES (" +
                   key + ",1,'" + QString(51, QLatin1Char('X')) + "')"
            << int(DbErrorNumber::ValidationRule);
        // An empty name is refused in Cliente, whereas the row below shows Domicilio's t_Calle
        // accepting an empty string.
        QTest::newRow("empty text not allowed")
            << "INSERT INTO Cliente (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,"
               "Dj_TipoServ,Dj_TipoPresentacion,Djc_claveDoc,Djc_NombreyApellido) "
               "VALUES (" +
                   key + ",1,'')"
            << int(DbErrorNumber::ValidationRule);
        QTest::newRow("empty text allowed") << "INSERT INTO Domicilio (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,"
                                               "Dj_TipoServ,Dj_TipoPresentacion,Djc_claveDoc,Djd_TipoDomicilio,"
                                               "Djd_NroDomicilio,t_Calle) VALUES (" +
                                                   key + ",1,1,1,'')"
                                            << 0;
        // 40000 in Djd_TipoDomicilio is outside the column's allowed range and is refused.
        QTest::newRow("integer out of range") << "INSERT INTO Consumo (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,"
                                                 "Dj_TipoServ,Dj_TipoPresentacion,Djc_claveDoc,Djd_NroDomicilio,"
                                                 "Djd_TipoDomicilio) VALUES (" +
                                                     key + ",1,1,40000)"
                                              << int(DbErrorNumber::ValidationRule);
        // A row lacking most key columns is refused with the validation number too, not a separate
        // error number.
        QTest::newRow("key column missing")
            << "INSERT INTO ddjj (cuit,Dj_NroRectif) VALUES (1,0)" << int(DbErrorNumber::ValidationRule);
    }

    void columnRulesAreThoseOfTheLayout() {
        QFETCH(QString, sql);
        QFETCH(int, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TOLV2.db"));
        // GeneraBase builds the whole file and returns true on success.
        QVERIFY(GeneraBase::GeneraBase(path));
        DbSession s(QStringLiteral("r"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        int got = 0;
        try {
            s.Execute(sql);
        } catch (const DbError& e) {
            // got stays 0 when Execute throws nothing, matching the 0 that marks an accepted row.
            got = e.number;
        }
        QCOMPARE(got, error);
    }

    void defaultsAndDuplicateKey() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TOLV2.db"));
        QVERIFY(GeneraBase::GeneraBase(path));
        DbSession s(QStringLiteral("d"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        const QString insert = QStringLiteral("INSERT INTO Domicilio (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,"
                                              "Dj_TipoServ,Dj_TipoPresentacion,Djc_claveDoc,Djd_TipoDomicilio,"
                                              "Djd_NroDomicilio) VALUES (1,'1',0,2024,1,1,1,5,1,1)");
        // The omitted columns take their defaults: t_Km an empty string that is not null, n_Numero
        // 0, and t_Calle and b_Sin_Numero null.
        s.Execute(insert);
        QSqlQuery q = s.query(QStringLiteral("SELECT t_Km, n_Numero, t_Calle, b_Sin_Numero FROM Domicilio"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QString());
        QVERIFY(!q.value(0).isNull());
        QCOMPARE(q.value(1).toInt(), 0);
        QVERIFY(q.value(2).isNull());
        QVERIFY(q.value(3).isNull());
        // Releases the open result before the same session runs the next statement.
        q.finish();
        try {
            // The same key inserted again must be refused as a duplicate.
            s.Execute(insert);
            QFAIL("duplicate accepted");
        } catch (const DbError& e) {
            QCOMPARE(e.number, DbErrorNumber::DuplicateKey);
        }
    }

    void olderFileIsUpgradedOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TOLV2.db"));
        {
            // An older layout: Consumo without the mobile number and an ImportacionT of fewer columns.
            DbSession s(QStringLiteral("old"));
            // OpenDatabase refuses a path with no file, so an empty one is created first.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            QCOMPARE(s.OpenDatabase(path, true, false), 0);
            // The Djs_NroCelular definition is cut from its quoted name through the following
            // ",\n", the +2 covering those two characters, which leaves Consumo with 18 columns.
            QString consumo = GeneraBase::createStatement(QStringLiteral("Consumo"));
            const int at = consumo.indexOf(QStringLiteral("\"Djs_NroCelular\""));
            const int end = consumo.indexOf(QStringLiteral(",\n"), at);
            consumo.remove(at, end - at + 2);
            s.Execute(consumo);
            // An older ImportacionT of three columns, holding one row.
            s.Execute(QStringLiteral("CREATE TABLE ImportacionT (periodo REAL, NroClave REAL, NroDoc REAL)"));
            s.Execute(QStringLiteral("INSERT INTO ImportacionT VALUES (20061, 1, 2)"));
            // Three Consumo rows with claveDoc 1 to 3, so the upgrade has data it must keep.
            for (int i = 1; i <= 3; ++i)
                s.Execute(QStringLiteral("INSERT INTO Consumo (cuit,Dj_TipoDJ,Dj_NroRectif,Dj_Anio,Dj_Periodo,"
                                         "Dj_TipoServ,Dj_TipoPresentacion,Djc_claveDoc,Djd_NroDomicilio) "
                                         "VALUES (1,'1',0,2006,1,6,5,?,1)"),
                          {i});
            QCOMPARE(s.tableColumns(QStringLiteral("Consumo")).size(), 18);
        }
        ScopedScriptedMessages messages;
        DbSession s(QStringLiteral("up"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        QList<bool> shown;
        // The callback receives true before the upgrade work and false after it.
        GeneraBase::actualizoBase(s, [&](bool on) { shown.append(on); });
        QCOMPARE(shown, (QList<bool>{true, false}));
        QVERIFY(messages->entries.isEmpty());
        // Consumo gains the missing column, filled with an empty string in all three old rows,
        // while ImportacionT is rebuilt with 55 columns and its old row is gone.
        QCOMPARE(s.tableColumns(QStringLiteral("Consumo")).size(), 19);
        QCOMPARE(s.tableColumns(QStringLiteral("ImportacionT")).size(), 55);
        QSqlQuery q = s.query(QStringLiteral("SELECT count(*) FROM Consumo WHERE Djs_NroCelular = ''"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        q = s.query(QStringLiteral("SELECT count(*) FROM ImportacionT"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        q.finish();

        shown.clear();
        // The layout is now current, so a second run does nothing and never calls the callback.
        GeneraBase::actualizoBase(s, [&](bool on) { shown.append(on); });
        QVERIFY(shown.isEmpty());
    }

    void storedViewIsCreatedOnceWithoutComplaint() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("TOLV2.db"));
        QVERIFY(GeneraBase::GeneraBase(path));
        ScopedScriptedMessages messages;
        DbSession s(QStringLiteral("v"));
        QCOMPARE(s.OpenDatabase(path, true, false), 0);
        GeneraBase::creoConsuVista(s);
        // The second call meets the existing view without showing any message.
        GeneraBase::creoConsuVista(s);
        QVERIFY(messages->entries.isEmpty());
        // Of the four rows only the repeated pair has both numbers nonzero, and the view yields a
        // single row for it, so rows with a zero are left out and repeats are folded.
        s.Execute(QStringLiteral("INSERT INTO ImportacionT (NroClave, NroDoc) VALUES (20111111112, 5), "
                                 "(20111111112, 5), (0, 7), (3, 0)"));
        QSqlQuery q = s.query(QStringLiteral("SELECT count(*) FROM ConsuVista"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGeneraBase)
#include "tst_generabase.moc"

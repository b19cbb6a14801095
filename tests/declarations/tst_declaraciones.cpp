/*
 * Tests the Declaraciones functions against the program's own database: ordered field validation,
 * building the key of a new declaration, adding, deleting, copying into rectifications and
 * emptying branches. init starts the program in a shared test folder before every slot. cleanup
 * stops it and removes TOLV2.db, so no slot sees rows left by another. The anonymous-namespace
 * helpers build keys through claveDemo, insert rows through UiHelper::InsertRow with the key
 * columns filled by asignoClave, and count rows with the filter text from
 * general::filtroDeclaracion. ScopedScriptedMessages records the messages the code raises, so
 * tests can check their count, kind and text.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "declarations/Declaraciones.h"
#include "testsupport/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

using namespace Declaraciones;

namespace {
// The tables holding a declaration's rows, used to check that deletes and copies reach each one.
const QStringList kTablas = {"ddjj", "Cliente", "Consumo", "Domicilio", "liqMulta"};

// The argument order is type, rectification, year, then period, service and presentation, each of
// the last three defaulting to 1.
DeclarationKey clave(const QString& tipo, qint64 rectif, qint64 anio, qint64 periodo = 1, qint64 serv = 1,
                     qint64 pres = 1) {
    return claveDemo(tipo, rectif, anio, periodo, serv, pres);
}

QString criterio(const DeclarationKey& k) {
    return general::filtroDeclaracion(k);
}

// Counts a table's rows under a key. The table name is concatenated unquoted, so callers pass only
// names from kTablas.
int filas(const QString& tabla, const DeclarationKey& k) {
    QSqlQuery q = general::OwnSession().query("select count(*) from " + tabla + " where " + criterio(k));
    q.next();
    return q.value(0).toInt();
}

// Copies resto and adds the key columns before the insert, so callers pass only the non-key
// columns.
void fila(const QString& tabla, const DeclarationKey& k, const QVariantMap& resto) {
    QVariantMap f = resto;
    general::asignoClave(f, k);
    UiHelper::InsertRow(general::OwnSession(), tabla, f);
}

// A declaration with one customer, its two addresses, its consumption and one fine.
void conDatos(const DeclarationKey& k, double claveDoc = 20123456786.0) {
    // On failure QVERIFY returns from this helper only. The calling slot keeps running, but the
    // test is already marked failed.
    QVERIFY(agregoDeclaracion(k));
    fila("Cliente", k, {{"Djc_claveDoc", claveDoc}, {"Djc_TipoCargaDoc", 2}, {"Djc_NombreyApellido", "PEREZ ANA"}});
    // Two address rows, of types 1 and 2, share the document and address number 1.
    for (int tipo : {1, 2})
        fila("Domicilio", k,
             {{"Djc_claveDoc", claveDoc}, {"Djd_TipoDomicilio", tipo}, {"Djd_NroDomicilio", 1}, {"t_Calle", "MITRE"}});
    fila("Consumo", k,
         {{"Djc_claveDoc", claveDoc}, {"Djd_TipoDomicilio", 1}, {"Djd_NroDomicilio", 1}, {"Djs_Monto", 125.5}});
    // The fine row has no document column, only the key, a type and an amount.
    fila("liqMulta", k, {{"Tipo", 1}, {"importe", 300.0}});
}
} // namespace

class TestDeclaraciones : public QObject {
    Q_OBJECT
private slots:
    // A program is started in the same folder before every slot.
    void init() {
        QVERIFY(m_dir.isValid());
        QVERIFY(startProgramIn(m_dir));
    }
    // Removing the database file keeps this slot's rows from the next slot.
    void cleanup() {
        stopProgram();
        QFile::remove(m_dir.path("TOLV2.db"));
    }

    // Each row stops at one step of validoDatos, named in its label, with later fields often left
    // empty. This shows the checks run in order and stop at the first failure, reporting the field
    // to focus.
    void validoDatosEnOrden_data() {
        QTest::addColumn<QVariant>("servicio");
        QTest::addColumn<QVariant>("presentacion");
        QTest::addColumn<QString>("anio");
        QTest::addColumn<QVariant>("periodo");
        QTest::addColumn<QVariant>("tipo");
        QTest::addColumn<QString>("rectif");
        QTest::addColumn<QString>("mensaje");
        QTest::addColumn<int>("foco");
        const QVariant no;
        QTest::newRow("1 no service, nothing else either")
            << no << no << "" << no << no << ""
            << "Debe Seleccionar el Tipo de Servicio." << int(Campo::Periodo);
        QTest::newRow("2 no presentation") << QVariant(1) << no << "" << no << no << ""
                                           << "Debe Seleccionar el Tipo de Presentación." << int(Campo::Presentacion);
        QTest::newRow("3 no year") << QVariant(1) << QVariant(1) << "" << no << no << ""
                                   << "Debe Ingresar el año de la Declaración Jurada que desea presentar."
                                   << int(Campo::Anio);
        // Years outside 1990 to 2500 are refused; 1989 and 3000 test each side.
        QTest::newRow("3 year below the field's range")
            << QVariant(1) << QVariant(1) << "1989" << QVariant(1) << QVariant(1) << ""
            << "El año debe estar entre 1990 y 2500." << int(Campo::Anio);
        QTest::newRow("3 year above the field's range")
            << QVariant(1) << QVariant(1) << "3000" << QVariant(1) << QVariant(1) << ""
            << "El año debe estar entre 1990 y 2500." << int(Campo::Anio);
        // Service 6 with presentation 5 is the four-monthly case: 2005 is refused, and 2006 passes
        // here and in the last row.
        QTest::newRow("4 four-monthly in 2005")
            << QVariant(6) << QVariant(5) << "2005" << no << no << ""
            << "Para las presentaciones Cuatrimestrales el año debe ser mayor a 2005." << int(Campo::Anio);
        QTest::newRow("5 no period") << QVariant(6) << QVariant(5) << "2006" << no << no << ""
                                     << "Debe Seleccionar el Periodo de la Declaración Jurada que desea presentar."
                                     << int(Campo::Periodo);
        QTest::newRow("6 no type") << QVariant(1) << QVariant(1) << "2024" << QVariant(2) << no << ""
                                   << "Debe Seleccionar el tipo de Declaración Jurada." << int(Campo::Tipo);
        QTest::newRow("7 rectification without number")
            << QVariant(1) << QVariant(1) << "2024" << QVariant(2) << QVariant(2) << ""
            << "Debe Ingresar el Número de Rectificativa." << int(Campo::NroRectif);
        // Type 2 needs a non-zero rectification number, so empty and 0 fail and 3 passes. Type 1
        // needs none.
        QTest::newRow("7 rectification number 0")
            << QVariant(1) << QVariant(1) << "2024" << QVariant(2) << QVariant(2) << "0"
            << "Debe Ingresar el Número de Rectificativa." << int(Campo::NroRectif);
        QTest::newRow("rectification accepted")
            << QVariant(1) << QVariant(1) << "2024" << QVariant(2) << QVariant(2) << "3"
            << "" << int(Campo::Ninguno);
        QTest::newRow("original needs no number")
            << QVariant(1) << QVariant(1) << "2024" << QVariant(2) << QVariant(1) << ""
            << "" << int(Campo::Ninguno);
        QTest::newRow("four-monthly in 2006")
            << QVariant(6) << QVariant(5) << "2006" << QVariant(1) << QVariant(1) << ""
            << "" << int(Campo::Ninguno);
    }
    void validoDatosEnOrden() {
        QFETCH(QVariant, servicio);
        QFETCH(QVariant, presentacion);
        QFETCH(QString, anio);
        QFETCH(QVariant, periodo);
        QFETCH(QVariant, tipo);
        QFETCH(QString, rectif);
        QFETCH(QString, mensaje);
        QFETCH(int, foco);
        // The input is built in the order service, presentation, year text, period, type and
        // rectification text. ok must be true exactly when no message is expected, and foco is
        // then Ninguno.
        const Veredicto v = validoDatos({servicio, presentacion, anio, periodo, tipo, rectif});
        QCOMPARE(v.ok, mensaje.isEmpty());
        QCOMPARE(v.mensaje, mensaje);
        QCOMPARE(int(v.foco), foco);
    }

    // For an original (type 1), claveAlta drops the rectification text 7 and gives 0. For type 2
    // it keeps 7.
    void claveDelAlta() {
        const DeclarationKey original = claveAlta(30712345671.0, {1, 2, "2024", 3, 1, "7"});
        QCOMPARE(original, clave("1", 0, 2024, 3, 1, 2));
        QCOMPARE(claveAlta(30712345671.0, {1, 2, "2024", 3, 2, "7"}).nroRectif, 7);
    }

    // A new declaration starts with Dj_Generada set to No. A second add of the same key fails and
    // raises exactly one warning with the duplicate text. ObtengoPrimerServicio then answers 1 for
    // the taxpayer number.
    void altaDuplicada() {
        ScopedScriptedMessages m;
        const DeclarationKey k = clave("1", 0, 2024);
        QVERIFY(agregoDeclaracion(k));
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), "ddjj", "Dj_Generada", criterio(k), {}).toString(),
                 QStringLiteral("No"));
        QVERIFY(m->entries.isEmpty());
        QVERIFY(!agregoDeclaracion(k));
        QCOMPARE(m->entries.size(), 1);
        QCOMPARE(m->entries.first().kind, QStringLiteral("warning"));
        QCOMPARE(m->last(), QStringLiteral("La declaración jurada ya existe."));
        QCOMPARE(ObtengoPrimerServicio(30712345671.0), 1);
    }

    // a and b differ only in period; c differs in type and rectification. Deleting a clears its
    // rows in every table of kTablas, b and c keep theirs, and no message is raised.
    void bajaBorraTodasSusFilasYNadaMas() {
        ScopedScriptedMessages m;
        const DeclarationKey a = clave("1", 0, 2024, 1);
        const DeclarationKey b = clave("1", 0, 2024, 2);
        const DeclarationKey c = clave("2", 1, 2024, 1);
        conDatos(a);
        conDatos(b);
        conDatos(c);
        QVERIFY(eliminoDeclaracion(a));
        for (const QString& t : kTablas) {
            QCOMPARE(filas(t, a), 0);
            QVERIFY2(filas(t, b) > 0, qPrintable(t));
            QVERIFY2(filas(t, c) > 0, qPrintable(t));
        }
        QVERIFY(m->entries.isEmpty());
    }

    // Copies the original into rectification 1, then that copy into rectification 2. The original
    // is first marked as generated, so the test can check that the copy clears those marks.
    void copiaEnRectificativasSucesivas() {
        ScopedScriptedMessages m;
        const DeclarationKey original = clave("1", 0, 2024, 2);
        conDatos(original);
        general::OwnSession().Execute("update ddjj set Dj_Generada='Si', Dj_FechaGenerada='2024-08-01', "
                                      "Dj_Hora='2024-08-01 10:00:00', Dj_FechaVencimiento='2024-08-15' where " +
                                      criterio(original));

        // chequeoDestino passes while the destination key is free, and the copy then takes
        // rectification number 1.
        QVERIFY(chequeoDestino(original));
        QVERIFY(copioDeclaracion(original, 1, exclusionCopia()));
        const DeclarationKey r1 = clave("2", 1, 2024, 2);
        // For an original, destinoCopia gives type 2, rectification 1, with the same year and
        // period. The copy has as many rows per table as its source.
        QCOMPARE(destinoCopia(original), r1);
        for (const QString& t : kTablas)
            QCOMPARE(filas(t, r1), filas(t, original));
        QSqlQuery q = general::OwnSession().query("select Dj_Generada, Dj_FechaGenerada, Dj_Hora, Dj_FechaVencimiento "
                                                  "from ddjj where " +
                                                  criterio(r1));
        QVERIFY(q.next());
        // The copy is reset to not generated, with the generated date, time and due date all Null.
        // Amounts such as 125.5 are carried over.
        QCOMPARE(q.value(0).toString(), QStringLiteral("No"));
        QVERIFY(q.value(1).isNull() && q.value(2).isNull() && q.value(3).isNull());
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), "Consumo", "Djs_Monto", criterio(r1), 0).toDouble(),
                 125.5);
        // The source keeps its marks.
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), "ddjj", "Dj_Generada", criterio(original), {}).toString(),
                 QStringLiteral("Si"));

        // Copying rectification 1 with number 2 yields a type 2, rectification 2 declaration with
        // its one customer.
        QVERIFY(chequeoDestino(r1));
        QVERIFY(copioDeclaracion(r1, 2, exclusionCopia()));
        QCOMPARE(filas("Cliente", clave("2", 2, 2024, 2)), 1);
        QVERIFY(m->entries.isEmpty());

        // The same source again: its destination is there.
        QVERIFY(!chequeoDestino(original));
        QCOMPARE(m->last(),
                 QStringLiteral("La declaración jurada destino ya existe. Si usted desea sobreescribirla por "
                                "favor primero elimine la misma a través de las opciones del formulario "
                                "anterior."));
        // Whatever the presentation type of the destination.
        QVERIFY(!chequeoDestino(clave("1", 0, 2024, 2, 1, 3)));
    }

    // The clash happens after the ddjj row is written, so this shows the copy is undone as a
    // whole. One error is raised, and no ddjj, address or consumption rows remain under the
    // destination. The stray customer keeps its own name.
    void copiaFallidaNoDejaNada() {
        ScopedScriptedMessages m;
        const DeclarationKey original = clave("1", 0, 2024, 3);
        conDatos(original);
        // A customer already under the destination key, without its declaration row: the declaration row
        // is copied first, then the customers clash.
        const DeclarationKey destino = destinoCopia(original);
        fila("Cliente", destino, {{"Djc_claveDoc", 20123456786.0}, {"Djc_NombreyApellido", "OTRO"}});
        QVERIFY(chequeoDestino(original));
        // destino.nroRectif is the number destinoCopia chose, so the copy aims at the key that
        // already holds the stray customer.
        QVERIFY(!copioDeclaracion(original, destino.nroRectif, exclusionCopia()));
        QCOMPARE(m->entries.size(), 1);
        QCOMPARE(m->entries.first().kind, QStringLiteral("error"));
        QCOMPARE(filas("ddjj", destino), 0);
        QCOMPARE(filas("Domicilio", destino), 0);
        QCOMPARE(filas("Consumo", destino), 0);
        QCOMPARE(filas("Cliente", destino), 1);
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), "Cliente", "Djc_NombreyApellido", criterio(destino), {})
                     .toString(),
                 QStringLiteral("OTRO"));
    }

    // Branches depend on the declaration type: type 1 has consu and liq, and type 3 has mul.
    // ramaLlena reports whether a branch has rows and answers false for an empty key.
    void vaciarRamas() {
        ScopedScriptedMessages m;
        const DeclarationKey k = clave("1", 0, 2024, 4);
        const DeclarationKey otra = clave("1", 0, 2024, 5);
        conDatos(k);
        conDatos(otra);
        general::OwnSession().Execute("update ddjj set Dj_Generada='Si', Dj_FechaGenerada='2024-08-01' where " +
                                      criterio(k));
        QCOMPARE(ramasDe("1"), (QStringList{"consu", "liq"}));
        QCOMPARE(ramasDe("3"), QStringList{"mul"});
        QVERIFY(ramaLlena(k, "consu"));
        QVERIFY(ramaLlena(k, "liq"));
        QVERIFY(!ramaLlena(DeclarationKey(), "consu"));

        // Emptying liq clears the declaration's generated date, while consu keeps its rows.
        QVERIFY(borroRama(k, "liq"));
        QVERIFY(!ramaLlena(k, "liq"));
        QVERIFY(ramaLlena(k, "consu"));
        QVERIFY(UiHelper::LookupValue(general::OwnSession(), "ddjj", "Dj_FechaGenerada", criterio(k), 1).isNull());

        // main empties the customer, consumption and address rows. It keeps the ddjj row and the
        // fine, and leaves the other declaration whole.
        QVERIFY(borroRama(k, "main"));
        QVERIFY(!ramaLlena(k, "consu"));
        for (const char* t : {"Cliente", "Consumo", "Domicilio"})
            QCOMPARE(filas(t, k), 0);
        // The fines are not a branch of a consumption declaration; the other declaration is untouched.
        QCOMPARE(filas("liqMulta", k), 1);
        QCOMPARE(filas("ddjj", k), 1);
        for (const QString& t : kTablas)
            QVERIFY(filas(t, otra) > 0);

        // For a type 3 declaration, main empties mul but keeps the customer row.
        const DeclarationKey multa = clave("3", 0, 2024, 1);
        conDatos(multa);
        QVERIFY(ramaLlena(multa, "mul"));
        QVERIFY(borroRama(multa, "main"));
        QVERIFY(!ramaLlena(multa, "mul"));
        QCOMPARE(filas("Cliente", multa), 1);
        QVERIFY(m->entries.isEmpty());
    }

    // A positive column number sorts ascending by that column and a negative one sorts descending,
    // with the remaining columns following as tie-breakers. Columns 1 to 4 are year, period, type
    // and generated flag. The exact spacing is part of the expected strings.
    void ordenDeLaLista() {
        QCOMPARE(ordenLista(1), QStringLiteral("Dj_Anio ASC,Dj_Periodo ,descrip,Dj_TipoDj,Dj_Generada"));
        QCOMPARE(ordenLista(-2), QStringLiteral("Dj_Periodo DESC,Dj_Anio,descrip, Dj_TipoDj,Dj_Generada"));
        QCOMPARE(ordenLista(3), QStringLiteral("Dj_TipoDj ASC,Dj_Anio,Dj_Periodo,descrip, Dj_Generada"));
        QCOMPARE(ordenLista(-4), QStringLiteral("Dj_Generada DESC,Dj_Anio,Dj_Periodo,descrip, Dj_TipoDj"));
    }

private:
    // The folder lives as long as the test object; only TOLV2.db is removed between slots.
    TestProgramDir m_dir;
};

QTEST_MAIN(TestDeclaraciones)
#include "tst_declaraciones.moc"

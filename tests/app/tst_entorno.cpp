/*
 * Tests Entorno's checks of the numeric and date conventions, which it reads from environment
 * variables set per case by Convencion. conventions() calls verificoNumeros and then verificoFecha
 * for each row. Each failing check must post exactly its own warning, of kind "error", in that
 * order. startUpGoesOnAfterTheWarnings shows that startProgramIn still succeeds and opens the own
 * session after both warnings.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "startup/Arranque.h"
#include "startup/Entorno.h"
#include "testsupport/TestEnv.h"

#include <QTest>

namespace {
// Both warnings are compared whole, including their "\r\n" breaks, so any change in the wording
// must be repeated here.
const QString kAvisoNumeros = QStringLiteral(
    "ERROR DE CONFIGURACION DE LINUX \r\nPara que el sistema funcione en las condiciones bajo las cuales ha sido "
    "creado debe configurar el sistema numérico de Linux de la siguiente manera:\r\nSeparador de decimales : , "
    "(coma)\r\nSeparador de miles : . (punto)\r\nPara ello corrija los ajustes separador_decimal y separador_miles "
    "(tolv2.ini o variables TOLV2_SEPARADOR_DECIMAL y TOLV2_SEPARADOR_MILES)");
const QString kAvisoFecha = QStringLiteral(
    "ERROR DE CONFIGURACION DE LINUX \r\nSu sistema Linux está configurado de forma no compatible con los testeos "
    "realizados al sistema que intenta ejecutar. Esto puede provocar errores inesperados. Como medida preventiva le "
    "pedimos por favor cambie dicha configuración.\r\nCorrija el ajuste formato_fecha (tolv2.ini o variable "
    "TOLV2_FORMATO_FECHA) y cambie la configuración como se indica: \r\nFormato de fecha: dd/MM/aaaa\r\n"
    "Separador: /");

// Sets the convention through the environment for one case and restores it afterwards.
class Convencion {
public:
    // An empty argument unsets the variable instead of setting it empty, so the "program default"
    // row sees none of the three.
    Convencion(const QString& decimal, const QString& miles, const QString& fecha) {
        set("TOLV2_SEPARADOR_DECIMAL", decimal);
        set("TOLV2_SEPARADOR_MILES", miles);
        set("TOLV2_FORMATO_FECHA", fecha);
    }
    // Unsets all three variables, whatever they held before the case.
    ~Convencion() {
        qunsetenv("TOLV2_SEPARADOR_DECIMAL");
        qunsetenv("TOLV2_SEPARADOR_MILES");
        qunsetenv("TOLV2_FORMATO_FECHA");
    }

private:
    static void set(const char* name, const QString& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
};
} // namespace

class TestEntorno : public QObject {
    Q_OBJECT
private slots:
    void conventions_data() {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("miles");
        QTest::addColumn<QString>("fecha");
        QTest::addColumn<bool>("numerosOk");
        QTest::addColumn<bool>("fechaOk");
        // With nothing set, the program's own default convention must pass both checks.
        QTest::newRow("program default") << ""
                                         << ""
                                         << "" << true << true;
        QTest::newRow("argentine convention") << ","
                                              << "."
                                              << "dd/MM/yyyy" << true << true;
        // Swapped separators, or the same separator twice, fail the number check only; the date
        // check is independent.
        QTest::newRow("separators swapped") << "."
                                            << ","
                                            << "dd/MM/yyyy" << false << true;
        QTest::newRow("same separator twice") << ","
                                              << ","
                                              << "dd/MM/yyyy" << false << true;
        // Any format other than dd/MM/yyyy fails the date check: a two-digit year, month first or
        // dashes.
        QTest::newRow("two-digit year") << ","
                                        << "."
                                        << "dd/MM/yy" << true << false;
        QTest::newRow("month first") << ","
                                     << "."
                                     << "MM/dd/yyyy" << true << false;
        QTest::newRow("dashes") << ","
                                << "."
                                << "dd-MM-yyyy" << true << false;
        QTest::newRow("all wrong") << "."
                                   << ","
                                   << "yyyy-MM-dd" << false << false;
    }

    // Each check warns with its own text and only that; neither stops anything.
    void conventions() {
        QFETCH(QString, decimal);
        QFETCH(QString, miles);
        QFETCH(QString, fecha);
        QFETCH(bool, numerosOk);
        QFETCH(bool, fechaOk);
        Convencion c(decimal, miles, fecha);
        ScopedScriptedMessages messages;
        // The calls run in the same order as the expected list is built: numbers, then date.
        QCOMPARE(Entorno::verificoNumeros(), numerosOk);
        QCOMPARE(Entorno::verificoFecha(), fechaOk);
        QStringList expected;
        if (!numerosOk) expected << kAvisoNumeros;
        if (!fechaOk) expected << kAvisoFecha;
        QCOMPARE(messages->texts(), expected);
        for (const auto& e : messages->entries)
            QCOMPARE(e.kind, QStringLiteral("error"));
    }

    void startUpGoesOnAfterTheWarnings() {
        // Both conventions are wrong, so start-up must post both warnings in order and still open
        // the own session.
        Convencion c(QStringLiteral("."), QStringLiteral(","), QStringLiteral("MM/dd/yyyy"));
        TestProgramDir dir;
        ScopedScriptedMessages messages;
        QVERIFY(startProgramIn(dir));
        QCOMPARE(messages->texts(), (QStringList{kAvisoNumeros, kAvisoFecha}));
        QVERIFY(general::OwnSession().isOpen());
    }
};

QTEST_GUILESS_MAIN(TestEntorno)
#include "tst_entorno.moc"

/*
 * Runs the tolv2-cli binary as a child process against a fresh program folder and checks the exit
 * codes and output of the firmante and declaracion commands. corro points TOLV2_HOME at the test
 * folder, passes the taxpayer number 30-71234567-1 first and waits up to two minutes. A run that
 * does not finish in that time returns a default Salida whose estado is -1. The single slot is one
 * ordered scenario: each step relies on what earlier runs stored, so the steps cannot be reordered
 * or run alone.
 */
#include "testsupport/TestEnv.h"

#include <QProcess>
#include <QTest>

namespace {
// Exit code plus decoded stdout and stderr of one run. estado stays -1 when the process timed out.
struct Salida {
    int estado = -1;
    QString out;
    QString err;
};
} // namespace

// The batch command as a script runs it: signer and declarations of a new taxpayer folder.
class TestCliDeclaraciones : public QObject {
    Q_OBJECT
private:
    // One folder is shared by every run in the scenario, so data written by one command is seen by
    // the next.
    TestProgramDir m_dir;

    Salida corro(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOLV2_HOME", m_dir.programDir());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{"30-71234567-1"} + args);
        if (!p.waitForFinished(120000)) return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void firmanteYDeclaraciones() {
        QVERIFY(m_dir.isValid());
        const QStringList ayuda = {"declaracion", "--help"};
        Salida s = corro(ayuda);
        QCOMPARE(s.estado, 0);
        QVERIFY(s.out.contains("--servicio N"));

        // Showing the signer while none is stored fails with exit 1 and a prompt to complete it.
        s = corro({"firmante"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("Debe completar los datos del firmante para poder realizar la liquidación"));

        // Validation failures exit 1: a nine-digit number for document type 1, a 31-character
        // name, and a missing name.
        s = corro({"firmante", "--nombre", "Ana Perez", "--tipo-doc", "1", "--nro-doc", "123456789"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("El número de documento ingresado es incorrecto."));
        s = corro({"firmante", "--nombre", QString(31, QLatin1Char('A')), "--tipo-doc", "1", "--nro-doc", "12345678"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("El nombre del firmante no puede superar los 30 caracteres."));
        s = corro({"firmante", "--tipo-doc", "5", "--nro-doc", "20123456786"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("Debe Ingresar los datos del Firmante"));
        // A complete signer exits 0. Afterwards the bare command prints it back, with the document
        // number formatted with dashes.
        s = corro({"firmante", "--nombre", "Ana Perez", "--tipo-doc", "5", "--nro-doc", "20123456786", "--email",
                   "ana@empresa.com.ar"});
        QCOMPARE(s.estado, 0);
        s = corro({"firmante"});
        QCOMPARE(s.estado, 0);
        QVERIFY(s.out.contains("20-12345678-6"));
        QVERIFY(s.out.contains("ana@empresa.com.ar"));

        // Flag/value pairs naming one declaration. Index 9 holds the --tipo value, which the
        // rectification key below replaces.
        const QStringList clave = {"--servicio", "1", "--presentacion", "1", "--anio", "2024",
                                   "--periodo",  "2", "--tipo",         "1"};
        // mid(0, 6) keeps service, presentation and year and leaves out --periodo. A missing
        // option is a usage error with exit 2, not a refusal with exit 1.
        s = corro(QStringList{"declaracion", "alta"} + clave.mid(0, 6));
        QCOMPARE(s.estado, 2);
        QVERIFY(s.err.contains("Falta la opción --periodo."));
        // The first add succeeds and the second, with the same key, exits 1 as a duplicate.
        s = corro(QStringList{"declaracion", "alta"} + clave);
        QCOMPARE(s.estado, 0);
        s = corro(QStringList{"declaracion", "alta"} + clave);
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("La declaración jurada ya existe."));

        // Copying the original succeeds once. The second copy finds its destination already
        // present.
        s = corro(QStringList{"declaracion", "copiar"} + clave);
        QCOMPARE(s.estado, 0);
        QVERIFY(s.out.contains("La copia se realizó con éxito."));
        s = corro(QStringList{"declaracion", "copiar"} + clave);
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("La declaración jurada destino ya existe."));

        // After the copy the listing has three non-empty lines, one of them naming a
        // rectification.
        s = corro({"declaracion", "listar"});
        QCOMPARE(s.estado, 0);
        QCOMPARE(s.out.trimmed().split('\n').size(), 3);
        QVERIFY(s.out.contains("Rectificativa"));

        // Type 2 with rectification number 1 addresses the declaration the copy created, which
        // vaciar and baja then act on.
        QStringList rectif = clave;
        rectif[9] = "2";
        rectif << "--rectif"
               << "1";
        s = corro(QStringList{"declaracion", "vaciar"} + rectif);
        QCOMPARE(s.estado, 0);
        // --rama mul is refused for this declaration with usage exit code 2.
        s = corro(QStringList{"declaracion", "vaciar"} + rectif + QStringList{"--rama", "mul"});
        QCOMPARE(s.estado, 2);
        s = corro(QStringList{"declaracion", "baja"} + rectif);
        QCOMPARE(s.estado, 0);
        QVERIFY(s.out.contains("La Declaración Jurada ha sido eliminada. "));
        // A second delete of the same key exits 1, and the listing has one line fewer.
        s = corro(QStringList{"declaracion", "baja"} + rectif);
        QCOMPARE(s.estado, 1);
        s = corro({"declaracion", "listar"});
        QCOMPARE(s.out.trimmed().split('\n').size(), 2);
    }
};

QTEST_MAIN(TestCliDeclaraciones)
#include "tst_cli_declaraciones.moc"

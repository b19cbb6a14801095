/*
 * Tests the tolv2-cli batch command as a separate process. Exit status 0 is success, 1 means the
 * system refused the request and 2 means the options were wrong, and each row checks both the
 * status and the text printed. corro runs the binary with TOLV2_HOME set to the shared test
 * program folder and returns its status and both output streams. initTestCase loads one complete
 * declaration before any row runs, so rows can rely on it existing. kGenerar and the helpers sin
 * and con build the argument lists for the rows.
 */
#include "generation/DatosPrueba.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
// estado stays -1 when the process times out or does not exit normally, so such runs never match
// an expected 0, 1 or 2.
struct Salida {
    int estado = -1;
    QString out;
    QString err;
};

const QString kCuit = QStringLiteral("30-71234567-1");
// Options naming one declaration: service 1, presentation 1, year 2025, period 2, type 1 (an
// original).
const QStringList kClave = {"--servicio", "1", "--presentacion", "1", "--anio", "2025",
                            "--periodo",  "2", "--tipo",         "1"};
const QStringList kGenerar = QStringList{kCuit, "generar"} + kClave + QStringList{"--vencimiento", "15/08/2025"};

// The list without the option `nombre` and its value.
QStringList sin(QStringList args, const QString& nombre) {
    // Drops the option and the word after it, assuming that word is its value; a missing option
    // leaves the list as it was. For example, sin(kGenerar, "tipo") removes "--tipo" and "1".
    const qsizetype i = args.indexOf(QStringLiteral("--") + nombre);
    if (i >= 0) args.remove(i, 2);
    return args;
}

// The list with the value of `nombre` replaced.
QStringList con(QStringList args, const QString& nombre, const QString& valor) {
    const qsizetype i = args.indexOf(QStringLiteral("--") + nombre);
    // Overwrites the word right after the option; con(kGenerar, "anio", "dosmil") turns "2025"
    // into "dosmil" and leaves everything else alone.
    if (i >= 0) args[i + 1] = valor;
    return args;
}
} // namespace

// The batch command as scripts see it: one exit status rule for every subcommand, and paths taken from
// where the command was started.
class TestCliEstados : public QObject {
    Q_OBJECT
private:
    // One program folder is shared by every test in the class, so data loaded in initTestCase is
    // seen by all rows.
    TestProgramDir m_dir;

    Salida corro(const QStringList& args, const QString& carpeta = QString()) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child at the test's program folder instead of any installed one.
        env.insert(QStringLiteral("TOLV2_HOME"), m_dir.programDir());
        // Keeps the child from inheriting TOLV2_ZIP from the environment the tests run in.
        env.remove(QStringLiteral("TOLV2_ZIP"));
        p.setProcessEnvironment(env);
        // Without a folder the child starts in the test's own working directory; the relative
        // destination test passes the user's folder here.
        if (!carpeta.isEmpty()) p.setWorkingDirectory(carpeta);
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), args);
        // On timeout a default Salida comes back, so the status reads -1 and both texts are empty.
        if (!p.waitForFinished(120000)) return {};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(startProgramIn(m_dir));
        // Rows such as "alta existing declaration" expect status 1 because this declaration
        // exists, while "generar declaration missing" moves to period 1, where none was loaded.
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        // The program started in the folder is stopped before any child process runs there.
        stopProgram();
    }

    void exitStatuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        const QStringList alta = QStringList{kCuit, "declaracion", "alta"} + kClave;
        // Options wrong or missing: 2.
        QTest::newRow("no arguments") << QStringList{} << 2 << "Uso: tolv2-cli";
        QTest::newRow("option instead of cuit") << QStringList{"--verbose"} << 2 << "Opción desconocida: --verbose";
        // --version is the only option-only row that succeeds with 0.
        QTest::newRow("version") << QStringList{"--version"} << 0 << "tolv2-cli " TOLV2_RELEASE;
        QTest::newRow("version, short") << QStringList{"-V"} << 0 << "tolv2-cli " TOLV2_RELEASE;
        QTest::newRow("unknown subcommand") << QStringList{kCuit, "nada"} << 2 << "Subcomando desconocido: nada";
        QTest::newRow("generar without due date")
            << sin(kGenerar, "vencimiento") << 2 << "Falta la opción --vencimiento.";
        QTest::newRow("generar without type") << sin(kGenerar, "tipo") << 2 << "Falta la opción --tipo.";
        QTest::newRow("generar destination without its folder")
            << kGenerar + QStringList{"--destino"} << 2 << "Falta el valor de la opción --destino.";
        QTest::newRow("generar year not a number")
            << con(kGenerar, "anio", "dosmil") << 2 << "El valor de --anio debe ser un número entero.";
        QTest::newRow("generar unknown option")
            << kGenerar + QStringList{"--color", "azul"} << 2 << "Opción desconocida: --color";
        QTest::newRow("alta year not a number")
            << con(alta, "anio", "dosmil") << 2 << "El valor de --anio debe ser un número entero.";
        QTest::newRow("alta without period") << sin(alta, "periodo") << 2 << "Falta la opción --periodo.";
        // Type 2 is a rectification and needs --rectif, so changing the type alone is reported as
        // a missing option.
        QTest::newRow("alta rectification without number")
            << con(alta, "tipo", "2") << 2 << "Falta la opción --rectif.";
        QTest::newRow("declaracion without action") << QStringList{kCuit, "declaracion"} << 2 << "Falta la acción";
        QTest::newRow("firmante document type not a number") << QStringList{kCuit, "firmante", "--tipo-doc", "uno"} << 2
                                                             << "El valor de --tipo-doc debe ser un número entero.";
        // A flag takes no value: the word after it is refused, not swallowed.
        const QStringList multa = {"--servicio", "1", "--presentacion", "1", "--anio", "2025", "--periodo", "2"};
        const QStringList multaTipo = multa + QStringList{"--tipo-multa", "1"};
        QTest::newRow("generar flag with a value")
            << kGenerar + QStringList{"--sobreescribir", "x"} << 2 << "La opción --sobreescribir no lleva valor.";
        QTest::newRow("importar flag with a value")
            << QStringList{kCuit, "importar"} + kClave + QStringList{"--archivo", "a.txt", "--verificar", "x"} << 2
            << "La opción --verificar no lleva valor.";
        QTest::newRow("multa formulario flag with a value")
            << QStringList{kCuit, "multa", "formulario"} + multaTipo + QStringList{"--detalle", "x", "--pdf", "f.pdf"}
            << 2 << "La opción --detalle no lleva valor.";
        // The --option=value form is refused the same way as a separate word.
        QTest::newRow("multa presentar flag with a value")
            << QStringList{kCuit, "multa", "presentar"} + multaTipo + QStringList{"--sobreescribir=x"} << 2
            << "La opción --sobreescribir no lleva valor.";
        QTest::newRow("domicilio mark with another value")
            << QStringList{kCuit, "domicilio", "alta"} + kClave + QStringList{"--clave", "1", "--sin-metros", "x"} << 2
            << "El valor de --sin-metros debe ser no";
        // Each action accepts its own options only.
        QTest::newRow("declaracion listar takes the service only")
            << QStringList{kCuit, "declaracion", "listar", "--anio", "2025"} << 2 << "Opción desconocida: --anio";
        QTest::newRow("multa listar takes no fine type")
            << QStringList{kCuit, "multa", "listar"} + multaTipo << 2 << "Opción desconocida: --tipo-multa";
        QTest::newRow("cliente unknown option")
            << QStringList{kCuit, "cliente", "listar"} + kClave + QStringList{"--color", "azul"} << 2
            << "Opción desconocida: --color";
        QTest::newRow("firmante stray argument")
            << QStringList{kCuit, "firmante", "PEREZ"} << 2 << "Argumento de más: PEREZ";
        QTest::newRow("unknown action") << QStringList{kCuit, "cliente", "borrar"} << 2
                                        << "Acción desconocida: borrar. Vea tolv2-cli cliente --help.";
        // --rectif names a rectification; another type has number 0 or none.
        const QString soloRectificativas = QStringLiteral("La opción --rectif es solo para las rectificativas");
        QTest::newRow("generar number of an original")
            << kGenerar + QStringList{"--rectif", "1"} << 2 << soloRectificativas;
        QTest::newRow("generar rectification without number")
            << con(kGenerar, "tipo", "2") << 2 << "Falta la opción --rectif.";
        QTest::newRow("alta number of an original") << alta + QStringList{"--rectif", "5"} << 2 << soloRectificativas;
        QTest::newRow("cliente number of an original")
            << QStringList{kCuit, "cliente", "listar"} + kClave + QStringList{"--rectif", "1"} << 2
            << soloRectificativas;
        QTest::newRow("importar number of an original")
            << QStringList{kCuit, "importar"} + kClave + QStringList{"--rectif", "1", "--archivo", "a.txt"} << 2
            << soloRectificativas;
        QTest::newRow("multa number of a fines declaration")
            << QStringList{kCuit, "multa", "listar"} + multa + QStringList{"--rectif", "1"} << 2 << soloRectificativas;
        // --rectif 0 is accepted for an original; the empty expected message is contained in any
        // output, so only the status 0 is checked.
        QTest::newRow("cliente number 0 of an original")
            << QStringList{kCuit, "cliente", "listar"} + kClave + QStringList{"--rectif", "0"} << 0 << "";
        // With --rectif 0 accepted, generar gets past option checking and stops at the impossible
        // date 31/02/2025, so the status is 1, not 2.
        QTest::newRow("generar number 0 of an original")
            << con(kGenerar, "vencimiento", "31/02/2025") + QStringList{"--rectif", "0"} << 1
            << "Fecha de vencimiento incorrecta.";
        // --tipo 1 passes option checking for multa, so the system itself refuses it with 1.
        QTest::newRow("multa another type")
            << QStringList{kCuit, "multa", "listar"} + multa + QStringList{"--tipo", "1"} << 1
            << "Las multas se registran en una declaración jurada de multas (tipo 3).";
        // Refused by the system: 1.
        QTest::newRow("unknown taxpayer")
            << QStringList{"20-99999999-9"} << 1 << "Imposible localizar los datos del contribuyente 20-99999999-9";
        QTest::newRow("generar declaration missing")
            << con(kGenerar, "periodo", "1") << 1 << "No existe la declaración jurada indicada.";
        QTest::newRow("generar impossible due date")
            << con(kGenerar, "vencimiento", "31/02/2025") << 1 << "Fecha de vencimiento incorrecta.";
        QTest::newRow("generar destination missing")
            << kGenerar + QStringList{"--destino", "/no/existe"} << 1 << "La carpeta de destino no existe: /no/existe";
        QTest::newRow("alta unknown service")
            << con(alta, "servicio", "9") << 1 << "Debe Seleccionar el Tipo de Servicio.";
        QTest::newRow("alta existing declaration") << alta << 1 << "La declaración jurada ya existe.";
        QTest::newRow("firmante bad document") << QStringList{kCuit, "firmante", "--nro-doc", "123456789"} << 1
                                               << "El número de documento ingresado es incorrecto.";
    }

    void exitStatuses() {
        QFETCH(QStringList, args);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        const Salida s = corro(args);
        QCOMPARE(s.estado, estado);
        // The message is searched in stderr and stdout together, and both are printed when the
        // check fails.
        QVERIFY2((s.err + s.out).contains(mensaje), qPrintable(s.err + s.out));
    }

    void helpDocumentsTheStatuses() {
        const Salida s = corro({"--help"});
        QCOMPARE(s.estado, 0);
        QVERIFY(s.out.contains("  1  el sistema lo rechazó"));
        QVERIFY(s.out.contains("  2  las opciones son incorrectas"));
    }

    // A relative destination is the user's folder, not the program folder the start-up moves into.
    void relativeDestinationIsTakenFromTheStartingFolder() {
        QTemporaryDir usuario;
        QVERIFY(QDir(usuario.path()).mkpath(QStringLiteral("salidas/enero")));
        // The child starts in the user's folder, so salidas/enero is resolved from there; the last
        // line of stdout is taken as the path of the generated file.
        Salida s = corro(kGenerar + QStringList{"--destino", "salidas/enero"}, usuario.path());
        QCOMPARE(s.estado, 0);
        const QString archivo = s.out.trimmed().split('\n').last();
        QCOMPARE(QFileInfo(archivo).absolutePath(), QDir(usuario.path()).filePath(QStringLiteral("salidas/enero")));
        QVERIFY(QFileInfo::exists(archivo));
        // Nothing may appear under the program folder, which proves the relative path was not
        // resolved after the start-up changed folders.
        QVERIFY(!QFileInfo::exists(QDir(m_dir.programDir()).filePath(QStringLiteral("salidas"))));

        // salidas/febrero was never created, so the status is 1 and the error names the absolute
        // path under the starting folder.
        s = corro(kGenerar + QStringList{"--destino", "salidas/febrero"}, usuario.path());
        QCOMPARE(s.estado, 1);
        QVERIFY2(s.err.contains(QStringLiteral("La carpeta de destino no existe: ") +
                                QDir(usuario.path()).filePath(QStringLiteral("salidas/febrero"))),
                 qPrintable(s.err));
    }
};

QTEST_GUILESS_MAIN(TestCliEstados)
#include "tst_cli_estados.moc"

/*
 * Drives tolv2-cli and the unzip tool as child processes to check the cliente, domicilio and
 * generar commands in one ordered scenario. corro runs any program with TOLV2_HOME pointed at the
 * test folder and returns its exit code and output, or estado -1 after a two-minute timeout. cli
 * adds the taxpayer number, the subcommand, the action and the fixed declaration key before the
 * extra options. dejoHuerfanos writes straight into TOLV2.db through its own named Qt SQL
 * connection, planting rows the generation must leave out. Later steps rely on customers and
 * addresses stored by earlier ones.
 */
#include "testsupport/TestEnv.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Salida {
    int estado = -1;
    QString out;
    QString err;
};
// Flag/value pairs naming the one declaration that every customer and address command acts on. The
// scenario adds it with declaracion alta first.
const QStringList kDeclaracion = {"--servicio", "1", "--presentacion", "1", "--anio", "2024",
                                  "--periodo",  "2", "--tipo",         "1"};
} // namespace

// The customer and address commands as a script runs them, up to the declaration archive.
class TestCliClientes : public QObject {
    Q_OBJECT
    TestProgramDir m_dir;

    Salida corro(const QString& programa, const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TOLV2_HOME", m_dir.programDir());
        p.setProcessEnvironment(env);
        p.start(programa, args);
        if (!p.waitForFinished(120000)) return {};
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
    Salida cli(const QString& sub, const QString& accion, const QStringList& args) {
        return corro(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                     QStringList{"30-71234567-1", sub, accion} + kDeclaracion + args);
    }
    // Rows of the own database copied under another customer key, as an add that never finished leaves them.
    void dejoHuerfanos() {
        // The local handle is reset before removeDatabase because Qt warns, and keeps the
        // connection, while a QSqlDatabase copy is still alive.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prueba"));
        db.setDatabaseName(m_dir.path(QStringLiteral("TOLV2.db")));
        QVERIFY(db.open());
        for (const char* t : {"Consumo", "Domicilio"}) {
            // Each table's rows are duplicated under document key 99999999, which belongs to no
            // customer added in this test, through a temporary table.
            for (const QString& sql :
                 {QStringLiteral("create temp table x as select * from %1"),
                  QStringLiteral("update x set Djc_claveDoc=99999999"),
                  QStringLiteral("insert into %1 select * from x"), QStringLiteral("drop table x")}) {
                QSqlQuery q(db);
                // Only statements holding %1 get the table name, because QString::arg on a string
                // with no placeholder warns.
                const QString orden = sql.contains(QLatin1String("%1")) ? sql.arg(QString::fromLatin1(t)) : sql;
                QVERIFY2(q.exec(orden), qPrintable(q.lastError().text()));
            }
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("prueba"));
    }

private slots:
    void clientesDomiciliosYGeneracion() {
        QVERIFY(m_dir.isValid());
        Salida s = corro(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), {"30-71234567-1", "domicilio", "--help"});
        QCOMPARE(s.estado, 0);
        // The help text must list these address options.
        for (const char* op : {"--sum-calle", "--fac-provincia", "--sin-partida", "--sin-metros", "--celular", "--nro"})
            QVERIFY2(s.out.contains(QLatin1String(op)), op);
        // The signer and the declaration are set up first. The commands below reach that
        // declaration through kDeclaracion.
        s = corro(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                  {"30-71234567-1", "firmante", "--nombre", "Ana Perez", "--tipo-doc", "1", "--nro-doc", "12345678"});
        QCOMPARE(s.estado, 0);
        s = corro(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                  QStringList{"30-71234567-1", "declaracion", "alta"} + kDeclaracion);
        QCOMPARE(s.estado, 0);

        // Customers: refusals with the screen's messages, bad options, then a customer by its document.
        const QStringList cliente = {"--nombre", "pérez, ana", "--tipo-doc", "1", "--nro-doc", "12345678"};
        // Without --categ-iva the add exits 1. An unknown option such as --color is a usage error
        // with exit 2. A % in the name exits 1, and the message quotes that character.
        s = cli("cliente", "alta", cliente);
        QCOMPARE(s.estado, 1);
        QCOMPARE(s.err.trimmed(), QStringLiteral("Debe seleccionar la Categorización frente al IVA."));
        s = cli("cliente", "alta", cliente + QStringList{"--categ-iva", "5", "--color", "rojo"});
        QCOMPARE(s.estado, 2);
        s = cli("cliente", "alta", {"--nombre", "ANA 50%", "--tipo-doc", "1", "--nro-doc", "1", "--categ-iva", "5"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains(QStringLiteral("\"%\"")));
        // The name's limit, both sides: fifty-one characters refused, fifty taken.
        s = cli("cliente", "alta",
                {"--nombre", QString(51, 'B'), "--tipo-doc", "1", "--nro-doc", "7654321", "--categ-iva", "5"});
        QCOMPARE(s.estado, 1);
        QCOMPARE(s.err.trimmed(), QStringLiteral("El Apellido y Nombre o Razón Social no puede superar los 50 caracteres."));
        s = cli("cliente", "alta",
                {"--nombre", QString(50, 'B'), "--tipo-doc", "1", "--nro-doc", "7654321", "--categ-iva", "5"});
        QCOMPARE(s.estado, 0);
        // The fifty-character customer is removed at once, so the listings below hold only the
        // next customer.
        QCOMPARE(cli("cliente", "baja", {"--clave", "7654321"}).estado, 0);
        s = cli("cliente", "alta", cliente + QStringList{"--categ-iva", "5"});
        QCOMPARE(s.estado, 0);
        // Adding the same document again is refused as already loaded.
        s = cli("cliente", "alta", cliente + QStringList{"--categ-iva", "5"});
        QCOMPARE(s.estado, 1);
        QCOMPARE(s.err.trimmed(),
                 QStringLiteral("Ese Número de Documento o Clave Fiscal, ya fue cargado anteriormente."));

        // Two address numbers; a missing postal code and an amount in the wrong convention are refused.
        const QStringList domicilio = {
            "--clave",         "12345678", "--sum-calle",     "calle 7",  "--sum-numero",    "1234",
            "--sum-cp",        "1900",     "--sum-localidad", "la plata", "--partido",       "012",
            "--partida",       "123456",   "--digito",        "7",        "--fac-provincia", "1",
            "--fac-calle",     "florida",  "--fac-numero",    "100",      "--fac-cp",        "1005",
            "--fac-localidad", "caba",     "--facturacion",   "1",        "--prestacion",    "1",
            "--metros",        "120,50",   "--medida",        "1",        "--cantidad",      "1.234,50",
            "--conexion",      "1",        "--monto",         "15.000,75"};
        // Drops --sum-cp with its value. The value is removed by index first, then the flag, so
        // the index still points at the value.
        QStringList sinCp = domicilio;
        sinCp.removeAt(sinCp.indexOf("--sum-cp") + 1);
        sinCp.removeOne("--sum-cp");
        s = cli("domicilio", "alta", sinCp);
        QCOMPARE(s.estado, 1);
        QCOMPARE(s.err.trimmed(), QStringLiteral("Debe Ingresar el Código Postal del domicilio de Suministro!"));
        QStringList montoMal = domicilio;
        // The last element is the --monto value. 15000.75 uses a dot as the decimal mark and is
        // refused, while 15.000,75 is accepted.
        montoMal[montoMal.size() - 1] = QStringLiteral("15000.75");
        s = cli("domicilio", "alta", montoMal);
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains(QStringLiteral("Monto Total Facturado")));
        s = cli("domicilio", "alta", domicilio);
        QCOMPARE(s.estado, 0);
        // A successful add prints the new address number: 1 here and 2 for the next add.
        QCOMPARE(s.out.trimmed(), QStringLiteral("1"));
        // Large amounts keep their hundredths, down to the records.
        QStringList grande = domicilio;
        // Each value sits at its flag's index plus one. The records must later hold 15853936220
        // and 16347752989, the amounts in hundredths with no separators.
        grande[grande.indexOf("--monto") + 1] = QStringLiteral("158.539.362,20");
        grande[grande.indexOf("--cantidad") + 1] = QStringLiteral("163.477.529,89");
        s = cli("domicilio", "alta", grande);
        QVERIFY2(s.estado == 0, qPrintable(s.err));
        QCOMPARE(s.out.trimmed(), QStringLiteral("2"));

        // The key changes to the CUIT: the addresses follow; one address is modified alone.
        s = cli("cliente", "modificar", {"--clave", "12345678", "--tipo-clave", "1", "--cuit", "20-12345678-6"});
        QCOMPARE(s.estado, 0);
        s = cli("domicilio", "modificar", {"--clave", "20123456786", "--nro", "2", "--sum-numero", "99"});
        QCOMPARE(s.estado, 0);
        s = cli("domicilio", "listar", {"--clave", "20123456786"});
        QCOMPARE(s.estado, 0);
        QCOMPARE(s.out.trimmed().split('\n'),
                 (QStringList{QStringLiteral("1\tCALLE 7   N°  1234    -  LA PLATA  -  Buenos Aires"),
                              QStringLiteral("2\tCALLE 7   N°  99    -  LA PLATA  -  Buenos Aires")}));
        s = cli("cliente", "listar", {});
        QCOMPARE(s.out.trimmed(), QStringLiteral("20123456786\t3\t12345678\tPÉREZ, ANA\tConsumidor Final\t2"));

        // The generation writes the customer, its two consumption rows and four addresses, and nothing of an
        // add that never finished.
        dejoHuerfanos();
        // QTemporaryDir removes the archive and the unpacked files when the test ends.
        QTemporaryDir destino;
        s = corro(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                  QStringList{"30-71234567-1", "generar"} + kDeclaracion +
                      QStringList{"--vencimiento", "15/02/2025", "--destino", destino.path()});
        QVERIFY2(s.estado == 0, qPrintable(s.err));
        // The archive path is the last line generar prints. The archive holds DJTOLV2.zip, whose
        // DJTOLV2.txt has records separated by CRLF.
        const QString archivo = s.out.trimmed().split('\n').last();
        QTemporaryDir abierto;
        QCOMPARE(corro(QStringLiteral("unzip"), {"-q", archivo, "-d", abierto.path()}).estado, 0);
        const Salida registros = corro(QStringLiteral("unzip"), {"-p", abierto.filePath("DJTOLV2.zip"), "DJTOLV2.txt"});
        QStringList tipos;
        for (const QString& linea : registros.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            // The first two characters give the record type. Types 04 and 05 must carry
            // 20123456786 at offset 2, so no planted row under 99999999 reaches the file.
            tipos << linea.left(2);
            if (linea.startsWith(QLatin1String("04")) || linea.startsWith(QLatin1String("05")))
                QVERIFY2(linea.mid(2, 11) == QLatin1String("20123456786"), qPrintable(linea));
        }
        QCOMPARE(tipos.count("03"), 1);
        QCOMPARE(tipos.count("04"), 2);
        QCOMPARE(tipos.count("05"), 4);
        QVERIFY2(registros.out.contains(QStringLiteral("15853936220")), qPrintable(registros.out));
        QVERIFY(registros.out.contains(QStringLiteral("16347752989")));

        // Deleting: one number goes, the last one is refused.
        s = cli("domicilio", "baja", {"--clave", "20123456786", "--nro", "2"});
        QCOMPARE(s.estado, 0);
        s = cli("domicilio", "baja", {"--clave", "20123456786", "--nro", "1"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.startsWith(QStringLiteral("No se puede borrar el UNICO domicilio")));
        s = cli("cliente", "baja", {"--clave", "20123456786"});
        QCOMPARE(s.estado, 0);
        s = cli("cliente", "listar", {});
        QCOMPARE(s.out.trimmed(), QString());
    }
};

QTEST_GUILESS_MAIN(TestCliClientes)
#include "tst_cli_clientes.moc"

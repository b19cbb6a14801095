/*
 * Tests declaration generation end to end: the fixed-width record file, the ISO-8859-1 control
 * XML, the pre-generation checks, the output name and due date, the two-level zip archive and its
 * delivery into a destination folder, and the tolv2-cli batch command. Most tests start the
 * program in a fresh TestProgramDir, load rows through DatosPrueba, select a declaration with
 * usoDeclaracion and only then build a GeneradorDDJJ over DatosPrueba::actual(). External tools
 * (unzip, small shell scripts standing in for the archive program, the CLI) run through QProcess.
 * Some tests change process-wide state (TOLV2_ZIP, the file size limit, the SIGXFSZ handler) and
 * restore it before their checks.
 */
#include "DatosPrueba.h"

#include "data/DbSession.h"
#include "data/HashService.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/cadenaSAD.h"
#include "data/general.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/GeneradorXML.h"
#include "generation/LiqDDJJ.h"
#include "generation/RegistrosDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {
// Reads a whole file, or gives an empty array when it cannot be opened, so a missing expected file
// shows up as empty rather than failing here.
QByteArray leo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs a program for up to 60 seconds and returns only its standard output. When asked, `estado`
// gets the exit code after a normal exit and -1 after a crash.
QByteArray corro(const QString& programa, const QStringList& args, int* estado = nullptr) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (estado) *estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Runs tolv2-cli for one fixed taxpayer with the "generar" subcommand, keeping the output, the
// error text and the status of the last run so a test can inspect them after each call.
struct LineaComandos {
    explicit LineaComandos(const QString& dir) : programDir(dir) {}
    QString programDir;
    QString salida, errores;
    int estado = -1;
    int corro(const QStringList& args, const QMap<QString, QString>& entorno = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the CLI at this test's program folder instead of whatever the shell has.
        env.insert(QStringLiteral("TOLV2_HOME"), programDir);
        // An inherited TOLV2_ZIP would pick a different archive program; it is dropped, and only
        // the per-call `entorno` below can set it again.
        env.remove(QStringLiteral("TOLV2_ZIP"));
        for (auto it = entorno.cbegin(); it != entorno.cend(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                QStringList{QStringLiteral("30-71234567-1"), QStringLiteral("generar")} + args);
        // Generation plus archiving can take longer than the 60 seconds `corro` allows, hence 120
        // here.
        p.waitForFinished(120000);
        salida = QString::fromUtf8(p.readAllStandardOutput());
        errores = QString::fromUtf8(p.readAllStandardError());
        // A crash becomes -1 so it can never pass for a deliberate exit code such as 1.
        estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return estado;
    }
};

// Base arguments for the batch command. Tests append more options after these, and they expect a
// repeated option (another --vencimiento or --anio) to take its later value.
const QStringList kArgs = {"--servicio", "1", "--presentacion", "1", "--anio",        "2025",
                           "--periodo",  "2", "--tipo",         "1", "--vencimiento", "15/08/2025"};

// Reads the Dj_Generada mark of the current declaration; the tests expect "Si" after a delivered
// archive and "No" otherwise. Gives an empty string when no row matches.
QString generada() {
    return UiHelper::LookupValue(general::OwnSession(), QStringLiteral("ddjj"), QStringLiteral("Dj_Generada"),
                                 general::filtroDeclaracion(DatosPrueba::actual()), QString())
        .toString();
}
} // namespace

class TestGeneracion : public QObject {
    Q_OBJECT
private slots:

    // The record file is the contract with the tax authority: byte for byte as the expected file.
    void recordsMatchTheExpectedFile() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // Loads the declaration whose records make up the expected file.
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        // Another declaration's rows stay out.
        const DeclarationKey otra = DatosPrueba::clave(1, 1);
        // A second declaration with a customer row of its own; the expected file holds three
        // type-03 records, so that row has to be filtered out by the declaration key.
        DatosPrueba::agregoDeclaracion(otra);
        DatosPrueba::ejecuto(QStringLiteral("INSERT INTO Cliente (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, "
                                            "Dj_TipoServ, Dj_TipoPresentacion, Djc_claveDoc, Djc_TipoCargaDoc, "
                                            "Djc_NombreyApellido) VALUES (?, '1', 0, 2025, 1, 1, 1, 1, 1, 'OTRO')"),
                             {contribuyentePrueba().cuit});
        // The generator takes DatosPrueba::actual() when constructed, so the declaration must be
        // selected first.
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());

        // Captures any message the generator would show; an empty list afterwards proves it ran
        // silently.
        ScopedScriptedMessages messages;
        QTemporaryDir tmp;
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        QList<int> progreso;
        // Collects every percentage the generator reports; only the final 100 is checked.
        g.progreso = [&](int p) { progreso.append(p); };
        const QString archivo = tmp.filePath(QStringLiteral("DJTOLV2.txt"));
        QVERIFY(g.escriboRegistros(archivo));
        QVERIFY(messages->entries.isEmpty());
        const QByteArray bytes = leo(archivo);
        const QByteArray esperado = leo(QStringLiteral(TEST_DATA_DIR "/generation/registros_esperados.txt"));
        QVERIFY(!esperado.isEmpty());
        QCOMPARE(bytes, esperado);
        // `tamanio` must equal the bytes actually written, since the control document reports it
        // as TAMANIO.
        QCOMPARE(g.tamanio, bytes.size());
        // `contador` is indexed by record type; these counts match the rows loaded by
        // cargoDeclaracionCompleta.
        QCOMPARE(g.registros.contador[1], 1);
        QCOMPARE(g.registros.contador[3], 3);
        QCOMPARE(g.registros.contador[5], 4);
        QVERIFY(progreso.contains(100));
    }

    // The record loops format bytes straight from the engine's values; whatever a column holds (texts in
    // number columns, numbers in text columns, odd decimals, characters beyond the code page, nulls), each
    // record is the one the field formatter builds from the row as the Qt driver reads it.
    void recordLoopsMatchTheFieldFormatter() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // An empty declaration: every row of this test is inserted by hand below.
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        // One value per generated row for the amount and key columns: null, signed zero, decimals
        // at rounding edges, very large and very small doubles, 64-bit extremes, number-like text,
        // non-numeric text and raw bytes.
        const QVariantList raros = {
            QVariant(), 0.0, -0.0, 1234.565, 99.995, 0.005, -0.004, 2.675, 1e20, 1152921504606846976.0,
            123456789012.345, 5e-324, 1.5e300, qlonglong(7), qlonglong(-12), QStringLiteral("12.5"),
            QStringLiteral(" 7 "), QStringLiteral("+3"), QStringLiteral("1,5"), QStringLiteral("1.2.3"),
            QStringLiteral("abc"), QStringLiteral(""), QStringLiteral("\u0663"), QStringLiteral("\u00A012\u00A0"),
            QByteArray("\x01\x02", 2),
            // keys and amounts at the edges of what the engine holds
            qlonglong(99999999999), qlonglong(10000000000), qlonglong(9007199254740993),
            std::numeric_limits<qlonglong>::max(), std::numeric_limits<qlonglong>::min(), -1e15 - 0.5, -99999999999.995,
            QStringLiteral("-0"), QStringLiteral("99999999999999999999"), QStringLiteral("-12.345")};
        // Text values, cycled with `i % textos.size()`, mixing null, blanks, characters inside and
        // outside Latin-1, a 30-character string and numbers stored in text columns.
        const QVariantList textos = {QVariant(),
                                     QStringLiteral(""),
                                     QStringLiteral("  "),
                                     QStringLiteral("ÿšœž€ “x” – ñandú"),
                                     QStringLiteral("Őrs Łódź 😀 ĉ \u0085"),
                                     QStringLiteral("abcdefghij").repeated(3),
                                     qlonglong(123),
                                     4.5,
                                     QStringLiteral("063"),
                                     QStringLiteral("1.5")};
        const QString clave = QStringLiteral("?, ?, ?, ?, ?, ?, ?");
        // Prepends the seven key values of the current declaration, matching the first seven
        // placeholders in `clave`.
        auto fila = [&](const QVariantList& resto) { return general::valoresClave(DatosPrueba::actual()) + resto; };
        const QString kClave =
            QStringLiteral("cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, Dj_TipoPresentacion");
        for (int i = 0; i < raros.size(); ++i) {
            const QVariant r = raros[i];
            const QVariant t = textos[i % textos.size()];
            const QVariant llave = r.isNull() ? QVariant(i * 1.0) : r; // key columns are never null
            DatosPrueba::ejecuto(
                QStringLiteral(
                    "INSERT INTO Cliente (%1, Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, "
                    "Djc_tipoDoc, Djc_Doc, Djc_NombreyApellido, Djc_CategIva) VALUES (%2, ?, ?, 1, 2, ?, ?, 5)")
                    .arg(kClave, clave),
                fila({i + 0.25, i % 5, r, t.toString().isEmpty() ? QVariant(QStringLiteral("x")) : t}));
            DatosPrueba::ejecuto(
                QStringLiteral(
                    "INSERT INTO Consumo (%1, Djc_claveDoc, Djd_NroDomicilio, Djs_TipoPrestacion, Djs_Monto, "
                    "Djs_Facturacion, Djs_Consumo, Djs_Metros, Djs_NroCelular) VALUES (%2, ?, ?, 1, ?, 2, "
                    "?, ?, ?)")
                    .arg(kClave, clave),
                fila({llave, i, r, r, r,
                      i % 3                    ? QVariant(QStringLiteral("1155556666"))
                      : t.toString().isEmpty() ? QVariant()
                                               : QVariant(t.toString().left(13))}));
            DatosPrueba::ejecuto(
                QStringLiteral("INSERT INTO Domicilio (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, t_Calle, "
                               "b_Sin_Numero, t_Km, n_Localidad, n_TelPref, n_TelNro, t_Observacion, n_NroPdo, "
                               "n_NroPda) VALUES (%2, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(kClave, clave),
                fila({llave, i, t, i % 3 == 0 ? QVariant() : QVariant(-(i % 2)), t.toString().left(6), t,
                      t.toString().left(5), r, t.toString().left(25), t.toString().left(3),
                      QVariant(r.toString().left(6))}));
        }
        QTemporaryDir tmp;
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        const QString archivo = tmp.filePath(QStringLiteral("DJTOLV2.txt"));
        QVERIFY(g.escriboRegistros(archivo));
        // Splitting on LF leaves the CR at the end of each record, which is why `referencia`
        // appends '\r'.
        const QList<QByteArray> lineas = leo(archivo).split('\n');

        // Builds the expected records for one table: each row of the plain filtered query goes
        // through the RegistrosDDJJ builder and SAD::aLatin1. The list comparison is
        // order-sensitive, so the generator has to emit rows in this query's order.
        auto referencia = [](const QString& tabla, QString (*armo)(const Fila&)) {
            QList<QByteArray> out;
            QSqlQuery q = general::OwnSession().query(QStringLiteral("SELECT * FROM %1 WHERE ").arg(tabla) +
                                                      general::filtroDeclaracion(DatosPrueba::actual()));
            // The Fila is built once over the query; the loop advances `q` so each `armo` call
            // reads the next row.
            const Fila f(q);
            while (q.next())
                out.append(SAD::aLatin1(armo(f)) + '\r');
            return out;
        };
        // Picks the written lines by their two-character record type.
        auto escritas = [&](const char* tipo) {
            QList<QByteArray> out;
            for (const QByteArray& l : lineas)
                if (l.startsWith(tipo)) out.append(l);
            return out;
        };
        QCOMPARE(escritas("03"), referencia(QStringLiteral("Cliente"), &RegistrosDDJJ::registro03));
        QCOMPARE(escritas("04"), referencia(QStringLiteral("Consumo"), &RegistrosDDJJ::registro04));
        QCOMPARE(escritas("05"), referencia(QStringLiteral("Domicilio"), &RegistrosDDJJ::registro05));
        // One type-04 record per inserted Consumo row, whatever its values.
        QCOMPARE(g.registros.contador[4], raros.size());
    }

    // A disk that fills up in the middle of the file: the reason is told and no partial file stays.
    void fullDiskIsToldAndLeavesNoFile() {
        // The limit set below is process-wide, so it also covers the copy made by entregoArchivo
        // further down.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        ScopedScriptedMessages messages;
        QTemporaryDir tmp;
        const QString archivo = tmp.filePath(QStringLiteral("DJTOLV2.txt"));
        // A file size limit gives what a full disk gives: a short write, then a failing one.
        rlimit antes{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &antes), 0);
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
        // test process.
        const auto senal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limite = antes;
        // 300 bytes; the test relies on the record file and the expected file both being larger.
        limite.rlim_cur = 300;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limite), 0);
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        // The result is checked only after the limit is lifted.
        const bool bien = g.escriboRegistros(archivo);
        // The same for the archive copied into a destination on another disk.
        QTemporaryDir ruta;
        const QString nombre = QStringLiteral("CUIT 30712345671 ");
        QString errorCopia;
        bool yaExiste = false;
        // Copy mode under the same limit: the copy is cut short and its error must come back in
        // `errorCopia`.
        const QString copiado =
            Empaquetado::entregoArchivo(QStringLiteral(TEST_DATA_DIR "/generation/registros_esperados.txt"),
                                        ruta.path(), nombre, nombre, errorCopia, yaExiste, true);
        // Restored before any QVERIFY, because a failing check returns from the slot and would
        // leave the limit and the signal handler in place for later tests.
        setrlimit(RLIMIT_FSIZE, &antes);
        std::signal(SIGXFSZ, senal);
        QVERIFY(copiado.isEmpty());
        QVERIFY2(errorCopia.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(errorCopia));
        // Hidden files count too, so a leftover temporary copy would also fail this check.
        QVERIFY(QDir(ruta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!bien);
        QVERIFY(!QFile::exists(archivo));
        // Only one message: the record write shows its error, while the delivery reports only
        // through `errorCopia`.
        QCOMPARE(messages->entries.size(), 1);
        QVERIFY2(messages->texts().first().contains(QString::fromLocal8Bit(std::strerror(EFBIG))),
                 qPrintable(messages->texts().first()));
    }

    void emptyDeclarationWritesOnlyTheHeadersAndTheClosingRecords() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // A declaration with no rows and no signer, so no 01 record appears.
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        QTemporaryDir tmp;
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        QVERIFY(g.escriboRegistros(tmp.filePath(QStringLiteral("a.txt"))));
        QCOMPARE(leo(tmp.filePath(QStringLiteral("a.txt"))),
                 QByteArray("02100202521011\r\n"
                            "90010000000\r\n90020000001\r\n90030000000\r\n90040000000\r\n90050000000\r\n"));
        // A signer now exists; a new generator is built to write the second file.
        DatosPrueba::agregoFirmante();
        GeneradorDDJJ h(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        QVERIFY(h.escriboRegistros(tmp.filePath(QStringLiteral("b.txt"))));
        const QList<QByteArray> lineas = leo(tmp.filePath(QStringLiteral("b.txt"))).split('\n');
        // The final CR LF leaves an empty eighth element after splitting on LF.
        QCOMPARE(lineas.size(), 8); // seven records and the empty rest after the last CR LF
        QVERIFY(lineas[0].startsWith("0130712345671DISTRIBUIDORA DEL SUR S.A."));
        // The 173 bytes include the CR left by the split.
        QCOMPARE(lineas[0].size(), 173);
        // Compared with a.txt, only the first closing record differs once the signer's record is
        // present.
        QCOMPARE(lineas.mid(2, 5), (QList<QByteArray>{"90010000001\r", "90020000001\r", "90030000000\r",
                                                      "90040000000\r", "90050000000\r"}));
    }

    void controlDocument() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // Service 3, period 2, as the expected TIPO-SERVICIO and PERIODO values show.
        DatosPrueba::usoDeclaracion(DatosPrueba::clave(3, 2));
        Contribuyente c = contribuyentePrueba();
        // Characters inside Latin-1 plus one outside it, to see how each is encoded.
        c.razonSocial = QStringLiteral("Compañía Eléctrica S.A. Őrs");
        GeneradorDDJJ g(general::OwnSession(), c, DatosPrueba::actual());
        // GenerarXmlControl reads these generator fields; the test sets them by hand instead of
        // running the full generation, so TAMANIO shows 1234.
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        g.tamanio = 1234;
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("Control.xml"));
        QVERIFY(GeneradorXML::guardoDocumento(g.GenerarXmlControl(), path));
        const QByteArray bytes = leo(path);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
        // Latin-1 characters are written as single bytes and the one outside it as a character
        // reference. The literal is split so a hex escape cannot swallow the letters after it.
        QVERIFY(bytes.contains("Compa\xF1\xED"
                               "a El\xE9"
                               "ctrica S.A. &#x150;rs"));

        QDomDocument doc;
        // Parsing decodes the bytes and the reference back, so C-RAZON-SOCIAL compares equal to
        // the original name.
        QVERIFY(doc.setContent(bytes));
        const QDomElement raiz = doc.documentElement();
        QCOMPARE(raiz.tagName(), QStringLiteral("DDJJ-TOLV2"));
        QCOMPARE(raiz.attribute(QStringLiteral("TipoXml")), QStringLiteral("TXT_"));
        QStringList textos;
        // Walks two levels in document order, producing "section/element=text" for every leaf.
        for (QDomElement s = raiz.firstChildElement(); !s.isNull(); s = s.nextSiblingElement())
            for (QDomElement e = s.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
                textos << s.tagName() + QLatin1Char('/') + e.tagName() + QLatin1Char('=') + e.text();
        // Exact texts and order; the trailing spaces of C-DESCRIP-PRESENT are part of the value.
        const QStringList esperado = {"DATOS-CONTROL/NUMERO-COMPROBANTE=",
                                      "DATOS-CONTROL/FECHA-CARGA=",
                                      "DATOS-CONTROL/HORA-CARGA=",
                                      "DATOS-CONTROL/MARCA-TRANSFERIDO=NO",
                                      "DATOS-CONTROL/FECHA-TRANSFERIDO=0",
                                      "DATOS-APLICATIVO/APLICATIVO=TOLV2",
                                      "DATOS-APLICATIVO/VERSION=2.0",
                                      "DATOS-APLICATIVO/RELEASE=3",
                                      "DATOS-WEB/N-CUIT=30712345671",
                                      "DATOS-WEB/C-RAZON-SOCIAL=Compañía Eléctrica S.A. Őrs",
                                      "DATOS-WEB/ANIO=2025",
                                      "DATOS-WEB/PERIODO=2",
                                      "DATOS-WEB/N-RECTIF=00",
                                      "DATOS-WEB/C-FORMUL=201B",
                                      "DATOS-WEB/C-CONCEP=001",
                                      "DATOS-WEB/C-TIPO-MULTA=0",
                                      "DATOS-WEB/C-DESCRIP-MULTA=",
                                      "DATOS-WEB/I-A-PAGAR=0000000000000000",
                                      "DATOS-WEB/TIPO-SERVICIO=3",
                                      "DATOS-WEB/TIPO-REGIMEN=01",
                                      "DATOS-WEB/TIPO-PRESENTACION=1",
                                      "DATOS-WEB/C-DESCRIP-PRESENT=SEMESTRAL                     ",
                                      "DATOS-WEB/F-VENCIM=15/08/2025",
                                      "DATOS-WEB/TAMANIO=1234"};
        QCOMPARE(textos, esperado);
        // C-DESCRIP-MULTA must have no child node at all, not even an empty text node.
        QVERIFY(raiz.firstChildElement(QStringLiteral("DATOS-WEB"))
                    .firstChildElement(QStringLiteral("C-DESCRIP-MULTA"))
                    .firstChild()
                    .isNull());
    }

    // Each row lists UPDATE statements and the single message expected, or none.
    void checksRunInOrderAndStopAtTheFirst_data() {
        QTest::addColumn<QStringList>("cambios");
        QTest::addColumn<QString>("mensaje");
        // Messages are compared whole, so their exact wording and spelling matter.
        const QString largo = QStringLiteral(
            "Existen Nros de Clave Fiscal inválidos. No se podra realizar la generación de la Declaracion jurada.");
        const QString guion = QStringLiteral("Existen Nros de de Clave Fiscal o Documento que contienen un guion (-). "
                                             "No se podra realizar la generación de la Declaracion jurada.");
        const QString monto = QStringLiteral("El Monto Facturado y/o la Cantidad Consumida no pueden ser menor a cero. "
                                             "Verifique. No se podra realizar la generación de la Declaracion jurada.");
        // Every statement ends in a WHERE clause because the test appends " AND Dj_TipoServ = N"
        // to it.
        const QString kClave2 = QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 12345678 WHERE Djc_TipoCargaDoc = 2");
        const QString kDocNeg = QStringLiteral("UPDATE Cliente SET Djc_Doc = -98765432 WHERE Djc_TipoCargaDoc = 3");
        const QString kMonto = QStringLiteral("UPDATE Consumo SET Djs_Monto = -1 WHERE Djs_TipoPrestacion = 1");
        const QString kCant = QStringLiteral("UPDATE Consumo SET Djs_Consumo = -0.5 WHERE Djs_TipoPrestacion = 3");
        QTest::newRow("todo bien") << QStringList{} << QString();
        // Runs with no changes, like the row before; it passes as long as the loaded data stay
        // valid.
        QTest::newRow("documento de 8 dígitos en forma 1 es válido") << QStringList{} << QString();
        QTest::newRow("clave de 8 dígitos") << QStringList{kClave2} << largo;
        // Written as text the key is "20123456786,5": 13 characters, never rounded into a valid one.
        QTest::newRow("clave con decimales")
            << QStringList{QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 20123456786.5 WHERE Djc_TipoCargaDoc = 2")}
            << largo;
        QTest::newRow("clave de 12 dígitos")
            << QStringList{QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 201234567860 WHERE Djc_TipoCargaDoc = 3")}
            << largo;
        // Keys at the edges of 11 characters.
        QTest::newRow("clave de 10 dígitos")
            << QStringList{QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 9999999999 WHERE Djc_TipoCargaDoc = 2")}
            << largo;
        // The smallest 11-digit key passes the length check.
        QTest::newRow("clave de 11 dígitos más chica")
            << QStringList{QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 10000000000 WHERE Djc_TipoCargaDoc = 2")}
            << QString();
        // Written as text, 1e19 is far longer than 11 characters.
        QTest::newRow("clave enorme") << QStringList{QStringLiteral(
                                             "UPDATE Cliente SET Djc_claveDoc = 1e19 WHERE Djc_TipoCargaDoc = 3")}
                                      << largo;
        // "-2012345678" has 11 characters: the length passes and the hyphen check refuses it.
        QTest::newRow("clave negativa de 11 caracteres")
            << QStringList{QStringLiteral("UPDATE Cliente SET Djc_claveDoc = -2012345678 WHERE Djc_TipoCargaDoc = 2")}
            << guion;
        QTest::newRow("documento negativo") << QStringList{kDocNeg} << guion;
        QTest::newRow("monto negativo") << QStringList{kMonto} << monto;
        QTest::newRow("cantidad negativa") << QStringList{kCant} << monto;
        // Checks run as key length, then hyphen, then amounts, and only the first failure is
        // reported.
        QTest::newRow("las tres: gana la primera") << QStringList{kMonto, kDocNeg, kClave2} << largo;
        QTest::newRow("guion antes que monto") << QStringList{kMonto, kDocNeg} << guion;
    }
    void checksRunInOrderAndStopAtTheFirst() {
        QFETCH(QStringList, cambios);
        QFETCH(QString, mensaje);
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        // A bad customer of another declaration does not count.
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave(2));
        for (const QString& c : cambios)
            DatosPrueba::ejecuto(c + QStringLiteral(" AND Dj_TipoServ = 2"));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        QVERIFY(LiqDDJJ::verificoGeneracion(DatosPrueba::actual(), QStringLiteral("15/08/2025")).ok);
        for (const QString& c : cambios)
            DatosPrueba::ejecuto(c + QStringLiteral(" AND Dj_TipoServ = 1"));
        // The same changes now hit the selected declaration.
        const LiqDDJJ::Verificacion v =
            LiqDDJJ::verificoGeneracion(DatosPrueba::actual(), QStringLiteral("15/08/2025"));
        // `ok` and `error` are opposites for these data failures, and the message is empty only on
        // success.
        QCOMPARE(v.ok, mensaje.isEmpty());
        QCOMPARE(v.mensaje, mensaje);
        QCOMPARE(v.error, !mensaje.isEmpty());
        // The due date comes first of all.
        for (const QString& fecha : {QString(), QStringLiteral("//"), QStringLiteral("31/02/2025")}) {
            const LiqDDJJ::Verificacion f = LiqDDJJ::verificoGeneracion(DatosPrueba::actual(), fecha);
            QVERIFY(!f.ok && !f.error && f.focoFechaVence);
            QCOMPARE(f.mensaje, QStringLiteral("Fecha de vencimiento incorrecta."));
        }
    }

    void outputNameAndDueDate() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave(3, 2));
        // The name keeps its trailing space; the archive name relies on it ("Original _").
        QCOMPARE(LiqDDJJ::nombreSalida(DatosPrueba::actual(), QStringLiteral("SEMESTRAL")),
                 QStringLiteral(
                     "CUIT 30712345671 - PERIODO 202502 - SERVICIO Gas - PRESENTACION SEMESTRAL - TIPODJ Original "));
        // A rectification of another service: the name adds the rectification number.
        DatosPrueba::usoDeclaracion(DatosPrueba::clave(6, 1, QStringLiteral("2"), 2));
        QCOMPARE(
            LiqDDJJ::nombreSalida(DatosPrueba::actual(), QStringLiteral("SEMESTRAL")),
            QStringLiteral("CUIT 30712345671 - PERIODO 202501 - SERVICIO Telefonia Movil - PRESENTACION SEMESTRAL - "
                           "TIPODJ Rectificativa - RECT 2 "));
        QDate d;
        // Returns the due date through `d`; it falls on the 16th because the 15th is a Sunday.
        QVERIFY(LiqDDJJ::obtenerVencimiento(2025, 2, 1, d));
        QCOMPARE(d, QDate(2026, 2, 16)); // the 15th is a Sunday
        // No due date is found for 2001, so it returns false.
        QVERIFY(!LiqDDJJ::obtenerVencimiento(2001, 1, 1, d));
    }

    // The archive: Control.xml and DJTOLV2.zip (holding DJTOLV2.txt), named after its own MD5.
    void archiveHoldsTheControlAndTheRecords() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        ScopedScriptedMessages messages;
        QTemporaryDir ruta;
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        const QString nombre = LiqDDJJ::nombreSalida(DatosPrueba::actual(), g.descripPresentacion);
        // Gives the archive's path, or empty on failure; the messages are joined into the failure
        // text.
        const QString archivo = g.GenerarXmlTOLV(ruta.path(), nombre);
        QVERIFY2(!archivo.isEmpty(), qPrintable(messages->texts().join('|')));
        QCOMPARE(messages->texts(), QStringList{"La Declaración Jurada ha sido generada con éxito."});
        const QString digesto = HashService::digestFile(archivo);
        // The name ends with "_", the MD5 of the final archive file, and ".zip".
        QCOMPARE(QFileInfo(archivo).fileName(), nombre + QStringLiteral("_") + digesto + QStringLiteral(".zip"));
        QVERIFY(QFileInfo(archivo).fileName().contains(QStringLiteral("Original _")));
        // Nothing but the archive is left in the destination: no temporary or intermediate files.
        QCOMPARE(QDir(ruta.path()).entryList(QDir::Files), QStringList{QFileInfo(archivo).fileName()});

        // "unzip -Z1" lists member names one per line, in archive order.
        QCOMPARE(corro(QStringLiteral("unzip"), {"-Z1", archivo}), QByteArray("Control.xml\nDJTOLV2.zip\n"));
        QTemporaryDir abierto;
        int estado = -1;
        corro(QStringLiteral("unzip"), {"-q", archivo, "-d", abierto.path()}, &estado);
        QCOMPARE(estado, 0);
        const QString interior = abierto.filePath(QStringLiteral("DJTOLV2.zip"));
        QCOMPARE(corro(QStringLiteral("unzip"), {"-Z1", interior}), QByteArray("DJTOLV2.txt\n"));
        // "-p" writes the member to standard output, giving the uncompressed records.
        const QByteArray registros = corro(QStringLiteral("unzip"), {"-p", interior, "DJTOLV2.txt"});
        QCOMPARE(registros, leo(QStringLiteral(TEST_DATA_DIR "/generation/registros_esperados.txt")));
        QDomDocument control;
        QVERIFY(control.setContent(leo(abierto.filePath(QStringLiteral("Control.xml")))));
        // TAMANIO matches the uncompressed size of the records file.
        QCOMPARE(control.documentElement().firstChildElement("DATOS-WEB").firstChildElement("TAMANIO").text(),
                 QString::number(registros.size()));
    }

private:
    // Generates the loaded declaration into `ruta` with an archive program of its own (a shell script):
    // the archive's path, or empty, and the messages shown meanwhile.
    static QString generoConArchivador(const QString& ruta, const QByteArray& guion, QString& mensajes) {
        // The script lives in a temporary folder that stays alive until generation has finished.
        QTemporaryDir herramientas;
        const QString envoltorio = herramientas.filePath(QStringLiteral("zip"));
        // When the script cannot be written, empty is returned and nothing runs.
        if (!escriboGuion(envoltorio, guion)) return {};
        // TOLV2_ZIP names the archive program for this process; it is removed again before
        // returning so later tests use the default.
        qputenv("TOLV2_ZIP", QFile::encodeName(envoltorio));
        ScopedScriptedMessages messages;
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        // `descripPresentacion` is left as constructed, so the output name uses that value.
        g.fechaVence = QStringLiteral("15/08/2025");
        const QString archivo =
            g.GenerarXmlTOLV(ruta, LiqDDJJ::nombreSalida(DatosPrueba::actual(), g.descripPresentacion));
        qunsetenv("TOLV2_ZIP");
        mensajes = messages->texts().join('|');
        return archivo;
    }

private slots:
    // The records normally stream into the archiver through a named pipe; an archiver that cannot read one
    // gets the plain file, with the same archive as the result.
    void archiverWithoutNamedPipesGetsAFile() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        QTemporaryDir ruta;
        QString mensajes;
        // The script exits with 16 when given -FI (zip's option for reading named pipes) and runs
        // the real zip otherwise, forcing the plain-file fallback.
        const QString archivo = generoConArchivador(
            ruta.path(), "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = -FI ] && exit 16; done\nexec zip \"$@\"\n",
            mensajes);
        QVERIFY2(!archivo.isEmpty(), qPrintable(mensajes));
        QTemporaryDir abierto;
        corro(QStringLiteral("unzip"), {"-q", archivo, "-d", abierto.path()});
        QCOMPARE(corro(QStringLiteral("unzip"), {"-p", abierto.filePath(QStringLiteral("DJTOLV2.zip")), "DJTOLV2.txt"}),
                 leo(QStringLiteral(TEST_DATA_DIR "/generation/registros_esperados.txt")));
    }

    // An archive program that reads the records and ends well without writing the inner archive: the outer
    // one would hold only the control document, so nothing is delivered and nothing is marked.
    void archiverThatWritesNothingIsAFailure() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        QTemporaryDir ruta;
        QString mensajes;
        // With -FI the script drains its last argument, the pipe, so the writer can finish, then
        // exits 0 without creating any archive.
        const QString archivo = generoConArchivador(
            ruta.path(),
            "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = -FI ] && { for b; do f=$b; done; cat \"$f\" >/dev/null; "
            "exit 0; }; done\nexec zip \"$@\"\n",
            mensajes);
        QVERIFY(archivo.isEmpty());
        QVERIFY2(mensajes.contains(QStringLiteral("no generó el archivo de salida")), qPrintable(mensajes));
        QVERIFY(QDir(ruta.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // A failed generation must leave the declaration unmarked.
        QCOMPARE(generada(), QStringLiteral("No"));
    }

    // The finished archive reaches the destination whole: renamed on the same file system, otherwise
    // copied under a name the earlier-archive search knows and renamed once the copy and its digest are
    // done.
    void archiveDelivery() {
        // No program is started: only the delivery functions are tested.
        QTemporaryDir trabajo, ruta;
        const QString nombre = QStringLiteral("CUIT 30712345671 - PERIODO 202502 - TIPODJ Original ");
        // 2,100,000 bytes, 21 bytes repeated.
        const QByteArray contenido = QByteArray("PK archivo de prueba ").repeated(100000);
        // Recreated before every delivery so each call starts from the same source.
        auto preparo = [&] {
            QFile f(trabajo.filePath(QStringLiteral("DJTOLV.zip")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contenido);
        };
        const QString digesto = HashService::digestBytes(contenido);
        const QString esperado = ruta.filePath(nombre + QStringLiteral("_") + digesto + QStringLiteral(".zip"));
        // false delivers by rename, true by copy followed by rename.
        for (const bool copiar : {false, true}) {
            preparo();
            QString error;
            // Starts true to show that a successful delivery clears it.
            bool yaExiste = true;
            const QString hecho = Empaquetado::entregoArchivo(trabajo.filePath(QStringLiteral("DJTOLV.zip")),
                                                              ruta.path(), nombre, nombre, error, yaExiste, copiar);
            QVERIFY2(!hecho.isEmpty(), qPrintable(error));
            QVERIFY(!yaExiste);
            QCOMPARE(hecho, esperado);
            QCOMPARE(leo(hecho), contenido);
            QCOMPARE(QDir(ruta.path()).entryList(QDir::Files), QStringList{QFileInfo(esperado).fileName()});
            // The same archive again: the name is taken and nothing else appears.
            preparo();
            QVERIFY(Empaquetado::entregoArchivo(trabajo.filePath(QStringLiteral("DJTOLV.zip")), ruta.path(), nombre,
                                                nombre, error, yaExiste, copiar)
                        .isEmpty());
            QVERIFY(yaExiste);
            QCOMPARE(QDir(ruta.path()).entryList(QDir::Files), QStringList{QFileInfo(esperado).fileName()});
            // Removed so the next pass starts with an empty destination.
            QVERIFY(QFile::remove(esperado));
        }
        // The earlier archives go only once the new bytes are in place: a copy that fails keeps them.
        QFile viejo(ruta.filePath(nombre + QStringLiteral("_VIEJO.zip")));
        QVERIFY(viejo.open(QIODevice::WriteOnly));
        viejo.write("PK anterior");
        viejo.close();
        // A folder at the temporary copy's name makes the copy fail.
        QVERIFY(QDir(ruta.path()).mkdir(Empaquetado::nombreTemporal(nombre))); // the copy cannot be written
        preparo();
        QStringList llamadas;
        bool nombreLibre = true; // the final name is not taken yet when the earlier archives go
        // Stands in for removing earlier archives: it records the path it is given, notes whether
        // the final name already exists at that moment, and deletes every earlier archive except
        // that path. Returning true reports success.
        auto borro = [&](const QString& copia, QString&) {
            llamadas.append(copia);
            nombreLibre = nombreLibre && !QFileInfo::exists(esperado);
            for (const QString& a : Empaquetado::archivosAnteriores(ruta.path(), nombre))
                if (ruta.filePath(a) != copia) QFile::remove(ruta.filePath(a));
            return true;
        };
        QString error;
        bool yaExiste = false;
        QVERIFY(Empaquetado::entregoArchivo(trabajo.filePath(QStringLiteral("DJTOLV.zip")), ruta.path(), nombre, nombre,
                                            error, yaExiste, true, borro)
                    .isEmpty());
        // The failed copy gives an error, never reaches the callback and leaves the old archive.
        QVERIFY(!error.isEmpty());
        QVERIFY(llamadas.isEmpty());
        QVERIFY(QFileInfo::exists(viejo.fileName()));
        QVERIFY(QDir(ruta.path()).rmdir(Empaquetado::nombreTemporal(nombre)));
        // Copy first, then rename, each time with a fresh (empty) old archive.
        for (const bool copiar : {true, false}) {
            QVERIFY(viejo.open(QIODevice::WriteOnly));
            viejo.close();
            preparo();
            QCOMPARE(Empaquetado::entregoArchivo(trabajo.filePath(QStringLiteral("DJTOLV.zip")), ruta.path(), nombre,
                                                 nombre, error, yaExiste, copiar, borro),
                     esperado);
            // The callback gets the temporary copy's path when copying and an empty string when
            // renaming.
            QCOMPARE(llamadas.last(), copiar ? ruta.filePath(Empaquetado::nombreTemporal(nombre)) : QString());
            // The old archive is gone and the temporary copy was renamed, so only the final
            // archive remains.
            QCOMPARE(QDir(ruta.path()).entryList(QDir::Files), QStringList{QFileInfo(esperado).fileName()});
            QVERIFY(QFile::remove(esperado));
        }
        // In every call the final name was still free when earlier archives were removed.
        QVERIFY(nombreLibre);
        // A copy cut short (a power cut) counts as an earlier archive, so the next overwrite removes it.
        QFile cortado(ruta.filePath(Empaquetado::nombreTemporal(nombre)));
        QVERIFY(cortado.open(QIODevice::WriteOnly));
        cortado.write("PK a medias");
        cortado.close();
        // A user's own files beside the archives are no earlier archive: an overwrite keeps them.
        for (const QString& propio : {nombre + QStringLiteral(".txt"), nombre + QStringLiteral("_notas.pdf")}) {
            QFile f(ruta.filePath(propio));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Only the leftover copy is listed, as a bare file name; the user's files are not.
        QCOMPARE(Empaquetado::archivosAnteriores(ruta.path(), nombre),
                 QStringList{cortado.fileName().section('/', -1)});
    }

    // The batch command: same checks and result; refuses to overwrite unless told; a failing archive
    // program leaves nothing and marks nothing.
    void batchCommand() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        // The in-process program is stopped before the CLI works on the same folder, and is
        // restarted below to read the results.
        stopProgram();
        QTemporaryDir destino;
        LineaComandos cli(dir.programDir());

        // The later --vencimiento replaces the one in kArgs; a bad date exits with 1 and reports
        // on standard error.
        QCOMPARE(cli.corro(kArgs + QStringList{"--vencimiento", "31/02/2025", "--destino", destino.path()}), 1);
        QVERIFY(cli.errores.contains(QStringLiteral("Fecha de vencimiento incorrecta.")));

        // A failing or missing archive program: a clear message, no file, no mark.
        QTemporaryDir herramientas;
        const QString falla = herramientas.filePath(QStringLiteral("zip-falla"));
        // Like zip on a full disk: the reason goes to the normal output. One fails at once, the other after
        // reading part of the records it is fed.
        QVERIFY(escriboGuion(falla, "#!/bin/sh\necho 'zip I/O error: No space left on device'\nexit 14\n"));
        const QString corta = herramientas.filePath(QStringLiteral("zip-corta"));
        // Reads 100 bytes of its last argument, the records, before failing the same way.
        QVERIFY(escriboGuion(corta, "#!/bin/sh\nfor a; do f=$a; done\nhead -c 100 \"$f\" >/dev/null\n"
                                    "echo 'zip I/O error: No space left on device'\nexit 14\n"));
        // The third path does not exist, so starting the archive program itself fails.
        for (const QString& zip : {falla, corta, herramientas.filePath(QStringLiteral("no-existe"))}) {
            // The CLI relays the archive program's output into its own error text, except for the
            // missing program, which prints nothing.
            QVERIFY(cli.corro(kArgs + QStringList{"--destino", destino.path()}, {{"TOLV2_ZIP", zip}}) != 0);
            QVERIFY2(cli.errores.contains(QStringLiteral("programa de compresión")), qPrintable(cli.errores));
            if (zip != herramientas.filePath(QStringLiteral("no-existe")))
                QVERIFY2(cli.errores.contains(QStringLiteral("No space left on device")), qPrintable(cli.errores));
            QVERIFY(cli.errores.contains(QStringLiteral("No se generó el archivo de la Declaración Jurada.")));
            QVERIFY(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
        // `errores` holds only the last run, the missing program, and it names that path.
        QVERIFY(cli.errores.contains(QStringLiteral("no-existe")));

        QCOMPARE(cli.corro(kArgs + QStringList{"--destino", destino.path()}), 0);
        // The last output line is the archive's absolute path.
        const QString primero = cli.salida.trimmed().split('\n').last();
        QVERIFY(QFileInfo(primero).isAbsolute());
        QVERIFY(QFileInfo::exists(primero));
        QVERIFY(cli.errores.contains(QStringLiteral("La Declaración Jurada ha sido generada con éxito.")));

        // A second run without --sobreescribir refuses, asks the question and leaves the first
        // file in place.
        QVERIFY(cli.corro(kArgs + QStringList{"--destino", destino.path()}) != 0);
        QVERIFY(cli.errores.contains(
            QStringLiteral("Ya se generó un archivo de salida para esta DDJJ.\n¿Desea sobreescribirlo?")));
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList{QFileInfo(primero).fileName()});

        // With --sobreescribir the earlier archive is replaced, so only one file remains.
        QCOMPARE(cli.corro(kArgs + QStringList{"--destino", destino.path(), "--sobreescribir"}), 0);
        const QString segundo = cli.salida.trimmed().split('\n').last();
        QVERIFY(QFileInfo::exists(segundo));
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList{QFileInfo(segundo).fileName()});

        // Without --destino the taxpayer's folder in the program folder.
        QCOMPARE(cli.corro(kArgs), 0);
        QCOMPARE(QFileInfo(cli.salida.trimmed().split('\n').last()).absolutePath(),
                 QDir(dir.programDir()).filePath(QStringLiteral("30712345671")));

        // Restarted to read the marks written by the CLI: generated, and the due date stored as an
        // ISO date.
        QVERIFY(startProgramIn(dir));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        QCOMPARE(generada(), QStringLiteral("Si"));
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), "ddjj", "Dj_FechaVencimiento",
                                       general::filtroDeclaracion(DatosPrueba::actual()), {})
                     .toString(),
                 QStringLiteral("2025-08-15"));
        // The full declaration has a signer, so no missing-01 notice appears.
        QVERIFY(!cli.errores.contains(QStringLiteral("Falta el registro 01")));

        // Without a signer: said before, generated all the same (the archive checks with that notice only).
        DatosPrueba::ejecuto(QStringLiteral("DELETE FROM DatosFirmante"));
        stopProgram();
        QCOMPARE(cli.corro(kArgs + QStringList{"--destino", destino.path(), "--sobreescribir"}), 0);
        // The no-signer notice is printed, yet generation still succeeds.
        QVERIFY2(cli.errores.contains(LiqDDJJ::avisoSinFirmante()), qPrintable(cli.errores));
        QVERIFY(cli.errores.contains(QStringLiteral("La Declaración Jurada ha sido generada con éxito.")));
    }

    void batchCommandLeavesAFailedDeclarationUnmarked() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        stopProgram();
        QTemporaryDir destino;
        LineaComandos cli(dir.programDir());
        // A missing archive program makes the run fail.
        QVERIFY(cli.corro(kArgs + QStringList{"--destino", destino.path()}, {{"TOLV2_ZIP", "/no/existe/zip"}}) != 0);
        // The later --anio points at a declaration that does not exist.
        QVERIFY(cli.corro(kArgs + QStringList{"--anio", "2024", "--destino", destino.path()}) != 0);
        QVERIFY(cli.errores.contains(QStringLiteral("No existe la declaración jurada indicada.")));
        // Neither failed run may have marked the declaration as generated.
        QVERIFY(startProgramIn(dir));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        QCOMPARE(generada(), QStringLiteral("No"));

        // A fiscal key with decimals is refused before anything is written.
        DatosPrueba::ejecuto(
            QStringLiteral("UPDATE Cliente SET Djc_claveDoc = 20123456786.5 WHERE Djc_TipoCargaDoc = 2"));
        stopProgram();
        // Exit 1 with the invalid-key message; no file is written and the mark stays "No".
        QCOMPARE(cli.corro(kArgs + QStringList{"--destino", destino.path()}), 1);
        QVERIFY(cli.errores.contains(QStringLiteral("Existen Nros de Clave Fiscal inválidos.")));
        QVERIFY(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(startProgramIn(dir));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        QCOMPARE(generada(), QStringLiteral("No"));
    }
};

// Runs the tests with a core application only, no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestGeneracion)
#include "tst_generacion.moc"

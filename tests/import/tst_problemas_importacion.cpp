// The problems table of an import: its CSV form, its rows beside the log's entries, the batch command's
// --problemas.
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "import/DisenioImportacion.h"
#include "import/ProcesoImportacion.h"
#include "import/ReglasImportacion.h"
#include "import/TablaProblemas.h"
#include "testsupport/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace GeneradorImportacion;
using namespace ReglasImportacion;

namespace {

// The table as Python's csv module reads it (the spreadsheet's way: UTF-8 with BOM, ";").
QJsonArray leoConPython(const QString& path) {
    // Runs an inline python3 script on the path; `utf-8-sig` drops the BOM, and `newline=''` lets
    // the csv reader keep a CR LF inside a quoted field as part of that field. The result is one
    // JSON array per row, with the header row at index 0.
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import csv, json, sys\n"
                            "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                            "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n"),
             path});
    // If python3 is missing or fails, stdout is empty, `fromJson` gives a null document and
    // `array()` is empty, so the callers' size checks fail instead of hanging.
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

// The line numbers of the log's entries in their order: 0 for an entry of no line ("Error: ...").
QList<qint64> entradasDelLog(const QString& log) {
    QList<qint64> r;
    // `MultilineOption` makes `^` match at each line start. For "Error en Registro 12:" group 1 is
    // "12" and 12 is appended; for a bare "Error:" the group is empty and `toLongLong` gives 0.
    static const QRegularExpression e(QStringLiteral("^Error(?: en Registro (\\d+))?:"),
                                      QRegularExpression::MultilineOption);
    for (auto it = e.globalMatch(log); it.hasNext();) {
        const auto m = it.next();
        r.append(m.captured(1).toLongLong());
    }
    return r;
}

} // namespace

// Starts the program once for all slots, then shares the scripted messages, the temporary folder
// and the import design among them.
class TstProblemasImportacion : public QObject {
    Q_OBJECT

    TestProgramDir* m_dir = nullptr;
    ScopedScriptedMessages* m_msg = nullptr;
    QTemporaryDir m_tmp;
    // Loaded once from the reference session and indexed by the concept constants
    // (`ApellidoyNombre`, `CodPostals`, ...) that the generator also uses.
    QVector<DisenioImportacion::Concepto> m_disenio;

    // Truncates any earlier file of the same name and ends every line with CR LF. The QFile closes
    // when it goes out of scope, so the bytes are on disk before the path is used.
    QString archivo(const std::vector<std::string>& lineas, const char* nombre) {
        const QString p = m_tmp.filePath(QString::fromLatin1(nombre));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const std::string& l : lineas) {
            f.write(l.data(), static_cast<qint64>(l.size()));
            f.write("\r\n");
        }
        return p;
    }

    // A name refused for its characters; a ";" in a delimited line would be one field too many.
    static std::string nombre(bool delimitado) { return delimitado ? "PEREZ \"EL\" ANA" : "PEREZ; \"EL\" ANA"; }

    // A file with problems of every stage: values, record rules, and the batch checks.
    std::vector<std::string> conFallas(bool delimitado) {
        // Seven lines, read as records 1 to 7: a good one, a wrong type, the refused name (record
        // 3), a foreign period, a zero amount, a copy of record 1, and a postal code outside the
        // province.
        Opciones o;
        o.delimitado = delimitado;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        l.push_back(g.linea());
        l.push_back(g.linea(Falla::TipoInvalido));
        auto v = g.valores();
        v[ApellidoyNombre] = nombre(delimitado);
        l.push_back(g.armo(v));
        l.push_back(g.linea(Falla::PeriodoAjeno));
        l.push_back(g.linea(Falla::MontoCero));
        l.push_back(l[0]); // a duplicate
        auto e = g.valores();
        e[CodPostals] = "1000"; // a code of the City in the province
        l.push_back(g.armo(e));
        return l;
    }

private slots:
    // The scripted messages are set up before the program starts and deleted after it stops, in
    // the reverse order.
    void initTestCase() {
        m_msg = new ScopedScriptedMessages;
        m_dir = new TestProgramDir;
        QVERIFY(startProgramIn(*m_dir));
        m_disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
    }
    void cleanupTestCase() {
        stopProgram();
        delete m_dir;
        delete m_msg;
    }
    // Only the declarations are reset; the customer tables are not, so a slot that loads rows
    // deletes them itself.
    void init() {
        general::OwnSession().Execute(QStringLiteral("DELETE FROM ddjj"));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1));
    }

    // Fields with ";", quotes and line ends are quoted; Windows-1252 values come out in UTF-8; a table kept
    // in memory and one that went on in a temporary file save the same bytes.
    void formaCsv_data() {
        // With 1 << 30 the 21 rows stay in memory; with 64 they outgrow the limit and the table
        // goes on in its temporary file.
        QTest::addColumn<int>("limite");
        QTest::addRow("en memoria") << (1 << 30);
        QTest::addRow("en archivo") << 64;
    }
    void formaCsv() {
        QFETCH(int, limite);
        TablaProblemas t(limite);
        const QString campo = QStringLiteral("Apellido; Nombre");
        // `campo` points at the local `campo`, which outlives `escribo`; `clave` carries spaces
        // that the row trims.
        TablaProblemas::Problema p;
        p.registro = 7;
        p.clave = "  20123456786 ";
        p.campo = &campo;
        p.desde = 3;
        p.hasta = 9;
        p.valor = "a;\"b\"\r\nc\xF1 ";
        p.conValor = true;
        // The message's trailing CR LF is dropped in the row, and the second message's inner "\n"
        // comes out as a space ("tiene dos"), so neither needs quoting.
        p.mensaje = QStringLiteral("los datos del campo ''X'' deben ser una Fecha\r\n");
        for (int i = 0; i < 20; ++i)
            t.agrego(p);
        // Has no record, field or span: its row starts with an empty `registro`, leaves four
        // columns empty and carries the key text and the stage `lote`.
        TablaProblemas::Problema q;
        q.mensaje = QStringLiteral("Error: El Número de cuit 1 tiene\ndos");
        q.claveTexto = QStringLiteral("1");
        q.etapa = TablaProblemas::Etapa::Lote;
        t.agrego(q);
        // The count is 21 whether or not the rows went to the temporary file.
        QCOMPARE(t.filas(), 21);
        QByteArray salida;
        QBuffer b(&salida);
        b.open(QIODevice::WriteOnly);
        QVERIFY(t.escribo(b));
        // In the expected row the key is trimmed, the field with ";" is quoted, and the value is
        // quoted with its quotes doubled. Its CR LF and trailing space are kept, 0xF1 becomes C3
        // B1, and a problem with no stage set is written as `lectura`.
        const QByteArray fila = "7;20123456786;\"Apellido; Nombre\";3;9;\"a;\"\"b\"\"\r\nc\xC3\xB1 \";"
                                "los datos del campo ''X'' deben ser una Fecha;lectura\r\n";
        QCOMPARE(salida, TablaProblemas::cabecera() + fila.repeated(20) +
                             QByteArray(";1;;;;;Error: El N\xC3\xBAmero de cuit 1 tiene dos;lote\r\n"));
        // The header begins with the UTF-8 BOM and, like every row, ends with CR LF.
        QVERIFY(salida.startsWith("\xEF\xBB\xBFregistro;clave;campo;desde;hasta;valor;mensaje;etapa\r\n"));
        const QString path = m_tmp.filePath(QStringLiteral("forma.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(salida);
        f.close();
        const QJsonArray filas = leoConPython(path);
        // 22 is the header plus 21 rows: the CR LF inside the quoted value did not split a row.
        QCOMPARE(filas.size(), 22);
        QCOMPARE(filas[1].toArray()[5].toString(), QStringLiteral("a;\"b\"\r\ncñ "));
        QCOMPARE(filas[1].toArray()[2].toString(), campo);
    }

    // A key or a value from the file that a spreadsheet would run as a formula is written as text, with an
    // apostrophe before it; a negative number stays a number.
    void valoresQueSeriaFormula_data() {
        // A leading =, +, @, tab or CR, or a "-" before a letter, gets the apostrophe. The cell is
        // quoted only when a ";", quote or CR is in it. A number after "-", a lone "-", an "=" in
        // the middle and an empty value are left as they are.
        QTest::addColumn<QByteArray>("valor");
        QTest::addColumn<QByteArray>("celda");
        QTest::newRow("=") << QByteArray("=HYPERLINK(\"x\")") << QByteArray("\"'=HYPERLINK(\"\"x\"\")\"");
        QTest::newRow("+") << QByteArray("+1+2") << QByteArray("'+1+2");
        QTest::newRow("@") << QByteArray("@SUM(A1)") << QByteArray("'@SUM(A1)");
        QTest::newRow("tab") << QByteArray("\t=1") << QByteArray("'\t=1");
        QTest::newRow("CR") << QByteArray("\r=1") << QByteArray("\"'\r=1\"");
        QTest::newRow("- letra") << QByteArray("-A1") << QByteArray("'-A1");
        QTest::newRow("= con ;") << QByteArray("=1;2") << QByteArray("\"'=1;2\"");
        QTest::newRow("negativo") << QByteArray("-12,50") << QByteArray("-12,50");
        QTest::newRow("guion solo") << QByteArray("-") << QByteArray("-");
        QTest::newRow("en medio") << QByteArray("1=2") << QByteArray("1=2");
        QTest::newRow("vacio") << QByteArray("") << QByteArray("");
    }
    void valoresQueSeriaFormula() {
        QFETCH(QByteArray, valor);
        QFETCH(QByteArray, celda);
        TablaProblemas t;
        TablaProblemas::Problema p;
        p.registro = 3;
        p.clave = "20123456786";
        // A view over the QByteArray from QFETCH, which lives until `escribo` is done.
        p.valor = std::string_view(valor.constData(), static_cast<size_t>(valor.size()));
        p.conValor = true;
        p.mensaje = QStringLiteral("m");
        t.agrego(p);
        TablaProblemas::Problema q;
        // The same bytes go in as the key of a batch row, so both the value column and the key
        // column are checked.
        q.claveTexto = QString::fromLatin1(valor);
        q.mensaje = QStringLiteral("m");
        q.etapa = TablaProblemas::Etapa::Lote;
        t.agrego(q);
        QByteArray salida;
        QBuffer b(&salida);
        b.open(QIODevice::WriteOnly);
        QVERIFY(t.escribo(b));
        // The cell appears in the sixth column of the first row and in the second column of the
        // second row.
        QCOMPARE(salida, TablaProblemas::cabecera() + "3;20123456786;;;;" + celda + ";m;lectura\r\n;" + celda +
                             ";;;;;m;lote\r\n");
    }

    // One row per entry of the log, in its order, with every stage; the same for a delimited file, whose
    // values are placed by their field number.
    void filasComoElLog_data() {
        QTest::addColumn<bool>("delimitado");
        QTest::addRow("ancho fijo") << false;
        QTest::addRow("delimitado") << true;
    }
    void filasComoElLog() {
        QFETCH(bool, delimitado);
        const QString datos = archivo(conFallas(delimitado), delimitado ? "fallas_d.txt" : "fallas.txt");
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        // Set before `LeerArchivo` so the lines are split by field instead of by the design's
        // fixed columns.
        p.delimitado = delimitado;
        p.LeerArchivo(datos);
        // The faulty lines make the reading fail verification.
        QVERIFY(!p.verificado);
        const QString path = m_tmp.filePath(QStringLiteral("tabla.csv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(p.problemas().escribo(f));
        f.close();
        const QJsonArray filas = leoConPython(path);
        QVERIFY(!filas.isEmpty());
        QCOMPARE(filas[0].toArray().toVariantList(),
                 QVariantList({"registro", "clave", "campo", "desde", "hasta", "valor", "mensaje", "etapa"}));
        // The table must have exactly one row per log entry, and each row must carry the same
        // record number in the same order, with 0 for an entry with no record.
        const QList<qint64> entradas = entradasDelLog(p.log());
        QCOMPARE(filas.size() - 1, entradas.size());
        QSet<QString> etapas;
        for (int i = 1; i < filas.size(); ++i) {
            const QJsonArray r = filas[i].toArray();
            QCOMPARE(r.size(), 8);
            QCOMPARE(r[0].toString().toLongLong(), entradas[i - 1]);
            QVERIFY(!r[6].toString().isEmpty());
            QVERIFY2(p.log().contains(r[6].toString()), qPrintable(r[6].toString()));
            etapas.insert(r[7].toString());
            // Only a batch row without a record may have an empty key; every other row names its
            // key.
            if (r[7].toString() != QLatin1String("lote") || r[0].toString().toLongLong() > 0)
                QVERIFY2(!r[1].toString().isEmpty(), qPrintable(r.toVariantList().value(6).toString()));
        }
        // The file's faults cover all three stages, and the good lines add no stage of their own.
        QCOMPARE(etapas, QSet<QString>({"lectura", "regla", "lote"}));
        // The name with ";" and quotes: its character check, placed on the design's concept.
        const auto fila = std::find_if(filas.begin(), filas.end(), [](const QJsonValue& v) {
            return v.toArray()[5].toString().contains(QStringLiteral("\"EL\""));
        });
        QVERIFY(fila != filas.end());
        const QJsonArray n = fila->toArray();
        // The name is the third line of `conFallas`.
        QCOMPARE(n[0].toString(), QStringLiteral("3"));
        QCOMPARE(n[2].toString(), m_disenio[ApellidoyNombre].concepto);
        QCOMPARE(n[5].toString().trimmed(), QString::fromStdString(nombre(delimitado)));
        // For a delimited file, desde and hasta are both the field's 1-based number (index + 1);
        // for fixed width they are the design's columns.
        if (delimitado) {
            QCOMPARE(n[3].toString(), QString::number(ApellidoyNombre + 1));
            QCOMPARE(n[4].toString(), n[3].toString());
        } else {
            QCOMPARE(n[3].toString(), QString::number(m_disenio[ApellidoyNombre].desde));
            QCOMPARE(n[4].toString(), QString::number(m_disenio[ApellidoyNombre].hasta));
        }
    }

    // Lines of one key under another name load as one customer under the first line's name, and the log and
    // the table say so once per key, without failing the reading.
    void nombresDistintosDeUnaClave() {
        Opciones o;
        o.cadaVariosSuministros = 1; // every customer with two or three supplies, on consecutive lines
        Generador g(m_disenio, o);
        // Two value sets in a row from the same generator; with `cadaVariosSuministros` = 1 they
        // share a key, and only the second one's name is changed.
        std::vector<std::string> a = g.valores(), b = g.valores();
        const QString primero = QString::fromStdString(a[ApellidoyNombre]).trimmed();
        b[ApellidoyNombre] = "GOMEZ OTRA";
        std::vector<std::string> lineas{g.armo(a), g.armo(b)};
        const QString datos = archivo(lineas, "nombres.txt");
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        p.LeerArchivo(datos);
        QVERIFY2(p.verificado, qPrintable(p.log()));
        // The key as the log writes it: dashes removed and spaces trimmed.
        const QString clave = QString::fromStdString(a[NroClave]).remove(QLatin1Char('-')).trimmed();
        const QString aviso =
            QStringLiteral("Aviso: las líneas de la clave %1 tienen nombres distintos: %2 en la "
                           "línea 1, y GOMEZ OTRA en la línea 2. Se importa un solo cliente, con el nombre %2.")
                .arg(clave, primero);
        // The trailing CR LF proves the warning is a whole log entry, not part of a longer one.
        QVERIFY2(p.log().contains(aviso + QStringLiteral("\r\n")), qPrintable(p.log()));
        QVERIFY(p.log().contains(QStringLiteral("ha sido exitosa")));
        QByteArray tabla;
        QBuffer t(&tabla);
        t.open(QIODevice::WriteOnly);
        QVERIFY(p.problemas().escribo(t));
        // The warning is the only row: no record or field columns, the key in the second column
        // and the stage `aviso`, so one key with two names adds exactly one row.
        QCOMPARE(tabla, TablaProblemas::cabecera() + ";" + clave.toUtf8() + ";;;;;" + aviso.toUtf8() + ";aviso\r\n");
        QVERIFY(p.ImportarLote());
        QSqlQuery q = general::OwnSession().query(QStringLiteral("SELECT count(*), min(Djc_NombreyApellido) FROM "
                                                                 "Cliente WHERE ") +
                                                  general::filtroDeclaracion(DatosPrueba::actual()));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), primero);
        // Releases the query before the DELETEs below run on the same session.
        q.finish();
        // `init` does not clear these tables, so they are emptied here for the slots that follow.
        for (const char* tabla : {"Cliente", "Consumo", "Domicilio"})
            general::OwnSession().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(tabla));
    }

    // The batch command: the table beside the log, relative to the starting folder; header only when the file
    // is correct; a path that cannot be written refused before the reading.
    void comando() {
        // Both input files are written while the program is still running; the command is run only
        // after `stopProgram`.
        const QString fallas = archivo(conFallas(false), "cli_fallas.txt");
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> buenas;
        for (int i = 0; i < 5; ++i)
            buenas.push_back(g.linea());
        const QString correcto = archivo(buenas, "cli_bien.txt");
        stopProgram();
        // Runs the command from the temporary folder, so a relative `--problemas` path lands
        // there, with `TOLV2_HOME` pointing at the test program's folder. It returns the exit
        // code, or -1 if the process did not exit normally.
        auto corro = [&](const QStringList& args, QByteArray* salida = nullptr, QByteArray* error = nullptr) {
            QProcess p;
            p.setWorkingDirectory(m_tmp.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TOLV2_HOME"), m_dir->programDir());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                    QStringList{QStringLiteral("30-71234567-1"), QStringLiteral("importar"), "--servicio", "1",
                                "--presentacion", "1", "--anio", "2025", "--periodo", "2", "--tipo", "1"} +
                        args);
            p.waitForFinished(120000);
            if (salida) *salida = p.readAllStandardOutput();
            if (error) *error = p.readAllStandardError();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QByteArray salida, error;
        // Exit code 1 for a file that fails verification; below, 0 for a correct file and 2 for a
        // table path that cannot be written.
        QCOMPARE(corro({"--archivo", fallas, "--verificar", "--problemas", "rel.csv"}, &salida), 1);
        const QJsonArray filas = leoConPython(m_tmp.filePath(QStringLiteral("rel.csv")));
        const QList<qint64> entradas = entradasDelLog(QString::fromUtf8(salida));
        QVERIFY(entradas.size() > 5);
        QCOMPARE(filas.size() - 1, entradas.size());
        for (int i = 1; i < filas.size(); ++i)
            QCOMPARE(filas[i].toArray()[0].toString().toLongLong(), entradas[i - 1]);
        // The log is the same with the table or without it.
        QByteArray sin;
        QCOMPARE(corro({"--archivo", fallas, "--verificar"}, &sin), 1);
        // The time stamps differ between the two runs and are removed before the logs are
        // compared.
        static const QRegularExpression hora(QStringLiteral("Hora:\\d\\d:\\d\\d"));
        QCOMPARE(QString::fromUtf8(sin).remove(hora), QString::fromUtf8(salida).remove(hora));

        const QString ok = m_tmp.filePath(QStringLiteral("ok.csv"));
        QCOMPARE(corro({"--archivo", correcto, "--verificar", "--problemas", ok}), 0);
        QFile f(ok);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A correct file still gets a table, with the header only.
        QCOMPARE(f.readAll(), TablaProblemas::cabecera());

        const QString imposible = m_tmp.filePath(QStringLiteral("no/existe/tabla.csv"));
        // Stdout is empty and stderr names the path, showing the command stopped before reading
        // the file.
        QCOMPARE(corro({"--archivo", correcto, "--problemas", imposible}, &salida, &error), 2);
        QVERIFY2(QString::fromUtf8(error).contains(imposible), error.constData());
        QVERIFY(salida.isEmpty());
        // Restarts the program so `cleanupTestCase` has a running program to stop.
        QVERIFY(startProgramIn(*m_dir));
    }
};

QTEST_GUILESS_MAIN(TstProblemasImportacion)
#include "tst_problemas_importacion.moc"

// Hostile import files and failing disks through the batch command: what the log and standard error say,
// the exit status, and that the own database is left exactly as it was.
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "import/DisenioImportacion.h"
#include "import/LectorImportacion.h"
#include "import/ProcesoImportacion.h"
#include "import/ReglasImportacion.h"
#include "testsupport/TestEnv.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <unistd.h>

using namespace GeneradorImportacion;
using namespace ReglasImportacion;

namespace {

struct Corrida {
    int codigo = -1;
    QString salida;  // the result log
    QString errores; // standard error
};

// Declaration selectors put after the subcommand of every run, so each import and the listing work
// on the same declaration.
const QStringList kDeclaracion = {"--servicio", "1", "--presentacion", "1", "--anio", "2025",
                                  "--periodo",  "2", "--tipo",         "1"};

// Ends every line with CRLF, including the last. Bytes map one to one through Latin-1, and the
// explicit size keeps an embedded NUL, so toLatin1() gives back exactly the generated bytes.
QString lineas(const std::vector<std::string>& l) {
    QString r;
    for (const std::string& x : l)
        r += QString::fromLatin1(x.data(), static_cast<qsizetype>(x.size())) + QStringLiteral("\r\n");
    return r;
}

} // namespace

// Drives the batch command as a child process against one test program directory. The fingerprint
// taken after initTestCase is the baseline that every failing run must leave untouched.
class TstImportacionHostil : public QObject {
    Q_OBJECT

    TestProgramDir* m_dir = nullptr;
    ScopedScriptedMessages* m_msg = nullptr;
    // Holds every import file and the count file, and is the command's working directory; it is
    // removed with the test object.
    QTemporaryDir m_tmp;
    // Import design read from the reference database; initTestCase requires 54 concepts, matching
    // the 54 delimiters expected in the error texts.
    QVector<DisenioImportacion::Concepto> m_disenio;
    std::unique_ptr<Generador> m_fija, m_delim;
    // Fingerprint from estado() after the last successful load; discoLleno replaces it after
    // loading the file with room again.
    QString m_estado;
    // Numbers the files hostil1.txt, hostil2.txt, … so no case overwrites another's input.
    int m_archivos = 0;

    // Returns an empty path when the file cannot be opened or is written short; callers treat that
    // as failure.
    QString escribo(const QByteArray& contenido) {
        const QString p = m_tmp.filePath(QStringLiteral("hostil%1.txt").arg(++m_archivos));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(contenido) != contenido.size()) return {};
        return p;
    }

    // New customers each time: the lines of a file that was wrongly loaded would not be refused as repeated.
    std::string linea(bool delimitado, const std::function<void(std::vector<std::string>&)>& cambio = {}) {
        // Each call advances the chosen generator, so every line carries customers not loaded
        // before.
        Generador& g = delimitado ? *m_delim : *m_fija;
        std::vector<std::string> v = g.valores();
        // The change edits the concept values before armo builds the line, which lets a case break
        // exactly one concept.
        if (cambio) cambio(v);
        return g.armo(v);
    }

    // Runs the command with the fixed first argument before args. TOLV2_HOME points it at the test
    // program, and extra variables are added last so they override the system environment.
    Corrida corro(const QStringList& args, const QProcessEnvironment& extra = {}) {
        QProcess p;
        p.setWorkingDirectory(m_tmp.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), m_dir->programDir());
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{QStringLiteral("30-71234567-1")} + args);
        Corrida c;
        // After 120 s the process is killed and codigo stays -1, which no test accepts.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return c;
        }
        // A crash also reports -1 instead of whatever exit code Qt holds.
        c.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        c.salida = QString::fromUtf8(p.readAllStandardOutput());
        c.errores = QString::fromUtf8(p.readAllStandardError());
        return c;
    }

    // Command line: importar, the declaration, --archivo and any further options, plus the ;
    // delimiter for delimited files.
    Corrida importo(const QString& archivo, bool delimitado, const QStringList& mas = {},
                    const QProcessEnvironment& extra = {}) {
        QStringList a = QStringList{QStringLiteral("importar")} + kDeclaracion +
                        QStringList{QStringLiteral("--archivo"), archivo} + mas;
        if (delimitado) a += QStringList{QStringLiteral("--delimitador"), QStringLiteral(";")};
        return corro(a, extra);
    }

    // Every row of the declaration tables and the database's own check, as one fingerprint.
    QString estado() {
        // Opens the database under its own connection name; returns "?" when it cannot, which
        // never equals a real fingerprint.
        DbSession s(QStringLiteral("estado_hostil"));
        if (s.OpenDatabase(m_dir->path(QStringLiteral("TOLV2.db")), false, false) != 0) return QStringLiteral("?");
        QCryptographicHash h(QCryptographicHash::Sha256);
        QString r;
        // Every column of every row, in rowid order, goes into one SHA-256 with a 0x1f separator
        // so shifted values change the hash; the row counts stay readable in front.
        for (const char* t : {"ddjj", "Cliente", "Domicilio", "Consumo"}) {
            QSqlQuery q = s.query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(t)));
            int filas = 0;
            while (q.next()) {
                ++filas;
                for (int i = 0; i < q.record().count(); ++i)
                    h.addData(q.value(i).toString().toUtf8() + '\x1f');
            }
            r += QStringLiteral("%1=%2 ").arg(QLatin1String(t)).arg(filas);
        }
        // The check's first row ("ok" on a sound file) lands between the counts and the hash,
        // which is why initTestCase looks for " ok ".
        QSqlQuery q = s.query(QStringLiteral("PRAGMA integrity_check"));
        r += (q.next() ? q.value(0).toString() : QStringLiteral("?")) + QLatin1Char(' ') +
             QString::fromLatin1(h.result().toHex());
        // The query is released before Close so no statement stays open on the connection.
        q = QSqlQuery();
        s.Close();
        return r;
    }

    // Builds variables that preload the disk-full library. A negative byte count sets no limit, so
    // the run only records its writes in the count file.
    static QProcessEnvironment discoLleno(qint64 bytes, const QString& cuenta = {}) {
        QProcessEnvironment e;
        e.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DISCO_LLENO_SO));
        if (bytes >= 0) e.insert(QStringLiteral("TOLV2_DISCO_LLENO"), QString::number(bytes));
        if (!cuenta.isEmpty()) e.insert(QStringLiteral("TOLV2_DISCO_CUENTA"), cuenta);
        return e;
    }

private slots:
    // The program is started only to read the design and add the declaration, then stopped before
    // the command opens the same directory. Then 20 fixed lines are imported as data every failing
    // case must keep.
    void initTestCase() {
        m_msg = new ScopedScriptedMessages;
        m_dir = new TestProgramDir;
        QVERIFY(startProgramIn(*m_dir));
        m_disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
        QCOMPARE(m_disenio.size(), 54);
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1));
        stopProgram();
        Opciones o;
        m_fija = std::make_unique<Generador>(m_disenio, o);
        // Same options as the fixed generator except the delimited flag.
        o.delimitado = true;
        m_delim = std::make_unique<Generador>(m_disenio, o);
        // The two generators give the same customers in the same order: the delimited one starts further on.
        for (int i = 0; i < 1000; ++i)
            m_delim->valores();
        // Something to keep: customers already loaded into the declaration.
        std::vector<std::string> base;
        for (int i = 0; i < 20; ++i)
            base.push_back(linea(false));
        // An empty path from escribo makes the import fail, and the exit-code check below reports
        // it.
        const Corrida c = importo(escribo(lineas(base).toLatin1()), false);
        QVERIFY2(c.codigo == 0, qPrintable(c.salida + c.errores));
        m_estado = estado();
        QVERIFY2(m_estado.startsWith(QStringLiteral("ddjj=1 Cliente=")) && m_estado.contains(QStringLiteral(" ok ")),
                 qPrintable(m_estado));
    }
    // Deletes the program directory before the scripted messages it was created under.
    void cleanupTestCase() {
        delete m_dir;
        delete m_msg;
    }

    // enLog entries must appear in standard output, which is the log, and enErrores entries on
    // standard error; an empty list checks nothing there.
    void hostiles_data() {
        QTest::addColumn<QByteArray>("contenido");
        QTest::addColumn<bool>("delimitado");
        QTest::addColumn<QStringList>("enLog");
        QTest::addColumn<QStringList>("enErrores");

        // Makes a change that puts v into concept pos, leaving the rest of the line as generated.
        const auto largo = [](int pos, std::string v) { return [pos, v](std::vector<std::string>& x) { x[pos] = v; }; };
        // Three lines with only the middle one changed, so every expected error names Registro 2;
        // a braced list evaluates the three linea calls left to right.
        const auto tres = [&](bool d, const std::function<void(std::vector<std::string>&)>& cambio) {
            return lineas({linea(d), linea(d, cambio), linea(d)}).toLatin1();
        };
        const QString a41(41, QLatin1Char('A'));
        // Builds the exact log entry for a value over its maximum length; the doubled single
        // quotes are literal characters of the expected text.
        const auto maximo = [](int registro, const QString& concepto, int n, const QString& valor, int leida) {
            return QStringLiteral("Error en Registro %1: los datos del campo ''%2'' deben tener como máximo una "
                                  "longitud de %3 caracteres.\r\nValor leído = %4; Longitud leída = %5\r\n")
                .arg(registro)
                .arg(concepto)
                .arg(n)
                .arg(valor)
                .arg(leida);
        };

        // Over-long values of concepts that are not required: refused, never stored cut or changed.
        QTest::addRow("calle y número largos")
            << tres(true,
                    [&](std::vector<std::string>& v) {
                        // Two bad concepts on one line: both entries are expected, so checking
                        // goes on past the first error.
                        v[Calles] = std::string(41, 'A');
                        v[Nros] = "123456";
                    })
            << true
            << QStringList{maximo(2, QStringLiteral("Calle (Suministro)"), 40, a41, 41),
                           maximo(2, QStringLiteral("Número (Suministro)"), 5, QStringLiteral("123456"), 6)}
            << QStringList{};
        QTest::addRow("localidad larga") << tres(true, largo(Localidads, std::string(41, 'L'))) << true
                                         << QStringList{maximo(2, QStringLiteral("Localidad (Suministro)"), 40,
                                                               QString(41, QLatin1Char('L')), 41)}
                                         << QStringList{};
        // 22 digits against a maximum of 11.
        QTest::addRow("documento de 22 dígitos") << tres(true, largo(NroDoc, "1234567890123456789012")) << true
                                                 << QStringList{maximo(2, QStringLiteral("Número de Documento"), 11,
                                                                       QStringLiteral("1234567890123456789012"), 22)}
                                                 << QStringList{};
        // The design's last concept, 26 characters against 25.
        QTest::addRow("último concepto largo") << tres(true, largo(Observacionesf, std::string(26, 'O'))) << true
                                               << QStringList{maximo(2, QStringLiteral("Observaciones (Facturación)"),
                                                                     25, QString(26, QLatin1Char('O')), 26)}
                                               << QStringList{};
        // A value echoed into the log is cut.
        QTest::addRow("valor enorme") << tres(true, largo(Calles, std::string(2000, 'C'))) << true
                                      << QStringList{maximo(2, QStringLiteral("Calle (Suministro)"), 40,
                                                            QString(200, QLatin1Char('C')) + QStringLiteral("…"), 2000)}
                                      << QStringList{};

        // Letters in a document are refused as invalid characters, and the 1000-character echo is
        // cut to its first 200 characters followed by "…".
        QTest::addRow("documento enorme con letras")
            << tres(true, largo(NroDoc, "1" + std::string(999, 'D'))) << true
            << QStringList{QStringLiteral("Error en Registro 2: El archivo tiene caracteres no válidos en el campo "
                                          "Documento: 1") +
                           QString(199, QLatin1Char('D')) + QStringLiteral("….\r\n")}
            << QStringList{};

        // Fatal lines: the sentence, then where and what was found.
        {
            // Dropping the last character of the third line leaves 53 delimiters where 54 are
            // expected, which stops the whole file.
            const std::string l3 = linea(true);
            const QByteArray c = lineas({linea(true), linea(true), l3.substr(0, l3.size() - 1)}).toLatin1();
            // Standard error carries the sentence with plain line ends; the log expects the same
            // text with CRLF.
            const QString t = QStringLiteral("No se ha encontrado la cantidad necesaria de Delimitadores,\n"
                                             "Verifique el archivo de entrada!\n"
                                             "Error en Registro 3: delimitadores encontrados 53, esperados 54.");
            QTest::addRow("falta un delimitador")
                << c << true << QStringList{QString(t).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))}
                << QStringList{t};
        }
        {
            // 32 extra characters on a 568-character record give the 600 read in the message.
            const QByteArray c = lineas({linea(false), linea(false) + std::string(32, 'X'), linea(false)}).toLatin1();
            const QString t =
                QStringLiteral("La Longitud de Registro de este Archivo No se Corresponde con la indicada,\n"
                               "Verifique el archivo de entrada!\n"
                               "Error en Registro 2: longitud leída 600, longitud de registro 568.");
            QTest::addRow("línea fija larga")
                << c << false << QStringList{QString(t).replace(QLatin1Char('\n'), QStringLiteral("\r\n"))}
                << QStringList{t};
        }
        // No line end at all: read no further than the first block.
        QTest::addRow("3 MB sin fin de línea, fijo")
            << QByteArray(3 << 20, 'A') << false
            << QStringList{QStringLiteral("Error en Registro 1: longitud leída más de 1048576, longitud de registro "
                                          "568.")}
            << QStringList{QStringLiteral("La Longitud de Registro de este Archivo No se Corresponde")};
        // 3 << 20 is 3145728 delimiters with no line end; the reader stops after the first 1048576
        // bytes and reports against the delimited maximum of 3512.
        QTest::addRow("3 MB sin fin de línea, delimitado")
            << QByteArray(3 << 20, ';') << true
            << QStringList{QStringLiteral("La línea es más larga de lo que admite el diseño del archivo,\r\nVerifique "
                                          "el archivo de entrada!\r\nError en Registro 1: longitud leída más de "
                                          "1048576, máximo 3512.")}
            << QStringList{QStringLiteral("Error en Registro 1: longitud leída más de 1048576, máximo 3512.")};
        {
            // UTF-16 with its byte-order mark: every character takes two bytes.
            const std::string l = linea(false);
            // A little-endian byte-order mark, then a zero after each byte, so the record is
            // roughly twice its 568 characters.
            QByteArray c("\xff\xfe", 2);
            for (char ch : l + "\r\n")
                c.append(ch).append('\0');
            QTest::addRow("UTF-16") << c << false
                                    << QStringList{QStringLiteral(
                                           "Error en Registro 1: longitud leída 1138, longitud de registro 568.")}
                                    << QStringList{QStringLiteral("Error en Registro 1: longitud leída 1138")};
        }
        // The NUL inside the name survives into the file because the string is built with its
        // explicit length of 9.
        QTest::addRow("byte NUL en el nombre")
            << tres(true, largo(ApellidoyNombre, std::string("PEREZ\0ANA", 9))) << true
            << QStringList{QStringLiteral("Error en Registro 2: los datos del campo ''Apellido y Nombre o Razón "
                                          "Social'' contienen caracteres invalidos!")}
            << QStringList{};
    }

    // Each file exits 1 with its entries in the log (standard output) and on standard error, and loads nothing.
    void hostiles() {
        QFETCH(QByteArray, contenido);
        QFETCH(bool, delimitado);
        QFETCH(QStringList, enLog);
        QFETCH(QStringList, enErrores);
        // An empty path means the hostile file could not be written.
        const QString archivo = escribo(contenido);
        QVERIFY(!archivo.isEmpty());
        const Corrida c = importo(archivo, delimitado);
        // Every hostile file must end the command with status 1.
        QCOMPARE(c.codigo, 1);
        for (const QString& e : enLog)
            QVERIFY2(c.salida.contains(e),
                     qPrintable(QStringLiteral("falta:\n") + e + QStringLiteral("\nen:\n") + c.salida.left(4000)));
        for (const QString& e : enErrores)
            QVERIFY2(c.errores.contains(e),
                     qPrintable(QStringLiteral("falta:\n") + e + QStringLiteral("\nen:\n") + c.errores.left(4000)));
        // The failure sentence appears whatever the first error was.
        QVERIFY(c.salida.contains(QStringLiteral(" ha fracasado, ningún Registro se Importará.")));
        // Even 3 MB inputs must give a bounded log, which relies on cut echoes and the first-block
        // limit.
        QVERIFY(c.salida.size() < 100000);
        // Nothing was stored: the fingerprint still equals the baseline.
        QCOMPARE(estado(), m_estado);
    }

    // The disk fills up while the lines are staged, and while they are loaded: a Spanish message on
    // standard error and in the log, exit 1, and the database as it was (a write refused with ENOSPC by
    // a library loaded into the command).
    void discoLleno_data() {
        // false fills the disk while lines are staged; true lets staging finish and fills it
        // during the load.
        QTest::addColumn<bool>("alCargar");
        QTest::addRow("al leer") << false;
        QTest::addRow("al cargar") << true;
    }
    void discoLleno() {
        QFETCH(bool, alCargar);
        std::vector<std::string> l;
        // 5000 fixed lines, enough for the reading to write more than 200000 bytes.
        for (int i = 0; i < 5000; ++i)
            l.push_back(linea(false));
        const QString archivo = escribo(lineas(l).toLatin1());
        // What a reading writes, measured on the second of two (the first one also lets go of the lines
        // staged before).
        const QString cuenta = m_tmp.filePath(QStringLiteral("cuenta.txt"));
        // Verification runs with no limit; the second one's count measures a reading alone.
        QCOMPARE(importo(archivo, false, {QStringLiteral("--verificar")}, discoLleno(-1, cuenta)).codigo, 0);
        QCOMPARE(importo(archivo, false, {QStringLiteral("--verificar")}, discoLleno(-1, cuenta)).codigo, 0);
        QFile f(cuenta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Text that is not a number reads as 0 and fails the check below.
        const qint64 lectura = f.readAll().trimmed().toLongLong();
        QVERIFY2(lectura > 200000, qPrintable(QString::number(lectura)));

        // Half the measured writes fails during staging; the measure plus 100000 fails during the
        // load. With lectura = 400000, the limits are 200000 and 500000.
        const Corrida c = importo(archivo, false, {}, discoLleno(alCargar ? lectura + 100000 : lectura / 2));
        QCOMPARE(c.codigo, 1);
        const QString disco = QStringLiteral("No hay espacio suficiente en el disco");
        QVERIFY2(c.errores.contains(disco), qPrintable(c.errores));
        QVERIFY2(c.salida.contains(disco), qPrintable(c.salida));
        // The database engine's own words follow the Spanish message on standard error.
        QVERIFY(c.errores.contains(QStringLiteral("database or disk is full")));
        // The log must not carry the engine's text for a code that is not an error.
        QVERIFY(!c.salida.contains(QStringLiteral("not an error")));
        // Which stage failed decides the log entry: the load error, or the internal error of the
        // reading step followed by the disk message.
        if (alCargar)
            QVERIFY2(c.salida.contains(ProcesoImportacion::kErrorCarga), qPrintable(c.salida));
        else
            QVERIFY2(c.salida.contains(QStringLiteral("Error interno en funcion ImportarF: ") + disco),
                     qPrintable(c.salida));
        QCOMPARE(estado(), m_estado);
        // With room again the same file loads.
        if (alCargar) {
            QCOMPARE(importo(archivo, false).codigo, 0);
            m_estado = estado();
        }
    }

    // A host taxpayer file without its table: Spanish first, then the engine's words.
    void anfitrionSinTabla() {
        // The host taxpayer file is copied aside. Repongo's destructor restores it on scope exit,
        // also when a QVERIFY returns early.
        const QString host = m_dir->programDir() + QStringLiteral("/../kovo.db");
        const QString copia = m_tmp.filePath(QStringLiteral("kovo.db"));
        QVERIFY(QFile::copy(host, copia));
        struct Repongo {
            QString host, copia;
            ~Repongo() {
                QFile::remove(host);
                QFile::copy(copia, host);
            }
        } repongo{host, copia};
        {
            // Truncates the host file to zero bytes before opening it as a new database.
            QFile vacio(host);
            QVERIFY(vacio.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        {
            DbSession s(QStringLiteral("anfitrion_vacio"));
            QCOMPARE(s.OpenDatabase(host, false, false), 0);
            // A valid database with only an unrelated table, so the contribs table is missing.
            s.Execute(QStringLiteral("CREATE TABLE otra (x INTEGER)"));
            s.Close();
        }
        const Corrida c = corro(QStringList{QStringLiteral("cliente"), QStringLiteral("listar")} + kDeclaracion);
        QCOMPARE(c.codigo, 1);
        const qsizetype es = c.errores.indexOf(QStringLiteral("No se pudo leer el archivo de contribuyentes."));
        const qsizetype en = c.errores.indexOf(QStringLiteral("no such table: contribs"));
        // The Spanish sentence must come first and the engine's message after it.
        QVERIFY2(es >= 0 && en > es, qPrintable(c.errores));
    }

    // A file the reading cannot open or read: the reason in Spanish, then the system's words.
    void archivoIlegible() {
        // Runs the reading in-process, so the program is started here and stopped at the end.
        QVERIFY(startProgramIn(*m_dir));
        DatosPrueba::usoDeclaracion(DatosPrueba::clave(1));
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        // A folder path cannot be opened as a file, so the reading is not verified.
        p.LeerArchivo(m_tmp.path()); // a folder
        QVERIFY(!p.verificado);
        QVERIFY2(p.log().contains(QStringLiteral("No se pudo leer el archivo ") + m_tmp.path() +
                                  QStringLiteral(": no se pudo abrir (")),
                 qPrintable(p.log()));
        // errorInterno must equal the first log line starting at the Spanish sentence.
        QCOMPARE(p.errorInterno,
                 p.log().mid(p.log().indexOf(QStringLiteral("No se pudo leer"))).section(QStringLiteral("\r\n"), 0, 0));
        // Root reads files regardless of permissions, so the permission case only runs for other
        // users.
        if (geteuid() != 0) {
            const QString cerrado = escribo("x");
            // Owner write only, with no read bit for anyone.
            QFile::setPermissions(cerrado, QFileDevice::WriteOwner);
            ProcesoImportacion q(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
            q.LeerArchivo(cerrado);
            QVERIFY2(q.errorInterno.contains(QStringLiteral(": no tiene permiso para leerlo (")), qPrintable(q.log()));
        }
        stopProgram();
    }

    // The checks alone, without a database, say the same as a reading (what the fuzz target drives).
    void sinBase() {
        // The session is never opened; only the line checks run.
        const DbSession nada(QStringLiteral("sin_base"));
        LectorImportacion l(nada, m_disenio);
        l.delimitado = true;
        l.declaracion = {2025, 2, 1};
        l.maximos = {3, 4, 6, 9, 6, 9, 3, 3, 24, 9999};
        QStringList log, avisos;
        // Log entries and fatal warnings are collected separately to check where each goes.
        l.log = [&log](const QString& t) { log.append(t); };
        l.aviso = [&avisos](const QString& t) { avisos.append(t); };
        const std::string buena = linea(true);
        const std::string mala = linea(true, [](std::vector<std::string>& v) { v[Nros] = "123456"; });
        const std::string todo = buena + "\r" + mala + "\n" + buena.substr(0, buena.size() - 1);
        QCOMPARE(l.verificoBytes(todo), LectorImportacion::Fin::Fatal);
        const QString entrada = QStringLiteral("Error en Registro 2: los datos del campo ''Número (Suministro)'' deben "
                                               "tener como máximo una longitud de 5 caracteres.\r\nValor leído = "
                                               "123456; Longitud leída = 6\r\n");
        QVERIFY2(log.contains(entrada), qPrintable(log.join(QString())));
        // The fatal missing delimiter goes to aviso once, ending with its Registro 3 line; the
        // length error went to the log.
        QCOMPARE(avisos.size(), 1);
        QVERIFY(
            avisos[0].endsWith(QStringLiteral("\nError en Registro 3: delimitadores encontrados 53, esperados 54.")));
        // The same line limit the 3 MB delimited case reports.
        QCOMPARE(l.limiteLinea(), size_t(3512));
    }
};

// Test main that needs no GUI.
QTEST_GUILESS_MAIN(TstImportacionHostil)
#include "tst_importacion_hostil.moc"

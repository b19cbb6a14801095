// Reading, staging, batch checks and load of import files, on a started program with its real design.
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/SqliteDirecto.h"
#include "data/general.h"
#include "import/CargaImportacion.h"
#include "import/DisenioImportacion.h"
#include "import/LectorImportacion.h"
#include "import/LogImportacion.h"
#include "import/OrdenoConPausas.h"
#include "import/ProcesoImportacion.h"
#include "import/ReglasImportacion.h"
#include "testsupport/TestEnv.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace GeneradorImportacion;
using namespace ReglasImportacion;

namespace {

QVariant valor(const QString& sql, const QVariantList& p = {}) {
    QSqlQuery q = general::OwnSession().query(sql, p);
    return q.next() ? q.value(0) : QVariant();
}

// Collects the first column of every row as text. It is used where a query answers with several
// rows, such as EXPLAIN QUERY PLAN and the index listing of sqlite_master.
QStringList columna(const QString& sql) {
    QStringList r;
    QSqlQuery q = general::OwnSession().query(sql);
    while (q.next())
        r.append(q.value(0).toString());
    return r;
}

// The lines of a log without its date header, line ends made visible as "|".
QString sinEncabezado(QString log) {
    // The header ends at the first blank line. It is cut only when the log starts with "- Día: "
    // and that blank line lies after position 0. For example "- Día: X\r\n\r\nError..." becomes
    // "Error...", and mid(i + 4) skips the four characters of "\r\n\r\n".
    const int i = log.indexOf(QStringLiteral("\r\n\r\n"));
    if (log.startsWith(QStringLiteral("- Día: ")) && i > 0) log = log.mid(i + 4);
    return log;
}

} // namespace

class TstImportacion : public QObject {
    Q_OBJECT

    TestProgramDir* m_dir = nullptr;
    // Records every notice the program shows, so tests can read back the last one with
    // service().last(). nuevaDeclaracion clears it, so each test sees only its own notices.
    ScopedScriptedMessages* m_msg = nullptr;
    // Holds every file these tests write. Expected log texts build their paths from filePath here,
    // so a file's name must match the one passed to archivo.
    QTemporaryDir m_tmp;
    // Loaded once in initTestCase and copied by tests that need a design of their own. Its 54
    // concepts are the "esperados 54" delimiters of a delimited line.
    QVector<DisenioImportacion::Concepto> m_disenio;

    // Writes each line followed by fin, the last line included, and returns the full path.
    // Truncate makes a reused name such as "datos.txt" start empty rather than keep earlier lines.
    QString archivo(const std::vector<std::string>& lineas, const char* nombre = "datos.txt",
                    const char* fin = "\r\n") {
        const QString p = m_tmp.filePath(QString::fromLatin1(nombre));
        QFile f(p);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const std::string& l : lineas) {
            f.write(l.data(), static_cast<qint64>(l.size()));
            f.write(fin);
        }
        return p;
    }

    // Builds a process on the own and reference sessions for the current declaration and reads the
    // file at once. Notices go to msg().ShowInfo, so the scripted message service records them for
    // checks like m_msg->service().last(). The caller then inspects the log and flags.
    std::unique_ptr<ProcesoImportacion> leo(const QString& path, bool delimitado = false, char delimitador = ';') {
        auto p = std::make_unique<ProcesoImportacion>(general::OwnSession(), general::ReferenceSession(),
                                                      DatosPrueba::actual());
        p->delimitado = delimitado;
        p->delimitador = delimitador;
        p->aviso = [](const QString& t) { msg().ShowInfo(t); };
        p->LeerArchivo(path);
        return p;
    }

    // Empties the consumption, address, customer and declaration tables, then adds a declaration
    // for the given service's key. Any customer loaded by an earlier test would otherwise turn up
    // as "ya fue ingresado anteriormente".
    void nuevaDeclaracion(qint64 servicio = 1) {
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Consumo"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Domicilio"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Cliente"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM ddjj"));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(servicio));
        m_msg->service().clear();
    }

private slots:
    // Scripted messages are set up before the program starts, so every notice from the start
    // onward is captured. The design comes from the reference session, and the test suite relies
    // on its count of 54.
    void initTestCase() {
        m_msg = new ScopedScriptedMessages;
        m_dir = new TestProgramDir;
        QVERIFY(startProgramIn(*m_dir));
        m_disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
        QCOMPARE(m_disenio.size(), 54);
    }
    // Stops the program before freeing the directory and message objects that were created for it,
    // in reverse order of creation.
    void cleanupTestCase() {
        stopProgram();
        delete m_dir;
        delete m_msg;
    }
    // Runs before every test function, so each one starts from an empty service-1 declaration.
    void init() { nuevaDeclaracion(); }

    // A log of a file wrong on every line is shown by its ends; the saved one keeps every line.
    void logVisible() {
        // One hundred terminated lines L1 to L100, then an unterminated "FIN".
        QString log;
        for (int i = 1; i <= 100; ++i)
            log += QStringLiteral("L%1\r\n").arg(i);
        log += QStringLiteral("FIN");
        // With a limit of 10, the first 5 and last 5 terminated lines stay, with "FIN" after them.
        // The 90 lines between them, L6 to L95, become one notice line, and CRLF becomes LF.
        QString esperado;
        for (int i = 1; i <= 5; ++i)
            esperado += QStringLiteral("L%1\n").arg(i);
        esperado += QStringLiteral("- - - Aquí se omiten 90 líneas. El resultado completo se guarda con \"Guardar "
                                   "resultados\". - - -\n");
        for (int i = 96; i <= 100; ++i)
            esperado += QStringLiteral("L%1\n").arg(i);
        esperado += QStringLiteral("FIN");
        QCOMPARE(LogImportacion::visible(log, 10), esperado);
        // A limit of 100 is enough for the whole text, which then only has its line ends changed
        // to LF.
        QCOMPARE(LogImportacion::visible(log, 100), QString(log).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }

    // A log past its limit goes on in a file: saved, read back and shown as if it had stayed in memory.
    void logEnArchivo_data() {
        // 1 << 30 keeps the whole log in memory. The 5000 two-line entries, of about 66 characters
        // each, are far past 20000, so that row moves to a file.
        QTest::addColumn<int>("limite");
        QTest::addRow("en memoria") << (1 << 30);
        QTest::addRow("en archivo") << 20000;
    }
    void logEnArchivo() {
        QFETCH(int, limite);
        // Every check below runs on the same object, so the spilled and in-memory forms must
        // answer alike.
        LogImportacion l(limite);
        QString esperado;
        for (int i = 1; i <= 5000; ++i) {
            const QString t =
                QStringLiteral("Error en Registro %1: los datos del campo ''Año''\r\nValor leído = ñ\r\n").arg(i);
            l.agrego(t);
            esperado += t;
        }
        // The date header is put in front after the entries, even when they already live in a
        // file. texto must still return it first.
        l.antepongo(QStringLiteral("- Día: 16/12/2026\r\n\r\n"));
        esperado.prepend(QStringLiteral("- Día: 16/12/2026\r\n\r\n"));
        l.agrego(QStringLiteral(" - RESULTADO: ...\r\n") + ProcesoImportacion::kFin);
        esperado += QStringLiteral(" - RESULTADO: ...\r\n") + ProcesoImportacion::kFin;
        // Only the small limit spills. The large one never reports a file.
        QCOMPARE(l.enArchivo(), limite == 20000);
        QCOMPARE(l.texto(), esperado);
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        // The UTF-8 output must be byte-for-byte the expected text, with "ñ" and "Día" encoded
        // correctly.
        QVERIFY(l.escriboUtf8(b));
        QCOMPARE(b.data(), esperado.toUtf8());
        // visible on the object must match the static function on the full text, both when lines
        // are cut (100) and when they are not (20000).
        for (int max : {100, 20000})
            QCOMPARE(l.visible(max), LogImportacion::visible(esperado, max));
        // After limpio the log is empty and back in memory, with no file behind it.
        l.limpio();
        QVERIFY(l.vacio() && !l.enArchivo() && l.texto().isEmpty());
    }

    // Long sorts yield now and then and end as one sort of the whole would, whatever the block count.
    void ordenoConPausas_data() {
        QTest::addColumn<int>("n");
        // Sizes at and around multiples of 32768: none, one, exactly one block, one past it, three
        // blocks plus 7, and a large run that must yield often.
        for (int n : {0, 1, 32768, 32769, 3 * 32768 + 7, 300000})
            QTest::addRow("%d", n) << n;
    }
    void ordenoConPausas() {
        QFETCH(int, n);
        struct Par {
            int clave, orden;
        };
        std::vector<Par> v;
        // A fixed seed makes every run use the same input. (x >> 8) % 1000 gives keys 0 to 999, so
        // large n has many ties.
        quint32 x = 12345;
        for (int i = 0; i < n; ++i) {
            x = x * 1103515245u + 12345u;
            v.push_back({static_cast<int>((x >> 8) % 1000), i});
        }
        // The reference is a stable descending sort by key, so equal keys keep their input order.
        std::vector<Par> esperado = v;
        std::stable_sort(esperado.begin(), esperado.end(),
                         [](const Par& a, const Par& b) { return a.clave > b.clave; });
        int cesiones = 0;
        ::ordenoConPausas(
            v,
            [](const Par& a, const Par& b) {
                if (a.clave != b.clave) return a.clave > b.clave;
                return a.orden < b.orden;
            },
            [&] { ++cesiones; });
        QCOMPARE(v.size(), esperado.size());
        for (size_t i = 0; i < v.size(); ++i)
            QVERIFY2(v[i].clave == esperado[i].clave && v[i].orden == esperado[i].orden,
                     qPrintable(QString::number(i)));
        if (n >= 300000) QVERIFY(cesiones > 20);
    }

    void archivoCorrecto_data() {
        // Rows cover fixed and delimited lines, CRLF, CR-only and LF-only ends, the delimiters
        // ';', '|', ',' and TAB, and fixed-width files for services 2 to 6.
        QTest::addColumn<bool>("delimitado");
        QTest::addColumn<QByteArray>("fin");
        QTest::addColumn<char>("delimitador");
        QTest::addColumn<qint64>("servicio");
        QTest::newRow("ancho fijo") << false << QByteArray("\r\n") << ';' << qint64(1);
        QTest::newRow("delimitado") << true << QByteArray("\r\n") << ';' << qint64(1);
        QTest::newRow("solo CR") << false << QByteArray("\r") << ';' << qint64(1);
        QTest::newRow("solo LF") << true << QByteArray("\n") << ';' << qint64(1);
        QTest::newRow("delimitado |") << true << QByteArray("\r\n") << '|' << qint64(1);
        QTest::newRow("delimitado , (punto decimal)") << true << QByteArray("\r\n") << ',' << qint64(2);
        QTest::newRow("delimitado TAB") << true << QByteArray("\r\n") << '\t' << qint64(3);
        for (qint64 servicio = 2; servicio <= 6; ++servicio)
            QTest::addRow("ancho fijo, servicio %lld", servicio) << false << QByteArray("\r\n") << ';' << servicio;
    }
    void archivoCorrecto() {
        QFETCH(bool, delimitado);
        QFETCH(QByteArray, fin);
        QFETCH(char, delimitador);
        QFETCH(qint64, servicio);
        // init already made a service-1 declaration. Any other service needs a fresh one for its
        // key.
        if (servicio != 1) nuevaDeclaracion(servicio);
        Opciones o;
        o.delimitado = delimitado;
        o.delimitador = delimitador;
        o.tipoServ = servicio;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        // Twenty-five generated lines plus one crafted line make the 26 expected below.
        for (int i = 0; i < 25; ++i)
            l.push_back(g.linea());
        // An amount under one keeps its value; a dashed CUIT fits a delimited file.
        auto v = g.valores();
        v[Monto] = "0.50";
        // "PEREZ " is 6 characters and 44 'A's follow, 50 characters in all.
        v[ApellidoyNombre] = "PEREZ " + std::string(44, 'A'); // the whole field
        if (delimitado) v[NroClave] = "20-" + v[NroClave].substr(2, 8) + "-" + v[NroClave].substr(10);
        l.push_back(g.armo(v));
        // A second reading lets the first one's lines go, and leaves the engine's deleting as it was.
        const int borrado = valor(QStringLiteral("PRAGMA main.secure_delete")).toInt();
        // A one-line reading whose result is thrown away. The second reading must then stage only
        // its own 26 lines.
        leo(archivo({l.front()}, "previo.txt", fin.constData()), delimitado, delimitador);
        auto p = leo(archivo(l, "correcto.txt", fin.constData()), delimitado, delimitador);
        QCOMPARE(valor(QStringLiteral("PRAGMA main.secure_delete")).toInt(), borrado);
        QVERIFY2(p->verificado, qPrintable(p->log()));
        // lineas counts the lines read, crafted line included.
        QCOMPARE(p->lineas, 26);
        QVERIFY(p->log().contains(QStringLiteral(" - RESULTADO: La Verificación del archivo ")));
        QVERIFY(p->log().contains(QStringLiteral(" ha sido exitosa.\r\n -                      Se Importarán 26 "
                                                 "registro(s).\r\n\r\n") +
                                  ProcesoImportacion::kFin));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ImportacionT")).toInt(), 26);
        // NroLineas is the line's 1-based position in the file, so 26 is the crafted line.
        QCOMPARE(valor(QStringLiteral("SELECT Monto FROM ImportacionT WHERE NroLineas = 26")).toDouble(), 0.5);
        QCOMPARE(valor(QStringLiteral("SELECT ApellidoyNombre FROM ImportacionT WHERE NroLineas = 26")).toString(),
                 QString::fromStdString(v[ApellidoyNombre]));
        const QString clave = QString::fromStdString(v[NroClave]).remove(QLatin1Char('-'));
        QCOMPARE(valor(QStringLiteral("SELECT NroClave FROM ImportacionT WHERE NroLineas = 26")).toDouble(),
                 clave.toDouble());
        // At least one generated name holds Ñ, so text outside ASCII must survive reading and
        // staging.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ImportacionT WHERE ApellidoyNombre LIKE '%Ñ%'")).toInt() >
                     0,
                 true);
        // A correct file shows no notice at all.
        QVERIFY(m_msg->service().entries.isEmpty());
    }

    // Amounts and quantities over the whole range of their fields: the decimals are judged on the text, so
    // ten-digit amounts keep their hundredths, in a fixed-width and in a delimited line.
    void importesGrandes_data() {
        QTest::addColumn<QByteArray>("importe");
        QTest::addColumn<bool>("aceptado");
        QTest::addColumn<double>("esperado");
        // Every amount is tried once in a fixed-width line and once in a delimited one.
        for (const bool delimitado : {false, true}) {
            const char* f = delimitado ? "delimitado" : "ancho fijo";
            auto fila = [&](const char* t, bool ok, double v) {
                QTest::addRow("%s %s", f, t) << QByteArray(t) << ok << v;
            };
            fila("158539362,2", true, 158539362.2);
            fila("135243858,7", true, 135243858.7);
            fila("0567914696,81", true, 567914696.81);
            fila("163477529,89", true, 163477529.89);
            fila("1112583591,10", true, 1112583591.1);
            fila("9999999999,99", true, 9999999999.99);
            fila("86000000,01", true, 86000000.01);
            fila("1,01", true, 1.01);
            fila("9999999999.99", true, 9999999999.99);
            fila("12345678901,5", false, 0); // eleven integer digits: the record rule, not the decimals
            fila("158539362,205", false, 0);
            fila("86000000,001", false, 0);
        }
    }
    void importesGrandes() {
        QFETCH(QByteArray, importe);
        QFETCH(bool, aceptado);
        QFETCH(double, esperado);
        // The format comes from the data tag, which fila starts with "delimitado" or "ancho fijo".
        const bool delimitado = QByteArray(QTest::currentDataTag()).startsWith("delimitado");
        // True when there is no comma, or when at most two characters follow it. For example
        // "1,01" gives 4 - 1 = 3, which passes, and "158539362,205" gives 13 - 9 = 4, which fails.
        // A dot is not looked at, so "9999999999.99" passes.
        const bool decimalesBien = importe.size() - importe.indexOf(',') <= 3 || importe.indexOf(',') < 0;
        QString parte;
        // The field check on the raw text must agree with that rule, and it fills parte with the
        // decimals message when the rule fails.
        QCOMPARE(LectorImportacion::Tipo_Valido(importe.toStdString(), LectorImportacion::Formato::Double, parte),
                 decimalesBien);
        if (!decimalesBien) QCOMPARE(parte, QStringLiteral(" debe tener dos decimales"));

        Opciones o;
        o.delimitado = delimitado;
        Generador g(m_disenio, o);
        auto v = g.valores();
        // The same text goes into both the amount and the quantity, so both parsers are exercised.
        v[Monto] = importe.toStdString();
        v[Consumo] = importe.toStdString();
        auto p = leo(archivo({g.armo(v)}, "importe.txt"), delimitado);
        QCOMPARE(p->verificado, aceptado);
        // The log names the decimals exactly when they are wrong. The eleven-digit row is refused
        // without that message.
        QCOMPARE(p->log().contains(QStringLiteral("debe tener dos decimales")), !decimalesBien);
        if (!aceptado) return;
        // Both columns must hold the exact double, for example 1112583591.1 from "1112583591,10".
        QCOMPARE(valor(QStringLiteral("SELECT Monto FROM ImportacionT")).toDouble(), esperado);
        QCOMPARE(valor(QStringLiteral("SELECT Consumo FROM ImportacionT")).toDouble(), esperado);
    }

    void fallasDeLectura() {
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        // Four lines, each with one generated fault, are records 1 to 4 in the expected log.
        l.push_back(g.linea(Falla::TipoInvalido));
        l.push_back(g.linea(Falla::NombreVacio));
        l.push_back(g.linea(Falla::FueraDeLista));
        l.push_back(g.linea(Falla::CaracterInvalido));
        auto v = g.valores();
        v[CodPostalf] = "70000"; // out of the Integer range (cut to 4 characters in a fixed line: 7000)
        // The first 469 characters of a 568-character record. The billing postal code lies past
        // the cut, so it is read with length 0 (record 5).
        std::string corta = g.linea().substr(0, 469);
        l.push_back(corta);
        auto p = leo(archivo(l, "fallas.txt"));
        QVERIFY(!p->verificado);
        // The header is removed so the expected messages can be searched without depending on the
        // date.
        const QString log = sinEncabezado(p->log());
        // Record 1 gets two messages: a non-integer IVA category also counts as empty or zero.
        const QStringList esperadas = {
            "Error en Registro 1: los datos del campo ''Categoría frente al IVA''  deben ser Enteros y estar "
            "comprendidos entre '0' y '255'\r\nValor leído = XY\r\n",
            "Error en Registro 1: El tipo de Categorización frente al IVA no puede ser vacio o cero.\r\n",
            "Error en Registro 2: los datos del campo ''Apellido y Nombre o Razón Social'' no pueden faltar!\r\n"
            "Valor leído =                                                   \r\n",
            "Error en Registro 3: los datos del campo ''Sin Número (Facturación)'' no corresponden a los esperados "
            "(0 o 1).\r\nValor leído = 2\r\n",
            "Error en Registro 4: los datos del campo ''Apellido y Nombre o Razón Social'' contienen caracteres "
            "invalidos!\r\nValor leído = GOMEZ 100%                                        \r\n",
            "Error en Registro 5: los datos del campo ''Código Postal (Facturación)'' deben tener una longitud de 4 "
            "caracteres.\r\nValor leído = ; Longitud leída = 0\r\n",
        };
        for (const QString& e : esperadas)
            QVERIFY2(log.contains(e), qPrintable(QStringLiteral("falta:\n") + e + QStringLiteral("\nen:\n") + log));
        // The failure block puts the file's full path on its own line between the two halves of
        // the sentence.
        QVERIFY(log.contains(
            QStringLiteral(" - RESULTADO: La Verificación del archivo\n") + m_tmp.filePath("fallas.txt") +
            QStringLiteral("\n ha fracasado, ningún Registro se Importará.\r\n") + ProcesoImportacion::kFin));
        // Lines with problems are staged all the same.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ImportacionT")).toInt(), 5);

        // The last concept may come short even when required: only the concepts before it are measured.
        auto d = m_disenio;
        d.last().requerido = true;
        LectorImportacion ultimo(general::OwnSession(), d);
        QString registro;
        ultimo.log = [&](const QString& t) { registro += t; };
        ultimo.declaracion = {2025, 2, 1};
        ultimo.maximos = obtenerMaximos(general::OwnSession(), 1);
        v = g.valores();
        v[Observacionesf] = "FRENTE A LA PLAZA";
        // Characters before the last concept (desde is 1-based, so desde - 1 of them) plus the 17
        // of "FRENTE A LA PLAZA". The last field thus ends early, with no padding.
        const std::string linea = g.armo(v).substr(0, static_cast<size_t>(d.last().desde - 1) + 17);
        const auto fin = ultimo.LeerArchivo(archivo({linea}, "ultimo.txt"));
        // Nothing at all is logged, and the reading ends Correcto.
        QVERIFY2(registro.isEmpty(), qPrintable(registro));
        QCOMPARE(fin, LectorImportacion::Fin::Correcto);
    }

    void lineasFatales() {
        Opciones o;
        Generador g(m_disenio, o);
        auto p = leo(archivo({g.linea(), g.linea() + "X", g.linea()}, "larga.txt"));
        QVERIFY(!p->verificado);
        QCOMPARE(m_msg->service().last(),
                 QStringLiteral("La Longitud de Registro de este Archivo No se Corresponde con la indicada,\n"
                                "Verifique el archivo de entrada!\n"
                                "Error en Registro 2: longitud leída 569, longitud de registro 568."));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ImportacionT")).toInt(), 1);
        QVERIFY(p->log().endsWith(QStringLiteral(" ha fracasado, ningún Registro se Importará.\r\n") +
                                  ProcesoImportacion::kFin));

        o.delimitado = true;
        Generador d(m_disenio, o);
        // Generated delimited lines end with a delimiter. Dropping the last character leaves 53 of
        // the 54 the design needs.
        std::string falta = d.linea();
        falta.pop_back();
        p = leo(archivo({d.linea(), falta}, "delim.txt"), true);
        QVERIFY(!p->verificado);
        QCOMPARE(m_msg->service().last(), QStringLiteral("No se ha encontrado la cantidad necesaria de Delimitadores,\n"
                                                         "Verifique el archivo de entrada!\n"
                                                         "Error en Registro 2: delimitadores encontrados 53, "
                                                         "esperados 54."));

        // Cancelled while the notice of a fatal line is up: the cancellation is the only result block.
        ProcesoImportacion c(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        // Cancels from inside the notice of the fatal line. The log must then hold one result
        // block and one kFin, ending with the cancellation.
        c.aviso = [&c](const QString&) { c.cancelarImportacion(); };
        const QString larga = archivo({g.linea(), g.linea() + "X"}, "larga2.txt");
        c.LeerArchivo(larga);
        QVERIFY(c.cancelado);
        QCOMPARE(c.log().count(QStringLiteral(" - RESULTADO: ")), 1);
        QCOMPARE(c.log().count(ProcesoImportacion::kFin), 1);
        QVERIFY(
            c.log().endsWith(QStringLiteral(" ha sido cancelada por el usuario.\r\n\r\n") + ProcesoImportacion::kFin));
    }

    void leyendasRangosYTiposDesconocidos() {
        // A small design of our own: a CUIT with its legend, a range, a list and a type the program
        // does not know.
        auto concepto = [](const char* nombre, const char* formato, const char* ley, int desde, int largo) {
            DisenioImportacion::Concepto c;
            c.concepto = QString::fromUtf8(nombre);
            c.formato = QString::fromLatin1(formato);
            c.leyTipo = QString::fromLatin1(ley);
            c.desde = desde;
            c.longitud = largo;
            c.hasta = desde + largo - 1;
            return c;
        };
        // Columns 1 to 11 are the key, 12 to 13 the quantity, 14 the mark and 15 a field whose
        // format the reader has no rule for.
        QVector<DisenioImportacion::Concepto> d = {
            concepto("Clave", "Cuit", "CUIT", 1, 11), concepto("Cantidad", "Integer", "", 12, 2),
            concepto("Marca", "Byte", "", 14, 1), concepto("Raro", "Moneda", "", 15, 1)};
        // A range from 10 to 20, so "09" is below the minimum and "15" passes.
        d[1].esRango = true;
        d[1].hayMinimo = d[1].hayMaximo = true;
        d[1].valorMi = "10";
        d[1].valorMa = "20";
        // The mark allows only 0 or 1.
        d[2].hayMinimo = d[2].hayMaximo = true;
        d[2].valorMi = "0";
        d[2].valorMa = "1";
        LectorImportacion l(general::OwnSession(), d);
        QString log;
        QStringList avisos;
        l.log = [&](const QString& t) { log += t; };
        l.aviso = [&](const QString& t) { avisos.append(t); };
        l.declaracion = {2025, 2, 1};
        const QString p = archivo({"20123456786091X", "20123456786152Y", "20123456780  0 "}, "leyendas.txt");
        QCOMPARE(l.LeerArchivo(p), LectorImportacion::Fin::ConErrores);
        auto linea = [](int r, const char* campo, const char* parte, const char* valor) {
            return QStringLiteral("Error en Registro %1: los datos del campo ''%2%3\r\nValor leído = %4\r\n")
                .arg(r)
                .arg(QString::fromUtf8(campo), QString::fromUtf8(parte), QString::fromUtf8(valor));
        };
        const QStringList esperadas = {
            linea(1, "Cantidad", "'' son menores al mínimo!", "09"),
            linea(1, "Raro", "'' ", "X"),
            linea(2, "Clave", "'' ya fué informado anteriormente", "20123456786"),
            linea(2, "Marca", "'' no corresponden a los esperados (0 o 1).", "2"),
            linea(3, "Clave", "'' deben ser de la forma ('99-99999999-9')", "20123456780"),
        };
        for (const QString& e : esperadas)
            QVERIFY2(log.contains(e), qPrintable(QStringLiteral("falta:\n") + e + QStringLiteral("\nen:\n") + log));
        QVERIFY(!log.contains(QStringLiteral("Registro 2: los datos del campo ''Cantidad")));
        QVERIFY(
            avisos.contains(QStringLiteral("Se Debe Actualizar el Aplicativo para que Acepte Tipo de Datos Moneda")));
    }

    // A file that cannot be opened fails the reading without checking the lines of an earlier one.
    void archivoIlegible() {
        Opciones o;
        Generador g(m_disenio, o);
        const std::string l = g.linea();
        // Two equal lines stage a duplicate, so the next reading can show whether it checks
        // leftover staged rows.
        auto p = leo(archivo({l, l}, "repetida.txt"));
        QVERIFY(p->log().contains(QStringLiteral("Registro duplicado.")));
        // A directory path cannot be read as a file. The reading fails before any line check, and
        // lecturaHecha stays false.
        p = leo(m_tmp.path());
        QVERIFY(!p->verificado);
        QVERIFY(!p->lecturaHecha);
        QVERIFY(p->log().contains(QStringLiteral("No se pudo leer el archivo ")));
        QVERIFY2(!p->log().contains(QStringLiteral("Registro duplicado.")), qPrintable(p->log()));
        QVERIFY(p->log().endsWith(QStringLiteral(" ha fracasado, ningún Registro se Importará.\r\n") +
                                  ProcesoImportacion::kFin));
    }

    void archivoVacio() {
        // A file with no lines is verified with zero lines, not refused.
        auto p = leo(archivo({}, "vacio.txt"));
        QVERIFY(p->verificado);
        QCOMPARE(p->lineas, 0);
    }

    void cancelacion() {
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        // Enough lines for the reading to call cedo before it finishes.
        for (int i = 0; i < 40000; ++i)
            l.push_back(g.linea());
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        int llamadas = 0;
        // Cancels on the first call of cedo. Later calls only count.
        p.cedo = [&](qint64) {
            if (++llamadas == 1) p.cancelarImportacion();
        };
        p.LeerArchivo(archivo(l, "cancelo.txt"));
        QVERIFY(p.cancelado);
        QVERIFY(!p.verificado);
        const QString bloque = QStringLiteral(" - RESULTADO: La Importación del Archivo ") +
                               m_tmp.filePath("cancelo.txt") +
                               QStringLiteral(" ha sido cancelada por el usuario.\r\n\r\n");
        // Exactly one cancellation block, and it is the last thing before kFin.
        QCOMPARE(p.log().count(bloque), 1);
        QVERIFY(p.log().endsWith(bloque + ProcesoImportacion::kFin));
        // Cancelling stops staging part way through.
        QVERIFY(valor(QStringLiteral("SELECT count(*) FROM ImportacionT")).toInt() < 40000);
    }

    void verificacionDelLote() {
        Opciones o;
        Generador g(m_disenio, o);
        auto a = g.valores();
        auto b = a;
        b[Callef] = "OTRA CALLE"; // differs only in the billing address: still a duplicate
        auto c = g.valores();
        auto d = c;
        d[NroDoc] = "99999999"; // same CUIT, another document
        d[Nros] = "77";
        auto e = g.valores();
        e[CodPostals] = "1000"; // a code of the City, not of the province
        auto f = g.valores();
        f[CodPostalf] = "1900"; // a code of the province with the City as billing province
        f[pciaf] = "1";
        std::vector<std::string> l = {g.armo(a), g.armo(b), g.armo(c), g.armo(d), g.armo(e), g.armo(f)};
        auto p = leo(archivo(l, "lote.txt"));
        QVERIFY(!p->verificado);
        const QString log = p->log();
        QVERIFY2(log.contains(QStringLiteral("Error en Registro 2: Registro duplicado.\r\n")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("Error en Registro 1: Registro duplicado.")));
        QVERIFY(log.contains(QStringLiteral("Error: El Número de cuit ") + QString::fromStdString(c[NroClave]) +
                             QStringLiteral(" tiene asociado diferentes Números de documento. Verifique el lote de "
                                            "Importacion.\r\n")));
        // The supply addresses' lines, then the billing ones', each in file order.
        const QString postal = QStringLiteral("Error en Registro 5: El Número de Codigo Postal del domicilio del "
                                              "Suministro No pertenece a la Provincia que ingresa.\r\n");
        const QString postalF = QStringLiteral("Error en Registro 6: El Número de Codigo Postal del domicilio de "
                                               "Facturación No pertenece a la Provincia que ingresa.\r\n");
        QVERIFY2(log.contains(postal + postalF), qPrintable(log));
        QCOMPARE(log.count(QStringLiteral("Codigo Postal")), 2);

        // Customers already in the declaration are found by key or by document.
        nuevaDeclaracion();
        // Loads line a alone, so the next reading finds its customer in the declaration.
        auto p2 = leo(archivo({g.armo(a)}, "uno.txt"));
        QVERIFY(p2->verificado);
        QVERIFY(p2->ImportarLote());
        auto p3 = leo(archivo({g.armo(a), g.armo(c)}, "otra.txt"));
        QVERIFY(!p3->verificado);
        QVERIFY(p3->log().contains(
            QStringLiteral("Error en Registro 1: El Número de cuit y/o Dni ya fue ingresado anteriormente.\r\n")));
        QVERIFY(!p3->log().contains(QStringLiteral("Error en Registro 2: El Número de cuit")));
        // The checks read the staged table by index.
        const QString plan =
            columna(QStringLiteral("EXPLAIN QUERY PLAN SELECT IT.NroLineas FROM Cliente CROSS JOIN ImportacionT AS IT "
                                   "ON (IT.NroClave = Cliente.Djc_claveDoc) OR (IT.NroDoc = Cliente.Djc_claveDoc) OR "
                                   "(IT.NroDoc = Cliente.Djc_Doc) OR (IT.NroClave = Cliente.Djc_Doc) WHERE ") +
                    general::filtroDeclaracion(DatosPrueba::actual()))
                .join(QLatin1Char('\n'));
        QVERIFY2(!plan.contains(QStringLiteral("SCAN IT")), qPrintable(plan));
        QVERIFY(
            !columna(QStringLiteral("SELECT name FROM sqlite_master WHERE type='index' AND tbl_name='ImportacionT'"))
                 .isEmpty());
    }

    void carga() {
        Opciones o;
        // One customer out of every one gets several supplies, so every customer here has 2 or 3.
        o.cadaVariosSuministros = 1; // every customer has 2 or 3 supplies
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        for (int i = 0; i < 8; ++i)
            l.push_back(g.linea());
        // A document-only line: a customer of load type 1 keyed by the document.
        auto v = g.valores();
        // No key type and no key, only a document, with another street number so it stands apart
        // from the other lines.
        v[tipoClave] = "";
        v[NroClave] = "";
        v[NroDoc] = "31222333";
        v[Nros] = "999";
        l.push_back(g.armo(v));
        auto p = leo(archivo(l, "carga.txt"));
        QVERIFY2(p->verificado, qPrintable(p->log()));
        QVERIFY(p->ImportarLote());
        // importado is set only by a successful load.
        QVERIFY(p->importado);
        // The reading's kFin is followed by a new date header that opens the load's block.
        QVERIFY(p->log().contains(ProcesoImportacion::kFin + QStringLiteral("- Día: ")));
        QVERIFY(p->log().contains(QStringLiteral(" - RESULTADO: La Importación del archivo ") + p->archivo +
                                  QStringLiteral(" ha sido exitosa.\r\n -                      Se Importaron 9 "
                                                 "registro(s).\r\n\r\n")));
        QVERIFY(p->log().endsWith(ProcesoImportacion::kFin));
        // One consumption row per line (9). Domicilio holds 18, two rows for each line.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 9);

        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio")).toInt(), 18);
        // Lines of one customer become its supplies 1, 2, 3 in the file's order.
        const double primera = QString::fromStdString(Generador(m_disenio, o).valores()[NroClave]).toDouble();
        // Rows are matched by key and amount and put in file order. The address numbers must count
        // 1, 2, 3.
        QCOMPARE(columna(QStringLiteral("SELECT c.Djd_NroDomicilio FROM Consumo c JOIN ImportacionT i ON i.NroClave = "
                                        "c.Djc_claveDoc AND i.Monto = c.Djs_Monto WHERE c.Djc_claveDoc = %1 "
                                        "ORDER BY i.NroLineas")
                             .arg(general::plainNumber(primera))),
                 QStringList({"1", "2", "3"}));
        // One customer row for each distinct staged key.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Cliente")).toInt(),
                 valor(QStringLiteral("SELECT count(DISTINCT NroClave) FROM ImportacionT")).toInt());
        QCOMPARE(valor(QStringLiteral("SELECT max(Djd_NroDomicilio) FROM Consumo")).toInt(), 3);
        // The document-only line is stored with load type 1, key type 1, no separate document, and
        // the document as its key.
        QCOMPARE(valor(QStringLiteral("SELECT Djc_TipoCargaDoc || '/' || Djc_tipoClaveDoc || '/' || "
                                      "ifnull(Djc_Doc, 'nulo') FROM Cliente WHERE Djc_claveDoc = 31222333"))
                     .toString(),
                 QStringLiteral("1/1/nulo"));
        // Some customers carry both a key and a document, and those get load type 3.
        QCOMPARE(
            valor(QStringLiteral("SELECT count(*) FROM Cliente WHERE Djc_TipoCargaDoc = 3 AND Djc_Doc > 0")).toInt() >
                0,
            true);
        // Partido 2 is stored as 555; partido-partida split into its parts.
        QCOMPARE(valor(QStringLiteral("SELECT DISTINCT n_Partido FROM Domicilio")).toInt(), 555);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio d JOIN ImportacionT i ON i.NroLineas = 3 AND "
                                      "d.n_NroPdo = substr(i.PartidoPartida, 1, 3) AND d.n_NroPda = "
                                      "substr(i.PartidoPartida, 4, 6) AND d.Djd_TipoDomicilio = 1"))
                         .toInt() > 0,
                 true);

        // A later reading on the same screen after the load opens its log with its own date header.
        p->limpioLog();
        p->LeerArchivo(p->archivo);
        QVERIFY2(p->log().startsWith(QStringLiteral("- Día: ")), qPrintable(p->log()));
        QVERIFY(p->log().contains(QStringLiteral("ya fue ingresado anteriormente.")));
        QVERIFY(!p->importado);
    }

    void cargaMovil() {
        // Service 6 needs its own declaration, and the generator must produce lines for that
        // service.
        nuevaDeclaracion(6);
        Opciones o;
        o.tipoServ = 6;
        Generador g(m_disenio, o);
        auto p = leo(archivo({g.linea(), g.linea(), g.linea()}, "movil.txt"));
        QVERIFY2(p->verificado, qPrintable(p->log()));
        QVERIFY(p->ImportarLote());
        // This service stores only type-2 addresses, one per line, each with its consumption row.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio WHERE Djd_TipoDomicilio = 1")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio WHERE Djd_TipoDomicilio = 2")).toInt(), 3);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo WHERE Djd_TipoDomicilio = 2")).toInt(), 3);
        // The same mobile numbers again are refused against the declaration.
        auto p2 = leo(p->archivo);
        QVERIFY(!p2->verificado);
        QVERIFY2(p2->log().contains(QStringLiteral("Error en Registro 1: El Número de Celular 0001140000001  ya fue "
                                                   "ingresado anteriormente.\r\n")),
                 qPrintable(p2->log()));
    }

    // Any failure of the load undoes it whole and is told by its error number.
    void cargaFallidaDeshaceTodo_data() {
        // 0 is a customer already stored, 1 a value the customer table refuses, and 2 a database
        // error from a trigger.
        QTest::addColumn<int>("caso");
        QTest::newRow("clave duplicada") << 0;
        QTest::newRow("campo mal definido") << 1;
        QTest::newRow("otro error") << 2;
    }
    void cargaFallidaDeshaceTodo() {
        QFETCH(int, caso);
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        for (int i = 0; i < 6; ++i)
            l.push_back(g.linea());
        auto p = leo(archivo(l, "choque.txt"));
        QVERIFY(p->verificado);
        // The first line in descending key, document and line order. Case 2 expects its error to
        // name this line.
        const QString primera = valor(QStringLiteral("SELECT NroLineas FROM ImportacionT ORDER BY NroClave DESC, "
                                                     "NroDoc DESC, NroLineas LIMIT 1"))
                                    .toString();
        QString esperado;
        if (caso == 0) {
            // A customer stored after the verification collides with the load.
            const double ultimo = valor(QStringLiteral("SELECT min(NroClave) FROM ImportacionT")).toDouble();
            DatosPrueba::ejecuto(QStringLiteral("INSERT INTO Cliente (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, "
                                                "Dj_Periodo, Dj_TipoServ, Dj_TipoPresentacion, Djc_claveDoc, "
                                                "Djc_NombreyApellido) VALUES (?, '1', 0, 2025, 2, 1, 1, ?, 'PREVIO')"),
                                 {contribuyentePrueba().cuit, ultimo});
            esperado = QStringLiteral("El archivo ya fue importado anteriormente.\nO bien los datos que trata de "
                                      "importar ya estan guardados en la base.");
        } else if (caso == 1) {
            // A name the customer table cannot take.
            general::OwnSession().query(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
            general::OwnSession().Execute(QStringLiteral("UPDATE ImportacionT SET ApellidoyNombre = ?"),
                                          {QString(60, QLatin1Char('X'))});
            general::OwnSession().query(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
            // Every line is bad: the load writes in ascending key order, so the first line in that order is named.
            const QString primeraAscendente =
                valor(QStringLiteral("SELECT NroLineas FROM ImportacionT ORDER BY NroClave, NroDoc, NroLineas LIMIT 1"))
                    .toString();
            esperado = QStringLiteral("Existe un campo del registro N°: ") + primeraAscendente +
                       QStringLiteral(" que esta mal definido.");
        } else {
            // SQLite raises "integer overflow" when abs gets the smallest 64-bit integer, so any
            // insert into Consumo fails.
            general::OwnSession().Execute(
                QStringLiteral("CREATE TEMP TRIGGER falla BEFORE INSERT ON main.Consumo BEGIN "
                               "SELECT abs(-9223372036854775807 - 1); END"));
            // The engine's message, then the line number of the first line in descending order.
            esperado = QStringLiteral("integer overflow\nError en el registro N°: ") + primera + QStringLiteral(" ");
        }
        const bool ok = p->ImportarLote();
        // The temporary trigger is dropped before the checks, so later tests can write consumption
        // rows again.
        if (caso == 2) general::OwnSession().Execute(QStringLiteral("DROP TRIGGER falla"));
        QVERIFY(!ok);
        QCOMPARE(p->errorCarga, esperado);
        // After a failed load the log holds only the load-error text.
        QCOMPARE(p->log(), ProcesoImportacion::kErrorCarga);
        // Nothing from the load remains. Only the customer inserted for case 0 is left, and no
        // transaction is still open.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Cliente")).toInt(), caso == 0 ? 1 : 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 0);
        QCOMPARE(general::OwnSession().transactionDepth(), 0);
    }

    void cargaConCampoMalDefinido() {
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        for (int i = 0; i < 6; ++i)
            l.push_back(g.linea());
        auto p = leo(archivo(l, "mal.txt"));
        QVERIFY(p->verificado);
        // A staged value the declaration tables refuse (a street longer than their 40 characters) stops
        // the load at its line and leaves nothing written.
        DatosPrueba::ejecuto(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
        DatosPrueba::ejecuto(
            QStringLiteral("UPDATE ImportacionT SET Callef = printf('%-45s', 'X') WHERE NroLineas = 4"));
        DatosPrueba::ejecuto(QStringLiteral("PRAGMA ignore_check_constraints = OFF"));
        QVERIFY(!p->ImportarLote());
        QCOMPARE(p->errorCarga, QStringLiteral("Existe un campo del registro N°: 4 que esta mal definido."));
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Cliente")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 0);
        QCOMPARE(general::OwnSession().transactionDepth(), 0);
    }

    void asignoTipoCarga() {
        double t = 0, k = 0, dt = 1, d = 123;
        int tc = 0;
        // All five arguments are passed by reference. With only a document (123), the type becomes
        // 1, the key takes the document, the key type becomes 1 and the document goes to 0.
        CargaImportacion::asignoTipoCarga(t, k, dt, d, tc);
        QCOMPARE(tc, 1);
        QCOMPARE(k, 123.0);
        QCOMPARE(t, 1.0);
        QCOMPARE(d, 0.0);
        t = 1, k = 20123456786, dt = 0, d = 0;
        // A key with no document gives load type 2.
        CargaImportacion::asignoTipoCarga(t, k, dt, d, tc);
        QCOMPARE(tc, 2);
        t = 1, k = 20123456786, dt = 1, d = 12345678;
        // A key and a document give type 3, and the document is kept.
        CargaImportacion::asignoTipoCarga(t, k, dt, d, tc);
        QCOMPARE(tc, 3);
        QCOMPARE(d, 12345678.0);
    }

    void comandoImportarYGenerar() {
        Opciones o;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        // Amounts once refused, among amounts over the whole range.
        const char* const grandes[] = {"158539362,2",  "135243858,7",   "0567914696,81",
                                       "163477529,89", "1112583591,10", "9999999999,99"};
        // The six large amounts go into the first six lines, in both the amount and the quantity.
        for (int i = 0; i < 30; ++i) {
            auto v = g.valores();
            if (i < 6) v[Monto] = v[Consumo] = grandes[i];
            l.push_back(g.armo(v));
        }
        const QString datos = archivo(l, "cli.txt");
        o.delimitado = true;
        Generador gd(m_disenio, o);
        std::vector<std::string> ld;
        for (int i = 0; i < 30; ++i)
            ld.push_back(gd.linea());
        const QString datosDelim = archivo(ld, "cli_delim.txt");
        // The in-process program is stopped before the command-line program runs on the same
        // program folder. It is started again at 774 to read what the command wrote.
        stopProgram();

        // Runs tolv2-cli in the temporary folder with TOLV2_HOME set to the program folder. The
        // taxpayer CUIT comes before the subcommand. The result is the exit code, or -1 when the
        // process did not end normally.
        auto corro = [&](const QString& sub, const QStringList& args, QByteArray* salida = nullptr) {
            QProcess p;
            p.setWorkingDirectory(m_tmp.path());
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TOLV2_HOME"), m_dir->programDir());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"),
                    QStringList{QStringLiteral("30-71234567-1"), sub} + args);
            p.waitForFinished(120000);
            if (salida) *salida = p.readAllStandardOutput();
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        const QStringList decl = {"--servicio", "1", "--presentacion", "1", "--anio", "2025",
                                  "--periodo",  "2", "--tipo",         "1"};
        QByteArray salida;
        // An unknown option and a two-character delimiter both end with code 2. Reading the
        // fixed-width file as delimited ends with 1, and verifying only ends with 0.
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos, "--bogus"}), 2);
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos, "--delimitador", ";;"}), 2);
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos, "--delimitador", ";"}, &salida), 1);
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos, "--verificar"}, &salida), 0);
        // The output is UTF-8: "\xc3\xa1" is "á".
        QVERIFY(salida.contains("Se Importar\xc3\xa1n 30 registro(s).\r\n"));
        // Relative names are taken from the folder the command runs in.
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", "cli.txt", "--verificar", "--log", "relativo.txt"}),
                 0);
        QVERIFY(QFile::exists(m_tmp.filePath("relativo.txt")));
        const QString log = m_tmp.filePath("resultado.txt");
        // With --log the file must hold exactly the bytes written to standard output.
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos, "--log", log}, &salida), 0);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), salida);
        QVERIFY(salida.contains("Se Importaron 30 registro(s).\r\n"));
        // The same file again meets its customers already loaded.
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datos}, &salida), 1);
        QVERIFY(salida.contains("ya fue ingresado anteriormente."));
        // The delimited file is refused with code 1 as well.
        QCOMPARE(corro("importar", decl + QStringList{"--archivo", datosDelim, "--delimitador", ";"}, &salida), 1);

        QTemporaryDir destino;
        // Generates the declaration with a due date into a separate temporary folder.
        QCOMPARE(
            corro("generar", decl + QStringList{"--vencimiento", "15/08/2025", "--destino", destino.path()}, &salida),
            0);
        QVERIFY(startProgramIn(*m_dir));
        DatosPrueba::clave();
        DatosPrueba::usoDeclaracion(DatosPrueba::clave());
        // Only the first successful load's 30 lines are stored, and the largest amount keeps its
        // hundredths.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 30);
        QCOMPARE(valor(QStringLiteral("SELECT max(Djs_Monto) FROM Consumo")).toDouble(), 9999999999.99);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo WHERE Djs_Consumo = 1112583591.1")).toInt(), 1);
        // The declaration is marked as generated.
        QCOMPARE(valor(QStringLiteral("SELECT Dj_Generada FROM ddjj")).toString().isEmpty(), false);
    }
};

// The test needs no GUI, so a GUI-less main runs every slot in order.
QTEST_GUILESS_MAIN(TstImportacion)
#include "tst_importacion.moc"

// What keeps the import's memory flat: the fingerprints in runs on disk, and the load's plan kept by the
// engine, over several stretches and with a line that continues an earlier customer than the last one.
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "import/DisenioImportacion.h"
#include "import/HuellasEnTramos.h"
#include "import/ProcesoImportacion.h"
#include "testsupport/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace GeneradorImportacion;

namespace {
QVariant valor(const QString& sql) {
    QSqlQuery q = general::OwnSession().query(sql);
    return q.next() ? q.value(0) : QVariant();
}
QStringList columna(const QString& sql) {
    QStringList r;
    QSqlQuery q = general::OwnSession().query(sql);
    while (q.next())
        r.append(q.value(0).toString());
    return r;
}
} // namespace

class TstPlanImportacion : public QObject {
    Q_OBJECT

    TestProgramDir* m_dir = nullptr;
    ScopedScriptedMessages* m_msg = nullptr;
    QTemporaryDir m_tmp;
    QVector<DisenioImportacion::Concepto> m_disenio;

    std::unique_ptr<ProcesoImportacion> leo(const std::vector<std::string>& lineas) {
        const QString path = m_tmp.filePath(QStringLiteral("plan.txt"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        for (const std::string& l : lineas) {
            f.write(l.data(), static_cast<qint64>(l.size()));
            f.write("\r\n");
        }
        f.close();
        auto p = std::make_unique<ProcesoImportacion>(general::OwnSession(), general::ReferenceSession(),
                                                      DatosPrueba::actual());
        p->LeerArchivo(path);
        return p;
    }

private slots:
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
    void init() {
        for (const char* t : {"Consumo", "Domicilio", "Cliente", "ddjj"})
            general::OwnSession().Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
    }

    // Runs of four values: a repeat inside one run, across runs, in the last partial run, or none.
    void huellasEnTramos_data() {
        QTest::addColumn<QList<quint64>>("valores");
        QTest::addColumn<bool>("repetidas");
        QTest::newRow("ninguno") << QList<quint64>{} << false;
        QTest::newRow("en memoria, distintos") << QList<quint64>{3, 1, 2} << false;
        QTest::newRow("en memoria, repetido") << QList<quint64>{3, 1, 3} << true;
        QTest::newRow("varios tramos, distintos") << QList<quint64>{9, 1, 8, 2, 7, 3, 6, 4, 5, 0, 10, ~0ULL} << false;
        QTest::newRow("repetido en un tramo") << QList<quint64>{9, 1, 9, 2, 7, 3, 6, 4, 5} << true;
        QTest::newRow("repetido entre tramos") << QList<quint64>{9, 1, 8, 2, 7, 3, 6, 1} << true;
        QTest::newRow("repetido con el último tramo") << QList<quint64>{9, 1, 8, 2, 7, 3, 6, 4, 5, 8} << true;
        QTest::newRow("el mayor, en dos tramos") << QList<quint64>{~0ULL, 1, 2, 3, 4, 5, 6, ~0ULL} << true;
    }
    void huellasEnTramos() {
        QFETCH(QList<quint64>, valores);
        QFETCH(bool, repetidas);
        HuellasEnTramos h(4);
        for (quint64 v : valores)
            h.agrego(v);
        QCOMPARE(h.hayRepetidas([] {}), repetidas);
        // Emptied: the same set answers again for new values.
        h.agrego(1);
        h.agrego(2);
        QVERIFY(!h.hayRepetidas([] {}));
    }

    // More lines than one stretch of the load: every line is loaded once, each customer's supplies are
    // numbered 1, 2, 3 in the file's order, and the rows go in in ascending key order.
    void cargaEnVariosTramos() {
        Opciones o;
        o.cadaVariosSuministros = 3;
        Generador g(m_disenio, o);
        std::vector<std::string> l;
        for (int i = 0; i < 9000; ++i)
            l.push_back(g.linea());
        auto p = leo(l);
        QVERIFY2(p->verificado, qPrintable(p->log().left(2000)));
        QVERIFY(p->ImportarLote());
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 9000);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio")).toInt(), 18000);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Cliente")).toInt(),
                 valor(QStringLiteral("SELECT count(DISTINCT NroClave) FROM ImportacionT")).toInt());
        QVERIFY(valor(QStringLiteral("SELECT max(Djd_NroDomicilio) FROM Consumo")).toInt() > 1);
        // The n-th line of a key in the file is its supply n, with that line's amount.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM (SELECT NroClave, Monto, row_number() OVER (PARTITION BY "
                                      "NroClave ORDER BY NroLineas) AS n FROM ImportacionT) AS I JOIN Consumo AS C "
                                      "ON C.Djc_claveDoc = I.NroClave AND C.Djd_NroDomicilio = I.n AND "
                                      "C.Djs_Monto = I.Monto"))
                     .toInt(),
                 9000);
        // Written in ascending key order.
        for (const char* t : {"Consumo", "Cliente"})
            QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM (SELECT Djc_claveDoc AS k, %1 AS n, lag(Djc_claveDoc) "
                                          "OVER (ORDER BY rowid) AS pk, lag(%1) OVER (ORDER BY rowid) AS pn FROM %2) "
                                          "WHERE k < pk OR (k = pk AND n <= pn)")
                               .arg(QLatin1String(qstrcmp(t, "Cliente") ? "Djd_NroDomicilio" : "0"), QLatin1String(t)))
                         .toInt(),
                     0);
        // Nothing of the plan stays behind.
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM temp.sqlite_master WHERE name = 'tolv_carga'")).toInt(), 0);
        QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM pragma_database_list WHERE name = 'tolv_plan'")).toInt(),
                 0);
    }

    // A line with the document of the customer just added but another key joins the customer that has the
    // largest key with that document, which is not the last one planned: its next supply number comes from
    // the plan.
    void lineaDeOtroClienteAnterior() {
        Generador g(m_disenio, Opciones{});
        std::vector<std::string> l;
        for (int i = 0; i < 3; ++i)
            l.push_back(g.linea());
        auto p = leo(l);
        // Keys 9, 8, 7 (read in that order), all with document 5; key 9's document type is left out.
        for (int i = 1; i <= 3; ++i)
            general::OwnSession().Execute(
                QStringLiteral("UPDATE ImportacionT SET tipoClave = 1, NroClave = ?, TipoDoc = ?, NroDoc = 5 "
                               "WHERE NroLineas = ?"),
                {20000000000.0 + 10 - i, i == 1 ? 0 : 1, i});
        QVERIFY(p->ImportarLote());
        QCOMPARE(columna(QStringLiteral("SELECT printf('%.0f/%d', Djc_claveDoc, Djd_NroDomicilio) FROM Consumo "
                                        "ORDER BY rowid")),
                 QStringList({"20000000008/1", "20000000009/1", "20000000009/2"}));
        QCOMPARE(columna(QStringLiteral("SELECT printf('%.0f', Djc_claveDoc) FROM Cliente ORDER BY rowid")),
                 QStringList({"20000000008", "20000000009"}));
    }

    // The bar moves through every phase: bytes read, then busy (no maximum) while the staged lines are
    // indexed and checked as a batch, full at the end of the reading; the load counts its lines to the
    // last one.
    void avanceEnCadaEtapa() {
        const QString path = m_tmp.filePath(QStringLiteral("avance.txt"));
        QVERIFY(escriboArchivo(path, m_disenio, Opciones{}, 2000));
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        QList<QPair<qint64, qint64>> avance;
        p.progreso = [&](qint64 v, qint64 max) { avance.append({v, max}); };
        p.estado = [&](const QString& t) {
            if (t == QLatin1String("Verificando el lote ...")) avance.append({-1, -1});
        };
        p.LeerArchivo(path);
        QVERIFY(p.verificado);
        const qsizetype lote = avance.indexOf(QPair<qint64, qint64>{-1, -1});
        QVERIFY(lote > 0);
        // Busy before the batch checks (indexes) and during them, full at the end.
        QCOMPARE(avance.at(lote - 1), (QPair<qint64, qint64>{0, 0}));
        QCOMPARE(avance.at(lote + 1), (QPair<qint64, qint64>{0, 0}));
        QCOMPARE(avance.last(), (QPair<qint64, qint64>{100, 100}));
        // The bytes before it never go back and reach the file's size at most.
        const qint64 tamanio = QFileInfo(path).size();
        for (qsizetype i = 1; i < lote - 1; ++i)
            if (avance.at(i).second != 0) {
                QCOMPARE(avance.at(i).second, tamanio);
                QVERIFY(avance.at(i).first >= avance.at(i - 1).first);
            }
        avance.clear();
        QVERIFY(p.ImportarLote());
        QVERIFY(!avance.isEmpty());
        QCOMPARE(avance.first(), (QPair<qint64, qint64>{0, 2000}));
        QCOMPARE(avance.last(), (QPair<qint64, qint64>{2000, 2000}));
        for (qsizetype i = 1; i < avance.size(); ++i)
            QVERIFY(avance.at(i).first >= avance.at(i - 1).first);
    }

    // Escape while the staged lines are indexed or checked as a batch stops the work there: one
    // cancellation block, nothing verified, no transaction left open.
    void escapeDespuesDeLeer_data() {
        QTest::addColumn<int>("ocupado"); // which busy moment of the bar Escape comes in
        QTest::newRow("índices") << 1;
        QTest::newRow("verificación del lote") << 2;
    }
    void escapeDespuesDeLeer() {
        QFETCH(int, ocupado);
        const QString path = m_tmp.filePath(QStringLiteral("escape.txt"));
        QVERIFY(escriboArchivo(path, m_disenio, Opciones{}, 500));
        ProcesoImportacion p(general::OwnSession(), general::ReferenceSession(), DatosPrueba::actual());
        int vistos = 0;
        p.progreso = [&](qint64, qint64 max) {
            if (max == 0 && ++vistos == ocupado) p.cancelarImportacion();
        };
        p.LeerArchivo(path);
        QVERIFY(p.cancelado);
        QVERIFY(!p.verificado);
        QVERIFY(!p.lecturaHecha);
        QCOMPARE(p.log().count(QStringLiteral("ha sido cancelada por el usuario.")), 1);
        QVERIFY(!p.log().contains(QStringLiteral("ha sido exitosa")));
        QCOMPARE(general::OwnSession().transactionDepth(), 0);
    }

    // Staged rows at the very limits of the staged table's own rules (read from its schema) load into rows
    // that keep every rule of the declaration tables; the two rules the staged table does not share (a
    // route within 32 bits, a mobile number not empty) refuse the load naming their line.
    void reglasDeColumnaEnLaCarga_data() {
        QTest::addColumn<QString>("extremo"); // "max" or "min": every staged column at that end of its rule
        QTest::addColumn<QString>("cambio");  // then this change to the second line
        QTest::addColumn<bool>("carga");
        QTest::newRow("todo al máximo") << "max" << QString() << true;
        QTest::newRow("todo al mínimo") << "min" << QString() << true;
        QTest::newRow("ruta del suministro fuera de 32 bits") << "max"
                                                              << "Rutas = 2147483648" << false;
        QTest::newRow("ruta de facturación fuera de 32 bits") << "min"
                                                              << "Rutaf = -2147483649" << false;
        QTest::newRow("ruta con decimales al borde") << "max"
                                                     << "Rutas = 2147483647.5" << false;
        QTest::newRow("celular vacío") << "max"
                                       << "NroCelular = ''" << false;
        QTest::newRow("celular de un carácter") << "min"
                                                << "NroCelular = 'Ñ'" << true;
    }
    void reglasDeColumnaEnLaCarga() {
        QFETCH(QString, extremo);
        QFETCH(QString, cambio);
        QFETCH(bool, carga);
        Generador g(m_disenio, Opciones{});
        std::vector<std::string> l;
        for (int i = 0; i < 3; ++i)
            l.push_back(g.linea());
        auto p = leo(l);
        QVERIFY2(p->verificado, qPrintable(p->log().left(2000)));
        // Every column but the keys and the line number at the chosen end of its own rule.
        const QString esquema =
            valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ImportacionT'")).toString();
        const QStringList claves = {"periodo", "tipoClave", "NroClave", "TipoDoc", "NroDoc", "NroLineas"};
        const QRegularExpression columnaRe(QStringLiteral("^\\s*\"(\\w+)\" (TEXT|INTEGER|REAL)(.*)$"));
        const QRegularExpression largoRe(QStringLiteral("length\\(\"\\w+\"\\) <= (\\d+)"));
        const QRegularExpression rangoRe(QStringLiteral("BETWEEN (-?\\d+) AND (-?\\d+)"));
        const bool max = extremo == QLatin1String("max");
        QStringList sets;
        for (const QString& linea : esquema.split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch m = columnaRe.match(linea);
            if (!m.hasMatch() || claves.contains(m.captured(1))) continue;
            const QString reglas = m.captured(3);
            QString v;
            if (m.captured(2) == QLatin1String("TEXT")) {
                const QRegularExpressionMatch lm = largoRe.match(reglas);
                QVERIFY2(lm.hasMatch(), qPrintable(linea));
                // Two bytes per character: the rules count characters.
                v = max ? QLatin1Char('\'') + QString(lm.captured(1).toInt(), QChar(0xD1)) + QLatin1Char('\'')
                        : (reglas.contains(QLatin1String("<> ''")) ? QStringLiteral("NULL") : QStringLiteral("''"));
            } else if (m.captured(2) == QLatin1String("INTEGER")) {
                const QRegularExpressionMatch rm = rangoRe.match(reglas);
                QVERIFY2(rm.hasMatch(), qPrintable(linea));
                v = rm.captured(max ? 2 : 1);
            } else {
                v = max ? QStringLiteral("999999999999999") : QStringLiteral("-999999999999999");
            }
            sets.append(QLatin1Char('"') + m.captured(1) + QStringLiteral("\" = ") + v);
        }
        QVERIFY(sets.size() > 40);
        // The two rules of the declaration tables that the staged table does not keep, at their own limits.
        const QString ruta = max ? QStringLiteral("2147483647") : QStringLiteral("-2147483648");
        sets << QStringLiteral("Rutas = ") + ruta << QStringLiteral("Rutaf = ") + ruta
             << (max ? QStringLiteral("NroCelular = 'Ñ'") : QStringLiteral("NroCelular = NULL"));
        // With the staged table's rules in force: the values themselves are allowed there.
        general::OwnSession().Execute(QStringLiteral("UPDATE ImportacionT SET ") + sets.join(QStringLiteral(", ")));
        if (!cambio.isEmpty())
            general::OwnSession().Execute(QStringLiteral("UPDATE ImportacionT SET ") + cambio +
                                          QStringLiteral(" WHERE NroLineas = 2"));
        QCOMPARE(p->ImportarLote(), carga);
        if (carga) {
            QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Consumo")).toInt(), 3);
            QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM Domicilio")).toInt(), 6);
            QCOMPARE(columna(QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
        } else {
            QCOMPARE(p->errorCarga, QStringLiteral("Existe un campo del registro N°: 2 que esta mal definido."));
            for (const char* t : {"Consumo", "Domicilio", "Cliente"})
                QCOMPARE(valor(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(t)).toInt(), 0);
        }
    }
};

QTEST_GUILESS_MAIN(TstPlanImportacion)
#include "tst_plan_importacion.moc"

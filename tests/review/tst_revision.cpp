// The review of a declaration against the one before it and against itself, on small fixtures that hold one
// example of each finding at the edges of its rule, and through the batch command as a script runs it.
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "generation/frmLiqDDJJ.h"
#include "review/Revision.h"
#include "review/frmRevision.h"
#include "testsupport/TestEnv.h"
#include "widgets/DialogoArchivo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Revision::Tipo;

namespace Revision {
// Findings are compared as sets of (kind, key).
size_t qHash(Tipo t, size_t seed = 0) {
    // QPair's qHash hashes each member and reaches this overload by argument-dependent lookup,
    // because Tipo lives in Revision; it hashes the enum's integer value with the given seed.
    return ::qHash(int(t), seed);
}
} // namespace Revision

namespace {

// Key of a demo declaration with service type 1 and presentation type 1. The defaults give type
// "1" with rectification 0, which the summaries show as Original: clave(2025, 1) reads "Original
// 1/2025".
DeclarationKey clave(qint64 anio, qint64 periodo, const QString& tipo = QStringLiteral("1"), qint64 rectif = 0) {
    return claveDemo(tipo, rectif, anio, periodo, 1, 1);
}

void ejecuto(const QString& sql, const QVariantList& v = {}) {
    general::OwnSession().Execute(sql, v);
}

void declaracion(const DeclarationKey& k) {
    // Writes only the header row of a declaration, marked not generated. valoresClave must yield
    // seven values in the order of the seven key columns, one for each placeholder.
    ejecuto(QStringLiteral("INSERT INTO ddjj (cuit, Dj_TipoDj, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, "
                           "Dj_TipoPresentacion, Dj_Generada) VALUES (?, ?, ?, ?, ?, ?, ?, 'No')"),
            general::valoresClave(k));
}

// One customer with one supply: its supply and billing addresses and its consumption.
struct Suministro {
    Suministro(double c, const QString& n, double m = 100, double q = 50)
        : clave(c), nombre(n), monto(m), cantidad(q) {}
    double clave;
    QString nombre;
    double monto;
    double cantidad;
    QString calle = QStringLiteral("CALLE");
    qint64 numero = 0; // 0: a street named after the key, so every address differs
    QString partida;   // empty: none
};

// Writes one Cliente row, one Consumo row and two Domicilio rows (types 1 and 2) under the
// declaration's key. All of them are joined by the customer's key s.clave.
void cliente(const DeclarationKey& k, const Suministro& s) {
    const QVariantList clave = general::valoresClave(k);
    const QString columnas =
        QStringLiteral("cuit, Dj_TipoDj, Dj_NroRectif, Dj_Anio, Dj_Periodo, Dj_TipoServ, Dj_TipoPresentacion");
    ejecuto(QStringLiteral("INSERT INTO Cliente (%1, Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, "
                           "Djc_NombreyApellido, Djc_CategIva) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, 5)")
                .arg(columnas),
            clave + QVariantList{s.clave, s.nombre});
    // The consumption always points at address type 1 number 1 and uses measure 1, so every
    // customer's quantity falls under the same measure in the totals.
    ejecuto(QStringLiteral("INSERT INTO Consumo (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                           "Djs_TipoPrestacion, Djs_Monto, Djs_Facturacion, Djs_Medida, Djs_Consumo) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, 1, 1, ?, 1, 1, ?)")
                .arg(columnas),
            clave + QVariantList{s.clave, s.monto, s.cantidad});
    for (int tipo : {1, 2}) {
        // Only the type 1 address carries a parcel, and only if one was set; otherwise the parcel
        // fields are null and the check digit is 0.
        const bool partida = tipo == 1 && !s.partida.isEmpty();
        // With numero 0 the street gets the key appended after a space, at number 100, so no two
        // default customers share an address.
        ejecuto(QStringLiteral("INSERT INTO Domicilio (%1, Djc_claveDoc, Djd_TipoDomicilio, Djd_NroDomicilio, "
                               "t_Calle, n_Numero, n_Localidad, n_Partido, n_CPostal, n_Provincia, n_NroPdo, "
                               "n_NroPda, n_DigitoV) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, 'LA PLATA', 555, "
                               "1900, 2, ?, ?, ?)")
                    .arg(columnas),
                clave + QVariantList{s.clave, tipo,
                                     s.numero ? s.calle : s.calle + QLatin1Char(' ') + general::plainNumber(s.clave),
                                     s.numero ? s.numero : 100, partida ? QVariant(QStringLiteral("063")) : QVariant(),
                                     partida ? QVariant(s.partida) : QVariant(), partida ? 7 : 0});
    }
}

// Twenty-five ordinary customers, amounts 100,00 to 124,00.
QList<Suministro> comunes() {
    QList<Suministro> l;
    // Keys 10000000 to 10000024, named CLIENTE 0 to CLIENTE 24, each with quantity 50.
    for (int i = 0; i < 25; ++i)
        l.append({10000000.0 + i, QStringLiteral("CLIENTE %1").arg(i), 100.0 + i, 50});
    return l;
}

void cargo(const DeclarationKey& k, const QList<Suministro>& l) {
    declaracion(k);
    for (const Suministro& s : l)
        cliente(k, s);
}

using Clave = QPair<Tipo, qint64>;
// Runs the review on the own session and keeps one (kind, key) pair per finding, so repeated
// findings of one kind for one customer collapse into one. The counts per kind stay in the
// Resultado, which is copied out when r is given. Findings about the whole declaration arrive with
// key 0, as DeclaracionVacia does.
QSet<Clave> reviso(const DeclarationKey& k, Revision::Resultado* r = nullptr, const Revision::Opciones& o = {}) {
    QSet<Clave> vistos;
    const Revision::Resultado res = Revision::reviso(general::OwnSession(), k, o, [&](const Revision::Hallazgo& h) {
        vistos.insert({h.tipo, qint64(h.clave)});
    });
    if (r) *r = res;
    return vistos;
}

} // namespace

// Each test starts from a fresh program folder with the program started in it (init), and both are
// torn down afterwards (cleanup), so no fixture carries over to the next test.
class TestRevision : public QObject {
    Q_OBJECT
    TestProgramDir* m_dir = nullptr;

private slots:
    void init() {
        m_dir = new TestProgramDir;
        QVERIFY(startProgramIn(*m_dir));
    }
    void cleanup() {
        // The databases are closed before the folder that holds them is deleted.
        stopProgram();
        delete m_dir;
    }

    // Amounts as the clerk reads them; the fences of the spread at their edges.
    void importesYLimites() {
        // importe takes hundredths as an integer and writes them with dots between thousands and a
        // comma before the two decimals: 123456789 becomes 1.234.567,89.
        QCOMPARE(Revision::importe(0), QStringLiteral("0,00"));
        QCOMPARE(Revision::importe(5), QStringLiteral("0,05"));
        QCOMPARE(Revision::importe(-5), QStringLiteral("-0,05"));
        QCOMPARE(Revision::importe(123456789), QStringLiteral("1.234.567,89"));
        QCOMPARE(Revision::importe(999999999999LL), QStringLiteral("9.999.999.999,99"));
        // The most negative qint64 has no positive counterpart, yet all its digits come out.
        QCOMPARE(Revision::importe(std::numeric_limits<qint64>::min()), QStringLiteral("-92.233.720.368.547.758,08"));
        // All alike: ten times away from the median either way.
        Revision::Limites l = Revision::limitesDe(100, 100, 100);
        QVERIFY(l.hay);
        QCOMPARE(l.alto, 1000.0);
        QCOMPARE(l.bajo, 10.0);
        // A wide spread: Tukey's far-out fences on the logarithm, past the tenfold.
        l = Revision::limitesDe(10, 100, 1000);
        QCOMPARE(l.alto, 1000.0 * 1e6);
        QCOMPARE(l.bajo, 10.0 / 1e6);
        // No fences when a value is zero or negative, where the logarithm is undefined.
        QVERIFY(!Revision::limitesDe(0, 5, 10).hay);
        QVERIFY(!Revision::limitesDe(-1, 5, 10).hay);
    }

    // One example of each finding against the previous period, and the thresholds at their edges.
    void cadaHallazgo() {
        // The previous period holds the 25 ordinary customers plus one of each case that only
        // shows against a later period.
        QList<Suministro> antes = comunes();
        // Present only here, so it is missing from the next period.
        antes.append({20000001, QStringLiteral("SE FUE")});
        antes.append({20000002, QStringLiteral("DIEZ VECES"), 100});
        antes.append({20000003, QStringLiteral("CASI DIEZ"), 100});
        antes.append({20000004, QStringLiteral("A CERO"), 100});
        antes.append({20000005, QStringLiteral("CANTIDAD POR DIEZ"), 100, 50});
        antes.append({20000006, QStringLiteral("CANTIDAD A CERO"), 100, 50});
        // 100,10, so that its tenth falls on a whole hundredth: 10010 / 10 = 1001, that is 10,01.
        antes.append({20000007, QStringLiteral("DECIMA PARTE"), 100.10});
        cargo(clave(2025, 1), antes);

        QList<Suministro> ahora = comunes();
        // Present only now, like every key from 20000008 on, which is why all of those are new
        // customers.
        ahora.append({20000008, QStringLiteral("NUEVO")});
        ahora.append({20000002, QStringLiteral("DIEZ VECES"), 1000});  // exactly ten times: found
        ahora.append({20000003, QStringLiteral("CASI DIEZ"), 999.99}); // just under: not found
        ahora.append({20000004, QStringLiteral("A CERO"), 0});
        ahora.append({20000005, QStringLiteral("CANTIDAD POR DIEZ"), 100, 500});
        ahora.append({20000006, QStringLiteral("CANTIDAD A CERO"), 100, 0});
        ahora.append({20000007, QStringLiteral("DECIMA PARTE"), 10.01}); // exactly a tenth, in hundredths
        // Two new customers at one address written two ways: their streets differ only in case and
        // surrounding spaces, and both are found as a repeated address.
        Suministro h{20000009, QStringLiteral("MISMO LUGAR A")};
        h.calle = QStringLiteral("Av. Siempre Viva");
        h.numero = 742;
        Suministro i = h;
        i.clave = 20000010;
        i.nombre = QStringLiteral("MISMO LUGAR B");
        i.calle = QStringLiteral(" av. siempre viva ");
        ahora << h << i;
        // Two new customers whose type 1 addresses share a parcel while their streets differ; both
        // are found as a repeated parcel.
        Suministro p{20000011, QStringLiteral("PARTIDA A")};
        p.partida = QStringLiteral("123456");
        Suministro q = p;
        q.clave = 20000012;
        q.nombre = QStringLiteral("PARTIDA B");
        ahora << p << q;
        // Far above the others' median amount, and per unit of quantity as well.
        ahora.append({20000013, QStringLiteral("MONTO ENORME"), 5000000, 50});
        // An ordinary amount over half a unit gives 200 a unit, against 2,00 to 2,48 for the
        // ordinary customers (100 to 124 over 50).
        ahora.append({20000014, QStringLiteral("POR UNIDAD"), 100, 0.5});
        cargo(clave(2025, 2), ahora);

        Revision::Resultado r;
        const QSet<Clave> vistos = reviso(clave(2025, 2), &r);
        // With no target given, the review picks the previous period, 1/2025.
        QVERIFY(r.contra);
        QCOMPARE(*r.contra, clave(2025, 1));
        const QSet<Clave> esperados = {{Tipo::ClienteFaltante, 20000001},
                                       {Tipo::ClienteNuevo, 20000008},
                                       {Tipo::ClienteNuevo, 20000009},
                                       {Tipo::ClienteNuevo, 20000010},
                                       {Tipo::ClienteNuevo, 20000011},
                                       {Tipo::ClienteNuevo, 20000012},
                                       {Tipo::ClienteNuevo, 20000013},
                                       {Tipo::ClienteNuevo, 20000014},
                                       {Tipo::SaltoMonto, 20000002},
                                       {Tipo::SaltoMonto, 20000007},
                                       {Tipo::MontoACero, 20000004},
                                       {Tipo::SaltoCantidad, 20000005},
                                       {Tipo::CantidadACero, 20000006},
                                       {Tipo::DomicilioRepetido, 20000009},
                                       {Tipo::DomicilioRepetido, 20000010},
                                       {Tipo::PartidaRepetida, 20000011},
                                       {Tipo::PartidaRepetida, 20000012},
                                       {Tipo::MontoAtipico, 20000013},
                                       // A tenth of the others' amounts is ten times below their median too;
                                       // per unit of quantity, so is ten times the quantity.
                                       {Tipo::MontoAtipico, 20000007},
                                       {Tipo::MontoUnidadAtipico, 20000007},
                                       {Tipo::MontoUnidadAtipico, 20000005},
                                       {Tipo::MontoUnidadAtipico, 20000013},
                                       {Tipo::MontoUnidadAtipico, 20000014}};
        // Prints the extra and the missing pairs before the comparison, so a failure names them.
        for (const Clave& c : vistos - esperados)
            qWarning("de más: %d %lld", int(c.first), c.second);
        for (const Clave& c : esperados - vistos)
            qWarning("falta: %d %lld", int(c.first), c.second);
        QCOMPARE(vistos, esperados);
        // Seven new customers: 20000008 to 20000014.
        QCOMPARE(r.cuenta.value(Tipo::ClienteNuevo), 7);
        // Totals side by side, summed exactly in hundredths.
        QCOMPARE(r.antes.clientes, 32);
        QCOMPARE(r.ahora.clientes, 38);
        QCOMPARE(r.ahora.facturacion, 38);
        // Each amount is rounded to hundredths before adding, because the review sums exactly;
        // adding the doubles first could drift, since 999.99 and 10.01 have no exact binary form.
        qint64 suma = 0;
        for (const Suministro& s : ahora)
            suma += qRound64(s.monto * 100);
        QCOMPARE(r.ahora.montoCentavos, suma);
        // Only one key, since every Consumo row written by cliente has measure 1.
        QCOMPARE(r.ahora.cantidadCentavos.keys(), QList<int>{1});
    }

    // A declaration like the one before it finds nothing.
    void paresLimpios() {
        // The same 25 customers in both periods; their amounts from 100 to 124 also stay inside
        // the fences.
        cargo(clave(2025, 1), comunes());
        cargo(clave(2025, 2), comunes());
        Revision::Resultado r;
        QCOMPARE(reviso(clave(2025, 2), &r), QSet<Clave>());
        QVERIFY(r.cuenta.isEmpty());
        QCOMPARE(r.antes.montoCentavos, r.ahora.montoCentavos);
    }

    // Which declaration is "the one before": the previous period's in force (across the year), the one a
    // rectification rectifies, or none.
    void laAnterior() {
        const DbSession& s = general::OwnSession();
        declaracion(clave(2025, 1));
        // Alone, it has nothing before it.
        QVERIFY(!Revision::anterior(s, clave(2025, 1)));
        // Period 1 of 2025 looks back to period 2 of 2024.
        declaracion(clave(2024, 2));
        QCOMPARE(*Revision::anterior(s, clave(2025, 1)), clave(2024, 2));
        // Two rectifications of 2024/2: the highest number is the one in force, and it becomes the
        // previous one.
        declaracion(clave(2024, 2, QStringLiteral("2"), 1));
        declaracion(clave(2024, 2, QStringLiteral("2"), 2));
        QCOMPARE(*Revision::anterior(s, clave(2025, 1)), clave(2024, 2, QStringLiteral("2"), 2));
        // A rectification against what it rectifies.
        QCOMPARE(*Revision::anterior(s, clave(2024, 2, QStringLiteral("2"), 2)),
                 clave(2024, 2, QStringLiteral("2"), 1));
        // Rectification 1 goes back to the original of its period.
        QCOMPARE(*Revision::anterior(s, clave(2024, 2, QStringLiteral("2"), 1)), clave(2024, 2));
        // A rectification whose period has no declaration has nothing before it.
        QVERIFY(!Revision::anterior(s, clave(2023, 1, QStringLiteral("2"), 1)));
        // Another service or presentation type is another series.
        DeclarationKey otra = clave(2025, 2);
        otra.tipoServ = 2;
        QVERIFY(!Revision::anterior(s, otra));
        // The fines declaration of the period does not count.
        declaracion(clave(2025, 2, QStringLiteral("3")));
        DeclarationKey tercer = clave(2026, 1);
        // Only the type "3" declaration exists at 2/2025, so 1/2026 finds none.
        QVERIFY(!Revision::anterior(s, tercer));
    }

    // A rectification compared with its original; no earlier declaration leaves the checks of its own.
    void rectificativaYSinAnterior() {
        QList<Suministro> l = comunes();
        cargo(clave(2025, 1), l);
        // Customer 10000003 drops to zero in the rectification; this is its only difference from
        // the original.
        l[3].monto = 0;
        cargo(clave(2025, 1, QStringLiteral("2"), 1), l);
        Revision::Resultado r;
        QCOMPARE(reviso(clave(2025, 1, QStringLiteral("2"), 1), &r), (QSet<Clave>{{Tipo::MontoACero, 10000003}}));
        QCOMPARE(*r.contra, clave(2025, 1));

        // The original has no earlier declaration: there is no comparison, the totals before are
        // empty, and the 25 ordinary customers raise no check of their own.
        QCOMPARE(reviso(clave(2025, 1), &r), QSet<Clave>());
        QVERIFY(!r.contra);
        QCOMPARE(r.antes.clientes, 0);
    }

    // A declaration with no customers is found as empty, under key 0. One whose amounts are all
    // zero is found once as such and raises no atypical amount.
    void vaciaYEnCero() {
        declaracion(clave(2025, 1));
        Revision::Resultado r;
        QCOMPARE(reviso(clave(2025, 1), &r), (QSet<Clave>{{Tipo::DeclaracionVacia, 0}}));
        QList<Suministro> l = comunes();
        for (Suministro& s : l)
            s.monto = 0;
        cargo(clave(2025, 2), l);
        // Against the empty one before it, every customer is new; and every amount is zero.
        const QSet<Clave> vistos = reviso(clave(2025, 2), &r);
        QCOMPARE(r.cuenta.value(Tipo::ClienteNuevo), 25);
        QVERIFY(vistos.contains({Tipo::MontosEnCero, 0}));
        QCOMPARE(r.cuenta.value(Tipo::MontoAtipico), 0);
    }

    // Escape during a review stops it and says so.
    void cancelada() {
        cargo(clave(2025, 1), comunes());
        Revision::Opciones o;
        // cedo always answers yes, so the review stops and marks the result as cancelled.
        o.cedo = [] { return true; };
        Revision::Resultado r;
        reviso(clave(2025, 1), &r, o);
        QVERIFY(r.cancelado);
    }

    // The window: the summary, the findings in a list sorted by a click, the CSV saved, F1 and Escape.
    void ventana() {
        QList<Suministro> antes = comunes();
        antes.append({20000001, QStringLiteral("SE FUE")});
        cargo(clave(2025, 1), antes);
        QList<Suministro> ahora = comunes();
        // Customer 10000002 goes from 102,00 to zero; together with SE FUE missing, that makes two
        // findings.
        ahora[2].monto = 0;
        cargo(clave(2025, 2), ahora);
        // Message boxes are answered by script and their texts kept, so the save message can be
        // checked without a dialog.
        ScopedScriptedMessages mensajes;
        frmRevision w({contribuyentePrueba(), clave(2025, 2)});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The review runs within this call: it is no longer in progress once the call returns.
        w.reviso();
        QVERIFY(!w.enCurso());
        const QString resumen = w.findChild<QPlainTextEdit*>(QStringLiteral("txtResumen"))->toPlainText();
        QVERIFY2(resumen.contains(QStringLiteral("Comparada con: Original 1/2025")), qPrintable(resumen));
        QVERIFY(resumen.contains(QStringLiteral("Montos que pasaron a cero: 1")));
        QCOMPARE(w.modelo()->rowCount(), 2);
        auto* grilla = w.findChild<QTableView*>(QStringLiteral("grdHallazgos"));
        // Descending by key puts 20000001 above 10000002. Column 4 holds the amount before, which
        // is 102,00 for CLIENTE 2.
        grilla->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(w.modelo()->item(0, 1)->text(), QStringLiteral("20000001"));
        QCOMPARE(w.modelo()->item(1, 4)->text(), QStringLiteral("102,00"));
        QVERIFY(w.findChild<QPushButton*>(QStringLiteral("cmdMant_0"))->isEnabled());

        QTemporaryDir tmp;
        const QString csv = tmp.filePath(QStringLiteral("r.csv"));
        // Answers the file dialog without showing it: the CSV path for the detail request, and an
        // empty name for any other.
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido& p, const QString&) {
            return p.clave == frmRevision::kDialogoDetalle ? csv : QString();
        };
        // Clears the answer on leaving, whatever the outcome, so later tests get no scripted
        // answer.
        auto sinRespuesta = qScopeGuard([] { DialogoArchivo::respuesta = {}; });
        w.findChild<QPushButton*>(QStringLiteral("cmdMant_0"))->click();
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> filas = f.readAll().split('\n');
        QCOMPARE(filas.size(), 4); // header, two findings, the final line end
        QVERIFY(filas.at(1).startsWith("cliente_faltante;20000001;SE FUE;"));
        QVERIFY(filas.at(2).startsWith("monto_a_cero;10000002;CLIENTE 2;1;102,00;0,00;"));
        QCOMPARE(mensajes->last(), QStringLiteral("La revisión se guardó."));

        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());

        // The generation screen offers it before "Generar", and generating never waits on it.
        frmLiqDDJJ liq({contribuyentePrueba(), clave(2025, 2)});
        liq.show();
        auto* revisar = liq.findChild<QPushButton*>(QStringLiteral("cmdMant_7"));
        QVERIFY(revisar && revisar->isVisible() && revisar->isEnabled());
        QCOMPARE(revisar->text(), QStringLiteral("Revisar…"));
        // Revisar… sits to the left of Generar's button.
        QVERIFY(revisar->x() < liq.findChild<QPushButton*>(QStringLiteral("cmdMant_0"))->x());
        QString vista;
        // Looks at the window once its review is done, then leaves it.
        std::function<void()> miro = [&] {
            auto* r = qobject_cast<frmRevision*>(QApplication::activeModalWidget());
            if (!r || r->enCurso()) {
                QTimer::singleShot(10, miro);
                return;
            }
            vista = r->findChild<QPlainTextEdit*>(QStringLiteral("txtResumen"))->toPlainText();
            QTest::keyClick(r, Qt::Key_Escape);
        };
        // Queued before the click, since nothing after the click runs while the modal window is
        // open.
        QTimer::singleShot(0, miro);
        revisar->click();
        QVERIFY2(vista.contains(QStringLiteral("Comparada con: Original 1/2025")), qPrintable(vista));
    }

    // The batch command: the summary, the detail in CSV and JSON, and its exit statuses.
    void comando() {
        QList<Suministro> antes = comunes();
        // A name starting with '=' comes out in the CSV with an apostrophe before it.
        antes.append({20000001, QStringLiteral("=SE FUE")});
        cargo(clave(2025, 1), antes);
        cargo(clave(2025, 2), comunes());
        // Closes the databases so the command, a separate process, opens the folder on its own;
        // the program is started again at the end.
        stopProgram();
        QTemporaryDir tmp;
        // Runs tolv2-cli revisar for the demo CUIT with TOLV2_HOME set to the test folder, joins
        // standard output and standard error into salida, and returns the exit status.
        auto corro = [&](const QStringList& args, QString* salida = nullptr) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TOLV2_HOME"), m_dir->programDir());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{"30-71234567-1", "revisar"} + args);
            p.waitForFinished(60000);
            if (salida) *salida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        const QStringList d = {"--servicio", "1", "--presentacion", "1", "--anio", "2025",
                               "--periodo",  "2", "--tipo",         "1"};
        QString salida;
        const QString csv = tmp.filePath(QStringLiteral("d.csv"));
        QCOMPARE(corro(d + QStringList{"--detalle", csv}, &salida), 0);
        QVERIFY2(salida.contains(QStringLiteral("Comparada con: Original 1/2025")), qPrintable(salida));
        QVERIFY(salida.contains(QStringLiteral("Clientes que estaban y ya no están: 1")));
        QFile f(csv);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Semicolon-separated, with CRLF line ends: a header and the one finding.
        QCOMPARE(f.readAll(), QByteArray("\xEF\xBB\xBFtipo;clave;nombre;domicilio;antes;ahora;detalle\r\n"
                                         "cliente_faltante;20000001;'=SE FUE;;;;\r\n"));

        QCOMPARE(corro(d + QStringList{"--formato", "json"}, &salida), 0);
        const QJsonObject o = QJsonDocument::fromJson(salida.toUtf8()).object();
        QCOMPARE(o.value(QStringLiteral("hallazgos")).toArray().size(), 1);
        QCOMPARE(o.value(QStringLiteral("contra")).toString(), QStringLiteral("Original 1/2025"));
        QCOMPARE(o.value(QStringLiteral("cuenta")).toObject().value(QStringLiteral("cliente_faltante")).toInt(), 1);

        // Against a declaration named by the options, and the refusals.
        QCOMPARE(corro(d + QStringList{"--contra-anio", "2025", "--contra-periodo", "1"}, &salida), 0);
        QVERIFY(salida.contains(QStringLiteral("cliente_faltante")) == false);
        QVERIFY(salida.contains(QStringLiteral("Clientes que estaban y ya no están | clave 20000001")));
        // Exit 1 when the named target or the reviewed declaration does not exist.
        QCOMPARE(corro(d + QStringList{"--contra-anio", "2024", "--contra-periodo", "1"}, &salida), 1);
        QCOMPARE(corro(QStringList{"--servicio", "1", "--presentacion", "1", "--anio", "2020", "--periodo", "2",
                                   "--tipo", "1"}),
                 1);
        // Exit 2 for bad options: a target year without its period, an unknown format, and a
        // target rectification of 3.
        QCOMPARE(corro(d + QStringList{"--contra-anio", "2025"}, &salida), 2);
        QVERIFY(salida.contains(QStringLiteral("--contra-periodo")));
        QCOMPARE(corro(d + QStringList{"--formato", "xml"}), 2);
        QCOMPARE(corro(d + QStringList{"--contra-anio", "2025", "--contra-periodo", "1", "--contra-rectif", "3"}), 2);
        // Started again, as init left it, before cleanup stops it.
        QVERIFY(startProgramIn(*m_dir));
    }
};

QTEST_MAIN(TestRevision)
#include "tst_revision.moc"

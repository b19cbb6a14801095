/*
 * Tests customer and address entry in two layers. The Clientes and Domicilios checks are pure
 * functions, and table-driven cases change one field of a passing baseline and compare the rule,
 * message, tab and focus they report. The storage functions are then run against the program's own
 * session, covering key forms, duplicates, key changes inside a transaction, orphan cleanup, the
 * columns written per service type, list order and address text. Every helper filters by the
 * static declaration key that declaracion() sets. Qt Test runs the slots in declaration order, and
 * later cases rely on rows left by earlier ones; for example, ordenDeLaLista reads the customers
 * that guardoYDuplicados stored under service type 1.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/Validacion.h"
#include "data/general.h"
#include "entry/Clientes.h"
#include "entry/Domicilios.h"
#include "testsupport/TestEnv.h"

#include <QSqlQuery>
#include <QTest>

using Clientes::Campo;
using DCampo = Domicilios::Campo;

namespace {

// Every query and statement in the cases goes through the program's own session, so they see the
// same database that the functions under test write to.
DbSession& own() {
    return general::OwnSession();
}

// The declaration the cases work on, named by declaracion().
DeclarationKey& dj() {
    // A single static key is shared by all cases and helpers; each call to declaracion()
    // overwrites it, so whichever declaration was selected last is the one filtered on.
    static DeclarationKey k;
    return k;
}

// Selects the declaration for one service type and makes sure its ddjj row exists. The values
// given to claveDemo mirror the inserted columns, so filtroDeclaracion(dj()) matches that row.
// INSERT OR IGNORE lets a case switch back to a service type already inserted, such as 3 after 4,
// without an error if the table's constraints refuse the repeated row.
void declaracion(qint64 tipoServ) {
    dj() = claveDemo(QStringLiteral("1"), 0, 2025, 2, tipoServ, 1);
    own().Execute(
        QStringLiteral("INSERT OR IGNORE INTO ddjj (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, "
                       "Dj_TipoServ, Dj_TipoPresentacion, Dj_Generada) VALUES (?, '1', 0, 2025, 2, ?, 1, 'No')"),
        {dj().cuit, tipoServ});
}

QVariant uno(const QString& sql, const QVariantList& v = {}) {
    QSqlQuery q = own().query(sql, v);
    return q.next() ? q.value(0) : QVariant();
}

// Counts the rows of a table for one key within the current declaration. The table name is
// concatenated into the SQL while the key is bound. Cliente, Consumo and Domicilio all carry
// Djc_claveDoc, so one helper serves all three.
int cuenta(const QString& tabla, double clave) {
    return uno(QStringLiteral("select count(*) from ") + tabla + QStringLiteral(" where Djc_claveDoc=? and ") +
                   general::filtroDeclaracion(dj()),
               {clave})
        .toInt();
}

// Builds the baseline customer that validoCliente accepts (checked after the loop): a name,
// document type 1 with eight digits, IVA category 5, and no fiscal key. Stored alone it becomes a
// form-1 row keyed by 12345678.
Clientes::Datos clienteDoc() {
    Clientes::Datos d;
    d.nombre = QStringLiteral("PEREZ ANA");
    d.tipoDoc = 1;
    d.nroDoc = QStringLiteral("12345678");
    d.categIva = 5;
    return d;
}

// A complete street address, used for both the supply and the billing side. Province 2 is printed
// as "Buenos Aires" by textoDomicilio in textoDeLaDireccion.
Domicilios::Direccion direccionLaPlata() {
    Domicilios::Direccion a;
    a.calle = QStringLiteral("CALLE 7");
    a.numero = QStringLiteral("1234");
    a.piso = QStringLiteral("3");
    a.depto = QStringLiteral("B");
    a.provincia = 2;
    a.cpostal = 1900;
    a.localidad = QStringLiteral("LA PLATA");
    return a;
}

Domicilios::Datos domicilioCompleto() {
    Domicilios::Datos d;
    d.sum = direccionLaPlata();
    d.fac = direccionLaPlata();
    d.partida = {QStringLiteral("012"), QStringLiteral("123456"), QStringLiteral("7"), false, true};
    d.consumo.facturacion = 1;
    d.consumo.prestacion = 2;
    d.consumo.metros = QStringLiteral("120,50");
    d.consumo.medida = 1;
    d.consumo.cantidad = QStringLiteral("1.234,50");
    d.consumo.conexion = 3;
    d.consumo.monto = QStringLiteral("15.000,75");
    return d;
}

} // namespace

// Runs the customer and address cases against a started program; m_dir holds its directory for the
// whole run.
class TestClientes : public QObject {
    Q_OBJECT
    TestProgramDir m_dir;

private slots:
    // Every case needs the program running, so a failed start fails initTestCase, and Qt Test then
    // skips the remaining cases.
    void initTestCase() { QVERIFY(startProgramIn(m_dir)); }
    void cleanupTestCase() { stopProgram(); }

    // Every row of the customer checks, provoked once from a customer that passes.
    void validoClienteFilas() {
        // The expected verdict for one customer rule. cambio breaks one field of the baseline,
        // duplicado is the answer given by the duplicate callback, regla is 0 for checks outside
        // the numbered rules, error marks messages shown as errors, and limpiar lists the fields
        // the verdict asks to clear.
        struct Caso {
            const char* nombre;
            std::function<void(Clientes::Datos&)> cambio;
            bool duplicado;
            int regla;
            QString mensaje;
            bool error;
            Campo foco;
            QList<Campo> limpiar;
        };
        // Each rule is provoked by a single change, so the case's regla shows which rule fires for
        // that fault alone.
        const QList<Caso> casos = {
            {"nombre vacío",
             [](auto& d) { d.nombre = QStringLiteral("   "); },
             false,
             1,
             QStringLiteral("Debe Ingresar el Apellido y Nombre o Razón Social del Contratante."),
             false,
             Campo::Nombre,
             {}},
            {"número sin tipo",
             [](auto& d) { d.tipoDoc = QVariant(); },
             false,
             2,
             QStringLiteral("Debe seleccionar el tipo de documento."),
             true,
             Campo::TipoDoc,
             {}},
            {"tipo sin número",
             [](auto& d) { d.nroDoc = QStringLiteral("  "); },
             false,
             3,
             QStringLiteral("Debe ingresar Tipo y Número de Documento."),
             true,
             Campo::TipoDoc,
             {Campo::TipoDoc, Campo::NroDoc}},
            {"CUIT sin tipo",
             [](auto& d) { d.docCuit = QStringLiteral("20-12345678-6"); },
             false,
             4,
             QStringLiteral("Debe seleccionar el tipo de Clave Fiscal."),
             true,
             Campo::TipoClave,
             {}},
            {"tipo de clave sin CUIT",
             [](auto& d) { d.tipoClave = 1; },
             false,
             5,
             QStringLiteral("Debe ingresar el Tipo y Número de Clave Fiscal."),
             true,
             Campo::TipoClave,
             {Campo::TipoClave}},
            {"ni documento ni CUIT",
             [](auto& d) {
                 // Both the type and the number are cleared. With only one of them missing, rule 2
                 // or rule 3 fires instead of rule 6.
                 d.tipoDoc = QVariant();
                 d.nroDoc.clear();
             },
             false,
             6,
             QStringLiteral("Debe ingresar el tipo y número de documento o el tipo y número de Clave Fiscal"),
             true,
             Campo::TipoDoc,
             {}},
            {"sin categoría",
             [](auto& d) { d.categIva = QVariant(); },
             false,
             7,
             QStringLiteral("Debe seleccionar la Categorización frente al IVA."),
             false,
             Campo::CategIva,
             {}},
            {"persona jurídica con documento",
             [](auto& d) {
                 // The baseline keeps its document while the CUIT is a legal person's, so rule 8
                 // asks for both document fields to be cleared and puts focus on the CUIT.
                 d.tipoClave = 1;
                 d.docCuit = QStringLiteral("30-71234567-1");
             },
             false,
             8,
             QStringLiteral("No puede ingresar Tipo y/o Número de Documento, si el CUIT es de persona jurídica."),
             false,
             Campo::DocCuit,
             {Campo::TipoDoc, Campo::NroDoc}},
            {"nombre largo",
             [](auto& d) { d.nombre = QString(51, QLatin1Char('A')); },
             false,
             0,
             QStringLiteral("El Apellido y Nombre o Razón Social no puede superar los 50 caracteres."),
             false,
             Campo::Nombre,
             {}},
            {"documento de nueve dígitos",
             [](auto& d) { d.nroDoc = QStringLiteral("123456789"); },
             false,
             0,
             QStringLiteral("El número de documento ingresado es incorrecto."),
             false,
             Campo::NroDoc,
             {}},
            {"dígito verificador",
             [](auto& d) {
                 // The same digits as the valid "20-12345678-6" used elsewhere, with a different
                 // last digit. It fails outside the numbered rules, with focus on the CUIT field.
                 d.tipoClave = 1;
                 d.docCuit = QStringLiteral("20-12345678-0");
             },
             false,
             0,
             QStringLiteral("El número de documento ingresado es incorrecto."),
             false,
             Campo::DocCuit,
             {}},
            {"duplicado",
             [](auto&) {},
             true,
             9,
             QStringLiteral(" Ese Número de Documento o Clave Fiscal, ya fue cargado anteriormente."),
             false,
             Campo::TipoDoc,
             {}},
        };
        // Every case starts from a fresh baseline. The duplicate case changes nothing, so its
        // failure comes from the callback alone, which returns the case's flag whatever the
        // PruebaDuplicado says.
        for (const Caso& c : casos) {
            Clientes::Datos d = clienteDoc();
            c.cambio(d);
            const Clientes::Veredicto v =
                Clientes::validoCliente(d, [&c](const Clientes::PruebaDuplicado&) { return c.duplicado; });
            // Only QVERIFY2 carries the case name. A failing QCOMPARE on regla or mensaje shows
            // the two values but not which case produced them.
            QVERIFY2(!v.ok, c.nombre);
            QCOMPARE(v.regla, c.regla);
            QCOMPARE(v.mensaje, c.mensaje);
            QCOMPARE(v.error, c.error);
            QVERIFY2(v.foco == c.foco, c.nombre);
            QVERIFY2(v.limpiar == c.limpiar, c.nombre);
        }
        // The baseline passes when the callback reports no duplicate, which confirms that each
        // failure above comes from its own change.
        QVERIFY(Clientes::validoCliente(clienteDoc(), [](const auto&) { return false; }).ok);
        // The name's limit from the side that passes: exactly fifty characters, accented ones included.
        Clientes::Datos cincuenta = clienteDoc();
        // In UTF-8 "Ñ" takes two bytes, so this name is 51 bytes long but 50 QChars. Passing shows
        // that the limit counts characters, not encoded bytes.
        cincuenta.nombre = QStringLiteral("Ñ") + QString(49, QLatin1Char('A'));
        QVERIFY(Clientes::validoCliente(cincuenta, [](const auto&) { return false; }).ok);
    }

    // Which rows the duplicate test looks for, adding and modifying.
    void pruebaDuplicado() {
        using Cond = QList<QPair<QString, double>>;
        // The column names are compared exactly as pruebaDuplicado spells them, and QString
        // comparison is case-sensitive.
        const QString clave = QStringLiteral("Djc_clavedoc"), doc = QStringLiteral("Djc_doc");
        // The CUIT "20-12345678-6" becomes its digits read as the number 20123456786, and the
        // document becomes 12345678.
        const double cuit = 20123456786.0, dni = 12345678;
        Clientes::Datos d = clienteDoc();
        d.tipoClave = 1;
        d.docCuit = QStringLiteral("20-12345678-6");
        // When adding with both values, the CUIT is looked up as a key, and the document is looked
        // up both in the document column and as a key, since a form-1 customer stores its document
        // as the key.
        QCOMPARE(Clientes::pruebaDuplicado(d).condiciones, (Cond{{clave, cuit}, {doc, dni}, {clave, dni}}));
        Clientes::Datos soloDoc = clienteDoc();
        // With only a document, only the two document conditions remain.
        QCOMPARE(Clientes::pruebaDuplicado(soloDoc).condiciones, (Cond{{doc, dni}, {clave, dni}}));
        Clientes::Datos soloCuit = d;
        soloCuit.nroDoc.clear();
        QCOMPARE(Clientes::pruebaDuplicado(soloCuit).condiciones, (Cond{{clave, cuit}}));

        // When modifying with the loaded values unchanged, the test is empty, so a customer saved
        // again is not reported as a duplicate of itself.
        d.estado = Clientes::kModificando;
        d.docCargado = d.nroDoc;
        d.cuitCargado = d.docCuit;
        QVERIFY(Clientes::pruebaDuplicado(d).vacia());
        // Only the document changed, so only the document conditions are produced; the unchanged
        // CUIT is not searched.
        d.nroDoc = QStringLiteral("11111111");
        QCOMPARE(Clientes::pruebaDuplicado(d).condiciones, (Cond{{doc, 11111111}, {clave, 11111111}}));
        d.nroDoc = d.docCargado;
        d.docCuit = QStringLiteral("27-11111111-7");
        QCOMPARE(Clientes::pruebaDuplicado(d).condiciones, (Cond{{clave, 27111111117.0}}));
        // With both changed, all three conditions return, CUIT first, in the same order as when
        // adding.
        d.nroDoc = QStringLiteral("11111111");
        QCOMPARE(Clientes::pruebaDuplicado(d).condiciones,
                 (Cond{{clave, 27111111117.0}, {doc, 11111111}, {clave, 11111111}}));
        soloDoc.estado = Clientes::kModificando;
        soloDoc.docCargado = QStringLiteral("12345678");
        soloDoc.nroDoc = QStringLiteral("22222222");
        QCOMPARE(Clientes::pruebaDuplicado(soloDoc).condiciones, (Cond{{clave, 22222222}, {doc, 22222222}}));
        // The loaded CUIT is kept with dashes, like docCuit, so nothing differs and the test is
        // empty.
        soloCuit.estado = Clientes::kModificando;
        soloCuit.cuitCargado = QStringLiteral("20-12345678-6");
        QVERIFY(Clientes::pruebaDuplicado(soloCuit).vacia());
        // An undashed CUIT is also accepted and read as the digits 20222222223.
        soloCuit.docCuit = QStringLiteral("20222222223");
        QCOMPARE(Clientes::pruebaDuplicado(soloCuit).condiciones, (Cond{{clave, 20222222223.0}}));

        // Document dots are dropped, giving 12345678. When a CUIT is present, it wins over the
        // document. Empty input or "12,5" gives no value at all.
        QCOMPARE(Clientes::obtenerDoc(QStringLiteral("12.345.678"), QString()).value_or(-1), 12345678.0);
        QCOMPARE(Clientes::obtenerDoc(QStringLiteral("1"), QStringLiteral("20-12345678-6")).value_or(-1), cuit);
        QVERIFY(!Clientes::obtenerDoc(QString(), QString()));
        QVERIFY(!Clientes::obtenerDoc(QStringLiteral("12,5"), QString()));
    }

    // The three key forms as written, the duplicate test and the refused duplicate key on the real table.
    void guardoYDuplicados() {
        // Service type 1 is the declaration that ordenDeLaLista later reads, so the three
        // customers stored here set that case's expected list.
        declaracion(1);
        // Messages raised during the case are recorded in m and read back through last() and
        // texts().
        ScopedScriptedMessages m;
        Clientes::Datos forma1 = clienteDoc();
        // The last argument is the key being modified; 0 means adding, while cambioDeClave passes
        // the old key 12345678.
        QVERIFY(Clientes::aceptoCliente(own(), dj(), forma1, 0));
        Clientes::Datos forma3 = clienteDoc();
        forma3.nombre = QStringLiteral("GOMEZ LUIS");
        forma3.nroDoc = QStringLiteral("22222222");
        forma3.tipoClave = 1;
        forma3.docCuit = QStringLiteral("20-22222222-3");
        QVERIFY(Clientes::aceptoCliente(own(), dj(), forma3, 0));
        Clientes::Datos forma2;
        forma2.nombre = QStringLiteral("EMPRESA SA");
        forma2.tipoClave = 1;
        forma2.docCuit = QStringLiteral("30-71234567-1");
        forma2.categIva = 1;
        QVERIFY(Clientes::aceptoCliente(own(), dj(), forma2, 0));

        // Ordering by the numeric key sorts 12345678 before both eleven-digit CUITs.
        QSqlQuery q = own().query(QStringLiteral("select Djc_claveDoc, Djc_TipoCargaDoc, Djc_tipoClaveDoc, Djc_Doc, "
                                                 "Djc_tipoDoc from Cliente where ") +
                                  general::filtroDeclaracion(dj()) + QStringLiteral(" order by Djc_claveDoc"));
        QStringList filas;
        // Each row is written as key/form/key type/document/document type. A null document prints
        // as "null", and plainNumber keeps the large keys out of exponent notation.
        while (q.next())
            filas << QStringLiteral("%1/%2/%3/%4/%5")
                         .arg(general::plainNumber(q.value(0).toDouble()), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).isNull() ? QStringLiteral("null")
                                                  : general::plainNumber(q.value(3).toDouble()),
                              q.value(4).toString());
        // Form 1 keys by the document, with its type in the key type column and an empty document
        // pair. Form 3 keys by the CUIT and keeps the document in Djc_Doc. Form 2 keys by the CUIT
        // and has no document.
        QCOMPARE(filas, (QStringList{"12345678/1/1/null/0", "20222222223/3/1/22222222/1", "30712345671/2/1/null/0"}));

        // The document of the form-3 customer is taken, as its key and as a document.
        Clientes::Datos otro = clienteDoc();
        // 22222222 is found in the form-3 row's Djc_Doc column, even though no row has it as a
        // key.
        otro.nroDoc = QStringLiteral("22222222");
        QVERIFY(Clientes::hayDuplicado(own(), dj(), Clientes::pruebaDuplicado(otro)));
        otro.nroDoc = QStringLiteral("33333333");
        QVERIFY(!Clientes::hayDuplicado(own(), dj(), Clientes::pruebaDuplicado(otro)));

        // Written past the checks, the same key is refused by the table with its own message.
        QVERIFY(!Clientes::aceptoCliente(own(), dj(), clienteDoc(), 0));
        QCOMPARE(m->last(), QStringLiteral("Los datos para ese Número de DNI/CUIT ya existen."));

        // Reading back by the CUIT key restores the dashed text. cuitCargado equals docCuit, so
        // saving without changes finds no duplicate.
        const std::optional<Clientes::Datos> leido = Clientes::leoCliente(own(), dj(), 20222222223.0);
        QVERIFY(leido);
        QCOMPARE(leido->docCuit, QStringLiteral("20-22222222-3"));
        QCOMPARE(leido->nroDoc, QStringLiteral("22222222"));
        QCOMPARE(leido->tipoDoc.toInt(), 1);
        QCOMPARE(leido->cuitCargado, leido->docCuit);
        // The refused insert left the count at the three stored customers.
        QCOMPARE(Clientes::cantidadClientes(own(), dj()), 3);
    }

    // A changed key carries consumption and addresses along in one transaction; a failure in the last update
    // leaves all three tables as they were.
    void cambioDeClave() {
        // A separate service type keeps these rows apart from the other cases' data.
        declaracion(2);
        ScopedScriptedMessages m;
        QVERIFY(Clientes::aceptoCliente(own(), dj(), clienteDoc(), 0));
        double nro = 0;
        // Each new number writes two Domicilio rows and one Consumo row; after two calls the key
        // has 4 and 2 of them, and nro has advanced to 2.
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 2, 12345678, nro, true));
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 2, 12345678, nro, true));
        QCOMPARE(nro, 2.0);

        Clientes::Datos d = *Clientes::leoCliente(own(), dj(), 12345678);
        // Adding a CUIT turns the key into 27333333339, so the customer's consumption and address
        // rows must move to the new key.
        d.tipoClave = 2;
        d.docCuit = QStringLiteral("27-33333333-9");
        // The trigger aborts any update on Domicilio, the last table the key change touches, so
        // Cliente and Consumo have already been updated when it fails.
        own().Execute(QStringLiteral("CREATE TRIGGER falla BEFORE UPDATE ON Domicilio BEGIN SELECT "
                                     "RAISE(ABORT, 'falla provocada'); END"));
        // The trigger's text is expected in the recorded message. Depth 0 shows that the
        // transaction was closed rather than left open.
        QVERIFY(!Clientes::aceptoCliente(own(), dj(), d, 12345678));
        QVERIFY(m->last().contains(QStringLiteral("falla provocada")));
        QCOMPARE(own().transactionDepth(), 0);
        // The rollback restored all three tables: nothing exists under the new key and the old
        // rows remain.
        for (const QString& t : {QStringLiteral("Cliente"), QStringLiteral("Consumo"), QStringLiteral("Domicilio")}) {
            QVERIFY2(cuenta(t, 27333333339.0) == 0, qPrintable(t));
            QVERIFY2(cuenta(t, 12345678) > 0, qPrintable(t));
        }
        own().Execute(QStringLiteral("DROP TRIGGER falla"));

        // Without the trigger, every row moves: 1 customer, 2 consumption rows and 4 addresses
        // under the new key, with none left under the old one.
        QVERIFY(Clientes::aceptoCliente(own(), dj(), d, 12345678));
        QCOMPARE(cuenta(QStringLiteral("Cliente"), 27333333339.0), 1);
        QCOMPARE(cuenta(QStringLiteral("Consumo"), 27333333339.0), 2);
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 27333333339.0), 4);
        for (const QString& t : {QStringLiteral("Cliente"), QStringLiteral("Consumo"), QStringLiteral("Domicilio")})
            QCOMPARE(cuenta(t, 12345678), 0);
        // The old document stays in Djc_Doc, since the customer becomes form 3. This query has no
        // declaration filter because the key exists only here.
        QCOMPARE(uno(QStringLiteral("select Djc_Doc from Cliente where Djc_claveDoc=27333333339")).toDouble(),
                 12345678.0);

        // Deleting the customer also removes its consumption and address rows.
        QVERIFY(Clientes::borroCliente(own(), dj(), 27333333339.0));
        for (const QString& t : {QStringLiteral("Cliente"), QStringLiteral("Consumo"), QStringLiteral("Domicilio")})
            QCOMPARE(cuenta(t, 27333333339.0), 0);
    }

    // Addresses stored for a key without customer: removed on a cancelled add and before the list or a generation
    // works with the declaration; a real customer's rows and other declarations are never touched.
    void filasSinCliente() {
        // Service type 3 is used alone here, so the counts see only this case's rows.
        declaracion(3);
        ScopedScriptedMessages m;
        QVERIFY(Clientes::aceptoCliente(own(), dj(), clienteDoc(), 0));
        double nro = 0;
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 3, 12345678, nro, true));
        // 44444444 gets addresses but no Cliente row, which makes its rows orphans.
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 3, 44444444, nro, true));
        // For a key that has a customer, borroSinCliente succeeds and leaves both of its address
        // rows.
        QVERIFY(Clientes::borroSinCliente(own(), dj(), 12345678));
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 12345678), 2);
        QVERIFY(Clientes::borroSinCliente(own(), dj(), 44444444));
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 44444444), 0);
        QCOMPARE(cuenta(QStringLiteral("Consumo"), 44444444), 0);

        // The same orphan key is created in service types 3 and 4, to show that cleanup stays
        // within one declaration.
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 3, 55555555, nro, true));
        declaracion(4);
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 4, 55555555, nro, true));
        declaracion(3);
        // The count of 3 matches the two address rows and one consumption row of 55555555 in
        // service type 3. The real customer's rows are kept.
        QCOMPARE(Clientes::borroHuerfanos(own(), dj()), 3);
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 55555555), 0);
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 12345678), 2);
        declaracion(4);
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 55555555), 2);
    }

    // Every row of the address checks, provoked once from an address number that passes.
    void validoDomiciliosFilas() {
        // pestania is the tab holding the field: 0 for supply and 1 for billing (the billing case
        // below), and consumption checks report 2.
        struct Caso {
            std::function<void(Domicilios::Datos&)> cambio;
            int regla;
            QString mensaje;
            int pestania;
            DCampo foco;
        };
        // Supply messages end with this suffix; billing ones end with "Facturación!".
        const QString S = QStringLiteral("Suministro!");
        // Rules 3 and 4 share this text and differ only in which side is mixed into the other.
        const QString calleYRuta = QStringLiteral(
            "Si Ingresa la Calle y el Número No debe indicar la Ruta y/o el Kilómetro, del domicilio de ");
        // Turns an address into a route address. The street and number are cleared, and an
        // observation is set because route addresses require one (rule 6).
        auto ruta = [](Domicilios::Direccion& a, const char* r, const char* km) {
            a.calle.clear();
            a.numero.clear();
            a.ruta = QString::fromLatin1(r);
            a.km = QString::fromLatin1(km);
            a.observacion = QStringLiteral("CASA");
        };
        // Every case changes one field of the supply side or the district, except rule 2, which
        // breaks the billing side to check tab 1.
        const QList<Caso> casos = {
            {[](auto& d) { d.sum.calle.clear(); }, 1,
             QStringLiteral("Debe Ingresar la Calle o la Ruta y el Kilómetro del domicilio de ") + S, 0, DCampo::Calle},
            {[](auto& d) { d.fac.numero.clear(); }, 2,
             QStringLiteral("Debe Ingresar el Nro. de Casa o bien completar 'S/N' en el domicilio de Facturación!"), 1,
             DCampo::NroCasa},
            {[](auto& d) { d.sum.km = QStringLiteral("12"); }, 3, calleYRuta + S, 0, DCampo::Calle},
            {[&](auto& d) {
                 // A route address with a house number still hits the shared message, under rule
                 // 4, whereas the street with a kilometre above is rule 3.
                 ruta(d.sum, "5", "12");
                 d.sum.numero = QStringLiteral("10");
             },
             4, calleYRuta + S, 0, DCampo::Calle},
            {[&](auto& d) { ruta(d.sum, "", "12,5"); }, 5,
             QStringLiteral("Debe Ingresar la Ruta y el Kilómetro del domicilio de ") + S, 0, DCampo::Ruta},
            {[&](auto& d) { ruta(d.sum, "5", ""); }, 5,
             QStringLiteral("Debe Ingresar la Ruta y el Kilómetro del domicilio de ") + S, 0, DCampo::Ruta},
            {[&](auto& d) {
                 ruta(d.sum, "5", "12");
                 d.sum.observacion.clear();
             },
             6, QStringLiteral("Debe Ingresar Alguna Observación para el domicilio de ") + S, 0, DCampo::Observacion},
            {[](auto& d) {
                 // Marking the house as without number also requires an observation, giving rule 6
                 // like a route address.
                 d.sum.numero.clear();
                 d.sum.sinNumero = true;
             },
             6, QStringLiteral("Debe Ingresar Alguna Observación para el domicilio de ") + S, 0, DCampo::Observacion},
            {[](auto& d) { d.sum.cpostal = QVariant(); }, 7,
             QStringLiteral("Debe Ingresar el Código Postal del domicilio de ") + S, 0, DCampo::CPostal},
            {[](auto& d) { d.sum.localidad = QStringLiteral(" "); }, 8,
             QStringLiteral("Debe Ingresar la Localidad del domicilio de ") + S, 0, DCampo::Localidad},
            {[](auto& d) { d.sum.email = QStringLiteral("ana.ejemplo.com"); }, 9,
             QStringLiteral("Debe Ingresar una Dirección de Mail Válida del domicilio de ") + S, 0, DCampo::Mail},
            {[](auto& d) { d.partida = {}; }, 10,
             QStringLiteral("Debe Ingresar el número de Partido-Partida o tildar No Informa Partido-Partida.!"), 0,
             DCampo::Partido},
            {[](auto& d) { d.partida.noInforma = true; }, 11,
             QStringLiteral("No puede estar a la vez el campo Partido-Partida y tildado No informa Partido-Partida.!"),
             0, DCampo::Partido},
            {[](auto& d) { d.partida.partido = QStringLiteral("000"); }, 12,
             QStringLiteral("Debe Ingresar el número del Partido!"), 0, DCampo::Partido},
            {[](auto& d) { d.partida.partido = QStringLiteral("12"); }, 13,
             QStringLiteral("El Partido debe tener tres (3) dígitos!"), 0, DCampo::Partido},
            {[](auto& d) { d.partida.partida = QStringLiteral("0"); }, 14,
             QStringLiteral("Debe Ingresar una Partida Válida!"), 0, DCampo::Partida},
            {[](auto& d) { d.partida.partida = QStringLiteral("12345"); }, 15,
             QStringLiteral("La Partida debe tener seis (6) dígitos!"), 0, DCampo::Partida},
            {[](auto& d) { d.partida.digito = QStringLiteral(" "); }, 16,
             QStringLiteral("Debe Ingresar el Dígito Verificador!"), 0, DCampo::Digito},
            {[](auto& d) { d.sum.km = QStringLiteral("1A"); }, 0,
             QStringLiteral("El Kilómetro debe ser un número en el domicilio de ") + S, 0, DCampo::Km},
        };
        // Every case runs under service type 1, whose rules check both sides and the district.
        for (const Caso& c : casos) {
            Domicilios::Datos d = domicilioCompleto();
            c.cambio(d);
            const Domicilios::Veredicto v = Domicilios::validoDomicilios(d, 1);
            QVERIFY2(!v.ok, qPrintable(c.mensaje));
            QCOMPARE(v.regla, c.regla);
            QCOMPARE(v.mensaje, c.mensaje);
            QCOMPARE(v.pestania, c.pestania);
            QVERIFY2(v.foco == c.foco, qPrintable(c.mensaje));
        }
        // A route address with a decimal kilometre such as "12,5" passes, so the kilometre check
        // accepts a comma fraction.
        Domicilios::Datos ruta5 = domicilioCompleto();
        ruta(ruta5.sum, "5", "12,5");
        QVERIFY(Domicilios::validoDomicilios(ruta5, 1).ok);
        // validoAlta accepts the baseline when there is no current cell number and the repeat
        // callback is empty.
        QVERIFY(Domicilios::validoAlta(domicilioCompleto(), 1, QString(), {}).ok);

        // Mobile telephony checks the billing tab alone and no district.
        Domicilios::Datos movil = domicilioCompleto();
        // With the supply side and the district empty, service type 6 still passes. Removing the
        // billing locality then gives the billing message.
        movil.sum = {};
        movil.partida = {};
        QVERIFY(Domicilios::validoDomicilios(movil, 6).ok);
        movil.fac.localidad.clear();
        QCOMPARE(Domicilios::validoDomicilios(movil, 6).mensaje,
                 QStringLiteral("Debe Ingresar la Localidad del domicilio de Facturación!"));
    }

    void consumoFilas() {
        // servicio selects the service type, since which consumption fields are required depends
        // on it.
        struct Caso {
            int servicio;
            std::function<void(Domicilios::Consumo&)> cambio;
            int regla;
            QString mensaje;
            DCampo foco;
        };
        // Medida is checked with type 3, cantidad with 2, monto with 4 and celular with 6. Each
        // type is one whose rules ask for that field.
        const QList<Caso> casos = {
            {1, [](auto& c) { c.facturacion = QVariant(); }, 1,
             QStringLiteral("Debe Seleccionar el Periodo de Facturacion."), DCampo::Facturacion},
            {1, [](auto& c) { c.prestacion = QVariant(); }, 2,
             QStringLiteral("Debe Seleccionar el Tipo de Prestacion."), DCampo::TipoPrestacion},
            {1, [](auto& c) { c.metros.clear(); }, 3,
             QStringLiteral("Debe ingresar los metros construidos o tildar la opcion de no informar."), DCampo::Metros},
            {1, [](auto& c) { c.sinMetros = true; }, 4, QStringLiteral("Ingrese un valor o chequee la opcion."),
             DCampo::Metros},
            {1, [](auto& c) { c.metros = QStringLiteral("0"); }, 5,
             QStringLiteral("No puede ser valor 0, debe tildar la opcion de no informar datos."), DCampo::Metros},
            {3, [](auto& c) { c.medida = QVariant(); }, 6, QStringLiteral(" Debe seleccionar el Tipo de Medida."),
             DCampo::Medida},
            {2, [](auto& c) { c.cantidad.clear(); }, 7, QStringLiteral(" Debe ingresar la Cantidad Consumida."),
             DCampo::Cantidad},
            {1, [](auto& c) { c.conexion = QVariant(); }, 8, QStringLiteral(" Debe seleccionar el Tipo de Conexión."),
             DCampo::Conexion},
            {4, [](auto& c) { c.monto = QStringLiteral(" "); }, 9,
             QStringLiteral(" Debe ingresar el Monto Total Facturado."), DCampo::Monto},
            {6, [](auto& c) { c.celular.clear(); }, 10, QStringLiteral(" Debe Ingresar el Número de Celular ."),
             DCampo::Celular},
        };
        for (const Caso& c : casos) {
            // A cell number is added to every copy so that the service 6 case fails only on the
            // field it clears.
            Domicilios::Consumo con = domicilioCompleto().consumo;
            con.celular = QStringLiteral("1155551234");
            c.cambio(con);
            const Domicilios::Veredicto v = Domicilios::Chequeo_Datos_Consumo(con, c.servicio);
            QVERIFY2(!v.ok, qPrintable(c.mensaje));
            QCOMPARE(v.regla, c.regla);
            QCOMPARE(v.mensaje, c.mensaje);
            // Every consumption failure reports tab 2.
            QCOMPARE(v.pestania, 2);
            QVERIFY2(v.foco == c.foco, qPrintable(c.mensaje));
        }
        // Measure, quantity and connection are asked only of the services that have them.
        Domicilios::Consumo sinMedida = domicilioCompleto().consumo;
        sinMedida.medida = QVariant();
        sinMedida.cantidad.clear();
        sinMedida.conexion = QVariant();
        QVERIFY(Domicilios::Chequeo_Datos_Consumo(sinMedida, 4).ok);
        QVERIFY(Domicilios::Chequeo_Datos_Consumo(sinMedida, 5).ok);
        Domicilios::Consumo agua = domicilioCompleto().consumo;
        agua.conexion = QVariant();
        QVERIFY(Domicilios::Chequeo_Datos_Consumo(agua, 2).ok);
    }

    // Values a column or the screen's mask cannot hold are refused, never stored cut.
    void valoresFueraDeRango() {
        // Every case fails outside the numbered rules (regla 0) and focuses the field that
        // overflows its column or the input mask.
        const QList<QPair<std::function<void(Domicilios::Datos&)>, DCampo>> casos = {
            {[](auto& d) { d.sum.numero = QStringLiteral("123456"); }, DCampo::NroCasa},
            {[](auto& d) { d.fac.calle = QString(41, QLatin1Char('A')); }, DCampo::Calle},
            {[](auto& d) { d.sum.telNro = QStringLiteral("11-4567"); }, DCampo::TelNro},
            {[](auto& d) { d.consumo.metros = QStringLiteral("10.000"); }, DCampo::Metros},
            {[](auto& d) { d.consumo.monto = QStringLiteral("12.5"); }, DCampo::Monto},
            {[](auto& d) { d.consumo.monto = QStringLiteral("-5"); }, DCampo::Monto},
            {[](auto& d) { d.consumo.cantidad = QStringLiteral("1,005"); }, DCampo::Cantidad},
        };
        for (const auto& c : casos) {
            Domicilios::Datos d = domicilioCompleto();
            c.first(d);
            const Domicilios::Veredicto v = Domicilios::validoAlta(d, 1, QString(), {});
            QVERIFY(!v.ok);
            QCOMPARE(v.regla, 0);
            QVERIFY2(v.foco == c.second, qPrintable(v.mensaje));
        }
        // Amounts up to the limit keep their hundredths: the decimals are judged on the text.
        for (const char* t : {"158.539.362,20", "1.112.583.591,10", "135243858,7", "163.477.529,89", "9.999.999.999,99",
                              "0,01", "86000000,01"}) {
            Domicilios::Datos d = domicilioCompleto();
            d.consumo.monto = d.consumo.cantidad = QString::fromLatin1(t);
            d.consumo.metros = QStringLiteral("9.999,99");
            const Domicilios::Veredicto v = Domicilios::validoAlta(d, 1, QString(), {});
            QVERIFY2(v.ok, qPrintable(QString::fromLatin1(t) + QStringLiteral(": ") + v.mensaje));
        }
        for (const char* t : {"158.539.362,205", "9.999.999.999,991", "10.000.000.000"}) {
            Domicilios::Datos d = domicilioCompleto();
            d.consumo.monto = QString::fromLatin1(t);
            QVERIFY2(!Domicilios::validoAlta(d, 1, QString(), {}).ok, t);
        }
        Domicilios::Datos decimales = domicilioCompleto();
        decimales.consumo.monto = QStringLiteral("12,345");
        QCOMPARE(
            Domicilios::validoAlta(decimales, 1, QString(), {}).mensaje,
            QStringLiteral("El Monto Total Facturado debe ser un número no negativo, con hasta 2 decimales y menor "
                           "que 10.000.000.000 (por ejemplo 1.234,50)."));
        // Dots are dropped and the comma becomes the decimal point, so "1.234.567,89" reads as
        // 1234567.89.
        QCOMPARE(Domicilios::leoNumero(QStringLiteral("1.234.567,89")).value_or(-1), 1234567.89);
        QCOMPARE(Domicilios::leoNumero(QStringLiteral("1234,5")).value_or(-1), 1234.5);
        QVERIFY(!Domicilios::leoNumero(QStringLiteral("1.23")));

        // For type 6, a cell number that the callback reports as used gives the repeat message.
        Domicilios::Datos movil = domicilioCompleto();
        movil.consumo.celular = QStringLiteral("1155551234");
        const auto repetido = [](const QString& n) { return n == QLatin1String("1155551234"); };
        QCOMPARE(Domicilios::validoAlta(movil, 6, QString(), repetido).mensaje,
                 QStringLiteral("El Número de Celular ya fue ingresado!"));
        // When the same number is passed as the entry's current cell, the repeat check does not
        // block it, so saving an unchanged number passes.
        QVERIFY(Domicilios::validoAlta(movil, 6, QStringLiteral("1155551234"), repetido).ok);
    }

    // The columns written for each service type, the numbering, the reload and the delete.
    void guardoDomiciliosColumnas() {
        // No messages may be recorded in the whole case; this is checked at its end.
        ScopedScriptedMessages m;
        declaracion(1);
        Domicilios::Datos d = domicilioCompleto();
        // The billing side gets a different province, postal code and phone so that its row can be
        // told apart from the supply row.
        d.fac.provincia = 1;
        d.fac.cpostal = 1000;
        d.fac.telPref = QStringLiteral("011");
        d.fac.telNro = QStringLiteral("45671234");
        double nro = 0;
        // Starting from 0 with true, the call adds a new number and nro becomes 1.
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), d, 1, 20444444445.0, nro, true));
        QCOMPARE(nro, 1.0);
        // Sorting by TipoDomicilio puts the supply row (type 1) before the billing row (type 2).
        QSqlQuery q = own().query(QStringLiteral("select Djd_TipoDomicilio, n_Partido, n_NroPdo, n_NroPda, n_DigitoV, "
                                                 "n_TelPref, n_TelNro, n_Numero, b_Sin_Numero from Domicilio where "
                                                 "Djc_claveDoc=20444444445 order by Djd_TipoDomicilio"));
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInt(), 555);
        // The party number is stored as text and keeps its leading zero.
        QCOMPARE(q.value(2).toString(), QStringLiteral("012"));
        QCOMPARE(q.value(3).toString(), QStringLiteral("123456"));
        QCOMPARE(q.value(4).toInt(), 7);
        // An address without a phone stores 0 in the numeric phone column.
        QCOMPARE(q.value(6).toDouble(), 0.0);
        QCOMPARE(q.value(8).toInt(), 0);
        QVERIFY(q.next());
        // The billing row keeps no district: party 0, a null party number and digit 0.
        QCOMPARE(q.value(1).toInt(), 0);
        QVERIFY(q.value(2).isNull());
        QCOMPARE(q.value(4).toInt(), 0);
        // The prefix is text and keeps its leading zero; the number is numeric.
        QCOMPARE(q.value(5).toString(), QStringLiteral("011"));
        QCOMPARE(q.value(6).toDouble(), 45671234.0);
        // Finishing the query releases it before the session runs further statements.
        q.finish();
        // Consumption is stored as plain numbers with a decimal point, and service 1 leaves the
        // cell number null.
        QCOMPARE(
            uno(QStringLiteral("select Djs_Consumo || '/' || Djs_Monto || '/' || Djs_Metros || '/' || Djs_Conexion "
                               "|| '/' || ifnull(Djs_NroCelular, 'null') from Consumo where Djc_claveDoc=20444444445"))
                .toString(),
            QStringLiteral("1234.5/15000.75/120.5/3/null"));

        // A second number; modifying the first keeps its number and clears the house number it no longer has.
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), d, 1, 20444444445.0, nro, true));
        // A second new number takes 2.
        QCOMPARE(nro, 2.0);
        d.sum.numero.clear();
        d.sum.sinNumero = true;
        d.sum.observacion = QStringLiteral("LOTE 4");
        d.sum.provincia = 5;
        d.partida.noInforma = true;
        d.consumo.metros.clear();
        d.consumo.sinMetros = true;
        // Setting nro to 1 and passing false modifies number 1 in place, and nro stays 1.
        nro = 1;
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), d, 1, 20444444445.0, nro, false));
        QCOMPARE(nro, 1.0);
        // "Without number" is stored as house number 0 with the flag -1, and "no district given"
        // as party 999 with a null party number.
        QCOMPARE(uno(QStringLiteral("select n_Numero || '/' || b_Sin_Numero || '/' || n_Partido || '/' || "
                                    "ifnull(n_NroPdo,'null') from Domicilio where Djc_claveDoc=20444444445 and "
                                    "Djd_TipoDomicilio=1 and Djd_NroDomicilio=1"))
                     .toString(),
                 QStringLiteral("0/-1/999/null"));
        // Reading back restores the flags and formats the amounts with dots and a comma again; the
        // stored house number 0 comes back as an empty string.
        const Domicilios::Guardado g = Domicilios::leoDomicilio(own(), dj(), 20444444445.0, 1);
        QVERIFY(g.haySum && g.hayFac && g.hayConsumo);
        QVERIFY(g.datos.consumo.sinMetros);
        QVERIFY(g.datos.partida.noInforma);
        QCOMPARE(g.datos.consumo.cantidad, QStringLiteral("1.234,50"));
        QCOMPARE(g.datos.consumo.monto, QStringLiteral("15.000,75"));
        QCOMPARE(g.datos.sum.numero, QString());
        QCOMPARE(g.datos.fac.telPref, QStringLiteral("011"));

        // Water stores no connection; television neither measure nor quantity.
        declaracion(2);
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 2, 1, nro, true));
        declaracion(5);
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 5, 1, nro, true));
        declaracion(2);
        // Service type 2 keeps the measure but stores 0 for the connection.
        QCOMPARE(uno(QStringLiteral("select Djs_Medida || '/' || Djs_Conexion from Consumo where Djc_claveDoc=1 and ") +
                     general::filtroDeclaracion(dj()))
                     .toString(),
                 QStringLiteral("1/0"));
        declaracion(5);
        // Service type 5 stores 0 for the measure and the connection and 0.0 for the quantity.
        QCOMPARE(uno(QStringLiteral("select Djs_Medida || '/' || Djs_Consumo || '/' || Djs_Conexion from Consumo where "
                                    "Djc_claveDoc=1 and ") +
                     general::filtroDeclaracion(dj()))
                     .toString(),
                 QStringLiteral("0/0.0/0"));

        // Mobile telephony: the billing address alone, consumption of type 2 with the number.
        declaracion(6);
        Domicilios::Datos movil = domicilioCompleto();
        movil.sum = {};
        movil.consumo.celular = QStringLiteral("1155551234");
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), movil, 6, 7, nro, true));
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 7), 1);
        QCOMPARE(uno(QStringLiteral("select Djd_TipoDomicilio || '/' || Djs_NroCelular || '/' || Djs_Medida from "
                                    "Consumo where Djc_claveDoc=7 and ") +
                     general::filtroDeclaracion(dj()))
                     .toString(),
                 QStringLiteral("2/1155551234/0"));
        QVERIFY(Domicilios::Es_Celu_Repetido(own(), dj(), 7, QStringLiteral("1155551234")));
        QVERIFY(!Domicilios::Es_Celu_Repetido(own(), dj(), 8, QStringLiteral("1155551234")));

        // Deleting a number takes both addresses and the consumption row.
        declaracion(1);
        // Deleting number 2 leaves number 1's two addresses and one consumption row.
        QVERIFY(Domicilios::borroDomicilio(own(), dj(), 20444444445.0, 2, false));
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 20444444445.0), 2);
        QCOMPARE(cuenta(QStringLiteral("Consumo"), 20444444445.0), 1);
        QVERIFY(Domicilios::esUnicoDomicilio(2, 1));
        QVERIFY(!Domicilios::esUnicoDomicilio(4, 1));
        QVERIFY(Domicilios::esUnicoDomicilio(1, 6));
        QVERIFY(!Domicilios::esUnicoDomicilio(2, 6));
        // The next number after the remaining number 1 is 2; a key with no addresses starts at 1.
        QCOMPARE(Domicilios::proximoNroDomicilio(own(), dj(), 20444444445.0, 1), 2.0);
        QCOMPARE(Domicilios::proximoNroDomicilio(own(), dj(), 99, 1), 1.0);
        QVERIFY(m->entries.isEmpty());
    }

    // The list's order for each column head: the document column sorts by the document when the current row has
    // one and by the key otherwise; any other column keeps the order.
    void ordenDeLaLista() {
        // ordenLista's results are compared exactly, including the mixed case of column names and
        // leading spaces, so any change to those strings fails these checks.
        QCOMPARE(Clientes::ordenLista(0, 1, false), QStringLiteral("Djc_NombreyApellido ASC,Djc_clavedoc ,Djc_doc"));
        QCOMPARE(Clientes::ordenLista(1, -2, false), QStringLiteral("Djc_clavedoc DESC,Djc_NombreyApellido ,Djc_Doc"));
        // With the flag true, column 2 sorts by document; with false, it sorts by key, keeping the
        // direction from the sign of the second argument.
        QCOMPARE(Clientes::ordenLista(2, 3, true), QStringLiteral(" Djc_doc ASC,Djc_NombreyApellido ,Djc_claveDoc"));
        QCOMPARE(Clientes::ordenLista(2, -3, false),
                 QStringLiteral(" djc_clavedoc DESC,Djc_NombreyApellido ,Djc_claveDoc"));
        // Column 3 gives an empty order, which leaves the list's own order.
        QVERIFY(Clientes::ordenLista(3, 1, false).isEmpty());
        ScopedScriptedMessages m;
        // Service type 1 holds the three customers from guardoYDuplicados. The address-only keys
        // from guardoDomiciliosColumnas have no Cliente row, and the list shows none of them.
        declaracion(1);
        QSqlQuery q = own().query(Clientes::consultaLista(dj(), Clientes::ordenLista(1, -2, false)));
        QStringList claves;
        while (q.next())
            claves << q.value(QStringLiteral("clavecuit")).toString() + QLatin1Char('/') +
                          q.value(QStringLiteral("clavedoc")).toString();
        // Sorted by key descending: the legal person has no document, the form-3 customer has both
        // values, and the form-1 customer has only its document.
        QCOMPARE(claves, (QStringList{"30712345671/", "20222222223/22222222", "/12345678"}));
    }

    // A consumption row that cannot be written takes both addresses of the accept back with it.
    void falloAlGuardarConsumo() {
        // This runs after ordenDeLaLista, so the addresses it tries to add under service type 1
        // cannot change the list above.
        declaracion(1);
        ScopedScriptedMessages m;
        // Refusing every consumption insert makes guardoDomicilios fail after both address rows
        // have been written.
        own().Execute(QStringLiteral("CREATE TRIGGER falla BEFORE INSERT ON Consumo BEGIN SELECT "
                                     "RAISE(ABORT, 'consumo rechazado'); END"));
        double nro = 0;
        QVERIFY(!Domicilios::guardoDomicilios(own(), dj(), domicilioCompleto(), 1, 31313131, nro, true));
        own().Execute(QStringLiteral("DROP TRIGGER falla"));
        // On failure nro keeps its starting 0, no address rows remain, and the transaction is
        // closed.
        QCOMPARE(nro, 0.0);
        QCOMPARE(cuenta(QStringLiteral("Domicilio"), 31313131), 0);
        QCOMPARE(own().transactionDepth(), 0);
        // Two messages are expected: the table's refusal first, then the general failure text.
        QCOMPARE(m->texts().size(), 2);
        QVERIFY(m->texts().first().contains(QStringLiteral("consumo rechazado")));
        QCOMPARE(m->last(), QStringLiteral("No se pudo guardar los datos del Domicilio!"));
    }

    void textoDeLaDireccion() {
        ScopedScriptedMessages m;
        // The addresses are stored under service type 1 with a key used only here, so the query
        // below finds exactly this pair.
        declaracion(1);
        Domicilios::Datos d = domicilioCompleto();
        // The billing side becomes a route address without a floor, but its department B is kept.
        d.fac.calle.clear();
        d.fac.numero.clear();
        d.fac.ruta = QStringLiteral("2");
        d.fac.km = QStringLiteral("55");
        d.fac.observacion = QStringLiteral("CERCA DEL PEAJE");
        d.fac.piso.clear();
        double nro = 0;
        QVERIFY(Domicilios::guardoDomicilios(own(), dj(), d, 1, 20555555556.0, nro, true));
        QStringList textos;
        for (int tipo : {1, 2}) {
            // The query is bound to the key and the address type, and the first row of each type
            // is formatted.
            QSqlQuery q = own().query(Domicilios::consultaDomicilios(dj()), {20555555556.0, tipo});
            QVERIFY(q.next());
            textos << Domicilios::textoDomicilio(q.record());
        }
        // The street text puts the number after "N°" followed by floor and department. The route
        // text shows route and kilometre, omits the observation, and still includes department B.
        // The province code becomes its name.
        QCOMPARE(textos, (QStringList{QStringLiteral("CALLE 7   N°  1234 3 B  -  LA PLATA  -  Buenos Aires"),
                                      QStringLiteral("Ruta 2 Km 55  B  -  LA PLATA  -  Buenos Aires")}));
    }
};

// Runs the cases with a QCoreApplication, without GUI. The moc include supplies the Q_OBJECT code
// for this class, which is declared in this source file.
QTEST_GUILESS_MAIN(TestClientes)
#include "tst_clientes.moc"

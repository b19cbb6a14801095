/*
 * Tests the option tables of the command-line subcommands, both the real ones from
 * Cli::subcommands() and a small private table. The first three tests walk every subcommand,
 * action and option. They check that the help text names each one, that every flag (Toma::Nada)
 * refuses a value, and that every mark accepts only yes or no words. The flag and mark checks run
 * both through Cli::Options directly and through Cli::ejecuto, which must exit with
 * kOpcionesIncorrectas. The data-driven parsing test feeds argument lists to Cli::Options over
 * kPrueba. The declaration test parses a fixed argument prefix with opcionesDeclaracion() and
 * reads the DeclarationKey, taking the exit status from a thrown Cli::Corte.
 */
#include "cli/Cli.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// An option's name in a text, not as the start of a longer one (--tipo is not found in --tipo-multa).
bool nombra(const QString& texto, const QString& nombre) {
    // The lookahead (?![\w-]) refuses a match followed by a word character or a dash, so "--tipo"
    // inside "--tipo-multa" is skipped. "--tipo " or "--tipo=" or the end of the text still match.
    // escape() keeps any regex characters in the name literal.
    return texto.contains(
        QRegularExpression(QStringLiteral("--") + QRegularExpression::escape(nombre) + QStringLiteral("(?![\\w-])")));
}

// The arguments that choose an action, or none for a subcommand without actions.
QStringList eleccion(const Cli::Accion& a) {
    // A nameless action is the sole action of its subcommand, so nothing is put before its options
    // when it is run through ejecuto.
    return a.nombre.isEmpty() ? QStringList{} : QStringList{a.nombre};
}

// kPrueba holds one option of each Toma kind. parsing() reads it with "prueba" as the subcommand
// name, which then appears in the error texts.
constexpr Cli::Opcion kBandera{"bandera", Cli::Toma::Nada};
constexpr Cli::Opcion kValor{"valor", Cli::Toma::Valor, "N"};
constexpr Cli::Opcion kMarca{"marca", Cli::Toma::Marca, "[no]"};
const Cli::Tabla kPrueba = {kBandera, kValor, kMarca};
} // namespace

// The option tables of the batch command's subcommands, read in the process: what each table accepts, refuses
// and explains. No database is opened: the options are checked before a subcommand runs.
class TestCliOpciones : public QObject {
    Q_OBJECT
private slots:
    // A named action must appear in the help as two spaces, its name and a space. A nameless
    // action is allowed only when it is the only one.
    void everyOptionOfEveryTableIsInItsHelp() {
        QVERIFY(!Cli::subcommands().isEmpty());
        for (const Cli::Subcommand& c : Cli::subcommands()) {
            QVERIFY2(!c.acciones.isEmpty(), qPrintable(c.name));
            for (const Cli::Accion& a : c.acciones) {
                QVERIFY2(!a.nombre.isEmpty() || c.acciones.size() == 1, qPrintable(c.name));
                if (!a.nombre.isEmpty())
                    QVERIFY2(c.help.contains(QStringLiteral("  ") + a.nombre + QLatin1Char(' ')),
                             qPrintable(c.name + QLatin1Char(' ') + a.nombre));
                // vistas is rebuilt for each action, so the same option may appear in several
                // actions of one subcommand but only once within an action.
                QSet<QString> vistas;
                for (const Cli::Opcion& o : a.opciones) {
                    const QString nombre = o.nombreCompleto();
                    QVERIFY2(!vistas.contains(nombre), qPrintable(c.name + QLatin1Char(' ') + nombre));
                    vistas.insert(nombre);
                    QVERIFY2(nombra(c.help, nombre), qPrintable(c.name + QLatin1Char(' ') + a.nombre + " --" + nombre));
                }
            }
        }
    }

    // Whichever subcommand: a flag given a value exits 2 naming the flag, and alone it is simply there.
    void everyFlagRefusesAValue() {
        // banderas collects "subcommand/option" pairs so the final loop can prove that the listed
        // flags were actually reached. An empty or renamed table then fails instead of passing
        // with no checks.
        QStringList banderas;
        for (const Cli::Subcommand& c : Cli::subcommands()) {
            for (const Cli::Accion& a : c.acciones) {
                for (const Cli::Opcion& o : a.opciones) {
                    if (o.toma != Cli::Toma::Nada) continue;
                    const QString nombre = o.nombreCompleto();
                    const QString donde = c.name + QLatin1Char(' ') + a.nombre + " --" + nombre;
                    banderas << c.name + QLatin1Char('/') + nombre;
                    const QString mensaje = QStringLiteral("La opción --%1 no lleva valor.").arg(nombre);
                    // Three shapes of misuse: a following word, a value after "=", and a word
                    // between two occurrences of the flag. Each must give the same message naming
                    // the flag, both from Options and when run with the action word in front.
                    for (const QStringList& args : {QStringList{"--" + nombre, "x"}, QStringList{"--" + nombre + "=x"},
                                                    QStringList{"--" + nombre, "x", "--" + nombre}}) {
                        QCOMPARE(Cli::Options(args, a.opciones, c.name).error(), mensaje);
                        QCOMPARE(Cli::ejecuto(c, eleccion(a) + args), Cli::kOpcionesIncorrectas);
                    }
                    // Given alone, the flag parses without error and has() reports it.
                    const Cli::Options sola({"--" + nombre}, a.opciones, c.name);
                    QVERIFY2(sola.error().isEmpty(), qPrintable(donde));
                    QVERIFY2(sola.has(o), qPrintable(donde));
                }
            }
        }
        for (const char* b : {"generar/sobreescribir", "importar/verificar", "multa/detalle", "multa/sobreescribir"})
            QVERIFY2(banderas.contains(QLatin1String(b)), b);
    }

    // Marks are on alone, off with no; any other word is refused rather than read as "on".
    void everyMarkTakesOnlyNoOrYes() {
        // marcas is counted so that the test fails if no table declares a mark, rather than
        // passing without checking anything.
        int marcas = 0;
        for (const Cli::Subcommand& c : Cli::subcommands()) {
            for (const Cli::Accion& a : c.acciones) {
                for (const Cli::Opcion& o : a.opciones) {
                    if (o.toma != Cli::Toma::Marca) continue;
                    ++marcas;
                    const QString op = "--" + o.nombreCompleto();
                    // mark() returns an optional: true for the bare option, false for "no", true
                    // for "=sí", and empty when the option is absent.
                    QCOMPARE(Cli::Options({op}, a.opciones, c.name).mark(o), std::optional<bool>(true));
                    QCOMPARE(Cli::Options({op, "no"}, a.opciones, c.name).mark(o), std::optional<bool>(false));
                    QCOMPARE(Cli::Options({op + "=sí"}, a.opciones, c.name).mark(o), std::optional<bool>(true));
                    QVERIFY(!Cli::Options({}, a.opciones, c.name).mark(o).has_value());
                    // "Calle 7" is neither yes nor no, so the error starts by naming the option.
                    QVERIFY(Cli::Options({op, "Calle 7"}, a.opciones, c.name).error().startsWith("El valor de " + op));
                    QCOMPARE(Cli::ejecuto(c, eleccion(a) + QStringList{op, "x"}), Cli::kOpcionesIncorrectas);
                }
            }
        }
        QVERIFY(marcas > 0);
    }

    // Each row gives the arguments, the expected error text (empty for success) and the expected
    // value of --valor. That value is only compared when there is no error.
    void parsing_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("valor");
        QTest::newRow("value") << QStringList{"--valor", "7"} << QString() << "7";
        QTest::newRow("value after =") << QStringList{"--valor=7"} << QString() << "7";
        // An empty following word still counts as the value; it is not reported as missing.
        QTest::newRow("empty value") << QStringList{"--valor", ""} << QString() << "";
        QTest::newRow("given twice, the last counts")
            << QStringList{"--valor", "1", "--valor", "2"} << QString() << "2";
        // A flag may come first; it takes no word, so "--valor 7" is still read as one pair.
        QTest::newRow("flag before a value") << QStringList{"--bandera", "--valor", "7"} << QString() << "7";
        QTest::newRow("unknown option") << QStringList{"--color", "azul"}
                                        << "Opción desconocida: --color. Vea "
                                           "tolv2-cli prueba --help."
                                        << "";
        // A word that no valued option takes is extra. The message names the subcommand given to
        // Options.
        QTest::newRow("stray word") << QStringList{"suelto"} << "Argumento de más: suelto. Vea tolv2-cli prueba --help."
                                    << "";
        // --valor consumes exactly one word, so "2" is left over.
        QTest::newRow("word after a value")
            << QStringList{"--valor", "1", "2"} << "Argumento de más: 2. Vea tolv2-cli prueba --help."
            << "";
        QTest::newRow("flag with a value") << QStringList{"--bandera", "si"} << "La opción --bandera no lleva valor."
                                           << "";
        QTest::newRow("flag with an empty value") << QStringList{"--bandera="} << "La opción --bandera no lleva valor."
                                                  << "";
        // Left out, a value would fall back to its default without a word (a folder, a file).
        QTest::newRow("value left out") << QStringList{"--valor", "--bandera"}
                                        << "Falta el valor de la opción --valor." << "";
        QTest::newRow("value left out at the end") << QStringList{"--valor"} << "Falta el valor de la opción --valor."
                                                   << "";
    }

    // The value is checked only when no error is expected, since it means nothing after a refused
    // parse.
    void parsing() {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QString, valor);
        const Cli::Options o(args, kPrueba, QStringLiteral("prueba"));
        QCOMPARE(o.error(), error);
        if (error.isEmpty()) QCOMPARE(o.value(kValor), valor);
    }

    // One rule for --rectif in every subcommand: read for a rectification, 0 or left out for any other type.
    void declaration_data() {
        // extra is appended after a fixed prefix. tipoPorOmision is passed to declaration() only
        // when it is nonzero. estado is the expected exit status. tipo and rectif are the expected
        // key fields when estado is kExito.
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("tipoPorOmision"); // 0: none
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<qint64>("rectif");
        QTest::newRow("original") << QStringList{"--tipo", "1"} << 0 << Cli::kExito << "1" << qint64(0);
        QTest::newRow("original with 0") << QStringList{"--tipo", "1", "--rectif", "0"} << 0 << Cli::kExito << "1"
                                         << qint64(0);
        // With type 1, --rectif 0 is accepted as if absent, but any other number is refused.
        QTest::newRow("original with a number")
            << QStringList{"--tipo", "1", "--rectif", "3"} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        QTest::newRow("rectification") << QStringList{"--tipo", "2", "--rectif", "3"} << 0 << Cli::kExito << "2"
                                       << qint64(3);
        QTest::newRow("rectification without number")
            << QStringList{"--tipo", "2"} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        QTest::newRow("rectification number not a number")
            << QStringList{"--tipo", "2", "--rectif", "uno"} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        QTest::newRow("fines with a number")
            << QStringList{"--tipo", "3", "--rectif", "1"} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        // With a default of 3 and no --tipo, the default becomes the type; an explicit --tipo
        // overrides it.
        QTest::newRow("fines, type left out") << QStringList{} << 3 << Cli::kExito << "3" << qint64(0);
        QTest::newRow("fines, type left out, with a number")
            << QStringList{"--rectif", "2"} << 3 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        QTest::newRow("type given over the default")
            << QStringList{"--tipo", "1"} << 3 << Cli::kExito << "1" << qint64(0);
        QTest::newRow("type missing") << QStringList{} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
        QTest::newRow("unknown type with a number")
            << QStringList{"--tipo", "7", "--rectif", "1"} << 0 << Cli::kOpcionesIncorrectas << "" << qint64(0);
    }

    void declaration() {
        QFETCH(QStringList, extra);
        QFETCH(int, tipoPorOmision);
        QFETCH(int, estado);
        QFETCH(QString, tipo);
        QFETCH(qint64, rectif);
        // The fixed prefix supplies the service, presentation, year and period, which are checked
        // at the end for every successful row.
        const QStringList args =
            QStringList{"--servicio", "1", "--presentacion", "2", "--anio", "2024", "--periodo", "3"} + extra;
        const Cli::Options o(args, Cli::opcionesDeclaracion(), QStringLiteral("prueba"));
        // Options itself accepts every row. Refusals come only from declaration(), which throws
        // Cli::Corte carrying the exit status.
        QVERIFY(o.error().isEmpty());
        int obtenido = Cli::kExito;
        DeclarationKey k;
        try {
            // The argument-less overload is used when the row's default is 0, meaning no default
            // type.
            k = tipoPorOmision ? o.declaration(tipoPorOmision) : o.declaration();
        } catch (const Cli::Corte& c) {
            obtenido = c.estado;
        }
        QCOMPARE(obtenido, estado);
        // k is only filled on success, so its fields are not compared after a refusal.
        if (estado != Cli::kExito) return;
        QCOMPARE(k.tipoDJ, tipo);
        QCOMPARE(k.nroRectif, rectif);
        QCOMPARE(k.tipoServ, qint64(1));
        QCOMPARE(k.tipoPresentacion, qint64(2));
        QCOMPARE(k.anio, qint64(2024));
        QCOMPARE(k.periodo, qint64(3));
    }
};

QTEST_GUILESS_MAIN(TestCliOpciones)
#include "tst_cli_opciones.moc"

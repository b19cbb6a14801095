/*
 * Tests how fines are stored, presented and printed, at three levels: the `Multas` calls that
 * write and read `liqMulta` rows, the `GeneradorMulta` archive with its inner XML, and the
 * `tolv2-cli` batch command run as a separate process. The helpers at the top build a `DatosMulta`
 * as the screen would fill it, read one stored column back, and run external tools (`unzip`,
 * `pdftoppm`, `zbarimg`, `pdftotext`) to inspect what was produced. Each slot starts from a fresh
 * program folder. In-process slots must call `DatosPrueba::agregoDeclaracion` before any `Multas`
 * call, because every lookup filters on the key that call makes current through
 * `DatosPrueba::actual()`.
 */
#include "../generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/HashService.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "fines/CodigoBarras.h"
#include "fines/GeneradorMulta.h"
#include "fines/Multas.h"
#include "generation/Empaquetado.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Thirty days ahead, so the date is always after today; the command refuses a payment date before
// the current day. It uses the dd/MM/yyyy text form that the screen and the command take.
const QString kFecha = QDate::currentDate().addDays(30).toString(QStringLiteral("dd/MM/yyyy"));

// `tipo` is 1-based: `posicionTipo` is the 0-based index, and `tipoTexto` is the second member of
// that entry of `tiposMulta()`, so `tipo` must lie between 1 and its size. The entries of `exp`
// fill `expediente` slots in order, so `exp` must not have more entries than `expediente` holds;
// slots not listed keep their defaults.
Multas::DatosMulta multa(int tipo, const QString& importe, const QStringList& exp = {}, const QString& res = {}) {
    Multas::DatosMulta d;
    d.tipo = tipo;
    d.posicionTipo = tipo - 1;
    d.tipoTexto = Multas::tiposMulta().at(tipo - 1).second;
    d.nroRes = res;
    for (int i = 0; i < exp.size(); ++i)
        d.expediente[i] = exp.at(i);
    d.fechaPago = kFecha;
    d.importe = importe;
    return d;
}

// Looks up one column of the `liqMulta` row for the current declaration and the given fine type.
// The filter appends " and Tipo=?" to the declaration filter, "?" is passed as the placeholder
// marker, and `tipo` is bound to it. An absent column value comes back as a null QVariant, which
// the checks test with isNull.
QVariant columna(const QString& col, int tipo) {
    return UiHelper::LookupValue(general::OwnSession(), QStringLiteral("liqMulta"), col,
                                 general::filtroDeclaracion(DatosPrueba::actual()) + QStringLiteral(" and Tipo=?"),
                                 QStringLiteral("?"), {tipo});
}

// Waits at most 60 seconds. The exit code is written to `estado` only on a normal exit, and -1
// after a crash. Only standard output is returned; standard error is dropped.
QByteArray corro(const QString& programa, const QStringList& args, int* estado = nullptr) {
    QProcess p;
    p.start(programa, args);
    p.waitForFinished(60000);
    if (estado) *estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Result of one command run: `estado` keeps -1 when the process did not exit normally, and both
// streams are kept so that error messages can be matched.
struct Salida {
    int estado = -1;
    QString out, err;
};
} // namespace

// Fines as they are stored, presented and printed.
class TestMultas : public QObject {
    Q_OBJECT
private slots:
    // Checks the `liqMulta` row exactly as `guardoMulta` writes it, then the duplicate rule, a
    // modification, a type change and a delete, all on one declaration.
    void storedAsTheScreenWritesIt() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(1, 2, QStringLiteral("3")));

        // Only type, date and amount: file-number columns null, "doble" 00, decimals dropped.
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), multa(1, "12,38"), true));
        // "12,38" reads with a comma as the decimal mark, and the second decimal is cut, not
        // rounded, leaving 12.3.
        QCOMPARE(columna(QStringLiteral("importe"), 1).toDouble(), 12.3);
        QVERIFY(columna(QStringLiteral("NroExp"), 1).isNull());
        QVERIFY(columna(QStringLiteral("nroRes"), 1).isNull());
        QCOMPARE(columna(QStringLiteral("doble"), 1).toString(), QStringLiteral("00"));
        // Entered as dd/MM/yyyy, but stored in ISO yyyy-MM-dd form.
        QCOMPARE(columna(QStringLiteral("FechaPago"), 1).toString(),
                 QDate::currentDate().addDays(30).toString(Qt::ISODate));

        // The same values again are a duplicate; other values of the same type hit the key.
        QVERIFY(Multas::existeMultaIgual(DatosPrueba::actual(), multa(1, "5")));
        // A file number that differs from the stored empty one is not a duplicate.
        QVERIFY(!Multas::existeMultaIgual(DatosPrueba::actual(), multa(1, "5", {"1", "", "2", "2004"})));
        // Even so, a second fine of the same type is refused for the same declaration. The refusal
        // raises exactly one message, which the next line checks.
        QVERIFY(!Multas::guardoMulta(DatosPrueba::actual(), multa(1, "5", {"1", "", "2", "2004"}, "9"), true));
        QCOMPARE(mensajes->texts(), QStringList{"La multa ya se encuentra cargada para este período."});

        // A second type, then a change of the first one's values, then its type, then a delete.
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), multa(2, "1.234,5", {"123", "1", "4567", "2004", ""}, "77"),
                                    true));
        // With `false` and 1 the existing type-1 row is replaced rather than a new one added.
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), multa(1, "99", {"5", "", "6", "1999", "7"}), false, 1));
        QCOMPARE(columna(QStringLiteral("importe"), 1).toDouble(), 99.0);
        // The fifth file-number entry, "7", is stored in the `alcance` column.
        QCOMPARE(columna(QStringLiteral("alcance"), 1).toInt(), 7);
        // An empty second entry leaves `TipoExp` null.
        QVERIFY(columna(QStringLiteral("TipoExp"), 1).isNull());
        // `leoMulta` returns an empty result when no row exists for that type, which the check
        // after the delete relies on.
        const auto leida = Multas::leoMulta(DatosPrueba::actual(), 2);
        QVERIFY(leida);
        // The amount comes back in the text form that was entered, not as the stored number.
        QCOMPARE(leida->importe, QStringLiteral("1.234,5"));
        // The third file-number entry is zero-padded to seven digits: "4567" becomes "0004567".
        QCOMPARE(leida->expediente[2], QStringLiteral("0004567"));
        // The resolution number is zero-padded to eight digits: "77" becomes "00000077".
        QCOMPARE(leida->nroRes, QStringLiteral("00000077"));
        QCOMPARE(leida->tipoTexto, Multas::tiposMulta().at(1).second);
        mensajes->clear();
        // Changing the type-1 row to type 2 fails, because a type-2 fine already exists for this
        // declaration.
        QVERIFY(!Multas::guardoMulta(DatosPrueba::actual(), multa(2, "1"), false, 1));
        QCOMPARE(mensajes->texts(), QStringList{"La multa ya se encuentra cargada para este período."});
        // After the delete, reading type 1 finds nothing.
        QVERIFY(Multas::eliminoMulta(DatosPrueba::actual(), 1));
        QVERIFY(!Multas::leoMulta(DatosPrueba::actual(), 1));
    }

    // The archive: entries, the inner data document with its records, the name and its digest.
    void presentationArchive() {
        // The `GeneradorMulta` needs a signer as well as the declaration, so both are added before
        // the fine.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(3, 1, QStringLiteral("3")));
        DatosPrueba::agregoFirmante();
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), multa(2, "1.234,56", {"123", "1", "4567", "2004", ""}, "77"),
                                    true));

        // `leoVencimiento` and `leoDescripPresentacion` must run before `nombreSalida`, because
        // the name includes the presentation description that the second call loads.
        GeneradorMulta g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        g.multa = *Multas::leoMulta(DatosPrueba::actual(), 2);
        g.leoVencimiento();
        g.leoDescripPresentacion();
        const QString nombre = g.nombreSalida();
        // One blank after "PRESENTACION", as in a declaration's own name.
        QCOMPARE(nombre, QStringLiteral("CUIT 30712345671 - PERIODO 202501 - SERVICIO Gas - PRESENTACION SEMESTRAL "
                                        "-MULTA 2 (PRES PAGO)"));
        QTemporaryDir destino;
        // Returns the archive path, or an empty string on failure; the messages then explain why,
        // which is why they go into the assertion text.
        const QString archivo = g.genero(destino.path(), nombre);
        QVERIFY2(!archivo.isEmpty(), qPrintable(mensajes->texts().join('\n')));
        QCOMPARE(mensajes->last(), QStringLiteral("La Declaración Jurada ha sido generada con éxito."));
        // The file name is the output name, an underscore, the digest of the file's own bytes, and
        // ".zip".
        QCOMPARE(QFileInfo(archivo).fileName(),
                 nombre + QLatin1Char('_') + HashService::digestFile(archivo) + QStringLiteral(".zip"));
        // A successful generation marks the declaration as generated (`Dj_Generada` = "Si").
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), QStringLiteral("ddjj"), QStringLiteral("Dj_Generada"),
                                       general::filtroDeclaracion(DatosPrueba::actual()), QString())
                     .toString(),
                 QStringLiteral("Si"));

        QTemporaryDir x;
        int estado = -1;
        // `unzip -Z1` lists one entry name per line: the outer archive holds a control document
        // and an inner archive.
        const QString lista = QString::fromUtf8(corro(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archivo}));
        QCOMPARE(lista.split('\n', Qt::SkipEmptyParts), QStringList({"Control.xml", "DJTOLV2.zip"}));
        corro(QStringLiteral("unzip"), {QStringLiteral("-q"), archivo, QStringLiteral("-d"), x.path()}, &estado);
        QCOMPARE(estado, 0);
        const QString interior =
            QString::fromUtf8(corro(QStringLiteral("unzip"), {QStringLiteral("-Z1"), x.filePath("DJTOLV2.zip")}));
        QCOMPARE(interior.trimmed(), QStringLiteral("DJTOLV2.xml"));
        // `unzip -p` writes the inner entry's bytes to standard output, so the XML is read without
        // extracting it.
        const QByteArray xml = corro(QStringLiteral("unzip"), {QStringLiteral("-p"), x.filePath("DJTOLV2.zip")});
        QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>"));
        QDomDocument doc;
        QVERIFY(doc.setContent(xml));
        QCOMPARE(doc.documentElement().attribute(QStringLiteral("TipoXml")), QStringLiteral("XML_"));
        QStringList datos;
        for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("DATOS")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("DATOS")))
            datos.append(e.text());
        // Six `DATOS` records. The first begins with "01" followed by the CUIT, and the third is
        // the fine record.
        QCOMPARE(datos.size(), 6);
        QVERIFY(datos.at(0).startsWith(QStringLiteral("0130712345671")));
        QVERIFY(datos.at(1).startsWith(QStringLiteral("023")));
        // The fine record is "062", the payment date as yyyyMMdd, then fixed-width fields. These
        // end with the amount, where 1.234,56 appears as 12345 because its second decimal is cut,
        // as in the first test.
        QCOMPARE(datos.at(2), QStringLiteral("062") + QDate::currentDate().addDays(30).toString("yyyyMMdd") +
                                  QStringLiteral("000000770012310004567200400000000012345"));
        // The last three records are compared whole.
        QCOMPARE(datos.mid(3), QStringList({"90010000001", "90020000001", "90060000001"}));
        const QDomElement web = doc.documentElement().firstChildElement(QStringLiteral("DATOS-WEB"));
        // The inner document pads the amount to 15 digits, while Control.xml pads it to 16.
        QCOMPARE(web.firstChildElement(QStringLiteral("I-A-PAGAR")).text(), QStringLiteral("000000000012345"));
        QCOMPARE(web.firstChildElement(QStringLiteral("C-DESCRIP-MULTA")).text(), QStringLiteral("POR OMISION"));
        QCOMPARE(web.firstChildElement(QStringLiteral("F-VENCIM")).text(), QStringLiteral("00000000"));
        QDomDocument control;
        QFile c(x.filePath(QStringLiteral("Control.xml")));
        QVERIFY(c.open(QIODevice::ReadOnly) && control.setContent(&c));
        const QDomElement cw = control.documentElement().firstChildElement(QStringLiteral("DATOS-WEB"));
        QCOMPARE(cw.firstChildElement(QStringLiteral("I-A-PAGAR")).text(), QStringLiteral("0000000000012345"));
        QCOMPARE(cw.firstChildElement(QStringLiteral("C-FORMUL")).text(), QStringLiteral("202B"));
        // The presentation description is padded with blanks to 30 characters.
        QCOMPARE(cw.firstChildElement(QStringLiteral("C-DESCRIP-PRESENT")).text(),
                 QStringLiteral("SEMESTRAL").leftJustified(30));
        // `TAMANIO` must equal the byte size of the inner XML.
        QCOMPARE(cw.firstChildElement(QStringLiteral("TAMANIO")).text(), QString::number(xml.size()));

        // A packing that fails leaves the declaration as it was.
        general::OwnSession().Execute(QStringLiteral("UPDATE ddjj SET Dj_Generada = 'No' WHERE ") +
                                      general::filtroDeclaracion(DatosPrueba::actual()));
        // `TOLV2_ZIP` selects the packing program. A path that does not exist makes `genero`
        // return an empty string.
        qputenv("TOLV2_ZIP", "/nonexistent/zip");
        QTemporaryDir otro;
        QVERIFY(g.genero(otro.path(), nombre).isEmpty());
        // The work folder carries the run's process id, so the next start removes it when a kill left it.
        QTemporaryDir herramientas;
        const QString anoto = herramientas.filePath(QStringLiteral("zip-anota"));
        // The script writes its working directory into "carpeta" next to itself and exits 1, so
        // packing fails after the work folder has been created.
        QVERIFY(escriboGuion(anoto, "#!/bin/sh\npwd > \"$(dirname \"$0\")/carpeta\"\nexit 1\n"));
        qputenv("TOLV2_ZIP", QFile::encodeName(anoto));
        QVERIFY(g.genero(otro.path(), nombre).isEmpty());
        qunsetenv("TOLV2_ZIP");
        QFile anotada(herramientas.filePath(QStringLiteral("carpeta")));
        QVERIFY(anotada.open(QIODevice::ReadOnly));
        const QString carpeta = QString::fromLocal8Bit(anotada.readAll()).trimmed();
        // The work folder sits directly under the system temporary folder. The canonical path is
        // used because that folder may be reached through a symlink.
        QCOMPARE(QFileInfo(carpeta).absolutePath(), QFileInfo(QDir::tempPath()).canonicalFilePath());
        // The folder name is the work prefix, this process's id and a dash.
        QVERIFY2(QFileInfo(carpeta).fileName().startsWith(ProgramPaths::workDirPrefix() +
                                                          QString::number(QCoreApplication::applicationPid()) + '-'),
                 qPrintable(carpeta));
        // A failed run removes its work folder.
        QVERIFY(!QFileInfo::exists(carpeta));
        // `Dj_Generada` was reset to "No" before the failing runs, and it stays "No".
        QCOMPARE(UiHelper::LookupValue(general::OwnSession(), QStringLiteral("ddjj"), QStringLiteral("Dj_Generada"),
                                       general::filtroDeclaracion(DatosPrueba::actual()), QString())
                     .toString(),
                 QStringLiteral("No"));
    }

    // The batch command as a script runs it, down to the barcode read back from the printed PDF.
    void batchCommand() {
        // No program is started in-process; each command run is a separate process that finds this
        // folder through `TOLV2_HOME`.
        TestProgramDir dir;
        QVERIFY(dir.isValid());
        // The report definitions and the barcode font are copied in, since the form and detail
        // printouts need them.
        for (const char* f : {"r111.json", "rpdetmul.json"})
            QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/") + f, dir.path(f)));
        QVERIFY(QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/sistema/Fonts/bar25IT.TTF"),
                            dir.path("sistema/Fonts/bar25IT.TTF")));
        QString carpetaTrabajo; // where the command is run from, when set
        // Every run gets the CUIT as its first argument and `TOLV2_HOME` in its environment. It
        // waits up to 120 seconds and collects both output streams.
        auto cli = [&](const QStringList& args) {
            QProcess p;
            if (!carpetaTrabajo.isEmpty()) p.setWorkingDirectory(carpetaTrabajo);
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{"30-71234567-1"} + args);
            p.waitForFinished(120000);
            return Salida{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                          QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
        };
        // The declaration key as command options, shared by every call below.
        const QStringList k = {"--servicio", "1", "--presentacion", "1", "--anio", "2025", "--periodo", "2"};
        QCOMPARE(cli({"firmante", "--nombre", "Ana Perez", "--tipo-doc", "1", "--nro-doc", "23456789"}).estado, 0);
        QCOMPARE(cli(QStringList{"declaracion", "alta", "--tipo", "3"} + k).estado, 0);

        const QStringList alta = QStringList{"multa", "alta"} + k + QStringList{"--tipo-multa", "1"};
        Salida s = cli(alta + QStringList{"--fecha-pago", kFecha, "--importe", "abc"});
        // Exit 2 means an argument could not be parsed: here the amount "abc", and next a file
        // number with six parts.
        QCOMPARE(s.estado, 2);
        s = cli(alta + QStringList{"--fecha-pago", kFecha, "--importe", "5", "--expediente", "1,0,2,2004,1,9"});
        QCOMPARE(s.estado, 2);
        s = cli(alta + QStringList{"--fecha-pago", kFecha, "--importe", "5", "--expediente", ",,2,,"});
        // Exit 1 means the input parsed but was refused, with the reason on standard error;
        // ",,2,," has the right shape but is not a valid file number.
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("El nro de expediente no es correcto."));
        s = cli(alta + QStringList{"--fecha-pago", "01/01/2020", "--importe", "5"});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("La fecha de pago no puede ser anterior a la fecha del dia."));
        // A trailing empty fifth part is accepted.
        s = cli(alta + QStringList{"--fecha-pago", kFecha, "--importe", "1.234,5", "--expediente", "123,1,4567,2004,"});
        QCOMPARE(s.estado, 0);
        s = cli(QStringList{"multa", "listar"} + k);
        // The listing prints the file number, date and amount separated by tabs.
        QVERIFY(s.out.contains("123,1,4567,2004,\t" + kFecha + "\t1.234,5"));
        // `modificar` here changes only the resolution; the other values stay as stored.
        s = cli(QStringList{"multa", "modificar"} + k + QStringList{"--tipo-multa", "1", "--resolucion", "77"});
        QCOMPARE(s.estado, 0);

        QTemporaryDir salida;
        const QString pdf = salida.filePath("formulario.pdf");
        s = cli(QStringList{"multa", "formulario"} + k + QStringList{"--tipo-multa", "1", "--pdf", pdf});
        QCOMPARE(s.estado, 0);
        // On success, standard output is the PDF path.
        QCOMPARE(s.out.trimmed(), pdf);
        s = cli(QStringList{"multa", "formulario"} + k + QStringList{"--tipo-multa", "1", "--pdf", pdf});
        // Printing to a path that already exists is refused.
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("El nombre especificado para la impresión a archivo ya existe."));

        // What a bank's scanner sees: the page rasterised, the interleaved 2 of 5 code decoded.
        int estado = -1;
        // Renders at 300 dpi to a single "pagina.png".
        corro(QStringLiteral("pdftoppm"), {"-r", "300", "-png", "-singlefile", pdf, salida.filePath("pagina")},
              &estado);
        QCOMPARE(estado, 0);
        // Turns off every symbology, then enables only interleaved 2 of 5, and prints the raw
        // decoded digits.
        const QString leido =
            QString::fromUtf8(corro(QStringLiteral("zbarimg"),
                                    {"-q", "--raw", "-Sdisable", "-Si25.enable", salida.filePath("pagina.png")},
                                    &estado))
                .trimmed();
        QCOMPARE(estado, 0);
        const QDate pago = QDate::fromString(kFecha, "dd/MM/yyyy");
        // The decoded barcode must equal what `CodigoBarras::numeroPago` computes for this CUIT,
        // amount, payment date and declaration.
        QCOMPARE(leido,
                 CodigoBarras::numeroPago(QStringLiteral("30712345671"), 1234.5, 1234.5, pago, pago, 2, 2025, 2));

        // `--detalle` prints the detail form instead of the payment form.
        s = cli(QStringList{"multa", "formulario"} + k +
                QStringList{"--tipo-multa", "1", "--detalle", "--pdf", salida.filePath("detalle.pdf")});
        QCOMPARE(s.estado, 0);
        const QString texto =
            QString::fromUtf8(corro(QStringLiteral("pdftotext"), {salida.filePath("detalle.pdf"), "-"}));
        QVERIFY(texto.contains("Nro de resolución: 00000077"));
        // The first file-number part, 123, shown zero-padded to five digits.
        QVERIFY(texto.contains("Carácter : 00123"));

        // Without the barcode font the form is not printed at all.
        QFile::rename(dir.path("sistema/Fonts/bar25IT.TTF"), dir.path("sistema/Fonts/otra.TTF"));
        s = cli(QStringList{"multa", "formulario"} + k +
                QStringList{"--tipo-multa", "1", "--pdf", salida.filePath("sinfuente.pdf")});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("No se encontró la fuente para imprimir el codigo de barras."));
        // No partial PDF is left behind.
        QVERIFY(!QFile::exists(salida.filePath("sinfuente.pdf")));
        QFile::rename(dir.path("sistema/Fonts/otra.TTF"), dir.path("sistema/Fonts/bar25IT.TTF"));

        const QString destino = salida.filePath("destino");
        QDir().mkpath(destino);
        // Relative paths are taken from where the command runs, not from the program folder.
        carpetaTrabajo = salida.path();
        s = cli(QStringList{"multa", "presentar"} + k +
                QStringList{"--tipo-multa", "1", "--destino", "destino", "--pdf", "presentado.pdf"});
        carpetaTrabajo.clear();
        QCOMPARE(s.estado, 0);
        // The archive path is the last line of standard output.
        const QString archivo = s.out.trimmed().split('\n').last();
        QVERIFY(QFileInfo::exists(archivo));
        QCOMPARE(QFileInfo(archivo).absolutePath(), QFileInfo(destino).absoluteFilePath());
        QVERIFY(QFileInfo::exists(salida.filePath("presentado.pdf")));
        QVERIFY(archivo.contains(" -MULTA 1 (PRES PAGO)_"));
        // A second presentation of the same declaration is refused once an output file exists.
        s = cli(QStringList{"multa", "presentar"} + k + QStringList{"--tipo-multa", "1", "--destino", destino});
        QCOMPARE(s.estado, 1);
        QVERIFY(s.err.contains("Ya se generó un archivo de salida para esta DDJJ."));
        s = cli(QStringList{"multa", "baja"} + k + QStringList{"--tipo-multa", "1"});
        QCOMPARE(s.estado, 0);
        // After `baja` the listing no longer shows the fine's date.
        QVERIFY(!cli(QStringList{"multa", "listar"} + k).out.contains(kFecha));
    }
};

// Runs without a GUI. The moc include is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_GUILESS_MAIN(TestMultas)
#include "tst_multas.moc"

#include "../generation/DatosPrueba.h"

#include "data/HashService.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "fines/GeneradorMulta.h"
#include "fines/Multas.h"
#include "verification/VerificadorArchivo.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {
QByteArray leo(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool escribo(const QString& path, const QByteArray& datos) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}

bool corro(const QString& carpeta, const QStringList& args) {
    QProcess p;
    p.setWorkingDirectory(carpeta);
    p.start(QStringLiteral("zip"), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// An archive taken apart: its control document and its data file, to be changed and packed again.
struct Partes {
    QByteArray control;
    QByteArray datos;
    QString base; // the name without "_<digest>.zip"
};

Partes desarmo(const QString& archivo) {
    QTemporaryDir t;
    Partes p;
    QProcess u;
    u.start(QStringLiteral("unzip"), {QStringLiteral("-q"), archivo, QStringLiteral("-d"), t.path()});
    u.waitForFinished();
    p.control = leo(t.filePath(QStringLiteral("Control.xml")));
    u.start(QStringLiteral("unzip"), {QStringLiteral("-p"), t.filePath(QStringLiteral("DJTOLV2.zip"))});
    u.waitForFinished();
    p.datos = u.readAllStandardOutput();
    const QString nombre = QFileInfo(archivo).fileName();
    p.base = nombre.left(nombre.lastIndexOf(QLatin1Char('_')));
    return p;
}

// Packs the parts as the generation does and names the archive after its own digest. `entradas`: the
// outer archive's entries (by default both); `extra`: one more entry.
QString armo(const QString& carpeta, Partes p, const QString& nombreDatos,
             const QStringList& entradas = {"Control.xml", "DJTOLV2.zip"}, const QString& extra = {},
             bool ajustoTamanio = true, const QStringList& opciones = {}) {
    QTemporaryDir t;
    // The control document follows the changed data, unless the size itself is the damage.
    if (ajustoTamanio)
        p.control = QString::fromLatin1(p.control)
                        .replace(QRegularExpression("<TAMANIO>[0-9]+</TAMANIO>"),
                                 QStringLiteral("<TAMANIO>%1</TAMANIO>").arg(p.datos.size()))
                        .toLatin1();
    if (!escribo(t.filePath(QStringLiteral("Control.xml")), p.control) || !escribo(t.filePath(nombreDatos), p.datos) ||
        !corro(t.path(), opciones + QStringList{QStringLiteral("-j"), QStringLiteral("-q"),
                                                QStringLiteral("DJTOLV2.zip"), nombreDatos}))
        return {};
    QStringList args = opciones + QStringList{QStringLiteral("-j"), QStringLiteral("-q"), QStringLiteral("DJTOLV.zip")};
    args += entradas;
    if (!extra.isEmpty()) {
        escribo(t.filePath(extra), "otro");
        args.append(extra);
    }
    if (!corro(t.path(), args)) return {};
    const QString destino =
        QDir(carpeta).filePath(p.base + QLatin1Char('_') + HashService::digestFile(t.filePath("DJTOLV.zip")) + ".zip");
    return QFile::copy(t.filePath(QStringLiteral("DJTOLV.zip")), destino) ? destino : QString();
}

// The records as lines without their ends, and back.
QList<QByteArray> lineas(const QByteArray& datos) {
    QList<QByteArray> l = datos.split('\n');
    if (!l.isEmpty() && l.last().isEmpty()) l.removeLast();
    for (QByteArray& x : l)
        x.chop(1);
    return l;
}
QByteArray junto(const QList<QByteArray>& l) {
    QByteArray out;
    for (const QByteArray& x : l)
        out += x + "\r\n";
    return out;
}
int primera(const QList<QByteArray>& l, const char* tipo) {
    for (int i = 0; i < l.size(); ++i)
        if (l.at(i).startsWith(tipo)) return i;
    return -1;
}

struct Corrida {
    int estado = -1;
    QString salida;
    QByteArray bytes;
};
Corrida cli(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TOLV2_HOME"), QStringLiteral("/nonexistent"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), QStringList{QStringLiteral("verificar")} + args);
    p.waitForFinished(120000);
    const QByteArray bytes = p.readAllStandardOutput();
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(bytes), bytes};
}

// A checker with the program's codes at hand, as the command and the window use it.
VerificadorArchivo conReferencia() {
    VerificadorArchivo v;
    v.referencia = QStringLiteral(TEST_REFERENCE_DB);
    return v;
}

QString todo(const VerificadorArchivo::Resultado& r) {
    return VerificadorArchivo::lineas(r).join(QLatin1Char('\n'));
}
} // namespace

class TestVerificador : public QObject {
    Q_OBJECT
    QTemporaryDir m_carpeta;
    QString m_declaracion;
    QString m_multa;

private slots:
    // One good declaration and one good fines presentation, generated as the program does.
    void initTestCase() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        const QString buenas = m_carpeta.filePath(QStringLiteral("buenas"));
        QDir().mkpath(buenas);
        m_declaracion = g.GenerarXmlTOLV(buenas, LiqDDJJ::nombreSalida(DatosPrueba::actual(), g.descripPresentacion));
        QVERIFY2(!m_declaracion.isEmpty(), qPrintable(mensajes->texts().join('|')));

        DatosPrueba::agregoDeclaracion(DatosPrueba::clave(3, 1, QStringLiteral("3")));
        Multas::DatosMulta m;
        m.tipo = 2;
        m.posicionTipo = 1;
        m.nroRes = QStringLiteral("77");
        m.expediente = {"123", "1", "4567", "2004", "", ""};
        m.fechaPago = QDate::currentDate().addDays(10).toString(QStringLiteral("dd/MM/yyyy"));
        m.importe = QStringLiteral("1.234,5");
        QVERIFY(Multas::guardoMulta(DatosPrueba::actual(), m, true));
        GeneradorMulta gm(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        gm.multa = *Multas::leoMulta(DatosPrueba::actual(), 2);
        gm.leoVencimiento();
        QString descrip = QStringLiteral(" ");
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, descrip);
        gm.descripPresentacion = QStringLiteral(" ") + descrip;
        m_multa = gm.genero(buenas, gm.nombreSalida());
        QVERIFY2(!m_multa.isEmpty(), qPrintable(mensajes->texts().join('|')));
        stopProgram();
    }

    void goodArchivesAreCorrect() {
        VerificadorArchivo v = conReferencia();
        const auto d = v.verifico(m_declaracion);
        QVERIFY2(d.correcto(), qPrintable(todo(d)));
        QCOMPARE(d.tipo, VerificadorArchivo::Tipo::Declaracion);
        QVERIFY2(VerificadorArchivo::cierreTexto(d).endsWith(
                     QStringLiteral(": correcto (declaración jurada). Registros 01: 1, 02: 1, 03: 3, 04: 3, 05: 4, "
                                    "90: 5.")),
                 qPrintable(todo(d)));

        const auto m = v.verifico(m_multa);
        QVERIFY2(m.correcto(), qPrintable(todo(m)));
        QCOMPARE(m.tipo, VerificadorArchivo::Tipo::Multa);
        QCOMPARE(m.cantidad[6], 1);
        // The payment number the form prints, check digit included.
        QCOMPARE(m.numeroPago.size(), 50);
        QVERIFY(m.numeroPago.startsWith(QStringLiteral("30712345671"
                                                       "8"
                                                       "30"
                                                       "18"
                                                       "39")));
        QVERIFY(m.numeroPago.mid(33, 16) == QStringLiteral("0001234500012345"));
    }

    // Archives damaged one way each, rebuilt and renamed with their right digest: each gives its problem.
    void damagedArchives_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("lugar");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("digesto") << 0 << "nombre del archivo"
                                 << "El digesto del nombre";
        QTest::newRow("entrada de más") << 1 << "archivo zip"
                                        << "entrada que no corresponde: otro.txt";
        QTest::newRow("falta Control.xml") << 2 << "archivo zip"
                                           << "Falta la entrada Control.xml.";
        QTest::newRow("letra en un número") << 3 << "DJTOLV2.txt línea 6, registro 04, posiciones 20-31"
                                            << "El campo numérico Djs_Monto tiene caracteres que no son dígitos";
        QTest::newRow("registro corto") << 4 << "DJTOLV2.txt línea 10, registro 05"
                                        << "El registro 05 tiene 249 caracteres y debe tener 250.";
        QTest::newRow("04 sin su 03") << 5 << "registro 04, posiciones 3-13"
                                      << "no tiene registro 03.";
        QTest::newRow("cuenta de 90") << 6 << "registro 90, posiciones 5-11"
                                      << "El registro 90 del tipo 05 cuenta 4 registros y el archivo tiene 3.";
        QTest::newRow("control roto") << 7 << "Control.xml"
                                      << "no es un documento XML bien formado";
        QTest::newRow("control en UTF-8") << 8 << "Control.xml"
                                          << "no declara la codificación ISO-8859-1";
        QTest::newRow("nombre de otro formato") << 9 << "nombre del archivo"
                                                << "El nombre no sigue el formato";
        QTest::newRow("no es zip") << 10 << "archivo zip"
                                   << "No es un archivo zip.";
        QTest::newRow("solo LF") << 11 << "DJTOLV2.txt línea 2"
                                 << "no termina con CR LF";
        QTest::newRow("minúsculas") << 12 << "registro 03, posiciones 3-52"
                                    << "tiene minúsculas";
        QTest::newRow("tamaño en el control") << 13 << "Control.xml"
                                              << "TAMANIO dice";
        QTest::newRow("clave repetida") << 14 << "registro 03"
                                        << "está repetida";
        QTest::newRow("tipos fuera de orden") << 15 << "registro 03"
                                              << "fuera de orden";
        QTest::newRow("sin fin de línea") << 17 << "DJTOLV2.txt línea 1"
                                          << "Una línea de 3145728 caracteres: ningún registro es tan largo";
        QTest::newRow("periodo del nombre") << 16 << "nombre del archivo"
                                            << "Período: el nombre dice \"03\"";
    }

    void damagedArchives() {
        QFETCH(int, caso);
        QFETCH(QString, lugar);
        QFETCH(QString, mensaje);
        QTemporaryDir t;
        Partes p = desarmo(m_declaracion);
        QList<QByteArray> l = lineas(p.datos);
        QCOMPARE(l.size(), 17);
        const QString txt = QStringLiteral("DJTOLV2.txt");
        QString archivo;
        switch (caso) {
        case 0:
            archivo =
                t.filePath(QFileInfo(m_declaracion).fileName().replace(QRegularExpression("_[0-9A-F]{4}"), "_0000"));
            QVERIFY(QFile::copy(m_declaracion, archivo));
            break;
        case 1:
            archivo = armo(t.path(), p, txt, {"Control.xml", "DJTOLV2.zip"}, QStringLiteral("otro.txt"));
            break;
        case 2:
            archivo = armo(t.path(), p, txt, {"DJTOLV2.zip"});
            break;
        case 3: {
            const int i = primera(l, "04");
            QCOMPARE(i, 5);
            l[i][24] = 'A';
            break;
        }
        case 4:
            l[9].chop(1);
            break;
        case 5: {
            // The customer's 03 goes, and its count with it: only the missing customer is wrong.
            const QByteArray clave = l[primera(l, "04")].mid(2, 11);
            for (int i = 0; i < l.size(); ++i)
                if (l[i].startsWith("03") &&
                    (l[i].mid(65, 11) == clave || (l[i].at(64) == '0' && l[i].mid(53, 11) == clave)))
                    l.removeAt(i--);
            l[primera(l, "9003")] = "90030000002";
            break;
        }
        case 6:
            l.removeAt(primera(l, "05"));
            break;
        case 7:
            p.control.chop(20);
            break;
        case 8:
            p.control.replace("iso-8859-1", "UTF-8");
            break;
        case 9:
            archivo = t.filePath(QStringLiteral("declaracion.zip"));
            QVERIFY(QFile::copy(m_declaracion, archivo));
            break;
        case 10:
            archivo = t.filePath(QFileInfo(m_declaracion).fileName());
            QVERIFY(escribo(archivo, "CUIT;NOMBRE\r\n"));
            break;
        case 11:
            p.datos = junto(l);
            p.datos.replace(p.datos.indexOf("\r\n03"), 1, "");
            break;
        case 12:
            l[primera(l, "03")][4] = 'x';
            break;
        case 13:
            p.control.replace("<TAMANIO>", "<TAMANIO>1");
            break;
        case 14: {
            const int i = primera(l, "03");
            l.insert(i + 1, l[i]);
            l[primera(l, "9003")] = "90030000004";
            break;
        }
        case 15: {
            const int i = primera(l, "03");
            l.move(i, primera(l, "04"));
            break;
        }
        case 17:
            p.datos = QByteArray(3 << 20, '0');
            break;
        case 16:
            p.base.replace(QStringLiteral("PERIODO 202502"), QStringLiteral("PERIODO 202503"));
            break;
        }
        if (QList<int>{3, 4, 5, 6, 12, 14, 15}.contains(caso)) p.datos = junto(l);
        if (archivo.isEmpty()) archivo = armo(t.path(), p, txt, {"Control.xml", "DJTOLV2.zip"}, {}, caso != 13);
        QVERIFY(!archivo.isEmpty());

        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        QVERIFY(r.legible);
        QVERIFY(!r.correcto());
        const QString texto = todo(r);
        bool visto = false;
        for (const Hallazgo& h : r.hallazgos) {
            const QString linea = VerificadorArchivo::lineaTexto(r.archivo, h);
            if (linea.contains(lugar) && linea.contains(mensaje)) visto = true;
        }
        QVERIFY2(visto, qPrintable(texto));
        // One damage, one problem (a missing customer also tells of its addresses, a short record of nothing
        // else).
        if (!QList<int>{5, 9, 10, 15, 17}.contains(caso)) QVERIFY2(r.problemas == 1, qPrintable(texto));

        QCOMPARE(cli({archivo}).estado, 1);
    }

    // Archives packed by other tools read alike: the inner archive compressed inside the outer one, sizes
    // and CRC after the data, Zip64 fields.
    void otherPackings() {
        QTemporaryDir t;
        const QString archivo = armo(t.path(), desarmo(m_declaracion), QStringLiteral("DJTOLV2.txt"),
                                     {"Control.xml", "DJTOLV2.zip"}, {}, true, {"-n", ".ninguno", "-fd", "-fz"});
        QVERIFY(!archivo.isEmpty());
        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        QVERIFY2(r.correcto(), qPrintable(todo(r)));
        QCOMPARE(r.cantidad[5], 4);

        // The same archive cut short: a problem, not a crash or a file that cannot be read.
        QFile f(archivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
        f.close();
        const auto corto = v.verifico(archivo);
        QVERIFY(corto.legible);
        QVERIFY2(todo(corto).contains(QStringLiteral("cortado")), qPrintable(todo(corto)));
    }

    // A fines presentation whose fine record lost its amount digit and whose 90 miscounts.
    void damagedFinesPresentation() {
        QTemporaryDir t;
        Partes p = desarmo(m_multa);
        QVERIFY(p.datos.contains("<DATOS>06"));
        p.datos.replace("<DATOS>9006", "<DATOS>9007");
        const int i = p.datos.indexOf("<DATOS>06") + 7;
        p.datos[i + 2] = 'X'; // the fine type
        const QString archivo = armo(t.path(), p, QStringLiteral("DJTOLV2.xml"));
        VerificadorArchivo v = conReferencia();
        const auto r = v.verifico(archivo);
        const QString texto = todo(r);
        QVERIFY2(texto.contains(QStringLiteral("DJTOLV2.xml elemento DATOS 3, registro 06, posición 3: El campo "
                                               "numérico Tipo de multa")),
                 qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Registro 90 de un tipo que no se cuenta: 07")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Falta el registro 90 del tipo 06.")), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("TAMANIO")) == false, qPrintable(texto));
    }

    // The batch command: exit statuses, several archives, the CSV and JSON forms.
    void batchCommand() {
        Corrida c = cli({m_declaracion, m_multa});
        QCOMPARE(c.estado, 0);
        QCOMPARE(c.salida.count('\n'), 2);
        QVERIFY(c.salida.contains(QStringLiteral("correcto (presentación de multa)")));

        QTemporaryDir t;
        const QString roto = t.filePath(QStringLiteral("roto.zip"));
        QVERIFY(escribo(roto, "no soy un zip"));
        c = cli({m_declaracion, roto});
        QCOMPARE(c.estado, 1);
        QVERIFY(c.salida.contains(QStringLiteral("roto.zip: archivo zip: No es un archivo zip.")));
        QVERIFY(c.salida.contains(QStringLiteral("roto.zip: 2 problemas.")));

        QCOMPARE(cli({m_declaracion, t.filePath(QStringLiteral("no-existe.zip"))}).estado, 2);
        QCOMPARE(cli({m_declaracion, "--formato", "xml"}).estado, 2);
        QCOMPARE(cli({}).estado, 2);

        c = cli({roto, "--formato", "csv"});
        QCOMPARE(c.estado, 1);
        QVERIFY(c.bytes.startsWith("\xEF\xBB\xBF"
                                   "archivo;lugar;linea;registro;posiciones;mensaje;clase\r\n"));
        QVERIFY(c.salida.contains(roto + QStringLiteral(";archivo zip;;;;No es un archivo zip.;problema\r\n")));

        c = cli({m_declaracion, roto, "--formato=json"});
        QCOMPARE(c.estado, 1);
        const QJsonArray a = QJsonDocument::fromJson(c.salida.toUtf8()).array();
        QCOMPARE(a.size(), 2);
        QCOMPARE(a.at(0).toObject().value("correcto").toBool(), true);
        QCOMPARE(a.at(0).toObject().value("registros").toObject().value("05").toInt(), 4);
        QCOMPARE(a.at(1).toObject().value("hallazgos").toArray().at(0).toObject().value("mensaje").toString(),
                 QStringLiteral("El nombre no sigue el formato de una declaración jurada (\"CUIT … - PERIODO … - "
                                "SERVICIO … - PRESENTACION … - TIPODJ … _DIGESTO.zip\") ni el de una presentación de "
                                "multa (\"… -MULTA n (PRES PAGO)_DIGESTO.zip\")."));
    }

    // The checker stops when asked, and says so.
    void cancelling() {
        VerificadorArchivo v = conReferencia();
        v.cancelar = [] { return true; };
        const auto r = v.verifico(m_declaracion);
        QVERIFY(r.cancelado);
        QVERIFY(!r.correcto());
        QVERIFY(VerificadorArchivo::cierreTexto(r).endsWith(QStringLiteral("verificación cancelada.")));
    }
};

QTEST_GUILESS_MAIN(TestVerificador)
#include "tst_verificador.moc"

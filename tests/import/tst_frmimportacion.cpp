// The import screen: layout choice, design check, reading, viewer, cancel, save and load.
#include "GeneradorImportacion.h"
#include "generation/DatosPrueba.h"

#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/Settings.h"
#include "data/general.h"
#include "entry/frmCPostales.h"
#include "entry/frmConsumo.h"
#include "entry/frmPciaPartidos.h"
#include "import/DisenioImportacion.h"
#include "import/ProcesoImportacion.h"
#include "import/frmImportacion.h"
#include "testsupport/TestEnv.h"
#include "widgets/DialogoArchivo.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

namespace {
// Finds a child widget of type T by its object name. A missing name aborts the whole run with
// qFatal instead of failing one check, since each later line would use a null pointer.
template <typename T> T* w(QWidget* f, const char* nombre) {
    T* x = f->findChild<T*>(QString::fromLatin1(nombre));
    if (!x) qFatal("falta %s", nombre);
    return x;
}
QPushButton* b(QWidget* f, const char* nombre) {
    return w<QPushButton>(f, nombre);
}
// Number of customers in the program's own database; -1 when the query gives no row.
int clientes() {
    QSqlQuery q = general::OwnSession().query(QStringLiteral("SELECT count(*) FROM Cliente"));
    return q.next() ? q.value(0).toInt() : -1;
}
// Screenshots go to /tmp only when TOLV2_CAPTURAS is set, so ordinary runs write no image files.
void captura(QWidget* f, const char* nombre) {
    if (qEnvironmentVariableIsSet("TOLV2_CAPTURAS"))
        f->grab().save(QStringLiteral("/tmp/%1.png").arg(QString::fromLatin1(nombre)));
}
} // namespace

// Each slot builds its own screen against a declaration that init recreates. The program folder,
// the scripted messages and the design are shared by all slots, from initTestCase to
// cleanupTestCase.
class TstFrmImportacion : public QObject {
    Q_OBJECT
    TestProgramDir* m_dir = nullptr;
    ScopedScriptedMessages* m_msg = nullptr;
    // Holds the generated and saved files of every slot; it is removed with the test object.
    QTemporaryDir m_tmp;
    QVector<DisenioImportacion::Concepto> m_disenio;

    // Writes a generated file of `lineas` lines with default options into the temporary folder and
    // returns its path. The result of escriboArchivo is not checked, so a write that fails would
    // surface as a failed reading.
    QString archivo(int lineas, const char* nombre, bool delimitado = false) {
        GeneradorImportacion::Opciones o;
        o.delimitado = delimitado;
        const QString p = m_tmp.filePath(QString::fromLatin1(nombre));
        GeneradorImportacion::escriboArchivo(p, m_disenio, o, lineas);
        return p;
    }

private slots:
    // The scripted message service is installed before the program starts. The design is loaded
    // once from the reference session and feeds every generator of the slots.
    void initTestCase() {
        m_msg = new ScopedScriptedMessages;
        m_dir = new TestProgramDir;
        QVERIFY(startProgramIn(*m_dir));
        m_disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
    }
    // Stops the program before deleting its folder and the message service, the reverse order of
    // creation.
    void cleanupTestCase() {
        stopProgram();
        delete m_dir;
        delete m_msg;
    }
    // Consumo and Domicilio are emptied before Cliente, then the declarations. The test
    // declaration is added again, and scripted messages and dialog answers are cleared, so no slot
    // sees another's data or answers.
    void init() {
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Consumo"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Domicilio"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM Cliente"));
        general::OwnSession().Execute(QStringLiteral("DELETE FROM ddjj"));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        m_msg->service().clear();
        DialogoArchivo::respuesta = {};
    }

    void tipoDeArchivo() {
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        QVERIFY(f.windowTitle().startsWith(QStringLiteral("Importación de Datos para ")));
        auto* tipo = w<QComboBox>(&f, "Cbo_TipoArch");
        // Fixed width, index 0, hides the delimiter and allows configuring positions. Delimited,
        // index 1, shows the delimiter and the notice and disables Configurar.
        QVERIFY(!w<QComboBox>(&f, "Cbo_Delimitador")->isVisible());
        QVERIFY(b(&f, "cmdConfigurar")->isEnabled());
        tipo->setCurrentIndex(1);
        QVERIFY(w<QComboBox>(&f, "Cbo_Delimitador")->isVisible());
        QVERIFY(w<QLabel>(&f, "Lbl_Aviso")->isVisible());
        QVERIFY(!b(&f, "cmdConfigurar")->isEnabled());
        captura(&f, "importacion_delimitado");
        tipo->setCurrentIndex(0);
        QVERIFY(!w<QLabel>(&f, "Lbl_Aviso")->isVisible());
        // Buttons of parts not wired in stay disabled.
        QVERIFY(!b(&f, "cmdTablas")->isEnabled());
        QVERIFY(!b(&f, "cmdcPostal")->isEnabled());
        // The design grid has one row per concept: 54 rows.
        QCOMPARE(w<QTableWidget>(&f, "grdDatos")->rowCount(), 54);
    }

    void configuracion() {
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        b(&f, "cmdConfigurar")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Configuracion);
        QVERIFY(b(&f, "cmdAceptarR")->isVisible());
        auto* g = w<QTableWidget>(&f, "grdDatos");
        g->setFocus();
        // Only Desde, Hasta and Observaciones can be reached; the arrows stop at Desde.
        QCOMPARE(g->currentColumn(), int(DisenioImportacion::ColDesde));
        for (int c = 0; c < g->columnCount(); ++c)
            QCOMPARE(bool(g->item(1, c)->flags() & Qt::ItemIsSelectable), c >= DisenioImportacion::ColDesde);
        QTest::keyClick(g, Qt::Key_Left);
        QCOMPARE(g->currentColumn(), int(DisenioImportacion::ColDesde));
        QTest::keyClick(g, Qt::Key_Right);
        QTest::keyClick(g, Qt::Key_Right);
        QCOMPARE(g->currentColumn(), g->columnCount() - 1);
        QTest::keyClick(g, Qt::Key_Left);
        QCOMPARE(g->currentColumn(), int(DisenioImportacion::ColHasta));
        // Back on a position, the concept is in sight again.
        QCOMPARE(g->horizontalScrollBar()->value(), 0);
        g->setCurrentCell(0, DisenioImportacion::ColHasta);
        // Backspace empties the cell. Typed input keeps at most six digits, so "1234567" leaves
        // "123456", and a letter adds nothing.
        QTest::keyClick(g, Qt::Key_Backspace);
        QCOMPARE(g->item(0, DisenioImportacion::ColHasta)->text(), QStringLiteral(""));
        QTest::keyClicks(g, "1234567");
        QCOMPARE(g->item(0, DisenioImportacion::ColHasta)->text(), QStringLiteral("123456"));
        QTest::keyClick(g, Qt::Key_A);
        QCOMPARE(g->item(0, DisenioImportacion::ColHasta)->text(), QStringLiteral("123456"));
        // Período now ends at 123456, which does not match its length. Aceptar reports error 4
        // naming the concept and puts the cursor back on that cell.
        b(&f, "cmdAceptarR")->click();
        QCOMPARE(m_msg->service().last(), QStringLiteral("[Error: 4] No Coincide la Longitud del Concepto: Período"));
        QCOMPARE(g->currentRow(), 0);
        QCOMPARE(g->currentColumn(), int(DisenioImportacion::ColHasta));
        captura(&f, "importacion_configuracion");
        // A record length beyond a 16-bit number is an overflow.
        const int ultima = g->rowCount() - 1;
        // A Hasta of 999999 on the last concept makes the record length overflow a 16-bit number,
        // which is reported before any other check.
        g->item(ultima, DisenioImportacion::ColHasta)->setText(QStringLiteral("999999"));
        b(&f, "cmdAceptarR")->click();
        QCOMPARE(m_msg->service().last(), QStringLiteral("Desbordamiento"));
        // Cancelar drops the edits: Período's Hasta is 5 again, and Desde is selectable again
        // while column 0 is not.
        b(&f, "cmdCancelarR")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
        QCOMPARE(g->item(0, DisenioImportacion::ColHasta)->text(), QStringLiteral("5"));
        QVERIFY(g->item(1, DisenioImportacion::ColDesde)->flags() & Qt::ItemIsSelectable);
        QVERIFY(!(g->item(1, 0)->flags() & Qt::ItemIsSelectable));
    }

    void archivoInexistente() {
        // The dialog answers with a path that was never created.
        DialogoArchivo::respuesta = [this](const DialogoArchivo::Pedido&, const QString&) {
            return m_tmp.filePath("no_existe.txt");
        };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        b(&f, "cmdImportar")->click();
        QCOMPARE(m_msg->service().last(), QStringLiteral("No se pudo localizar el archivo especificado."));
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
    }

    // Both file dialogs open in the folder last used with them, else in the home folder (never the program
    // folder); the file to read offers text files first; the log is offered under the read file's name and
    // gets ".txt" when typed without it.
    void dialogosDeArchivo() {
        // The remembered folders are blanked, so both dialogs start in the home folder.
        Settings::remember(QStringLiteral("carpeta_") + frmImportacion::kDialogoOrigen, QString());
        Settings::remember(QStringLiteral("carpeta_") + frmImportacion::kDialogoResultado, QString());
        const QString datos = archivo(2, "clientes.txt");
        QList<std::pair<DialogoArchivo::Pedido, QString>> pedidos;
        QString respuesta = datos;
        // Records each request with the folder it offered and returns whatever respuesta holds at
        // that moment; later steps change the answer by assigning to it.
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido& p, const QString& carpeta) {
            pedidos.append({p, carpeta});
            return respuesta;
        };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        b(&f, "cmdImportar")->click();
        QCOMPARE(pedidos.size(), 1);
        QCOMPARE(pedidos[0].second, QDir::homePath());
        QCOMPARE(pedidos[0].first.modo, DialogoArchivo::Modo::Abrir);
        QCOMPARE(pedidos[0].first.filtros, (QStringList{QStringLiteral("Archivos de texto (*.txt)"),
                                                        QStringLiteral("Todos los archivos (*.*)")}));

        // A path without a suffix in a new subfolder; saving must append ".txt" because the first
        // filter is text files.
        const QString sinSufijo = m_tmp.filePath(QStringLiteral("guardado/res"));
        QVERIFY(QDir().mkpath(QFileInfo(sinSufijo).absolutePath()));
        respuesta = sinSufijo;
        b(&f, "cmdResulGra")->click();
        QCOMPARE(pedidos.size(), 2);
        QCOMPARE(pedidos[1].first.modo, DialogoArchivo::Modo::Guardar);
        QCOMPARE(pedidos[1].first.nombreSugerido, QStringLiteral("clientes_resultado.txt"));
        QCOMPARE(pedidos[1].first.filtros.value(0), QStringLiteral("Archivos de texto (*.txt)"));
        QCOMPARE(pedidos[1].second, QDir::homePath());
        QVERIFY(QFile::exists(sinSufijo + QStringLiteral(".txt")));
        QVERIFY(!QFile::exists(sinSufijo));

        // Each dialog comes back to its own folder; a folder that went away gives the home folder again.
        respuesta = QString();
        // An empty answer cancels the dialog. The request still records the folder last used for
        // results, the new subfolder.
        b(&f, "cmdResulGra")->click();
        QCOMPARE(pedidos[2].second, QFileInfo(sinSufijo).absolutePath());
        // The origin dialog remembers the temporary folder where clientes.txt was picked.
        QCOMPARE(DialogoArchivo::carpetaInicial(frmImportacion::kDialogoOrigen), m_tmp.path());
        // Once the subfolder is removed, the result dialog falls back to the home folder.
        QVERIFY(QDir(QFileInfo(sinSufijo).absolutePath()).removeRecursively());
        QCOMPARE(DialogoArchivo::carpetaInicial(frmImportacion::kDialogoResultado), QDir::homePath());
    }

    void sufijoDelFiltro_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("filtro");
        QTest::addColumn<QString>("esperado");
        // A missing suffix gets the filter's extension, an existing suffix is kept even when it
        // differs, "*.*" adds nothing, and an empty, cancelled path stays empty.
        QTest::newRow("sin sufijo") << "/x/log"
                                    << "Archivos de texto (*.txt)"
                                    << "/x/log.txt";
        QTest::newRow("con sufijo") << "/x/log.csv"
                                    << "Archivos de texto (*.txt)"
                                    << "/x/log.csv";
        QTest::newRow("todos") << "/x/log"
                               << "Todos los archivos (*.*)"
                               << "/x/log";
        QTest::newRow("pdf") << "/x/forma"
                             << "Documentos PDF (*.pdf)"
                             << "/x/forma.pdf";
        QTest::newRow("cancelado") << ""
                                   << "Archivos de texto (*.txt)"
                                   << "";
    }
    void sufijoDelFiltro() {
        QFETCH(QString, path);
        QFETCH(QString, filtro);
        QFETCH(QString, esperado);
        QCOMPARE(DialogoArchivo::conSufijo(path, filtro), esperado);
    }

    void lecturaVisorYCarga() {
        const QString datos = archivo(3, "tres.txt");
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return datos; };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        b(&f, "cmdImportar")->click();
        // A verified reading of three generated lines ends in the result state, with the record
        // viewer offered.
        QCOMPARE(f.estado(), frmImportacion::Estado::Resultado);
        QVERIFY2(f.proceso().verificado, qPrintable(f.log()));
        QVERIFY(w<QPlainTextEdit>(&f, "rchTB")->toPlainText().contains(QStringLiteral("Se Importarán 3 registro(s).")));
        QVERIFY(b(&f, "CmdVerRegistros")->isVisible());
        // The reading's closing status does not outlive it.
        QVERIFY(w<QStatusBar>(&f, "StatusBar1")->currentMessage().isEmpty());
        captura(&f, "importacion_resultado");

        // The viewer walks the three staged rows; numbers in full digits with the decimal comma.
        general::OwnSession().Execute(
            QStringLiteral("UPDATE ImportacionT SET NroTels = 42000000, Monto = 1500.5 WHERE NroLineas = 1"));
        // The first staged row was changed just before opening, so the viewer shows staging-table
        // values. Row 8 shows "1500,5" and row 30 shows "42000000", full digits with a decimal
        // comma.
        b(&f, "CmdVerRegistros")->click();
        auto* titulo = w<QGroupBox>(&f, "fmeFormato");
        // On record 1 Atrás is disabled. Two Siguiente clicks reach record 3, the last, where
        // Siguiente disables.
        QVERIFY(!b(&f, "Cmd_Atras")->isEnabled());
        QVERIFY(titulo->title().endsWith(QStringLiteral(" Registro: 1")));
        auto* visor = w<QTableWidget>(&f, "GrdResultado");
        QCOMPARE(visor->item(0, 1)->text(), QStringLiteral("Período"));
        QCOMPARE(visor->item(0, 2)->text(), QStringLiteral("20252"));
        QCOMPARE(visor->item(8, 2)->text(), QStringLiteral("1500,5"));
        QCOMPARE(visor->item(30, 2)->text(), QStringLiteral("42000000"));
        captura(&f, "importacion_visor");
        b(&f, "Cmd_Sgte")->click();
        b(&f, "Cmd_Sgte")->click();
        QVERIFY(!b(&f, "Cmd_Sgte")->isEnabled());
        QVERIFY(b(&f, "Cmd_Atras")->isEnabled());
        QVERIFY(titulo->title().endsWith(QStringLiteral(" Registro: 3")));
        b(&f, "Cmd_Atras")->click();
        QVERIFY(titulo->title().endsWith(QStringLiteral(" Registro: 2")));
        // Salir in the viewer returns to the result, not to the selection.
        b(&f, "cmdSalir")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Resultado);
        // Back on the button that opened the viewer, so Enter does not press Salir.
        QCOMPARE(f.focusWidget(), b(&f, "CmdVerRegistros"));

        // Leaving a verified reading unloaded asks first.
        m_msg->service().queueAnswer(false);
        // The queued false answer declines the question about leaving, so the screen stays open in
        // the result.
        b(&f, "cmdSalir")->click();
        QCOMPARE(m_msg->service().entries.last().kind, QStringLiteral("question"));
        QCOMPARE(m_msg->service().entries.last().title, QStringLiteral("ATENCION !!!"));
        QVERIFY(f.isVisible());

        // Save the log; a cancelled dialog writes nothing and says nothing.
        const QString guardado = m_tmp.filePath("resultado.txt");
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return guardado; };
        b(&f, "cmdResulGra")->click();
        QFile g(guardado);
        QVERIFY(g.open(QIODevice::ReadOnly));
        // The saved file equals the whole log, read back as UTF-8.
        QCOMPARE(QString::fromUtf8(g.readAll()), f.log());
        // Message count before a cancelled save; an equal count afterwards shows the cancel said
        // nothing.
        const int mensajes = static_cast<int>(m_msg->service().entries.size());
        DialogoArchivo::respuesta = [](const DialogoArchivo::Pedido&, const QString&) { return QString(); };
        b(&f, "cmdResulGra")->click();
        QCOMPARE(m_msg->service().entries.size(), mensajes);
        // A file that cannot be written is reported.
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) {
            // A file inside a folder that does not exist cannot be opened for writing, which gives
            // one error message.
            return m_tmp.filePath("no-existe/resultado.txt");
        };
        b(&f, "cmdResulGra")->click();
        QCOMPARE(m_msg->service().entries.size(), mensajes + 1);
        QCOMPARE(m_msg->service().entries.last().kind, QStringLiteral("error"));
        QVERIFY(m_msg->service().last().startsWith(QStringLiteral("No se pudo guardar el resultado en ")));

        // Aceptar of the result moves to confirmation, where Aceptar and Cancelar replace Salir.
        // Aceptar there loads the three lines and reports completion.
        b(&f, "cmdResulAcep")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Confirmacion);
        QVERIFY(b(&f, "cmdAceptarR")->isVisible());
        QVERIFY(!b(&f, "cmdSalir")->isVisible());
        b(&f, "cmdAceptarR")->click();
        QCOMPARE(m_msg->service().last(), QStringLiteral("Importación de Datos Terminada."));
        QCOMPARE(clientes(), 3);
        QVERIFY(f.log().contains(QStringLiteral("Se Importaron 3 registro(s).")));
        captura(&f, "importacion_cargada");
        // After the load Salir goes back to the selection without asking.
        const int antes = static_cast<int>(m_msg->service().entries.size());
        b(&f, "cmdSalir")->click();
        QCOMPARE(m_msg->service().entries.size(), antes);
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
        QVERIFY(f.isVisible());
    }

    void lecturaFallida() {
        const QString datos = m_tmp.filePath("mala.txt");
        QFile x(datos);
        QVERIFY(x.open(QIODevice::WriteOnly));
        // Thirty identical short lines, each of which fails its check, so the log has an error for
        // every record from 1 to 30.
        for (int i = 0; i < 30; ++i)
            x.write("20252X\r\n");
        x.close();
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return datos; };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        // A long log is shown by its ends; the saved one has every line.
        frmImportacion::lineasVisibles = 40;
        b(&f, "cmdImportar")->click();
        frmImportacion::lineasVisibles = 20000;
        QVERIFY(!f.proceso().verificado);
        QVERIFY(!b(&f, "CmdVerRegistros")->isVisible());
        const QString visible = w<QPlainTextEdit>(&f, "rchTB")->toPlainText();
        QVERIFY2(
            visible.contains(QStringLiteral(" líneas. El resultado completo se guarda con \"Guardar resultados\".")),
            qPrintable(visible));
        QVERIFY(visible.endsWith(ProcesoImportacion::kFin));
        const QString guardado = m_tmp.filePath("mala_resultado.txt");
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return guardado; };
        b(&f, "cmdResulGra")->click();
        QFile g(guardado);
        QVERIFY(g.open(QIODevice::ReadOnly));
        const QString todo = QString::fromUtf8(g.readAll());
        QVERIFY(todo.contains(QStringLiteral("Error en Registro 30:")));
        // Record 15 sits in the trimmed middle: absent from the screen, present in the saved file.
        QVERIFY(!visible.contains(QStringLiteral("Error en Registro 15: los datos")));
        QVERIFY(todo.contains(QStringLiteral("Error en Registro 15: los datos")));
        // After a failed reading, Aceptar goes straight back to the selection without a
        // confirmation step.
        b(&f, "cmdResulAcep")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
        QVERIFY(w<QTableWidget>(&f, "grdDatos")->isVisible());
    }

    // The problems table beside the log: offered only after a reading, saved under the file's name; a
    // problem of the log leads to its line in the record viewer.
    void problemasYSaltoAlRegistro() {
        GeneradorImportacion::Opciones o;
        GeneradorImportacion::Generador g(m_disenio, o);
        std::vector<std::string> l;
        // Five generated lines, the fourth with amount 0, so exactly record 4 fails.
        for (int i = 0; i < 5; ++i)
            l.push_back(
                g.linea(i == 3 ? GeneradorImportacion::Falla::MontoCero : GeneradorImportacion::Falla::Ninguna));
        const QString datos = m_tmp.filePath("con_falla.txt");
        QFile x(datos);
        QVERIFY(x.open(QIODevice::WriteOnly));
        for (const std::string& t : l)
            x.write((t + "\r\n").c_str());
        x.close();
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return datos; };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        QVERIFY(!b(&f, "cmdResulProblemas")->isVisible());
        b(&f, "cmdImportar")->click();
        QVERIFY(!f.proceso().verificado);
        QVERIFY(b(&f, "cmdResulProblemas")->isVisible());
        const QString guardado = m_tmp.filePath("elegido.csv");
        DialogoArchivo::Pedido pedido;
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido& p, const QString&) {
            pedido = p;
            return guardado;
        };
        // The suggested name is the read file's base name plus "_problemas.csv", under its own
        // dialog key.
        b(&f, "cmdResulProblemas")->click();
        QCOMPARE(pedido.nombreSugerido, QStringLiteral("con_falla_problemas.csv"));
        QCOMPARE(pedido.clave, frmImportacion::kDialogoProblemas);
        QVERIFY(pedido.filtros.value(0).contains(QStringLiteral("*.csv")));
        QFile t(guardado);
        QVERIFY(t.open(QIODevice::ReadOnly));
        const QList<QByteArray> filas = t.readAll().split('\n');
        // The CSV starts with the UTF-8 byte order mark and the header. The first data row is
        // record 4 and ends in ";regla", followed by the "\r" of its CR LF end because the split
        // is on "\n" only.
        QVERIFY(filas.value(0).startsWith("\xEF\xBB\xBFregistro;clave;campo;"));
        QVERIFY2(filas.value(1).startsWith("4;"), filas.value(1).constData());
        QVERIFY(filas.value(1).endsWith(";regla\r"));

        // The problem's line in the log, then the viewer on file line 4.
        auto* log = w<QPlainTextEdit>(&f, "rchTB");
        const int at = log->toPlainText().indexOf(QStringLiteral("Error en Registro 4:"));
        QVERIFY(at >= 0);
        // registroNombrado takes N from "Error en Registro N:" and gives 0 for text without that
        // pattern, even when a number appears.
        QCOMPARE(frmImportacion::registroNombrado(QStringLiteral("Error en Registro 4: El Monto")), 4);
        QCOMPARE(frmImportacion::registroNombrado(QStringLiteral("Valor leído = 4")), 0);
        QTextCursor c = log->textCursor();
        // The cursor is placed 5 characters into the error line, so a double click at the centre
        // of its rectangle lands on that line.
        c.setPosition(at + 5);
        log->setTextCursor(c);
        const QPoint punto = log->cursorRect().center();
        QTest::mouseDClick(log->viewport(), Qt::LeftButton, {}, punto);
        QCOMPARE(f.estado(), frmImportacion::Estado::Visor);
        QVERIFY(w<QTableWidget>(&f, "GrdResultado")->isVisible());
        QVERIFY2(w<QGroupBox>(&f, "fmeFormato")->title().endsWith(QStringLiteral(" Registro: 4")),
                 qPrintable(w<QGroupBox>(&f, "fmeFormato")->title()));
        // Record 4 has one before it, so Atrás is enabled; record 5 is the last, so Siguiente
        // disables there.
        QVERIFY(b(&f, "Cmd_Atras")->isEnabled());
        b(&f, "Cmd_Sgte")->click();
        QVERIFY(w<QGroupBox>(&f, "fmeFormato")->title().endsWith(QStringLiteral(" Registro: 5")));
        QVERIFY(!b(&f, "Cmd_Sgte")->isEnabled());
        // Salir goes back to the result; a line that was never read says so.
        b(&f, "cmdSalir")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Resultado);
        m_msg->service().clear();
        QVERIFY(!f.irAlRegistro(99));
        QVERIFY(m_msg->service().last().contains(QStringLiteral("99")));
        QCOMPARE(f.estado(), frmImportacion::Estado::Resultado);
        // Leaving the result hides the problems button again.
        b(&f, "cmdResulAcep")->click();
        QVERIFY(!b(&f, "cmdResulProblemas")->isVisible());
    }

    // Aceptar of the position check never loads a reading the user dropped or that failed.
    void soloSeCargaLoConfirmado_data() {
        QTest::addColumn<bool>("correcta");
        QTest::newRow("confirmación cancelada") << true;
        QTest::newRow("lectura fallida") << false;
    }
    void soloSeCargaLoConfirmado() {
        QFETCH(bool, correcta);
        QString datos = archivo(2, "dos.txt");
        // The failing case replaces the file with one bad line. QFile x closes at the end of the
        // block, so its data is on disk before the reading.
        if (!correcta) {
            datos = m_tmp.filePath("fallida.txt");
            QFile x(datos);
            QVERIFY(x.open(QIODevice::WriteOnly));
            x.write("20252X\r\n");
        }
        DialogoArchivo::respuesta = [&](const DialogoArchivo::Pedido&, const QString&) { return datos; };
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        b(&f, "cmdImportar")->click();
        QCOMPARE(f.proceso().verificado, correcta);
        // A verified reading reaches confirmation and is cancelled there; a failed one returns
        // straight to the selection.
        b(&f, "cmdResulAcep")->click();
        if (correcta) {
            QCOMPARE(f.estado(), frmImportacion::Estado::Confirmacion);
            b(&f, "cmdCancelarR")->click();
        }
        // Back in the selection with the design and the file button.
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
        QVERIFY(b(&f, "cmdImportar")->isVisible());
        QVERIFY(w<QTableWidget>(&f, "grdDatos")->isVisible());
        QVERIFY(!w<QGroupBox>(&f, "fmeResultados")->isVisible());
        // Configurar and then Aceptar with unchanged positions must not load the earlier reading:
        // no customers and no completion message.
        b(&f, "cmdConfigurar")->click();
        b(&f, "cmdAceptarR")->click();
        QCOMPARE(f.estado(), frmImportacion::Estado::Seleccion);
        QCOMPARE(clientes(), 0);
        QVERIFY(!m_msg->service().texts().contains(QStringLiteral("Importación de Datos Terminada.")));
    }

    // Escape in a notice shown during the reading closes the notice; it does not cancel the reading.
    void escapeEnUnAviso() {
        // A message service that also shows a dialog owned by the screen and sends Escape to it,
        // recording whether the dialog closed. The scripted base still records the message.
        struct CajaReal : ScriptedMessageService {
            QWidget* duenio = nullptr;
            bool cerrada = false;
            void ShowInfo(const QString& text, QObject* focus, const QString& title) override {
                ScriptedMessageService::ShowInfo(text, focus, title);
                QDialog caja(duenio);
                caja.show();
                QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&caja, &esc);
                cerrada = !caja.isVisible();
            }
        } cajas;
        MessageService& antes = MessageService::instance();
        // Installed only for the reading and restored before the checks, so a failing QVERIFY
        // cannot leave the global service pointing at this local object.
        MessageService::install(&cajas);
        GeneradorImportacion::Opciones o;
        GeneradorImportacion::Generador g(m_disenio, o);
        const QString datos = m_tmp.filePath("larga.txt");
        QFile x(datos);
        QVERIFY(x.open(QIODevice::WriteOnly));
        // The second line has two extra characters, so the reading fails and shows a notice while
        // it runs.
        x.write((g.linea() + "\r\n" + g.linea() + "XX\r\n").c_str());
        x.close();
        frmImportacion f(DatosPrueba::declaracion());
        cajas.duenio = &f;
        f.show();
        f.leoArchivo(datos);
        MessageService::install(&antes);
        QVERIFY(cajas.cerrada);
        // The Escape went to the dialog, not the screen: the reading is not cancelled, there is
        // one result block, and it carries the failure wording.
        QVERIFY(!f.proceso().cancelado);
        QCOMPARE(f.log().count(QStringLiteral(" - RESULTADO: ")), 1);
        QVERIFY(f.log().contains(QStringLiteral(" ha fracasado, ningún Registro se Importará.\r\n")));
    }

    // The reference browsers (and the customer screen that opens this one) are modal: the screen
    // behind takes no keys or clicks while they are up, and keeps its caption after them.
    void ventanasModales_data() {
        QTest::addColumn<int>("cual");
        QTest::newRow("provincias y partidos") << 0;
        QTest::newRow("codigos postales") << 1;
        QTest::newRow("clientes") << 2;
    }
    void ventanasModales() {
        QFETCH(int, cual);
        // The static openers are set to the real browsers for this slot and cleared afterwards.
        frmImportacion::abrirPciaPartidos = &frmPciaPartidos::Ejecutar;
        frmImportacion::abrirCPostales = &frmCPostales::Ejecutar;
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        const QString titulo = f.windowTitle();
        QWidget* modal = nullptr;
        bool bloqueada = false;
        // Runs once the event loop turns inside the modal call. It records the active modal widget
        // and whether the modal window is other than the screen, then closes every visible dialog
        // so the call returns.
        QTimer::singleShot(0, [&] {
            modal = QApplication::activeModalWidget();
            bloqueada = QGuiApplication::modalWindow() != nullptr && QGuiApplication::modalWindow() != f.windowHandle();
            // Close whatever opened, modal or not, so a regression fails instead of hanging.
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t != &f && t->isVisible() && qobject_cast<QDialog*>(t)) t->close();
        });
        if (cual == 0) b(&f, "cmdPP")->click();
        if (cual == 1) b(&f, "cmdcPostal")->click();
        // The customer screen is opened with the import screen as its parent.
        if (cual == 2) frmConsumo::inicializo(&f, QStringLiteral("Clientes"), DatosPrueba::declaracion());
        frmImportacion::abrirPciaPartidos = {};
        frmImportacion::abrirCPostales = {};
        QVERIFY(modal && modal != &f);
        QVERIFY(bloqueada);
        // The caption of the screen behind is unchanged after the window closes.
        QCOMPARE(f.windowTitle(), titulo);
    }

    // While the staged lines are indexed and checked as a batch no count measures the work: the bar runs
    // back and forth; at the end it is full and counts again.
    void barraOcupadaTrasLaLectura() {
        // 2000 lines, so the batch phase lasts long enough to be painted.
        const QString datos = archivo(2000, "dosmil.txt");
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        auto* barra = w<QProgressBar>(&f, "barraProg");
        // What the clerk sees: the bar as it is painted while the screen gets its turns.
        struct Pintura : QObject {
            QProgressBar* barra;
            QWidget* pantalla;
            bool ocupada = false;
            bool eventFilter(QObject*, QEvent* e) override {
                // Captures the first paint made while the maximum is 0, which QProgressBar shows
                // as busy. Returning false lets the paint go on.
                if (e->type() == QEvent::Paint && barra->maximum() == 0 && !ocupada) {
                    ocupada = true;
                    captura(pantalla, "importacion_verificando");
                }
                return false;
            }
        } pintura;
        pintura.barra = barra;
        pintura.pantalla = &f;
        barra->installEventFilter(&pintura);
        f.leoArchivo(datos);
        barra->removeEventFilter(&pintura);
        const bool ocupada = pintura.ocupada;
        QVERIFY(ocupada);
        QVERIFY(f.proceso().verificado);
        // When the reading ends, the range is 0..1000 again and the bar is full.
        QCOMPARE(barra->maximum(), 1000);
        QCOMPARE(barra->value(), 1000);
    }

    void escapeCancela() {
        // 40000 lines, so the reading outlasts its first yield. The Escape posted to the grid is
        // delivered at that yield and cancels the reading.
        const QString datos = archivo(40000, "largo.txt");
        frmImportacion f(DatosPrueba::declaracion());
        f.show();
        QCoreApplication::postEvent(w<QTableWidget>(&f, "grdDatos"),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        f.leoArchivo(datos);
        QVERIFY(f.proceso().cancelado);
        const QString bloque = QStringLiteral(" - RESULTADO: La Importación del Archivo ") + datos +
                               QStringLiteral(" ha sido cancelada por el usuario.\r\n\r\n");
        // The cancel block appears exactly once and the log still ends with kFin. The screen stays
        // open with Salir enabled.
        QCOMPARE(f.log().count(bloque), 1);
        QVERIFY(f.log().endsWith(ProcesoImportacion::kFin));
        QVERIFY(b(&f, "cmdSalir")->isEnabled());
        QVERIFY(f.isVisible());
    }
};

QTEST_MAIN(TstFrmImportacion)
#include "tst_frmimportacion.moc"

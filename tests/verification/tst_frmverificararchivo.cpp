#include "../generation/DatosPrueba.h"

#include "app/MDI.h"
#include "data/ScriptedMessageService.h"
#include "data/Settings.h"
#include "data/general.h"
#include "verification/frmVerificarArchivo.h"
#include "generation/Empaquetado.h"
#include "generation/GeneradorDDJJ.h"
#include "generation/LiqDDJJ.h"
#include "testsupport/TestEnv.h"

#include <QAction>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QFocusFrame>
#include <QTest>
#include <QTimer>

#include <functional>

class TestFrmVerificarArchivo : public QObject {
    Q_OBJECT
    QTemporaryDir m_carpeta;
    QString m_bueno;
    QString m_roto;

private slots:
    void initTestCase() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave());
        GeneradorDDJJ g(general::OwnSession(), contribuyentePrueba(), DatosPrueba::actual());
        LiqDDJJ::obtenerDescripPresentacion(DatosPrueba::actual().tipoPresentacion, g.descripPresentacion);
        g.fechaVence = QStringLiteral("15/08/2025");
        m_bueno =
            g.GenerarXmlTOLV(m_carpeta.path(), LiqDDJJ::nombreSalida(DatosPrueba::actual(), g.descripPresentacion));
        QVERIFY(!m_bueno.isEmpty());
        QCOMPARE(Settings::remembered(Empaquetado::kUltimaCarpeta), m_carpeta.path());
        m_roto = m_carpeta.filePath(QStringLiteral("roto.zip"));
        QFile f(m_roto);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("no es un zip") > 0);
        stopProgram();
    }

    // The menu item asks for the archives in the last generation's folder and shows the same lines as the
    // batch command, which can be saved as text or CSV.
    void menuShowsTheFindingsAndSavesThem() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        ScopedScriptedMessages mensajes;
        // This program folder's last generation went where the first one's did.
        Settings::remember(Empaquetado::kUltimaCarpeta, m_carpeta.path());
        MDI w;
        QString carpeta;
        frmVerificarArchivo::elegirArchivos = [&](QWidget*, const QString& c) {
            carpeta = c;
            return QStringList{m_bueno, m_roto};
        };
        QStringList vistas;
        // Looks at the window once its checks are done.
        std::function<void()> miro = [&] {
            auto* f = qobject_cast<frmVerificarArchivo*>(QApplication::activeModalWidget());
            if (!f || f->enCurso()) {
                QTimer::singleShot(10, miro);
                return;
            }
            vistas = f->findChild<QPlainTextEdit*>(QStringLiteral("txtHallazgos"))->toPlainText().split('\n');
            const QString texto = m_carpeta.filePath(QStringLiteral("resultado.txt"));
            const QString csv = m_carpeta.filePath(QStringLiteral("resultado.csv"));
            frmVerificarArchivo::elegirDestino = [&](QWidget*) { return texto; };
            f->findChild<QPushButton*>(QStringLiteral("cmdMant_0"))->click();
            frmVerificarArchivo::elegirDestino = [&](QWidget*) { return csv; };
            f->findChild<QPushButton*>(QStringLiteral("cmdMant_0"))->click();
            QTest::keyClick(f, Qt::Key_Escape);
        };
        QTimer::singleShot(0, miro);
        auto* item = w.findChild<QAction*>(QStringLiteral("mnuVerificar"));
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("&Verificar archivo…"));
        item->trigger();
        frmVerificarArchivo::elegirArchivos = nullptr;
        frmVerificarArchivo::elegirDestino = nullptr;
        QCOMPARE(carpeta, m_carpeta.path());
        // A sound archive shows its verdict alone; a damaged one its verdict, its findings, its verdict again.
        QCOMPARE(vistas.size(), 5);
        QVERIFY2(vistas.at(0).endsWith(QStringLiteral(": correcto (declaración jurada). Registros 01: 1, 02: 1, 03: 3, "
                                                      "04: 3, 05: 4, 90: 5.")),
                 qPrintable(vistas.join('\n')));
        QCOMPARE(vistas.at(1), QStringLiteral("roto.zip: 2 problemas."));
        QCOMPARE(vistas.at(3), QStringLiteral("roto.zip: archivo zip: No es un archivo zip."));
        QCOMPARE(vistas.at(4), QStringLiteral("roto.zip: 2 problemas."));
        // The saved text keeps the command's order: findings, then the verdict.
        QFile texto(m_carpeta.filePath(QStringLiteral("resultado.txt")));
        QVERIFY(texto.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(texto.readAll()),
                 (QStringList{vistas.at(0)} + vistas.mid(2)).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        QFile csv(m_carpeta.filePath(QStringLiteral("resultado.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QVERIFY(csv.readAll().startsWith("\xEF\xBB\xBF"
                                         "archivo;lugar;linea;registro;posiciones;mensaje;clase\r\n"));
        QVERIFY(mensajes->entries.isEmpty());
        stopProgram();
    }

    // When the check ends the focus goes to the exit button, whose caption and place changed meanwhile: the
    // focus frame goes round it where it now is.
    void marcoRodeaSalirAlTerminar() {
        frmVerificarArchivo f;
        f.show();
        QApplication::setActiveWindow(&f);
        QVERIFY(QTest::qWaitForWindowActive(&f));
        f.verifico({m_bueno});
        QApplication::processEvents();
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco && f.isAncestorOf(foco));
        QFocusFrame* marco = nullptr;
        for (QFocusFrame* m : f.findChildren<QFocusFrame*>())
            if (m->widget() == foco) marco = m;
        QVERIFY(marco && marco->isVisible());
        const QRect rodeado(foco->mapTo(&f, QPoint(0, 0)), foco->size());
        const QRect enMarco(marco->mapTo(&f, QPoint(0, 0)), marco->size());
        QVERIFY2(enMarco.contains(rodeado) && enMarco.adjusted(4, 4, -4, -4).width() <= rodeado.width() &&
                     marco->parentWidget()->rect().contains(marco->geometry()),
                 qPrintable(QStringLiteral("marco %1,%2 %3x%4; boton %5,%6 %7x%8")
                                .arg(enMarco.x()).arg(enMarco.y()).arg(enMarco.width()).arg(enMarco.height())
                                .arg(rodeado.x()).arg(rodeado.y()).arg(rodeado.width()).arg(rodeado.height())));
    }

    // Escape while an archive is read stops it; the window stays, and a second Escape closes it.
    void escapeCancels() {
        frmVerificarArchivo f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QTest::qWait(40); // past the event loop's pause, so the checker's first look takes the key
        QCoreApplication::postEvent(&f, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        f.verifico({m_bueno});
        QVERIFY(f.isVisible());
        QCOMPARE(f.resultados().size(), 1);
        QVERIFY(f.resultados().first().cancelado);
        QVERIFY(f.lineas().last().endsWith(QStringLiteral("verificación cancelada.")));
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }
};

QTEST_MAIN(TestFrmVerificarArchivo)
#include "tst_frmverificararchivo.moc"

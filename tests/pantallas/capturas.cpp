// Opens every screen of the program in turn on the real display and saves a picture of the whole screen
// for each, so the look of the screens can be reviewed after a change (tools/capturas.sh).
#include "Pantallas.h"
#include "generation/DatosPrueba.h"
#include "review/frmRevision.h"

#include "data/ScriptedMessageService.h"
#include "testsupport/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextStream>

namespace {
// Keeps the event loop turning for ms milliseconds, in passes of at most 20 ms, so the window can
// lay out and paint before the screen is grabbed.
void espero(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Pictures go to the folder named by the first argument, or to capturas under the current
    // directory; mkpath creates it if it is missing.
    const QString destino = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("capturas");
    QDir().mkpath(destino);
    TestProgramDir dir;
    // Exits with 1 when the temporary program folder cannot be made or the program cannot start in
    // it.
    if (!dir.isValid() || !startProgramIn(dir)) {
        QTextStream(stderr) << "No se pudo preparar la carpeta de prueba.\n";
        return 1;
    }
    // Held until main returns, so it covers every screen opened below.
    ScopedScriptedMessages mensajes;
    Pantallas::preparoDatos();
    const QSize pantalla = QGuiApplication::primaryScreen()->size();
    // The screen size goes into each file name, for example frmAcercaDe-1920x1080.png, so runs at
    // different resolutions do not overwrite each other's pictures.
    const QString sufijo = QStringLiteral("%1x%2").arg(pantalla.width()).arg(pantalla.height());
    for (const Pantallas::Pantalla& p : Pantallas::todas()) {
        // unique_ptr deletes each screen at the end of its pass.
        std::unique_ptr<QWidget> w(p.crear());
        w->show();
        // No window manager gives the window the focus here: given, as a clerk's desktop does.
        w->activateWindow();
        QApplication::setActiveWindow(w.get());
        espero(600);
        const QString archivo = QStringLiteral("%1/%2-%3.png").arg(destino, p.nombre, sufijo);
        // grabWindow(0) takes the whole screen rather than just the window, so the window's
        // position shows too; the frame position and size are printed next to the file name.
        QGuiApplication::primaryScreen()->grabWindow(0).save(archivo);
        QTextStream(stdout) << archivo << "  " << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
                            << w->frameGeometry().width() << "x" << w->frameGeometry().height() << "\n";
        // With CAPTURAS_MEDIDAS set, visible children wider than 300 pixels or placed in fmeDatos
        // are printed with their width and minimum width. Every line edit is also printed with its
        // read-only flag and base colour.
        if (qEnvironmentVariableIsSet("CAPTURAS_MEDIDAS"))
            for (QWidget* c : w->findChildren<QWidget*>())
                if (c->isVisible() &&
                    (c->width() > 300 || c->parentWidget()->objectName() == QLatin1String("fmeDatos")))
                    QTextStream(stdout) << "   " << c->metaObject()->className() << " " << c->objectName() << " "
                                        << c->width() << " min " << c->minimumSizeHint().width() << "\n";
        if (qEnvironmentVariableIsSet("CAPTURAS_MEDIDAS"))
            for (QLineEdit* e : w->findChildren<QLineEdit*>())
                QTextStream(stdout) << "   " << e->objectName() << " ro=" << e->isReadOnly()
                                    << " base=" << e->palette().color(QPalette::Base).name() << "\n";
        w->close();
    }
    // The address screen's postal-code list open, each code with its towns.
    for (const Pantallas::Pantalla& p : Pantallas::todas()) {
        if (p.nombre != QLatin1String("Act_Domicilio")) continue;
        std::unique_ptr<QWidget> w(p.crear());
        w->show();
        espero(300);
        // Cmdmant_0 switches the screen to adding mode, and then the code list is set to 1900 and
        // opened. If 1900 is missing, findText gives -1 and the list is left with no current item.
        if (auto* alta = w->findChild<QPushButton*>(QStringLiteral("Cmdmant_0"))) alta->click();
        if (auto* lista = w->findChild<QComboBox*>(QStringLiteral("Cbo_CPostal_0"))) {
            lista->setCurrentIndex(lista->findText(QStringLiteral("1900")));
            lista->showPopup();
        }
        espero(600);
        const QString archivo = QStringLiteral("%1/Act_Domicilio-cpostal-%2.png").arg(destino, sufijo);
        QGuiApplication::primaryScreen()->grabWindow(0).save(archivo);
        QTextStream(stdout) << archivo << "\n";
        // The popup is hidden before the window is closed.
        if (auto* lista = w->findChild<QComboBox*>(QStringLiteral("Cbo_CPostal_0"))) lista->hidePopup();
        w->close();
    }
    // The review with something to show: the same declaration a period earlier, one customer gone, one
    // amount a twentieth of today's.
    {
        // Period 1 is loaded next to period 2. It then gets a customer that period 2 lacks, and
        // one customer's amounts in period 1 are divided by 20, so the review of period 2 has
        // differences to show.
        DatosPrueba::cargoDeclaracionCompleta(DatosPrueba::clave(1, 1));
        DatosPrueba::ejecuto(QStringLiteral("INSERT INTO Cliente (cuit, Dj_TipoDJ, Dj_NroRectif, Dj_Anio, Dj_Periodo, "
                                            "Dj_TipoServ, Dj_TipoPresentacion, Djc_claveDoc, Djc_TipoCargaDoc, "
                                            "Djc_NombreyApellido) VALUES (?, '1', 0, 2025, 1, 1, 1, 27111222333, 2, "
                                            "'SUCURSAL NORTE S.A.')"),
                             {contribuyentePrueba().cuit});
        DatosPrueba::ejecuto(QStringLiteral("UPDATE Consumo SET Djs_Monto = Djs_Monto / 20 WHERE Dj_Periodo = 1 AND "
                                            "Djc_claveDoc = 30111222"));
        // Made on the stack inside this block, so it is destroyed before stopProgram runs.
        frmRevision w({contribuyentePrueba(), DatosPrueba::clave(1, 2)});
        w.show();
        w.reviso();
        espero(600);
        const QString archivo = QStringLiteral("%1/frmRevision-hallazgos-%2.png").arg(destino, sufijo);
        QGuiApplication::primaryScreen()->grabWindow(0).save(archivo);
        QTextStream(stdout) << archivo << "\n";
    }
    stopProgram();
    return 0;
}

#include "app/MDI.h"
#include "data/BoxMessageService.h"
#include "data/ProgramPaths.h"
#include "entry/frmDatosFir.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tolv2"));
    QApplication::setApplicationDisplayName(QStringLiteral("Agentes de Información Tolvanor"));
    BoxMessageService boxes;
    MessageService::install(&boxes);

    // One copy of the program per program folder, refused before any database is touched.
    QLockFile lock(QDir(ProgramPaths::programDir()).filePath(QStringLiteral("tolv2.lock")));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        msg().ShowPlain(QStringLiteral("La aplicación ya está abierta."));
        return 1;
    }

    MDI::abrirPantallaInicial = [](MDI* w) { frmDatosFir::Ejecutar(w); };
    MDI window;
    if (!window.iniciar(QApplication::arguments())) return 1;
    window.showMaximized();
    window.continuarInicio();
    return QApplication::exec();
}

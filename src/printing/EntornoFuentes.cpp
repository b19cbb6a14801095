/*
 * Finds font files and registers them with the application font database. Bare names are looked up
 * in the fonts folder under the system folder. Each absolute path's font id is kept in a
 * process-wide table, so a file is added once per run. agregoFuente does the registering, and
 * familiaFuente and instaloFuenteBarras build on it.
 */
#include "printing/EntornoFuentes.h"

#include "data/MessageService.h"
#include "data/general.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>

namespace Entorno {

namespace {
const QString kFuenteBarras = QStringLiteral("bar25IT.TTF");
// Files already registered in this run, with their font id.
QHash<QString, int>& registradas() {
    static QHash<QString, int> fonts;
    return fonts;
}
} // namespace

// Empty when the system folder is empty, so callers treat a missing folder like a missing font.
QString carpetaFuentes() {
    const QString sistema = general::directorioWindows().trimmed();
    return sistema.isEmpty() ? QString() : sistema + QStringLiteral("Fonts/");
}

bool instaloFuenteBarras() {
    const QString carpeta = carpetaFuentes();
    // A file that is not a usable font would print a wrong barcode: treated like a missing one.
    if (carpeta.isEmpty() || !QFileInfo(carpeta + kFuenteBarras).isFile() || agregoFuente(kFuenteBarras) == 0) {
        msg().ShowError(QStringLiteral("No se encontró la fuente para imprimir el codigo de barras. Realice un backup "
                                       "del sistema, reinstale el mismo y vuelva a intentar la operación."));
        return false;
    }
    return true;
}

// The path is resolved exactly as agregoFuente resolves it so the cached id is found; a missing
// entry looks up id -1, which gives no families and an empty result.
QString familiaFuente(const QString& archivo) {
    if (agregoFuente(archivo) == 0) return QString();
    QString path = archivo;
    if (QFileInfo(path).isRelative()) path = carpetaFuentes() + archivo;
    const QStringList familias =
        QFontDatabase::applicationFontFamilies(registradas().value(QFileInfo(path).absoluteFilePath(), -1));
    return familias.isEmpty() ? QString() : familias.first();
}

int agregoFuente(const QString& archivo) {
    QString path = archivo;
    if (QFileInfo(path).isRelative()) path = carpetaFuentes() + archivo;
    path = QFileInfo(path).absoluteFilePath();
    auto& fonts = registradas();
    int id = fonts.value(path, -1);
    // A failed add is not cached, so a later call tries the file again. 0 is returned both for
    // this failure and for a file that registers but adds no family.
    if (id < 0) {
        id = QFontDatabase::addApplicationFont(path);
        if (id < 0) return 0;
        fonts.insert(path, id);
    }
    return int(QFontDatabase::applicationFontFamilies(id).size());
}

} // namespace Entorno

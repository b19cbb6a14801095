/*
 * Wraps QFileDialog for opening and saving. pido takes its start folder from the remembered
 * setting, runs the dialog or the test hook respuesta, adds a missing suffix when saving, and
 * remembers the chosen folder under the request's key. carpetaInicial and conSufijo are the steps
 * pido uses, and can also be called on their own.
 */
#include "widgets/DialogoArchivo.h"

#include "data/Settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
QString claveCarpeta(const QString& clave) {
    return QStringLiteral("carpeta_") + clave;
}

// "Archivos de texto (*.txt)" -> "txt"; empty for "*.*" or for several patterns.
QString sufijoDe(const QString& filtro) {
    // Matches a single "(*.ext)" group of letters and digits. "(*.txt *.csv)" fails because ")"
    // must follow the first pattern, and "(*.*)" fails because "*" is not in the class.
    static const QRegularExpression patron(QStringLiteral("\\(\\s*\\*\\.([A-Za-z0-9]+)\\s*\\)"));
    const QRegularExpressionMatch m = patron.match(filtro);
    return m.hasMatch() ? m.captured(1) : QString();
}
} // namespace

QString DialogoArchivo::carpetaInicial(const QString& clave) {
    const QString recordada = clave.isEmpty() ? QString() : Settings::remembered(claveCarpeta(clave));
    // A remembered folder that has since been deleted falls back to home.
    if (!recordada.isEmpty() && QFileInfo(recordada).isDir()) return recordada;
    return QDir::homePath();
}

QString DialogoArchivo::conSufijo(const QString& path, const QString& filtro) {
    // A path that already has any suffix is kept as it is; for example, "informe.v2" keeps its
    // "v2".
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    const QString sufijo = sufijoDe(filtro);
    return sufijo.isEmpty() ? path : path + QLatin1Char('.') + sufijo;
}

QString DialogoArchivo::pido(QWidget* parent, const Pedido& p) {
    const QString carpeta = carpetaInicial(p.clave);
    QString elegido;
    QString filtro = p.filtros.value(0);
    // The hook bypasses the dialog, so `filtro` stays the first filter and that filter supplies
    // the suffix.
    if (respuesta) {
        elegido = respuesta(p, carpeta);
    } else {
        QFileDialog dialogo(parent, p.titulo, carpeta);
        dialogo.setAcceptMode(p.modo == Modo::Guardar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialogo.setFileMode(p.modo == Modo::Guardar ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialogo.setNameFilters(p.filtros);
        if (!p.filtros.isEmpty()) dialogo.selectNameFilter(p.filtros.first());
        // The dialog adds the suffix itself, so it also asks before replacing "x.txt" typed as "x".
        dialogo.setDefaultSuffix(sufijoDe(filtro));
        // Keeps the dialog's own default suffix in step with whichever filter the user switches
        // to.
        QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
                         [&dialogo](const QString& f) { dialogo.setDefaultSuffix(sufijoDe(f)); });
        if (p.modo == Modo::Guardar && !p.nombreSugerido.isEmpty()) dialogo.selectFile(p.nombreSugerido);
        if (dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty()) {
            elegido = dialogo.selectedFiles().first();
            filtro = dialogo.selectedNameFilter();
        }
    }
    // A cancel returns empty and remembers no folder.
    if (elegido.isEmpty()) return QString();
    // Only saving adds a suffix; for example, ".../datos" with "Archivos de texto (*.txt)" becomes
    // ".../datos.txt".
    if (p.modo == Modo::Guardar) elegido = conSufijo(elegido, filtro);
    // The folder remembered is the chosen file's parent folder.
    if (!p.clave.isEmpty()) Settings::remember(claveCarpeta(p.clave), QFileInfo(elegido).absolutePath());
    return elegido;
}

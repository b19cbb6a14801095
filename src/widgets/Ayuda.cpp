/*
 * Finds and shows the help pages. paginaDeContexto turns a context number into a page path through
 * the map file in the help folder, falling back to the contents page. mostrar shows that page in a
 * modal browser dialog with a close button.
 */
#include "widgets/Ayuda.h"

#include "data/ProgramPaths.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace Ayuda {

// Lines without "=" or with it first are skipped. The key goes through toInt, so a key that is not
// a number reads as 0 and matches context 0. For example, "12=alta.html" with context 12 gives
// helpDir/alta.html, but only if that file exists; otherwise the search goes on to the next line.
QString paginaDeContexto(int context) {
    const QString dir = ProgramPaths::helpDir();
    QFile map(QDir(dir).filePath(QStringLiteral("contextos.txt")));
    if (map.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!map.atEnd()) {
            const QString line = QString::fromUtf8(map.readLine()).trimmed();
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && line.left(eq).trimmed().toInt() == context) {
                const QString page = QDir(dir).filePath(line.mid(eq + 1).trimmed());
                if (QFile::exists(page)) return page;
            }
        }
    }
    // Reached when the map cannot be opened, no line matches, or every matching page is missing.
    return QDir(dir).filePath(QStringLiteral("index.html"));
}

void mostrar(QWidget* parent, int context) {
    QDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("frmAyuda"));
    dlg.setWindowTitle(QStringLiteral("Ayuda - Agentes de Información Tolvanor"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* browser = new QTextBrowser(&dlg);
    browser->setObjectName(QStringLiteral("txtAyuda"));
    // Relative links and images inside a page resolve against the help folder.
    browser->setSearchPaths({ProgramPaths::helpDir()});
    browser->setSource(QUrl::fromLocalFile(paginaDeContexto(context)));
    layout->addWidget(browser);
    auto* close = new QPushButton(QStringLiteral("&Cerrar"), &dlg);
    QObject::connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    layout->addWidget(close);
    dlg.resize(720, 560);
    dlg.exec();
}

} // namespace Ayuda

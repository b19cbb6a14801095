/*
 * Shows the program's message boxes, each parented to the active modal widget or active window, so
 * it opens over whatever the user is working in. Every modal box runs inside a PunteroNormal,
 * which swaps a waiting cursor for the arrow only while the box is open. cajaArchivo builds the
 * box that ShowFileDone runs; its folder button goes through abroCarpeta, which warns when the
 * desktop cannot open the folder. ShowStatusHint writes to a main window's status bar instead of
 * opening a box.
 */
#include "widgets/BoxMessageService.h"

#include "data/general.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace {
// The modal widget comes first, so a box raised from inside a dialog stays above that dialog. The
// result can be null when no window is active, and the box then has no parent.
QWidget* owner() {
    QWidget* w = QApplication::activeModalWidget();
    if (!w) w = QApplication::activeWindow();
    return w;
}

// A box that comes up during work showing the hourglass is answered with the usual pointer.
struct PunteroNormal {
    // Read once, before the constructor pushes the arrow, so the destructor pops only the cursor
    // this object pushed and leaves the caller's cursor stack as it was.
    const bool espera = QApplication::overrideCursor() != nullptr;
    PunteroNormal() {
        if (espera) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~PunteroNormal() {
        if (espera) QApplication::restoreOverrideCursor();
    }
    PunteroNormal(const PunteroNormal&) = delete;
    PunteroNormal& operator=(const PunteroNormal&) = delete;
};

void show(QMessageBox::Icon icon, const QString& title, const QString& text, QObject* focus) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, owner());
    const PunteroNormal puntero;
    box.exec();
    // Focus returns to the given object only if it is still an enabled, visible widget; null or
    // non-widget objects are ignored.
    if (auto* w = qobject_cast<QWidget*>(focus); w && w->isEnabled() && w->isVisible()) w->setFocus();
}
} // namespace

namespace {
// An empty title means the caller took the default: "Atención" for warnings, errors and info; the
// application name for plain and file boxes.
QString titleOr(const QString& title, const QString& fallback) {
    return title.isEmpty() ? fallback : title;
}
} // namespace

void BoxMessageService::ShowWarning(const QString& text, QObject* focus, const QString& title) {
    show(QMessageBox::Warning, titleOr(title, QStringLiteral("Atención")), text, focus);
}

void BoxMessageService::ShowError(const QString& text, QObject* focus, const QString& title) {
    show(QMessageBox::Critical, titleOr(title, QStringLiteral("Atención")), text, focus);
}

void BoxMessageService::ShowInfo(const QString& text, QObject* focus, const QString& title) {
    show(QMessageBox::Information, titleOr(title, QStringLiteral("Atención")), text, focus);
}

void BoxMessageService::ShowPlain(const QString& text, const QString& title) {
    show(QMessageBox::NoIcon, titleOr(title, general::NombreAplicacion), text, nullptr);
}

QMessageBox* BoxMessageService::cajaArchivo(const QString& text, const QString& path, const QString& title,
                                            QWidget* parent) {
    // The caller owns the returned box; ShowFileDone deletes it through a unique_ptr after exec.
    auto* box =
        new QMessageBox(QMessageBox::NoIcon, titleOr(title, general::NombreAplicacion),
                        text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path), QMessageBox::Ok, parent);
    // The path can be selected and copied.
    box->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPushButton* carpeta = box->addButton(QStringLiteral("Abrir &carpeta"), QMessageBox::ActionRole);
    carpeta->setToolTip(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    // The path is captured by value because the lambda outlives this call; the folder is worked
    // out again on each click.
    QObject::connect(carpeta, &QPushButton::clicked, box, [path] {
        abroCarpeta(QFileInfo(path).absolutePath(), [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    });
    box->setDefaultButton(QMessageBox::Ok);
    // Escape answers Ok, so the folder button can never be taken as the escape button.
    box->setEscapeButton(QMessageBox::Ok);
    return box;
}

// The opener is passed in so that a test can make it fail without a desktop; a false return leads
// to the warning with the folder's path.
void BoxMessageService::abroCarpeta(const QString& carpeta, const std::function<bool(const QUrl&)>& abrir) {
    if (abrir(QUrl::fromLocalFile(carpeta))) return;
    msg().ShowWarning(QStringLiteral("No se pudo abrir la carpeta: no hay un administrador de archivos instalado que la "
                                     "abra. La carpeta es:\n") +
                      QDir::toNativeSeparators(carpeta));
}

void BoxMessageService::ShowFileDone(const QString& text, const QString& path, const QString& title) {
    std::unique_ptr<QMessageBox> box(cajaArchivo(text, path, title, owner()));
    const PunteroNormal puntero;
    box->exec();
}

bool BoxMessageService::AskYesNo(const QString& question, const QString& title, bool defaultNo) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::Yes | QMessageBox::No, owner());
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    // With defaultNo set, Enter answers No. Only the Yes button returns true; any other end, such
    // as Escape or the close box, counts as no.
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    const PunteroNormal puntero;
    return box.exec() == QMessageBox::Yes;
}

// Uses the main window that holds `form`. If `form` is not a widget or has no main window, the
// first top-level QMainWindow is used. Nothing happens when there is none. The message has no
// timeout, so it stays until replaced.
void BoxMessageService::ShowStatusHint(QObject* form, const QString& text) {
    QWidget* w = qobject_cast<QWidget*>(form);
    QMainWindow* main = w ? qobject_cast<QMainWindow*>(w->window()) : nullptr;
    if (!main) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if ((main = qobject_cast<QMainWindow*>(top))) break;
    }
    if (main && main->statusBar()) main->statusBar()->showMessage(text);
}

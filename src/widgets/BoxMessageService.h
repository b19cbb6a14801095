#pragma once

#include "data/MessageService.h"

#include <functional>

class QMessageBox;
class QUrl;
class QWidget;

// The message boxes the user sees.
class BoxMessageService : public MessageService {
public:
    void ShowWarning(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowError(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowInfo(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowPlain(const QString& text, const QString& title = QString()) override;
    void ShowFileDone(const QString& text, const QString& path, const QString& title = QString()) override;
    bool AskYesNo(const QString& question, const QString& title = QStringLiteral("ATENCION !!!"),
                  bool defaultNo = false) override;
    void ShowStatusHint(QObject* form, const QString& text) override;

    // The box of ShowFileDone, not yet shown: the text, the path on a line of its own, "Aceptar" and
    // "Abrir &carpeta", which opens the file's folder in the desktop's file manager.
    static QMessageBox* cajaArchivo(const QString& text, const QString& path, const QString& title, QWidget* parent);
    // Opens a folder in the desktop's file manager through `abrir`; when nothing opens it (no file manager
    // installed) the user is told, with the folder's path.
    static void abroCarpeta(const QString& carpeta, const std::function<bool(const QUrl&)>& abrir);
};

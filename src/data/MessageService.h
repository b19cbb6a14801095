#pragma once

#include <QString>
#include <QtGlobal>

class QObject;

// Modal messages of the program. The program installs the message-box implementation; tests install
// a scripted one, so nothing ever blocks on a box nobody can answer.
class MessageService {
public:
    virtual ~MessageService() = default;
    // `focus` is the control that takes the focus after the message, or nullptr. An empty title is
    // "Atención".
    virtual void ShowWarning(const QString& text, QObject* focus = nullptr, const QString& title = QString()) = 0;
    virtual void ShowError(const QString& text, QObject* focus = nullptr, const QString& title = QString()) = 0;
    virtual void ShowInfo(const QString& text, QObject* focus = nullptr, const QString& title = QString()) = 0;
    // A plain box with an OK button; an empty title is the application's.
    virtual void ShowPlain(const QString& text, const QString& title = QString()) = 0;
    // The end of a work that wrote a file: the text and, on a line of its own, the file's full path, with a
    // way to open its folder. A service that cannot open folders shows the text alone (the batch command
    // prints the path itself).
    virtual void ShowFileDone(const QString& text, const QString& path, const QString& title = QString()) {
        Q_UNUSED(path);
        ShowPlain(text, title);
    }
    // True for yes.
    virtual bool AskYesNo(const QString& question, const QString& title = QStringLiteral("ATENCION !!!"),
                          bool defaultNo = false) = 0;
    virtual void ShowStatusHint(QObject* form, const QString& text) = 0;

    // The one instance the program uses; set at start (never null once set).
    static MessageService& instance();
    static void install(MessageService* service);
    // How many times msg() reached this service: a screen tells by it whether a key's handling showed a
    // message.
    quint64 usos = 0;
};

inline MessageService& msg() {
    MessageService& s = MessageService::instance();
    ++s.usos;
    return s;
}

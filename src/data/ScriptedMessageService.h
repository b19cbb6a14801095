#pragma once

#include "data/MessageService.h"

#include <QList>
#include <QStringList>

// Records every message and answers questions from a queue (unanswered questions get "no").
class ScriptedMessageService : public MessageService {
public:
    // One recorded call: kind is the tag that add was given, and focus and title are stored as the
    // caller passed them.
    struct Entry {
        QString kind; // "warning", "error", "info", "plain", "question", "hint"
        QString text;
        QObject* focus = nullptr;
        QString title;
        QString archivo; // the file a "plain" end-of-work message names
    };

    void ShowWarning(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override {
        add("warning", text, focus, title);
    }
    void ShowError(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override {
        add("error", text, focus, title);
    }
    void ShowInfo(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override {
        add("info", text, focus, title);
    }
    void ShowPlain(const QString& text, const QString& title = QString()) override {
        add("plain", text, nullptr, title);
    }
    void ShowFileDone(const QString& text, const QString& path, const QString& title = QString()) override {
        add("plain", text, nullptr, title);
        // This records a "plain" entry first and then stamps the path on the last entry, so it
        // depends on add appending. A ShowPlain entry differs from this one only by its empty
        // archivo.
        entries.last().archivo = path;
    }
    bool AskYesNo(const QString& question, const QString& title = QStringLiteral("ATENCION !!!"),
                  bool defaultNo = false) override;
    // The form is stored in the focus slot, and the title is left empty.
    void ShowStatusHint(QObject* form, const QString& text) override { add("hint", text, form); }

    void queueAnswer(bool yes) { m_answers.append(yes); }
    // Queued answers are dropped along with the entries, so answers left over from one step cannot
    // answer questions in the next.
    void clear() {
        entries.clear();
        m_answers.clear();
    }
    QStringList texts() const;
    // Gives an empty string when nothing has been recorded, so a test may call it at any time.
    QString last() const { return entries.isEmpty() ? QString() : entries.last().text; }

    QList<Entry> entries;

private:
    void add(const char* kind, const QString& text, QObject* focus, const QString& title = QString());
    QList<bool> m_answers;
};

// Installs a scripted service for the life of a test and restores the previous one.
class ScopedScriptedMessages {
public:
    ScopedScriptedMessages();
    ~ScopedScriptedMessages();
    ScriptedMessageService* operator->() { return &m_service; }
    ScriptedMessageService& service() { return m_service; }

private:
    ScriptedMessageService m_service;
    MessageService* m_previous;
};

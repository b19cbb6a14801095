#pragma once

#include "data/MessageService.h"

// Messages of the batch command: written to standard error; questions are answered "no" unless the
// caller said beforehand that the answer is yes.
class ConsoleMessageService : public MessageService {
public:
    void ShowWarning(const QString& text, QObject* = nullptr) override;
    void ShowError(const QString& text, QObject* = nullptr) override;
    void ShowInfo(const QString& text, QObject* = nullptr) override;
    void ShowPlain(const QString& text, const QString& = QString()) override;
    bool AskYesNo(const QString& question, const QString& = QString(), bool = false) override;
    void ShowStatusHint(QObject*, const QString&) override {}

    bool answerYes = false;
    int shown = 0;
    QString lastText;
};

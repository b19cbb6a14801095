#pragma once

#include "data/MessageService.h"

// The message boxes the user sees.
class BoxMessageService : public MessageService {
public:
    void ShowWarning(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowError(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowInfo(const QString& text, QObject* focus = nullptr, const QString& title = QString()) override;
    void ShowPlain(const QString& text, const QString& title = QString()) override;
    bool AskYesNo(const QString& question, const QString& title = QStringLiteral("ATENCION !!!"),
                  bool defaultNo = false) override;
    void ShowStatusHint(QObject* form, const QString& text) override;
};

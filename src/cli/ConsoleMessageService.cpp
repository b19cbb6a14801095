/*
 * Sends the batch command's messages and questions to standard error, with CRLF turned into LF.
 * The three message kinds all pass through ShowPlain, which counts each one in shown and keeps it
 * in lastText.
 */
#include "cli/ConsoleMessageService.h"

#include "cli/Cli.h"

void ConsoleMessageService::ShowWarning(const QString& text, QObject*, const QString&) {
    ShowPlain(text);
}
void ConsoleMessageService::ShowError(const QString& text, QObject*, const QString&) {
    ShowPlain(text);
}
void ConsoleMessageService::ShowInfo(const QString& text, QObject*, const QString&) {
    ShowPlain(text);
}

void ConsoleMessageService::ShowPlain(const QString& text, const QString&) {
    ++shown;
    lastText = text;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Cli::err(t);
}

bool ConsoleMessageService::AskYesNo(const QString& question, const QString&, bool) {
    QString t = question;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    Cli::err(t);
    // No input is read here: the answer is whatever answerYes holds when the question is asked.
    return answerYes;
}

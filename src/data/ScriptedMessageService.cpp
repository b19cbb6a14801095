/*
 * Installs the message service and provides the scripted one used by tests. Until install is
 * called, instance falls back to a scripted service, so msg() always has a target.
 * ScopedScriptedMessages installs its own service and restores the previous one when it is
 * destroyed, so scopes can nest. AskYesNo consumes queued answers in order.
 */
#include "data/ScriptedMessageService.h"

namespace {
MessageService* g_service = nullptr;
ScriptedMessageService g_fallback;
} // namespace

MessageService& MessageService::instance() {
    return g_service ? *g_service : g_fallback;
}

void MessageService::install(MessageService* service) {
    g_service = service;
}

bool ScriptedMessageService::AskYesNo(const QString& question, const QString& title, bool) {
    add("question", question, nullptr, title);
    // Queued answers are used first in, first out; once they run out every question gets no.
    return m_answers.isEmpty() ? false : m_answers.takeFirst();
}

QStringList ScriptedMessageService::texts() const {
    QStringList list;
    for (const Entry& e : entries)
        list.append(e.text);
    return list;
}

void ScriptedMessageService::add(const char* kind, const QString& text, QObject* focus, const QString& title) {
    entries.append({QString::fromLatin1(kind), text, focus, title});
}

// Whatever service is current when the object is built is saved, including the fallback.
ScopedScriptedMessages::ScopedScriptedMessages() : m_previous(&MessageService::instance()) {
    MessageService::install(&m_service);
}

ScopedScriptedMessages::~ScopedScriptedMessages() {
    MessageService::install(m_previous);
}

/*
 * Installs handlers for SIGTERM, SIGHUP and SIGINT that write one byte into a non-blocking pipe. A
 * socket notifier on the pipe's read end wakes the event loop, which empties the pipe and emits
 * pedida.
 */
#include "app/SenalTerminacion.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
const int kSenales[] = {SIGTERM, SIGHUP, SIGINT};

extern "C" void alRecibir(int) {
    // The write can change errno, so it is restored for the code the signal interrupted.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}
} // namespace

SenalTerminacion::SenalTerminacion(QObject* parent) : QObject(parent) {
    // The pipe is created once per process and reused by later objects. If creation fails, the
    // notifier stays null, isValid is false and no handler is installed.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SenalTerminacion::leer);
    struct sigaction sa {};
    sa.sa_handler = alRecibir;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : kSenales)
        ::sigaction(s, &sa, nullptr);
}

SenalTerminacion::~SenalTerminacion() {
    struct sigaction sa {};
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    for (int s : kSenales)
        ::sigaction(s, &sa, nullptr);
}

void SenalTerminacion::leer() {
    char buffer[64];
    // Several signals may arrive before the notifier fires, but draining the pipe still makes them
    // a single pedida.
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    emit pedida();
}

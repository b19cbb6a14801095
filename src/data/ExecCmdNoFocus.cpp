#include "data/ExecCmdNoFocus.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {
std::function<void(bool)> g_busy;
bool g_waitForEnd = false;
} // namespace

namespace ExecCmd {
void setBusyHook(std::function<void(bool)> hook) {
    g_busy = std::move(hook);
}
void setWaitForEnd(bool wait) {
    g_waitForEnd = wait;
}
} // namespace ExecCmd

CmdResult ExecCmdWaitFor(QProcess& process) {
    CmdResult result;
    result.started = true;
    if (g_waitForEnd) {
        process.waitForFinished(-1);
    } else {
        // Look at the program once a second; in between the screen repaints but takes no input.
        bool running = true;
        do {
            process.waitForFinished(0);
            running = process.state() != QProcess::NotRunning;
            QEventLoop pause;
            QTimer::singleShot(1000, &pause, &QEventLoop::quit);
            pause.exec(QEventLoop::ExcludeUserInputEvents);
        } while (running);
    }
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    // With merged channels the error output arrives together with the normal output.
    const bool junto = process.processChannelMode() == QProcess::MergedChannels;
    result.errorOutput =
        QString::fromLocal8Bit(junto ? process.readAllStandardOutput() : process.readAllStandardError());
    return result;
}

CmdResult ExecCmdNoFocus(const QString& program, const QStringList& arguments, const QString& workingDirectory,
                         bool conSalida) {
    CmdResult result;
    if (g_busy) g_busy(true);
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!workingDirectory.isEmpty()) process.setWorkingDirectory(workingDirectory);
    process.setStandardInputFile(QProcess::nullDevice());
    // Nobody reads the normal output of a chatty program: it must not fill memory.
    if (conSalida)
        process.setProcessChannelMode(QProcess::MergedChannels);
    else
        process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    result.started = process.waitForStarted(10000);
    if (result.started)
        result = ExecCmdWaitFor(process);
    else
        result.errorOutput = process.errorString();
    if (g_busy) g_busy(false);
    return result;
}

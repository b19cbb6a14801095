#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Runs an external program without a window and waits for its end, polling once every 1000 ms while
// the screen keeps repainting. The program gets an argument list: no shell ever reads it.
struct CmdResult {
    bool started = false; // false when the program could not be started (missing, not executable)
    bool crashed = false;
    int exitCode = -1;
    QString errorOutput; // what the program wrote to its error output (and its output, when kept)
    bool ok() const { return started && !crashed && exitCode == 0; }
};

// `conSalida`: the program's normal output is kept with its error output (for a quiet program that
// reports its errors there, like zip).
CmdResult ExecCmdNoFocus(const QString& program, const QStringList& arguments,
                         const QString& workingDirectory = QString(), bool conSalida = false);

// Waits for a program started elsewhere, the same way: a look once a second while the screen repaints,
// or its end in the batch command.
CmdResult ExecCmdWaitFor(class QProcess& process);

namespace ExecCmd {
// The screens install the hourglass pointer here (true while a command runs).
void setBusyHook(std::function<void(bool)> hook);
// The batch command has no screen to repaint: it waits for the program's end itself instead of looking
// once a second.
void setWaitForEnd(bool wait);
} // namespace ExecCmd

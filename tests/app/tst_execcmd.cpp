/*
 * Tests ExecCmdNoFocus, which runs a program with an argument list and returns a CmdResult. The
 * checks cover a busy hook that must see true then false, a minimum wait of one second, exit
 * codes, capture of the error output with optional merging of the normal output, a missing
 * program, and arguments passed without shell interpretation.
 */
#include "data/ExecCmdNoFocus.h"

#include <QElapsedTimer>
#include <QTest>

class TestExecCmd : public QObject {
    Q_OBJECT
private slots:
    void quickCommandReportsItsExitAndWaitsOneTick() {
        QList<bool> busy;
        ExecCmd::setBusyHook([&](bool on) { busy.append(on); });
        QElapsedTimer t;
        t.start();
        const CmdResult r = ExecCmdNoFocus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 0")});
        // "exit 0" ends at once, so the second or more measured comes from the routine's own wait.
        QVERIFY(t.elapsed() >= 1000);
        QVERIFY(r.ok());
        QCOMPARE(busy, (QList<bool>{true, false}));
        // The hook is cleared so that later calls no longer append to the local busy list.
        ExecCmd::setBusyHook(nullptr);
    }

    void failingCommandAndMissingProgram() {
        const CmdResult r =
            ExecCmdNoFocus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo mal >&2; exit 3")});
        QVERIFY(r.started);
        QVERIFY(!r.ok());
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.errorOutput.trimmed(), QStringLiteral("mal"));
        // The normal output is read only when asked for, beside the error output.
        const QStringList dos = {QStringLiteral("-c"), QStringLiteral("echo uno; echo dos >&2; exit 14")};
        QCOMPARE(ExecCmdNoFocus(QStringLiteral("sh"), dos).errorOutput.trimmed(), QStringLiteral("dos"));
        // With the fourth argument true, the normal output also lands in errorOutput, "uno" before
        // "dos".
        const CmdResult conSalida = ExecCmdNoFocus(QStringLiteral("sh"), dos, QString(), true);
        QCOMPARE(conSalida.exitCode, 14);
        QCOMPARE(conSalida.errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts), (QStringList{"uno", "dos"}));
        const CmdResult missing = ExecCmdNoFocus(QStringLiteral("/nonexistent/zip"), {});
        QVERIFY(!missing.started);
        QVERIFY(!missing.ok());
    }

    // Arguments reach the program as they are: no shell interprets them.
    void argumentsAreNeverInterpreted() {
        const CmdResult r =
            ExecCmdNoFocus(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("test \"$0\" = 'a; exit 9'"),
                                                  QStringLiteral("a; exit 9")});
        QVERIFY(r.ok());
    }
};

QTEST_GUILESS_MAIN(TestExecCmd)
#include "tst_execcmd.moc"

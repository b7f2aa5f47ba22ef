#include "pkg_local_services/tool_process.h"

#include <QDeadlineTimer>
#include <QProcess>

ToolRun runTool(const QString& program, const QStringList& arguments,
                std::chrono::milliseconds timeout) {
    ToolRun run;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // A tool waiting for input would otherwise hang until the timeout.
    process.setStandardInputFile(QProcess::nullDevice());

    const QDeadlineTimer deadline(timeout);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(int(deadline.remainingTime()))) {
        process.kill();
        process.waitForFinished(1000);
        return run;
    }
    run.started = true;
    if (!process.waitForFinished(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
        run.timedOut = process.state() != QProcess::NotRunning;
        process.kill();
        process.waitForFinished(1000);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.finished = true;
        run.exitCode = process.exitCode();
    }
    run.standardOutput = process.readAllStandardOutput();
    run.standardError = process.readAllStandardError();
    return run;
}

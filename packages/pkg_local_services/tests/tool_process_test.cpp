// A tool that does not end in time is ended together with what it started.

#include <pkg_local_services/tool_process.h>

#include <QFile>
#include <QThread>

#include <chrono>

#include "fake_tools.h"

namespace {

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool ended(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // Without a stat file there is no such process any more, so a failed open counts as ended.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The state letter follows the program's name in brackets, and the name may itself contain
    // ")", so the last one is taken. In "42 (a) b) Z 1" it stands at index 8, and the letter at
    // index 10 is Z.
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && line.size() > close + 2 && line.at(close + 2) == 'Z';
}

}  // namespace

using ToolProcessTest = FakeToolsTest;

TEST_F(ToolProcessTest, ATimedOutToolIsEndedWithItsChildren) {
    const QString pidFile = file(QStringLiteral("child.pid"));
    // The script starts a child, notes its id and waits for it, so it runs far beyond the limit of
    // 500 milliseconds.
    const QString tool = addTool(QStringLiteral("slow"), QStringLiteral("sleep 30 &\necho $! > '%1'\nwait").arg(pidFile));

    const ToolRun run = runTool(tool, {}, std::chrono::milliseconds(500));
    EXPECT_TRUE(run.started);
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.finished);

    const QStringList lines = linesOf(pidFile);
    ASSERT_EQ(lines.size(), 1);
    const qint64 child = lines.first().toLongLong();
    ASSERT_GT(child, 0);
    // The child may take a moment to disappear after runTool() returns, hence the repeated look
    // for up to five seconds.
    const QDeadlineTimer deadline(std::chrono::seconds(5));
    while (!ended(child) && !deadline.hasExpired()) QThread::msleep(20);
    EXPECT_TRUE(ended(child)) << "the tool's child " << child << " still runs";
}

TEST_F(ToolProcessTest, AToolThatEndsInTimeGivesItsOutput) {
    const QString tool = addTool(QStringLiteral("quick"), QStringLiteral("echo out; echo err >&2; exit 3"));
    const ToolRun run = runTool(tool, {}, std::chrono::milliseconds(5000));
    // "Finished" means ended in time, not success: the exit code 3 is reported beside it.
    EXPECT_TRUE(run.finished);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.standardOutput, QByteArray("out\n"));
    EXPECT_EQ(run.standardError, QByteArray("err\n"));
}

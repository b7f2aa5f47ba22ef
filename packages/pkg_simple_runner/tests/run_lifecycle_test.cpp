/*
 * Runs whole jobs through the runner window and checks what the operator, the run log and the exit
 * code tell about them. A typical test gives RunnerHarness a worker function, starts it with
 * _ON_Process, waits for runEnded and then compares panel lines, crumbs, log and lastExitCode. The
 * worker has its own thread and reports through its message port, so outcomes are awaited with
 * waitUntil. In the expected panel lines "!" marks an error, "~" a warning and a closing "*" bold
 * text. The later tests cover unattended starts, the page in both themes and the failure screen.
 */
#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <atomic>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include "pkg_application_scaffold/qv_app_bar.h"
#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_local_services/local_service_not_present_exception.h"
#include "pkg_locale/qv_locale_picker.h"
#include "pkg_themes/qv_theme_data.h"
#include "pkg_widgets/qv_failed_application.h"
#include "pkg_widgets/qv_filled_button.h"
#include "pkg_widgets/qv_log_viewer.h"
#include "qv_testing/pixels.h"
#include "runner_fixture.h"

using namespace MessagePortExtension;

namespace {
// Cuts each line at its first pair of blanks, so "T  a  b" gives "a  b". A line without such a
// pair is kept whole, and a missing file gives an empty list.
std::vector<std::string> readLog(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        // time, two blanks, message
        const auto at = line.find("  ");
        out.push_back(at == std::string::npos ? line : line.substr(at + 2));
    }
    return out;
}

// The duration between the brackets differs from run to run, so the line is found by its English
// or Dutch beginning. Returns an empty text when there is none, which the failing-worker test uses
// as its proof.
std::string readyLine(const std::vector<std::string>& lines) {
    for (const auto& l : lines) {
        if (l.rfind("Ready (", 0) == 0 || l.rfind("Klaar (", 0) == 0) return l;
    }
    return {};
}
}  // namespace

TEST(RunLifecycle, RunWithWarningEndsWithSummaryAndWritesRunLog) {
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        MessagePort& port = *p->messagePort;
        // Goes to the crumbs only; it must not turn up between the panel lines compared below.
        sendBreadCrumb(port, "reading");
        port.send(std::string("# Heading"));
        sendWarning(port, "careful");
    });
    ASSERT_TRUE(h.runner()->startButton()->isVisible());
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(h.runLog()); }));

    const auto lines = RunnerHarness::lines();
    // Guards the fixed positions read below, up to lines[8].
    ASSERT_GE(lines.size(), 9u);
    // The user name comes from the USER value set in main.cpp, and the host is asked from the
    // system, so the line holds on any machine.
    EXPECT_EQ(lines[0], "brima_preprocess/0.0.19/ann@" + QSysInfo::machineHostName().toStdString() +
                            " (linux)");
    const std::vector<std::string> middle(lines.begin() + 1, lines.begin() + 6);
    EXPECT_EQ(middle, (std::vector<std::string>{".", "Start", ".", "# Heading*", "~careful"}));
    EXPECT_EQ(lines[6], ".");
    EXPECT_EQ(lines[7].rfind("Ready (", 0), 0u);
    EXPECT_EQ(lines[7].back(), ')');
    EXPECT_EQ(lines[8], ".");
    EXPECT_EQ(lines.back(), "~Completed with warnings*");
    // The runner itself adds "Start" and "Ready" around the worker's own crumb.
    EXPECT_EQ(RunnerHarness::crumbs(), (std::vector<std::string>{"Start", "reading", "Ready"}));

    // The run log holds every line of the panel in order.
    std::vector<std::string> plain;
    // The stored messages carry no "!", "~" or "*" marks, so they can be compared directly with
    // the log.
    for (const auto& e : WorkerRunnerModel::store().entries()) plain.push_back(e.message());
    EXPECT_EQ(readLog(h.runLog()), plain);
    // Warnings change the closing text but not the exit code.
    EXPECT_EQ(h.runner()->lastExitCode(), 0);
    EXPECT_TRUE(h.runner()->startButton()->isVisible());
}

TEST(RunLifecycle, RunLogReadsInTimeOrder) {
    // Text lines and entries made on the worker, mixed, with the window slower than the worker.
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        MessagePort& port = *p->messagePort;
        // Each round sends two lines, 400 in all; with the runner's own opening and closing lines
        // the log must hold more than that. The pause in every twentieth round spreads the time
        // stamps.
        for (int i = 0; i < 200; ++i) {
            port.send("line " + std::to_string(i));
            sendWarning(port, "entry " + std::to_string(i));
            if (i % 20 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    // Blocks the window's thread so that the worker's messages pile up. Were text lines stamped on
    // arrival and entries on sending, the log would now jump back in time.
    QThread::msleep(50);
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(h.runLog()); }));
    std::ifstream in(h.runLog());
    std::string previous, firstBackwards;
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines) {
        const std::string time = line.substr(0, line.find("  "));
        // The times are compared as text, which works because their fields have a fixed width.
        // Only the first step back is kept, so a failure names the place where the order broke.
        if (time < previous && firstBackwards.empty()) firstBackwards = previous + " then " + line;
        previous = time;
    }
    EXPECT_EQ(firstBackwards, "");
    EXPECT_GT(lines, 400);
}

TEST(RunLifecycle, EndRightAfterABurstCountsAndWritesEveryLine) {
    // The worker's last message is the only error and arrives just before its end.
    static constexpr int kBurst = 500;
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        MessagePort& port = *p->messagePort;
        // The constant is static, so the lambda can use it without a capture.
        for (int i = 0; i < kBurst; ++i) port.send("line " + std::to_string(i));
        sendError(port, "the last line");
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(h.runLog()); }));

    const auto log = readLog(h.runLog());
    ASSERT_FALSE(log.empty());
    // The opening line and the ready line vary with machine and duration, so they are taken from
    // the log itself. If the ready line were missing, the empty text in its place would make the
    // comparison fail.
    std::vector<std::string> expected{log.front(), ".", "Start", "."};
    for (int i = 0; i < kBurst; ++i) expected.push_back("line " + std::to_string(i));
    expected.insert(expected.end(),
                    {"the last line", ".", readyLine(log), ".", "Completed with errors"});
    EXPECT_EQ(log, expected);
    // Only the very last message was an error, so a 1 here shows that it was counted before the
    // outcome was settled.
    EXPECT_EQ(h.runner()->lastExitCode(), 1);
}

TEST(RunLifecycle, CleanRunHasNoSummaryAndReplacesThePreviousLog) {
    RunnerHarness h(
        [](std::shared_ptr<WorkerParameters> p) { p->messagePort->send(std::string("working")); });
    // Planted before the start, so that a run that appended to the log would be caught by the
    // check on the first line.
    std::ofstream(h.runLog()) << "old log\n";
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(h.runLog()); }));
    const auto lines = RunnerHarness::lines();
    // Without warnings or errors the ready line is the last one; the "." after it belongs to the
    // summary and is missing too.
    EXPECT_EQ(lines.back().rfind("Ready (", 0), 0u);
    const auto log = readLog(h.runLog());
    EXPECT_EQ(log.front().find("old log"), std::string::npos);
    EXPECT_EQ(log.back().rfind("Ready (", 0), 0u);
}

TEST(RunLifecycle, TextLinesAreClassifiedByTheRunsErrorWord) {
    struct Case {
        const char* locale;
        std::string text;
        std::vector<std::string> expected;
    };
    // A text is split into lines, and from the first line with the error word onwards all its
    // lines are errors: "Error one\nplain" marks both, "plain\nan Error here" only the second.
    // Case matters, and the word follows the locale, so "Error" is ordinary text in a Dutch run
    // while "Fout" is not.
    const std::vector<Case> cases{
        {"en_US", "Error one\nplain", {"!Error one*", "!plain*"}},
        {"en_US", "plain\nan Error here", {"plain", "!an Error here*"}},
        {"en_US", "# heading", {"# heading*"}},
        {"en_US", "an error in lower case", {"an error in lower case"}},
        {"nl_NL", "Error in English", {"Error in English"}},
        {"nl_NL", "Fout gevonden", {"!Fout gevonden*"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        RunnerHarness h([text](std::shared_ptr<WorkerParameters> p) { p->messagePort->send(text); },
                        false, true, c.locale);
        ASSERT_TRUE(h.runner()->_ON_Process());
        ASSERT_TRUE(h.runEnded());
        const auto lines = RunnerHarness::lines();
        // The runner writes four lines first (program and host, ".", "Start", "."), so the
        // worker's lines begin at index 4.
        const std::vector<std::string> worker(lines.begin() + 4,
                                              lines.begin() + 4 + c.expected.size());
        EXPECT_EQ(worker, c.expected);
    }
}

// The locale of the run decides the closing line, the summary and the last crumb. The error is
// counted because of sendError, not because of a word in its text.
TEST(RunLifecycle, DutchRunUsesDutchClosingTexts) {
    RunnerHarness h(
        [](std::shared_ptr<WorkerParameters> p) { sendError(*p->messagePort, "kapot"); }, false,
        true, "nl_NL");
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([] { return RunnerHarness::lines().back() == "!Voltooid met fouten*"; }));
    EXPECT_EQ(readyLine(RunnerHarness::lines()).rfind("Klaar (", 0), 0u);
    EXPECT_EQ(RunnerHarness::crumbs().back(), "Klaar");
    EXPECT_EQ(h.runner()->lastExitCode(), 1);
}

TEST(RunLifecycle, AbortReachesTheWorkerAndEndsWithTheAbortedLine) {
    std::atomic<bool> started{false};
    RunnerHarness h([&started](std::shared_ptr<WorkerParameters> p) {
        MessagePort& port = *p->messagePort;
        std::atomic<bool> stop{false};
        // The listener runs while the loop below is busy on the worker's thread, hence the atomic
        // flag. It refers to locals of the worker function, so the port has to be closed before
        // that function returns.
        auto abortPort = std::make_shared<ListenerPort>([&](const WorkerMessage& m) {
            if (!std::holds_alternative<AbortEvent>(m)) return;
            sendError(port, "Abort processing");
            stop = true;
        });
        // Hands the window the port for its abort message; the Abort button appears in answer to
        // it.
        port.send(RegisterEvent{abortPort});
        started = true;
        // Steps until the abort arrives, however late the window sends it (at most a minute).
        for (int step = 0; step < 6000 && !stop; ++step) {
            // The progress starts again after 500 steps: step 499 reports 499, step 500 reports 0.
            sendProgress(port, step % 500, 500);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        abortPort->close();
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    // Pressing Abort makes sense only after the worker's port has reached the window, and the
    // visible button is the sign of that.
    ASSERT_TRUE(waitUntil([&] { return h.runner()->abortButton()->isVisible(); }));
    EXPECT_TRUE(h.busy().busy());
    EXPECT_TRUE(h.page()->progress()->isVisible());
    EXPECT_FALSE(h.runner()->startButton()->isVisible());
    h.runner()->_ON_Abort();
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(
        waitUntil([] { return RunnerHarness::lines().back() == "!Completed with errors*"; }));
    const auto lines = RunnerHarness::lines();
    // The sixth line is the summary awaited just above, so only the first five are compared.
    const std::vector<std::string> tail(lines.end() - 6, lines.end());
    EXPECT_EQ(tail[0], "!Abort processing");
    EXPECT_EQ(tail[1], ".");
    EXPECT_EQ(tail[2].rfind("Ready (", 0), 0u);
    // An aborted run still gets its ready line, and the notice about incomplete output comes
    // directly after it.
    EXPECT_EQ(tail[3], "!Processing is aborted, output may be incomplete (or removed)!");
    EXPECT_EQ(tail[4], ".");
    EXPECT_EQ(h.runner()->lastExitCode(), 1);
    EXPECT_FALSE(h.runner()->abortButton()->isVisible());
}

TEST(RunLifecycle, AbortAfterTheLastStepLeavesTheRunWhole) {
    std::atomic<bool> portClosed{false}, abortSent{false};
    RunnerHarness h([&](std::shared_ptr<WorkerParameters> p) {
        MessagePort& port = *p->messagePort;
        // Would write an error if the abort still got through; after close it must not be called
        // any more.
        auto abortPort = std::make_shared<ListenerPort>([&port](const WorkerMessage&) {
            sendError(port, "Abort processing");
        });
        port.send(RegisterEvent{abortPort});
        port.send(std::string("all steps done"));
        abortPort->close();
        portClosed = true;
        // The run is over but not yet ended when the operator presses Abort.
        while (!abortSent) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    // Both conditions are needed: the port is already closed, yet the window still offers the
    // Abort button.
    ASSERT_TRUE(waitUntil([&] { return portClosed && h.runner()->abortButton()->isVisible(); }));
    h.runner()->_ON_Abort();
    // Lets the worker return only after Abort was pressed, which fixes the order that the test is
    // about.
    abortSent = true;
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(h.runLog()); }));
    // The work was complete, so the late abort may neither change the outcome nor leave a line in
    // the panel.
    EXPECT_EQ(h.runner()->lastExitCode(), 0);
    for (const auto& line : RunnerHarness::lines()) {
        EXPECT_EQ(line.find("aborted"), std::string::npos) << line;
        EXPECT_EQ(line.find("Abort processing"), std::string::npos) << line;
    }
}

TEST(RunLifecycle, FailingWorkerWritesTheFailureAndNoReadyLineOrLog) {
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        p->messagePort->send(std::string("before"));
        throw std::runtime_error("disk gone\nsecond line");
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    // Nine lines are the four opening ones plus the five compared below.
    ASSERT_TRUE(waitUntil([] { return RunnerHarness::lines().size() >= 9; }));
    const auto lines = RunnerHarness::lines();
    const std::vector<std::string> tail(lines.end() - 5, lines.end());
    // Why: the failure as a bold headline and a toast; where: the crumbs end in "Error".
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "before", "!disk gone\nsecond line*", ".", "!Error",
                        "!Processing is aborted, output may be incomplete (or removed)!"}));
    EXPECT_EQ(readyLine(lines), "");
    EXPECT_EQ(RunnerHarness::crumbs().back(), "Error");
    ASSERT_NE(h.runner()->toast(), nullptr);
    EXPECT_TRUE(h.runner()->toast()->isVisible());
    EXPECT_EQ(h.runner()->toast()->text(), "disk gone\nsecond line");
    // Turns the event loop once more, so a log written late would still be noticed by the next
    // check.
    QApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(h.runLog()));
    EXPECT_FALSE(h.busy().busy());
    EXPECT_EQ(h.runner()->lastExitCode(), 1);
}

// The run log is part of the end: when it cannot be written the failure sequence follows
// the summary, and the run counts as failed (also for the exit of an unattended run).
TEST(RunLifecycle, RunLogThatCannotBeWrittenFailsTheRun) {
    for (const bool unattended : {false, true}) {
        std::ostringstream captured;
        std::streambuf* const original = std::cerr.rdbuf(captured.rdbuf());
        std::filesystem::path log;
        RunnerHarness h(
            [&log](std::shared_ptr<WorkerParameters> p) {
                sendWarning(*p->messagePort, "careful");
                // Something takes the log's place during the run.
                std::filesystem::create_directories(log / "in_the_way");
            },
            unattended, true, "en_US", {}, false);
        log = h.runLog();
        ASSERT_TRUE(waitUntil([&] { return h.runner() != nullptr; }));
        if (!unattended) {
            ASSERT_TRUE(h.runner()->_ON_Process());
        }
        // The outcomes of this wait and the next are stored first, so that std::cerr has its own
        // buffer back before they are asserted.
        const bool ended = waitUntil([&] {
            const auto l = RunnerHarness::lines();
            return !l.empty() && l.back() == "!Completed with errors*";
        });
        // An attended run produces no exit code to wait for, so it passes at once.
        const bool exited = !unattended || waitUntil([&] { return !h.exitCodes.empty(); }, 15000);
        std::cerr.rdbuf(original);
        ASSERT_TRUE(ended) << unattended;
        ASSERT_TRUE(exited);
        ASSERT_TRUE(h.runEnded());
        const auto lines = RunnerHarness::lines();
        ASSERT_GE(lines.size(), 6u);
        // The run first closes normally with its warning; then the failed write adds the reason,
        // the failure lines and a second summary, which now speaks of errors.
        const std::vector<std::string> tail(lines.end() - 6, lines.end());
        EXPECT_EQ(tail[0], "~Completed with warnings*");
        EXPECT_EQ(tail[1].rfind("!Cannot write " + log.string() + ": ", 0), 0u) << tail[1];
        EXPECT_EQ(tail[1].back(), '*');
        EXPECT_EQ((std::vector<std::string>(tail.begin() + 2, tail.end())),
                  (std::vector<std::string>{
                      ".", "!Error", "!Processing is aborted, output may be incomplete (or removed)!",
                      "!Completed with errors*"}));
        EXPECT_EQ(RunnerHarness::crumbs().back(), "Error");
        EXPECT_EQ(h.runner()->lastExitCode(), 1);
        EXPECT_FALSE(h.busy().busy());
        if (unattended) {
            // The exit code is reported once, and it is that of the failed write, not the 0 that a
            // warning alone would give.
            EXPECT_EQ(h.exitCodes, std::vector<int>{1});
            EXPECT_NE(captured.str().find("Completed with errors"), std::string::npos) << captured.str();
        }
    }
}

// A previous run log that cannot be deleted fails the run before the worker starts.
TEST(RunLifecycle, PreviousRunLogThatCannotBeDeletedFailsTheStart) {
    bool ran = false;
    RunnerHarness h([&ran](std::shared_ptr<WorkerParameters>) { ran = true; });
    // A folder with content in the log's place cannot be removed like a file, so the deletion
    // before the run fails.
    std::filesystem::create_directories(h.runLog() / "in_the_way");
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    ASSERT_TRUE(waitUntil([] {
        const auto l = RunnerHarness::lines();
        return !l.empty() && l.back().rfind("!Processing is aborted", 0) == 0;
    }));
    const auto lines = RunnerHarness::lines();
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    // The rest of the message after the colon comes from the system and is left open.
    EXPECT_EQ(tail[0].rfind("!Cannot delete the previous run log " + h.runLog().string() + ": ", 0), 0u)
        << tail[0];
    EXPECT_EQ(tail[0].back(), '*');
    // The run never got under way, so unlike a failed write at the end this sequence has no
    // summary after it.
    EXPECT_EQ((std::vector<std::string>(tail.begin() + 1, tail.end())),
              (std::vector<std::string>{
                  ".", "!Error", "!Processing is aborted, output may be incomplete (or removed)!"}));
    EXPECT_EQ(RunnerHarness::crumbs().back(), "Error");
    EXPECT_FALSE(ran);
    EXPECT_EQ(h.runner()->lastExitCode(), 1);
    EXPECT_FALSE(h.busy().busy());
    // The runner leaves the folder in the way as it was.
    EXPECT_TRUE(std::filesystem::exists(h.runLog() / "in_the_way"));
}

TEST(RunLifecycle, ReadyMessageLeavesCrumbsButtonsAndNewestLinesInView) {
    // A run that fails once its worker registered keeps its (disabled) Abort button.
    RunnerHarness h([](std::shared_ptr<WorkerParameters> p) {
        // Registering a port brings up the Abort button, so it is one of the widgets that the
        // message bar could cover.
        p->messagePort->send(RegisterEvent{std::make_shared<RecordingPort>()});
        sendBreadCrumb(*p->messagePort, "reading orders");
        throw std::runtime_error("orders unreadable");
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    ASSERT_TRUE(h.runEnded());
    QLabel* bar = h.page()->messageBar();
    ASSERT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    EXPECT_EQ(bar->text(), "Ready...");
    QApplication::processEvents();
    WorkerRunner* runner = h.runner();
    ASSERT_TRUE(waitUntil([&] { return runner->abortButton()->isVisible(); }));
    // The widgets have different parents, so their places are brought to window coordinates before
    // they are compared.
    const auto rectOf = [&](QWidget* w) {
        return QRect(w->mapTo(h.window.get(), QPoint(0, 0)), w->size());
    };
    const QRect message = rectOf(bar);
    // The bar must lie wholly inside the window and, in the loop below, touch none of the four
    // widgets.
    EXPECT_TRUE(h.window->rect().contains(message));
    const std::vector<QWidget*> inView{runner->crumbBar(), runner->abortButton(),
                                       runner->startButton(), runner->logViewer()};
    for (QWidget* w : inView) {
        ASSERT_TRUE(w->isVisible()) << w->metaObject()->className();
        EXPECT_FALSE(message.intersects(rectOf(w))) << w->metaObject()->className();
    }
}

TEST(RunLifecycle, OneWorkerThreadServesEveryRun) {
    std::set<std::thread::id> threads;
    std::mutex mutex;
    RunnerHarness h([&](std::shared_ptr<WorkerParameters>) {
        // The set is filled on the worker's thread; the lock keeps the insertions apart should the
        // runs ever use more than one thread.
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    });
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(h.runner()->_ON_Process());
        // A second start during a run is refused with false and must not disturb the run that is
        // going on.
        EXPECT_FALSE(h.runner()->_ON_Process()) << "a second run while one is under way";
        ASSERT_TRUE(h.runEnded());
    }
    // Three runs leave one thread id, so the thread is kept between runs; the next check shows
    // that it is not the window's own.
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(RunLifecycle, UnattendedRunExitsWithTheOutcomeAndSaysWhyOnStderr) {
    enum Outcome { clean, warning, error, failure };
    struct Case {
        Outcome outcome;
        int code;
        std::string stderrText;
    };
    // The plain line "fine" appears in none of the texts: only warnings, errors and the closing
    // lines about them go to standard error. A warning still exits with 0, whereas an error and an
    // exception both give 1.
    const Case cases[] = {
        {clean, 0, ""},
        {warning, 0, "odd\nCompleted with warnings\n"},
        {error, 1, "odd\nbad\nCompleted with errors\n"},
        {failure, 1,
         "odd\nbroke\nError\nProcessing is aborted, output may be incomplete (or removed)!\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream captured;
        // Redirected before the harness exists, because an unattended run starts without
        // _ON_Process.
        std::streambuf* const original = std::cerr.rdbuf(captured.rdbuf());
        const Outcome outcome = c.outcome;
        RunnerHarness h(
            [outcome](std::shared_ptr<WorkerParameters> p) {
                p->messagePort->send(std::string("fine"));
                if (outcome != clean) sendWarning(*p->messagePort, "odd");
                if (outcome == error) sendError(*p->messagePort, "bad");
                if (outcome == failure) throw std::runtime_error("broke");
            },
            true);
        const bool exited = waitUntil([&] { return !h.exitCodes.empty(); }, 15000);
        // Put back before the first assert: a failed assert leaves the function, and std::cerr
        // would then point to a destroyed buffer.
        std::cerr.rdbuf(original);
        ASSERT_TRUE(exited);
        EXPECT_EQ(h.exitCodes, std::vector<int>{c.code});
        // A run that ends with errors still writes its log; only the exception leaves none.
        EXPECT_EQ(std::filesystem::exists(h.runLog()), outcome != failure);
        EXPECT_EQ(captured.str(), c.stderrText) << c.code;
    }
}

// Code 2 stands apart from 1: the job was never started, where 1 means that it ran or tried to and
// failed.
TEST(RunLifecycle, UnattendedRunWithInvalidFormExitsWithTwo) {
    bool ran = false;
    RunnerHarness h([&ran](std::shared_ptr<WorkerParameters>) { ran = true; }, true, false);
    ASSERT_TRUE(waitUntil([&] { return !h.exitCodes.empty(); }, 15000));
    EXPECT_EQ(h.exitCodes, std::vector<int>{2});
    EXPECT_FALSE(ran);
}

TEST(RunLifecycle, InvalidFormStartsNothing) {
    bool ran = false;
    RunnerHarness h([&ran](std::shared_ptr<WorkerParameters>) { ran = true; }, false, false);
    EXPECT_FALSE(h.runner()->_ON_Process());
    // Gives a start that was merely queued the chance to show itself before the flag is checked.
    QApplication::processEvents();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.busy().busy());
}

// The crumbs are read through a static function of the harness, so they are shared between models.
// The test therefore clears them before it starts and again when it is done.
TEST(RunnerCrumbs, AtMostSixWithEllipsis) {
    WorkerRunnerModel model("p", "1");
    model.clear();
    for (const char* c : {"A", "B", "C", "D", "E", "F", "G"}) model.addCrumb({c});
    // Seven crumbs do not fit, so the dots take the first place and the five newest follow: A and
    // B are gone. Adding H pushes out C as well and leaves a single set of dots.
    EXPECT_EQ(RunnerHarness::crumbs(), (std::vector<std::string>{"...", "C", "D", "E", "F", "G"}));
    model.addCrumb({"H"});
    EXPECT_EQ(RunnerHarness::crumbs(), (std::vector<std::string>{"...", "D", "E", "F", "G", "H"}));
    model.clear();
}

TEST(RunnerDuration, Formatting) {
    // Zero and negative durations have no meaningful text and give "--". Otherwise 65250 ms is 1
    // minute, 5 seconds and 250 ms, written with six decimals, and hours run on past 24 instead of
    // turning into days.
    const std::vector<std::pair<long long, std::string>> cases{
        {0, "--"},
        {-5, "--"},
        {1, "0:00:00.001000"},
        {65250, "0:01:05.250000"},
        {3600000LL * 27 + 1, "27:00:00.001000"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(WorkerRunner::_getFormattedDuration(ms), text) << ms;
}

TEST(RunnerPage, DarkModeKeepsThePageAndThePickerFollowsBusy) {
    RunnerHarness h([](std::shared_ptr<WorkerParameters>) {});
    SimpleRunnerPage* page = h.page();
    auto& mode = QVProvider<QVDarkModeModel>::of(page);
    ASSERT_TRUE(QVThemeData::of(page).isLight());
    mode.toggleMode();
    QApplication::processEvents();
    // The same pointer shows that the page was restyled and not built again, which would lose what
    // it holds.
    EXPECT_EQ(h.page(), page);
    EXPECT_FALSE(QVThemeData::of(page).isLight());
    mode.toggleMode();
    QApplication::processEvents();
    EXPECT_TRUE(QVThemeData::of(page).isLight());

    auto& bus = QVProvider<QVEventBus>::of(page);
    // The picker may not be there yet, so the pointer is tested before its combo box is used.
    ASSERT_TRUE(waitUntil(
        [&] { return page->localePicker() && page->localePicker()->combo()->isEnabled(); }));
    bus.fire(BusyEvent{});
    // The event is delivered later by the loop, so the busy state has to be awaited; the picker is
    // locked and the progress shown as long as it lasts.
    ASSERT_TRUE(waitUntil([&] { return h.busy().busy(); }));
    EXPECT_FALSE(page->localePicker()->combo()->isEnabled());
    EXPECT_TRUE(page->progress()->isVisible());
    bus.fire(ReadyEvent{});
    ASSERT_TRUE(waitUntil([&] { return !h.busy().busy(); }));
    EXPECT_TRUE(page->localePicker()->combo()->isEnabled());
    EXPECT_FALSE(page->progress()->isVisible());
    // In an attended window the end of a run must not close the program.
    EXPECT_TRUE(h.exitCodes.empty());
}

TEST(RunnerPage, LanguageListRowsAreTallAndReadableInBothThemes) {
    RunnerHarness h([](std::shared_ptr<WorkerParameters>) {});
    SimpleRunnerPage* page = h.page();
    auto& mode = QVProvider<QVDarkModeModel>::of(page);
    for (const bool dark : {false, true}) {
        // The first pass uses the light theme and the second switches to dark, so each theme is
        // tested once.
        if (dark) mode.toggleMode();
        ASSERT_TRUE(waitUntil([&] {
            return QVThemeData::of(page).isLight() != dark && page->localePicker() &&
                   page->localePicker()->combo()->isEnabled();
        }));
        QApplication::processEvents();
        QComboBox* combo = page->localePicker()->combo();
        EXPECT_GE(combo->height(), 48);
        // A first look, then the bar takes its colours anew (as on any palette change).
        combo->showPopup();
        // The list is opened and closed before the colours change, so the second look would reveal
        // colours kept from the first.
        combo->hidePopup();
        QEvent paletteChange(QEvent::ApplicationPaletteChange);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack.
        QApplication::sendEvent(page->findChild<QVAppBar*>(), &paletteChange);
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        ASSERT_TRUE(waitUntil([&] { return view->isVisible(); }));
        ASSERT_EQ(combo->count(), 2);
        const QImage image = view->viewport()->grab().toImage();
        for (int row = 0; row < 2; ++row) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            EXPECT_EQ(rect.height(), 48) << "row " << row;
            // The language name right of the flag, against the row's own ground.
            const QColor ground = image.pixelColor(rect.right() - 2, rect.center().y());
            // Starts 48 pixels in, past the flag. Taking 50 off the width ends the area at the
            // column where the ground colour was sampled, 2 pixels from the row's right edge.
            const QRect name(rect.left() + 48, rect.top(), rect.width() - 50, rect.height());
            EXPECT_GE(strongestContrast(image, name, ground), 4.5)
                << (dark ? "dark" : "light") << " row " << row;
        }
        combo->hidePopup();
    }
    // Goes back to the light theme, which the dark mode test expects at its start.
    mode.toggleMode();
    QApplication::processEvents();
}

TEST(StartUp, MissingToolShowsTheFailureScreenOrEndsAnUnattendedStart) {
    for (const bool autoRun : {false, true}) {
        SimpleRunnerOptions options;
        options.title = QStringLiteral("BRIMA - pre-process");
        options.autoRun = autoRun;
        options.setForm(std::make_shared<TestForm>());
        // Stands in for the real check, so the outcome does not depend on the tools installed on
        // the machine.
        options.checkServices = [](const std::vector<LocalService>&) {
            throw LocalServiceNotPresentException("pdfinfo is missing.\nInstall poppler-utils.");
        };
        testing::internal::CaptureStderr();
        SimpleRunnerResult result = simpleRunner(std::move(options));
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(result.window);
        EXPECT_EQ(result.window->windowTitle(), "BRIMA - pre-process");
        EXPECT_EQ(result.window->minimumSize(), QSize(1280, 720));
        EXPECT_EQ(result.window->size(), QSize(1280, 720));
        // The runner itself is not built in either mode, although the window has its title and
        // size.
        EXPECT_EQ(result.window->findChild<SimpleRunnerApp*>(), nullptr);
        if (autoRun) {
            // The same code as for an invalid form: nothing was started. The reason goes to
            // standard error, since nobody is there to read a screen.
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_NE(err.find("Install poppler-utils."), std::string::npos);
        } else {
            // No exit code means that the program stays open, so the operator can read the message
            // in the window.
            EXPECT_FALSE(result.exitCode);
            auto* failure = result.window->findChild<QVFailedApplication*>();
            ASSERT_NE(failure, nullptr);
            EXPECT_TRUE(failure->messageLabel()->text().contains("Install poppler-utils."));
        }
    }
}

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer: a race between a job and the window is reported, not hidden by a
// suppression that names the worker's frames. The racing run is a child of this test.
TEST(RunLifecycle, DISABLED_JobAndWindowShareAnUnlockedCounter) {
    int counter = 0;  // unlocked on purpose
    std::atomic<bool> stop{false};
    RunnerHarness h([&](std::shared_ptr<WorkerParameters>) {
        // The flag ends the loop early and the upper bound ends it in any case; yielding gives the
        // window's thread its turn to read the counter.
        for (int i = 0; i < 1000000 && !stop; ++i) {
            ++counter;
            std::this_thread::yield();
        }
    });
    ASSERT_TRUE(h.runner()->_ON_Process());
    // Reads the counter on the window's thread while the job writes it, which is the race to be
    // reported. The result of the wait does not matter.
    waitUntil([&] { return counter > 10; });
    stop = true;
    ASSERT_TRUE(h.runEnded());
}

TEST(RunLifecycle, ARaceBetweenJobAndWindowIsReported) {
    QProcess child;
    // Starts this same test program again, limited to the one disabled test, which normal runs
    // skip because of its name.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=RunLifecycle.DISABLED_JobAndWindowShareAnUnlockedCounter"});
    // Allows five minutes, as a program under ThreadSanitizer runs many times slower.
    ASSERT_TRUE(child.waitForFinished(300000));
    const QByteArray err = child.readAllStandardError();
    // Looks for the report itself and not at the child's exit code, so a child that failed for
    // another reason does not pass.
    EXPECT_NE(err.indexOf("WARNING: ThreadSanitizer: data race"), -1) << err.toStdString();
}
#endif

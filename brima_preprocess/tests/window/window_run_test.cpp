/*
 * Plays whole runs through the window with a scripted job in place of the real one, once to the
 * end and once aborted. The job sends crumbs, progress and log lines through its message port, and
 * the window turns them into the log panel, the progress display and the closing lines. Tests
 * start a run, wait for its end, and then compare the panel, the crumbs and the files written
 * beside the store file. The panel and crumbs come from static state in WorkerRunnerModel, not
 * from the window object.
 */
#include <pkg_widgets/qv_filled_button.h>
#include <pkg_widgets/qv_single_line_text_input.h>

#include <QLabel>
#include <thread>

#include "vo/brima_preprocess_worker_parameters.h"
#include "window_harness.h"

namespace fs = std::filesystem;
using namespace MessagePortExtension;

namespace {
std::vector<std::string> panel() {
    std::vector<std::string> out;
    for (const QVLogInfo& e : WorkerRunnerModel::store().entries()) out.push_back(e.message());
    return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A stand-in for the job: its steps as crumbs with progress, one warning, and abort
// between steps.
struct FakeJob {
    std::shared_ptr<BrimaPreprocessWorkerParameters> seen;
    // Stays in the first step until the abort arrives (or a minute has passed).
    bool holdUntilAbort = false;
    void operator()(std::shared_ptr<WorkerParameters> p) {
        // Gives null for any other parameter type, which the test then catches by asserting seen.
        seen = std::dynamic_pointer_cast<BrimaPreprocessWorkerParameters>(p);
        MessagePort& port = *p->messagePort;
        // Set by the abort listener and read by the step loop, which may be on different threads.
        std::atomic<bool> stop{false};
        auto abortPort = std::make_shared<ListenerPort>([&](const WorkerMessage& m) {
            if (!std::holds_alternative<AbortEvent>(m)) return;
            sendError(port, p->text->isDutch() ? "Stop verwerking" : "Abort processing");
            stop = true;
        });
        // Registered before the first step, so an abort can be received as soon as any progress
        // shows.
        port.send(RegisterEvent{abortPort});
        const char* steps[] = {"scanning project folder",
                               "reading store data",
                               "reading orders",
                               "scanning artwork",
                               "matching identifiers",
                               "cross-checking",
                               "generating barcode stickers",
                               "writing reports"};
        int n = 0;
        for (const char* step : steps) {
            // Checked only between steps: a step that has begun still sends its crumb, its
            // progress and its done line.
            if (stop) break;
            sendBreadCrumb(port, step);
            sendProgress(port, ++n, 8);
            port.send(std::string("done: ") + step);
            // The done line is already sent when the hold starts. Sleeping in slices of 2 ms lets
            // an abort end the hold almost at once.
            for (int waited = 0; holdUntilAbort && !stop && waited < 60000; waited += 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // This single warning is what turns the closing line into "Completed with warnings"; an
        // aborted job does not send it.
        if (!stop) sendWarning(port, "No XLSX file found in project root");
        // The listener refers to local variables of this call, so it is closed before they go out
        // of scope.
        abortPort->close();
    }
};
}  // namespace

class WindowRun : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        store =
            fs::path(dir.path().toStdString()) / "WK12" / "runbestanden" / "promo_store_wk12.csv";
        fs::create_directories(store.parent_path());
        std::ofstream(store) << "a;b\n";
    }
    QTemporaryDir dir;
    fs::path store;
};

TEST_F(WindowRun, StartRunsTheJobAndEndsWithReadySummaryAndRunLog) {
    auto job = std::make_shared<FakeJob>();
    // The lambda shares the job instead of copying it, so the parameters the worker records in
    // seen can be read here afterwards.
    JobWindow w([job](std::shared_ptr<WorkerParameters> p) { (*job)(std::move(p)); });
    w.form()->_ON_PromoStoreFileSelected(QString::fromStdString(store.string()));
    w.form()->weekInput()->editor()->setText("12");
    w.form()->reservesInput()->editor()->setText("5");
    ASSERT_TRUE(w.valid());
    w.runner()->startButton()->face()->click();
    ASSERT_TRUE(w.runner()->running());
    ASSERT_TRUE(w.runEnded());
    const fs::path log = store.parent_path() / "promo_store_wk12.log";
    // The log gets its own wait, as its file may appear after the run counts as ended.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(log); }));

    ASSERT_TRUE(job->seen);
    EXPECT_EQ(job->seen->promoStoreFile, store);
    EXPECT_EQ(job->seen->weekNumber, "12");
    EXPECT_EQ(job->seen->reserves, "5");
    EXPECT_EQ(job->seen->orderNumber, "");
    EXPECT_FALSE(job->seen->withAutoRun);
    EXPECT_FALSE(job->seen->text->isDutch());

    const auto lines = panel();
    EXPECT_EQ(lines[1], ".");
    EXPECT_EQ(lines[2], "Start");
    EXPECT_TRUE(contains(lines, "done: writing reports"));
    auto ready = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind("Ready (", 0) == 0; });
    ASSERT_NE(ready, lines.end());
    EXPECT_EQ(lines.back(), "Completed with warnings");
    // At most six crumbs: the ellipsis and the five newest.
    std::vector<std::string> crumbs;
    for (const auto& c : WorkerRunnerModel::crumbs()) crumbs.push_back(c.text);
    // Eight steps and Ready make nine crumbs; the first four, up to "scanning artwork", give way
    // to the ellipsis.
    EXPECT_EQ(crumbs, (std::vector<std::string>{"...", "matching identifiers", "cross-checking",
                                                "generating barcode stickers", "writing reports",
                                                "Ready"}));
    EXPECT_TRUE(waitUntil([&] { return w.page()->messageBar()->isVisible(); }));
    EXPECT_EQ(w.page()->model().current(), 1);
    EXPECT_EQ(w.page()->messageBar()->text(), "Ready...");
    // The form memory was written at the start of the run.
    EXPECT_TRUE(fs::exists(store.parent_path().parent_path() / "wk12.gui"));
    std::ifstream in(log);
    std::vector<std::string> logged;
    // Each line in the file has a prefix that ends in two spaces. It is cut off so that the rest
    // can be compared with the panel.
    for (std::string line; std::getline(in, line);)
        logged.push_back(line.substr(line.find("  ") + 2));
    EXPECT_EQ(logged, panel());
    // No exit is requested after a run started by hand; withAutoRun was false above.
    EXPECT_TRUE(w.exitCodes.empty());
}

TEST_F(WindowRun, AbortMidRunGivesTheAbortedLine) {
    auto job = std::make_shared<FakeJob>();
    job->holdUntilAbort = true;
    JobWindow w([job](std::shared_ptr<WorkerParameters> p) { (*job)(std::move(p)); }, "nl_NL");
    w.model->setPromoStoreFile(store);
    ASSERT_TRUE(w.runner()->_ON_Process());
    // A total of 8 shows that the first progress message has arrived. The job registers its abort
    // port before sending that, so the click below has a listener to reach.
    ASSERT_TRUE(waitUntil(
        [&] { return w.runner()->abortButton()->isVisible() && w.page()->model().total() == 8; }));
    EXPECT_TRUE(w.page()->progress()->isVisible());
    w.runner()->abortButton()->face()->click();
    ASSERT_TRUE(w.runEnded());
    // The closing line may come after the run has ended, so it is waited for before the panel is
    // copied.
    ASSERT_TRUE(waitUntil([] { return panel().back() == "Voltooid met fouten"; }));
    const auto lines = panel();
    EXPECT_TRUE(contains(lines, "Stop verwerking"));
    EXPECT_TRUE(contains(
        lines, "Verwerking is afgebroken, de uitvoer kan onvolledig zijn (of verwijderd)!"));
    // The abort came during the first step, so the last one must never have run.
    EXPECT_FALSE(contains(lines, "done: writing reports"));
    EXPECT_FALSE(w.page()->progress()->isVisible());
}

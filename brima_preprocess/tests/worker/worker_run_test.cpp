/*
 * Runs the complete worker on a small project written to a temporary folder, with the PDF steps
 * replaced by functions that count, fail or wait. The results are read from the messages the
 * worker sent, turned into lines of text, and from the files it left. JobRun holds the parameters
 * and the recording port for one run. Tests that abort take the abort port out of the
 * RegisterEvent, which the worker sends first, and send an AbortEvent to it during or after the
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "demo_project.h"
#include "process/brima_preprocess_worker.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// One run of the worker with everything it reported and built. The counters are not reset, so each
// run in the tests gets its own object.
struct JobRun {
    std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
    std::shared_ptr<BrimaPreprocessWorkerParameters> params = std::make_shared<BrimaPreprocessWorkerParameters>();
    std::vector<std::string> stacksBuilt;
    int labelsBuilt = 0;
    // Called inside the label step when set, which lets a test act at a known moment of the run.
    std::function<void()> duringLabels;

    explicit JobRun(const DemoProject& project) {
        params->messagePort = port;
        params->promoStoreFile = project.promoStoreFile;
        params->promoActcardFile = project.promoActcardFile;
        params->promoOverviewFile = project.promoOverviewFile;
        // Has to occur in the paths of the three order files. The tests therefore put their
        // projects in folders such as WK12 or B12.
        params->weekNumber = "12";
        params->orderNumber = "ORD-12";
        // The blanks are deliberate, as the value comes in as typed text.
        params->reserves = " 5 ";
    }

    std::vector<std::string> go() {
        BrimaPreprocessPdfSteps steps;
        // The steps capture this object, so it must stay in place until run() has returned.
        steps.labels = [this](const fs::path&, const fs::path&, const std::string&) {
            ++labelsBuilt;
            if (duringLabels) duringLabels();
        };
        steps.stack = [this](const PdfStack& stack, const StoreInfo*, const fs::path& folder) {
            if (stack.key == "FAIL") throw std::runtime_error("cannot");
            stacksBuilt.push_back(stack.outputFileName());
        };
        // The worker is a temporary and is gone before the transcript is read, so the lines also
        // include anything sent while it was being destroyed.
        BrimaPreprocessWorker(params, steps).run();
        return port->transcript();
    }
};

// Compares whole lines: a line that merely contains the text does not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> crumbs(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        // The prefix "crumb: " is 7 characters long, and what follows is the name of the step.
        if (l.rfind("crumb: ", 0) == 0) out.push_back(l.substr(7));
    }
    return out;
}

}  // namespace

// The undisturbed run: the ten steps in order, a sample of lines from them, and the reports on
// disk.
TEST(WorkerRun, ExampleProjectGoesThroughAllTenSteps) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    JobRun run(project);
    const auto lines = run.go();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "register");
    // Compares the full list, so an added, missing or swapped step fails as well.
    EXPECT_EQ(crumbs(lines), (std::vector<std::string>{"scanning project folder", "reading store data",
                                                       "reading orders", "scanning artwork", "matching identifiers",
                                                       "cross-checking", "generating barcode stickers",
                                                       "writing reports", "grouping stacks", "building PDF stacks"}));
    const std::string root = project.folder.string();
    EXPECT_TRUE(contains(lines, "Reading store data from " + root + "/filialen.xlsx"));
    EXPECT_TRUE(contains(lines, "Loaded 6 stores from XLSX"));
    EXPECT_TRUE(contains(lines, "Reading promoStore orders from " + project.promoStoreFile.string()));
    EXPECT_TRUE(contains(lines, "Reading modRes orders from " + root + "/runbestanden/mod_res.csv"));
    EXPECT_TRUE(contains(lines, "progress: 5/5"));
    EXPECT_TRUE(contains(lines, "Found 9 artwork files"));
    EXPECT_TRUE(contains(lines, "all_stores: 3/3 entries mapped directly"));
    EXPECT_TRUE(contains(lines, "all_stores [2/3] [65x65] ALG200_65x65"));
    EXPECT_TRUE(contains(lines, "Stores: 6 available, 0 missing"));
    EXPECT_TRUE(contains(lines, "Summary written to " + root + "/filiaaletiketten/summary.json"));
    EXPECT_TRUE(contains(lines, "Reports written to " + root + "/output/rapport"));
    EXPECT_EQ(run.labelsBuilt, 1);
    // Stops here if nothing was built, as front() on an empty vector is undefined.
    ASSERT_FALSE(run.stacksBuilt.empty());
    EXPECT_EQ(run.stacksBuilt.front(), "STACK_1001_162x65_EZ_DIGITAAL.pdf");
    // The number in the message is held against what the replaced step really received, not
    // against a fixed figure.
    EXPECT_TRUE(contains(lines, "Created " + std::to_string(run.stacksBuilt.size()) + " PDF stacks"));
    // The name starts with the project folder's name, WK12, and not with the order number ORD-12.
    EXPECT_TRUE(fs::exists(project.folder / "output/rapport/WK12-crossCheckPdfAvailability_OK.txt"));
    EXPECT_TRUE(fs::exists(project.folder / "filiaaletiketten/barcodes"));
    // Looks for the word anywhere in a line, so a failure mentioned inside another message is
    // found too.
    for (const auto& l : lines) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

TEST(WorkerRun, WeekNumberMismatchStopsBeforeAnyStep) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    JobRun run(project);
    run.params->weekNumber = "Wk12";  // case counts: the paths hold WK12 and wk12
    auto lines = run.go();
    EXPECT_EQ(lines[1], "warning (bold): Week number mismatch: \"Wk12\" not found in path(s):\n" +
                            project.promoStoreFile.string() + "\n" + project.promoActcardFile.string() + "\n" +
                            project.promoOverviewFile.string());
    EXPECT_EQ(lines[2], "error: Run stopped. Select CSV files for week Wk12 or correct the week number.");
    // Registration, warning and error, and nothing more: no step was announced.
    EXPECT_EQ(lines.size(), 3u);

    JobRun autoRun(project);
    autoRun.params->weekNumber = "Wk13";  // letters: the temporary folder names are digits
    autoRun.params->withAutoRun = true;
    lines = autoRun.go();
    // Unattended, the run ends without an error (the runner then exits with 0) and does no step.
    EXPECT_EQ(lines.back(), "warning: Agent run (--with-auto-run): exiting cleanly with code 0.");
    // Again three lines, with the closing warning in the place of the error.
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(autoRun.labelsBuilt, 0);
}

// Three projects with something missing: no artwork folder ends the run, unmatched artwork ends it
// unless skipping is on, and a missing workbook merely leaves out the labels.
TEST(WorkerRun, StopConditions) {
    TempDir dir;
    {
        const DemoProject project = writeDemoProject(dir / "A12", {});
        // Removed after the project was written, so the order files are still there and the week
        // check passes.
        fs::remove_all(project.folder / "artwork");
        JobRun run(project);
        const auto lines = run.go();
        EXPECT_EQ(lines.back(), "error: Project folder is not valid: " + project.folder.string());
    }
    {
        DemoProjectOptions options;
        options.unmatchedArtwork = true;
        options.missingStore = true;
        const DemoProject project = writeDemoProject(dir / "B12", options);
        JobRun run(project);
        auto lines = run.go();
        EXPECT_EQ(lines.back(), "error: Unmatched PDFs found: 1");
        // The missing store is reported but is not what ends the run: the last line is about the
        // PDF.
        EXPECT_TRUE(contains(lines, "Stores: 6 available, 1 missing"));
        EXPECT_TRUE(run.stacksBuilt.empty());
        // The reports are written before the run stops, so the user can see what is missing.
        EXPECT_TRUE(fs::exists(project.folder / "output/rapport/B12-missingPdfsUnique_ISSUES.txt"));

        JobRun skipping(project);
        skipping.params->skipMissingFiles = true;
        lines = skipping.go();
        // Skipping does not silence the error. It is still sent, and the run then goes on to build
        // stacks.
        EXPECT_TRUE(contains(lines, "error: Unmatched PDFs found: 1"));
        EXPECT_FALSE(skipping.stacksBuilt.empty());
    }
    {
        DemoProjectOptions options;
        options.noWorkbook = true;
        const DemoProject project = writeDemoProject(dir / "C12", options);
        JobRun run(project);
        const auto lines = run.go();
        EXPECT_TRUE(contains(lines, "warning: No XLSX file found in project root"));
        EXPECT_TRUE(contains(lines, "warning: Skipping barcode sticker generation: no XLSX file found"));
        // Without a workbook no store is known, so the six stores in the orders count as missing.
        // The run continues all the same.
        EXPECT_TRUE(contains(lines, "Stores: 0 available, 6 missing"));
        // The label folder is made for the sticker step, so skipping that step leaves no folder
        // behind.
        EXPECT_FALSE(fs::exists(project.folder / "filiaaletiketten"));
        EXPECT_FALSE(run.stacksBuilt.empty());
    }
}

TEST(WorkerRun, AbortDuringLabelsStopsAtTheNextCheck) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    // Run once per language, because the acknowledgement is a translated text.
    for (const SimpleRunnerText* text :
         std::initializer_list<const SimpleRunnerText*>{&SimpleRunnerTextEn::instance(), &SimpleRunnerTextNl::instance()}) {
        JobRun run(project);
        run.params->text = text;
        std::shared_ptr<MessagePort> abortPort;
        // Runs while the label step is under way. The registration was sent before any step, so
        // the recorded messages already hold the abort port.
        run.duringLabels = [&] {
            for (const auto& m : run.port->messages()) {
                if (auto* r = std::get_if<RegisterEvent>(&m)) abortPort = r->messagePort;
            }
            abortPort->send(AbortEvent{});
        };
        const auto lines = run.go();
        // Acknowledged at once; honoured at the check that ends the label step.
        EXPECT_TRUE(contains(lines, text->isDutch() ? "error: Stop verwerking" : "error: Abort processing"));
        // The label step is allowed to finish and report its progress, and the run ends right
        // after it.
        EXPECT_EQ(lines.back(), "progress: 1/1");
        EXPECT_FALSE(contains(lines, "crumb: writing reports"));
        EXPECT_TRUE(run.stacksBuilt.empty());
        // Sent when the worker no longer exists. The port itself is kept alive by the pointer held
        // here.
        abortPort->send(AbortEvent{});
        EXPECT_EQ(run.port->transcript().back(), lines.back()) << "the port is closed after the run";
    }
}

TEST(WorkerRun, FailingStackIsReportedAndTheLoopGoesOn) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    JobRun run(project);
    // The steps are set up by hand because this test needs a failure that depends on the order of
    // the calls.
    BrimaPreprocessPdfSteps steps;
    int built = 0;
    steps.labels = [](const fs::path&, const fs::path&, const std::string&) {};
    steps.stack = [&](const PdfStack& stack, const StoreInfo*, const fs::path&) {
        // The first call throws and raises the count to 1, and later calls succeed. A count above
        // 1 at the end proves that the loop went past the failure.
        if (built++ == 0) throw std::runtime_error("Couldn't open PDF file 'x.pdf': file not found");
    };
    BrimaPreprocessWorker worker(run.params, steps);
    worker.run();
    const auto lines = run.port->transcript();
    // The message joins the stack's file name with the text of the exception.
    EXPECT_TRUE(contains(lines, "error: Failed to build stack STACK_1001_162x65_EZ_DIGITAAL.pdf: Couldn't open PDF "
                                "file 'x.pdf': file not found"));
    EXPECT_GT(built, 1);
}

// An order file saved with commas reads as no orders: the run says so per file, as a warning.
TEST(WorkerRun, OrderFileWithoutSemicolonsIsWarnedAboutWithItsNameAndCount) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    std::string text = readText(project.promoOverviewFile);
    std::size_t dataLines = 0;
    // Counts the lines that hold something, leaving out the heading, since the character tested is
    // the one after a line break. For "h\na;b\n\nc;d\n" it looks at a, at the second of two line
    // breaks, and at c, which gives 2. The final line break has nothing behind it and ends the
    // loop.
    for (std::size_t at = text.find('\n'); at != std::string::npos && at + 1 < text.size(); at = text.find('\n', at + 1)) {
        if (text[at + 1] != '\n' && text[at + 1] != '\r') ++dataLines;
    }
    // The expected warning is in the plural, so there have to be at least two lines.
    ASSERT_GT(dataLines, 1u);
    std::replace(text.begin(), text.end(), ';', ',');
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // run reads it.
    std::ofstream(project.promoOverviewFile, std::ios::binary) << text;

    JobRun run(project);
    const auto lines = run.go();
    EXPECT_TRUE(contains(lines, "warning: Skipped " + std::to_string(dataLines) + " lines in " +
                                    project.promoOverviewFile.filename().string() +
                                    " without a store and an identifier separated by \";\""));
    // The other files read as before, without a word.
    std::size_t warnings = 0;
    // Adds 1 for every line that begins with "warning", bold ones included.
    for (const auto& l : lines) warnings += l.rfind("warning", 0) == 0;
    EXPECT_EQ(warnings, 1u);
    EXPECT_FALSE(run.stacksBuilt.empty());
}

// Aborts sent without pause from another thread while runs start and end: each is
// acknowledged or dropped, and none reaches a worker that is gone.
TEST(WorkerRun, AbortAtAnyMomentIsSafe) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    // Hands the registered abort port to the aborting thread as soon as it is announced.
    class HandOverPort : public MessagePort {
    public:
        // Called by the worker while the aborting thread may be asking for the port, hence the
        // lock. Other messages are dropped and reported as sent.
        bool send(WorkerMessage message) override {
            if (auto* r = std::get_if<RegisterEvent>(&message)) {
                std::lock_guard lock(mutex_);
                abortPort_ = r->messagePort;
            }
            return true;
        }
        // Returns a copy of the pointer, so the port stays alive during a send even when the run
        // ends in between.
        std::shared_ptr<MessagePort> abortPort() {
            std::lock_guard lock(mutex_);
            return abortPort_;
        }

    private:
        std::mutex mutex_;
        std::shared_ptr<MessagePort> abortPort_;
    };
    // Repeated because the moment at which an abort lands differs from round to round.
    for (int round = 0; round < 20; ++round) {
        auto port = std::make_shared<HandOverPort>();
        std::atomic<bool> over{false};
        std::thread aborter([&] {
            while (!over) {
                // Null until the worker has registered, so the thread keeps asking until there is
                // something to send to.
                if (auto target = port->abortPort()) target->send(AbortEvent{});
            }
        });
        {
            // In its own scope, so the run and its parameters are destroyed while aborts are still
            // being sent.
            JobRun run(project);
            run.params->messagePort = port;
            run.go();
        }
        // The worker is gone; its port may still be hit.
        for (int i = 0; i < 100; ++i) {
            if (auto target = port->abortPort()) {
                // A false result means the message was refused. The other thread is still sending
                // at the same time, so this also covers two senders on a closed port.
                EXPECT_FALSE(target->send(AbortEvent{}));
            }
        }
        // Has to come before the join, as the thread loops until it sees this.
        over = true;
        aborter.join();
    }
}

// An abort while stacks are prepared ahead ends the loop without waiting for
// them: the preparations under way are told to stop (here they take as long
// as the run lets them), and the abort is the run's only error.
TEST(WorkerRun, AbortStopsTheStacksUnderWay) {
    TempDir dir;
    DemoProjectOptions options;
    options.stores = 12;
    const DemoProject project = writeDemoProject(dir / "WK12", options);
    JobRun run(project);
    // Atomic because preparations may run on several threads at once, while the port below reads
    // the first counter.
    std::atomic<int> begun{0}, stopped{0}, waitedOut{0};
    BrimaPreprocessPdfSteps steps;
    steps.labels = [](const fs::path&, const fs::path&, const std::string&) {};
    steps.stack = [](const PdfStack&, const StoreInfo*, const fs::path&) {};
    // Copies the handle to the stop flag and not the flag's value, so the function sees the change
    // when the run sets it. It also avoids a reference from the function back to the steps that
    // hold it.
    steps.prepareStack = [&, stop = steps.stopStacks](const PdfStack&, const StoreInfo*,
                                                      const fs::path&) -> std::function<void()> {
        ++begun;
        // A safety limit only, so a run that never stops them still ends.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!*stop && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!*stop) {
            // Reaching this means the flag was not set within the limit. The test requires a count
            // of zero.
            ++waitedOut;
            return [] {};
        }
        ++stopped;
        // Ends the preparation as a failure. The run must not report it as a failed stack, which
        // the check on the errors below proves.
        throw std::runtime_error("stopped");
    };
    // The abort comes once the first stack is under way.
    class AbortAtFirstStack final : public MessagePort {
    public:
        AbortAtFirstStack(RecordingPort& recorded, const std::atomic<int>& begun) : recorded_(recorded), begun_(begun) {}
        bool send(WorkerMessage message) override {
            // Both pointers look into the message, so what is needed from them is taken before the
            // message is moved on.
            const auto* line = std::get_if<std::string>(&message);
            const bool abort = line && line->starts_with("Building stack 1/");
            if (const auto* r = std::get_if<RegisterEvent>(&message)) abortPort_ = r->messagePort;
            // Passed on before the abort, so the transcript shows the stack's line first and the
            // acknowledgement after it.
            const bool sent = recorded_.send(std::move(message));
            if (abort) {
                while (begun_ == 0) std::this_thread::yield();
                // Sent from inside the worker's own call to this port, so the abort is in before
                // the worker can go on to the next stack.
                abortPort_->send(AbortEvent{});
            }
            return sent;
        }

    private:
        // References only: the recorder and the counter belong to the test and must outlast the
        // run.
        RecordingPort& recorded_;
        const std::atomic<int>& begun_;
        std::shared_ptr<MessagePort> abortPort_;
    };
    RecordingPort recorded;
    run.params->messagePort = std::make_shared<AbortAtFirstStack>(recorded, begun);
    BrimaPreprocessWorker(run.params, steps).run();
    const auto lines = recorded.transcript();
    EXPECT_EQ(waitedOut, 0);
    // At least one preparation was under way and saw the flag, so the abort did not simply come
    // before any work.
    EXPECT_GT(stopped, 0);
    std::vector<std::string> errors;
    for (const auto& line : lines) {
        if (line.starts_with("error: ")) errors.push_back(line);
    }
    // Compares the whole list: the acknowledgement appears once and no stopped stack adds an error
    // of its own.
    EXPECT_EQ(errors, std::vector<std::string>{"error: Abort processing"});
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.starts_with("Building stack 2/"); }));
}

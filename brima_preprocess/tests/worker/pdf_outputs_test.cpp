#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include <sys/mount.h>

#include <pkg_pdflib_tokens/all_tokens.h>

#include "demo_project.h"
#include "process/brima_preprocess_worker.h"
#include "process/my_generator_runner.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The test binary lives outside the bundle; the engine is taken from the build's bundle.
const bool kEngineFolderSet = [] {
    ::setenv("PKG_PDFLIB", QV_BUNDLE_DIR "/data/app_assets/packages/pkg_pdflib", 1);
    return true;
}();

std::string shell(const std::string& command) {
    std::array<char, 4096> buffer{};
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

int pageCount(const fs::path& pdf) {
    std::smatch m;
    const std::string info = shell("pdfinfo " + quoted(pdf) + " 2>&1");
    return std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

// The words of one page as pdftotext -bbox finds them, in page coordinates (y up).
struct Word {
    double x0, y0, x1, y1;
    std::string text;
};

std::vector<Word> pageWords(const fs::path& pdf, int page) {
    const std::string n = std::to_string(page);
    const std::string html =
        shell("pdftotext -bbox -f " + n + " -l " + n + " " + quoted(pdf) + " -");
    std::smatch m;
    if (!std::regex_search(html, m, std::regex(R"re(<page width="[\d.]+" height="([\d.]+)")re")))
        return {};
    const double height = std::stod(m[1]);
    const std::regex wordRe(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), wordRe);
         it != std::sregex_iterator(); ++it) {
        words.push_back({std::stod((*it)[1]), height - std::stod((*it)[4]), std::stod((*it)[3]),
                         height - std::stod((*it)[2]), (*it)[5]});
    }
    return words;
}

bool qpdfCheck(const fs::path& pdf) { return shell("qpdf --check " + quoted(pdf) + " >/dev/null 2>&1; echo $?") == "0\n"; }

std::shared_ptr<BrimaPreprocessWorkerParameters> demoParameters(const DemoProject& project,
                                                                 std::shared_ptr<MessagePort> port) {
    auto params = std::make_shared<BrimaPreprocessWorkerParameters>();
    params->messagePort = std::move(port);
    params->promoStoreFile = project.promoStoreFile;
    params->promoActcardFile = project.promoActcardFile;
    params->promoOverviewFile = project.promoOverviewFile;
    params->weekNumber = "12";
    params->orderNumber = "ORD-12";
    params->description = "Demo";
    params->reserves = "5";
    return params;
}

// Hidden files left below the folder (intermediate files of a write).
std::vector<std::string> hiddenFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(".")) names.push_back(entry.path().string());
    }
    return names;
}

std::vector<std::string> errorLines(const std::vector<std::string>& transcript) {
    std::vector<std::string> errors;
    for (const auto& line : transcript) {
        if (line.rfind("error", 0) == 0) errors.push_back(line);
    }
    return errors;
}

struct Outputs {
    TempDir dir;
    DemoProject project;
    std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();
    std::vector<std::string> transcript;

    explicit Outputs(const DemoProjectOptions& options = {}) : project(writeDemoProject(dir / "WK12", options)) {
        BrimaPreprocessWorker(demoParameters(project, port)).run();
        transcript = port->transcript();
    }
};

}  // namespace

// The whole week played into our engine; every file checked with real tools.
TEST(JobPdfOutputs, ExampleProjectStacksLabelsAndBarcodes) {
    Outputs run;
    for (const auto& line : run.transcript) EXPECT_EQ(line.rfind("error", 0), std::string::npos) << line;

    const fs::path stacks = run.project.folder / "output/pdfStacks";
    const fs::path store = stacks / "stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf";
    ASSERT_TRUE(fs::exists(store));
    EXPECT_TRUE(qpdfCheck(store));
    // top sheet, A100 (2 pages), A300 (1), separator, C100 (1)
    EXPECT_EQ(pageCount(store), 6);
    const std::string boxes = shell("pdfinfo -box -f 1 -l 1 " + quoted(store));
    EXPECT_TRUE(std::regex_search(boxes, std::regex(R"(MediaBox:\s+0\.00\s+0\.00\s+488\.98\s+212\.60)"))) << boxes;
    EXPECT_TRUE(std::regex_search(boxes, std::regex(R"(TrimBox:\s+14\.17\s+14\.17\s+474\.80\s+198\.43)"))) << boxes;
    EXPECT_TRUE(std::regex_search(boxes, std::regex(R"(BleedBox:\s+5\.67\s+5\.67\s+483\.31\s+206\.93)"))) << boxes;
    const std::string top = shell("pdftotext -f 1 -l 1 " + quoted(store) + " -");
    EXPECT_NE(top.find("ORD-12 Brima weekpakket 12"), std::string::npos) << top;
    EXPECT_NE(top.find("2 kaarten 162x65"), std::string::npos) << top;
    EXPECT_NE(shell("qpdf --qdf --object-streams=disable " + quoted(store) + " - | grep -a ' K$'").find("1 0 1 0 K"),
              std::string::npos)
        << "the frame in the MON colour, as CMYK";
    // Each finished stack was announced by its file name.
    EXPECT_NE(std::find(run.transcript.begin(), run.transcript.end(), store.string()), run.transcript.end());

    const fs::path big = stacks / "stacks_298x298_TUE/STACK_1002_298x298_DZZB_DIGITAAL.pdf";
    EXPECT_EQ(pageCount(big), 4) << "two top sheets, the card twice";
    EXPECT_TRUE(fs::exists(stacks / "stacks_65x65_allstores/STACK_ALL_STORES_65x65_EZ_NVT_Algemeen_pakket_6x printen.pdf"));
    EXPECT_TRUE(fs::exists(stacks / "stacks_65x65_reserves/STACK_MOD_RES_65x65_EZ_NVT_Algemeen_pakket_5x printen.pdf"));

    const fs::path labels = run.project.folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf";
    ASSERT_TRUE(fs::exists(labels));
    EXPECT_TRUE(qpdfCheck(labels));
    EXPECT_EQ(pageCount(labels), 6);
    // One embedded subset per font for the whole document: the texts' two faces and the
    // barcode digits' monospace face, each listed once however many barcodes there are.
    std::istringstream fonts(shell("pdffonts " + quoted(labels)));
    std::set<std::string> names;
    std::string line;
    int listed = -2;  // two header lines
    while (std::getline(fonts, line)) {
        if (++listed > 0) names.insert(line.substr(line.find('+') + 1, line.find(' ') - line.find('+') - 1));
    }
    EXPECT_EQ(listed, 3) << fonts.str();
    EXPECT_EQ(names.size(), 3u) << fonts.str();
    EXPECT_TRUE(names.count("LiberationSans") && names.count("LiberationSans-Bold")) << fonts.str();
    const std::string first = shell("pdftotext -f 1 -l 1 " + quoted(labels) + " -");
    EXPECT_NE(first.find("1001"), std::string::npos) << first;
    EXPECT_NE(first.find("Dorpsstraat 1"), std::string::npos) << first;

    // Every barcode on a label decodes to the workbook's value (a 12-digit EAN gets its check digit).
    shell("pdftoppm -r 200 -png " + quoted(labels) + " " + quoted(run.dir / "label"));
    const std::vector<std::vector<std::string>> expected = {
        {"A-01-01", "8700000000018", "WMS1001"}, {"A-01-02", "8700000000025", "WMS1002"},
        {"A-01-03", "8700000000032", "WMS1003"}, {"A-01-04", "8700000000049", "WMS1004"},
        {"A-01-05", "8700000000056", "WMS1005"}, {"A-01-06", "8700000000063", "WMS1006"}};
    for (std::size_t page = 0; page < expected.size(); ++page) {
        const std::string decoded =
            shell("ZXingReader -noscale " + quoted(run.dir / ("label-" + std::to_string(page + 1) + ".png")) + " 2>&1");
        for (const std::string& value : expected[page]) {
            EXPECT_NE(decoded.find("Text:       \"" + value + "\""), std::string::npos) << value << "\n" << decoded;
        }
    }

    const std::string summary = readText(run.project.folder / "filiaaletiketten/summary.json");
    EXPECT_EQ(summary, "{\n  \"totalStores\": 6,\n  \"mismatchedStores\": [],\n  \"mismatchedStoresCount\": 0,\n"
                       "  \"reserves\": 5\n}");
}

TEST(JobPdfOutputs, BadEanFailsTheRunWithoutALabelPdf) {
    DemoProjectOptions options;
    options.badEan = true;
    Outputs run(options);
    const auto errors = errorLines(run.transcript);
    ASSERT_FALSE(errors.empty());
    // The barcode's own failure, though the label PDF is under way while the barcodes are written.
    // The failure's text form names the class, as the barcode codec's errors read.
    EXPECT_EQ(errors[0].rfind("error: BarcodeException: Unable to encode ", 0), 0u) << errors[0];
    EXPECT_FALSE(fs::exists(run.project.folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf"));
    EXPECT_EQ(hiddenFiles(run.project.folder), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(run.project.folder / "output/pdfStacks"));
}

TEST(JobPdfOutputs, VanishedArtworkFailsOnlyItsStack) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    auto port = std::make_shared<RecordingPort>();
    auto params = std::make_shared<BrimaPreprocessWorkerParameters>();
    params->messagePort = port;
    params->promoStoreFile = project.promoStoreFile;
    params->weekNumber = "12";
    // The file goes missing after the scan: the stack fails, the others are built.
    BrimaPreprocessPdfSteps real = defaultPdfSteps(params);
    BrimaPreprocessPdfSteps steps = real;
    steps.prepareStack = [&](const PdfStack& stack, const StoreInfo* store, const fs::path& folder) {
        fs::remove(project.folder / "artwork/type_1_2/A300_1.pdf");
        return real.prepareStack(stack, store, folder);
    };
    BrimaPreprocessWorker(params, steps).run();
    const auto lines = port->transcript();
    bool failedStack = false;
    for (const auto& line : lines) {
        failedStack |= line.rfind("error: Failed to build stack STACK_1001_162x65_EZ_DIGITAAL.pdf: ", 0) == 0;
    }
    EXPECT_TRUE(failedStack);
    EXPECT_FALSE(fs::exists(project.folder / "output/pdfStacks/stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf"));
    EXPECT_TRUE(fs::exists(project.folder / "output/pdfStacks/stacks_65x65_MON/STACK_1001_65x65_EZ_DIGITAAL.pdf"));
}

// The operator's weekly loop: running the same project again replaces every PDF.
TEST(JobPdfOutputs, SecondRunReplacesLabelsAndStacks) {
    Outputs first;
    ASSERT_TRUE(errorLines(first.transcript).empty()) << errorLines(first.transcript)[0];
    const fs::path labels = first.project.folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf";
    const fs::path stack = first.project.folder / "output/pdfStacks/stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf";
    const auto labelsBefore = fs::last_write_time(labels);
    const auto stackBefore = fs::last_write_time(stack);
    // The old files get a stamp in the past, so a new one shows.
    fs::last_write_time(labels, labelsBefore - std::chrono::hours(1));
    fs::last_write_time(stack, stackBefore - std::chrono::hours(1));

    auto port = std::make_shared<RecordingPort>();
    BrimaPreprocessWorker(demoParameters(first.project, port)).run();
    const auto second = port->transcript();
    EXPECT_TRUE(errorLines(second).empty()) << errorLines(second)[0];
    EXPECT_GE(fs::last_write_time(labels), labelsBefore);
    EXPECT_GE(fs::last_write_time(stack), stackBefore);
    EXPECT_TRUE(qpdfCheck(labels));
    EXPECT_EQ(pageCount(labels), 6);
    EXPECT_TRUE(qpdfCheck(stack));
    // Announced by its own name, and nothing half-written is left beside the outputs.
    EXPECT_NE(std::find(second.begin(), second.end(), stack.string()), second.end());
    EXPECT_EQ(hiddenFiles(first.project.folder), std::vector<std::string>{});
}

// A later run that fails part-way leaves what the earlier run made.
TEST(JobPdfOutputs, FailingLaterRunsKeepTheEarlierOutputs) {
    Outputs first;
    ASSERT_TRUE(errorLines(first.transcript).empty()) << errorLines(first.transcript)[0];
    const fs::path folder = first.project.folder;
    const fs::path labels = folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf";
    const fs::path stack = folder / "output/pdfStacks/stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf";
    const std::string stackBytes = readText(stack);

    // An artwork file goes missing while the stacks are built: that stack fails, the earlier one stays.
    auto port = std::make_shared<RecordingPort>();
    auto params = demoParameters(first.project, port);
    BrimaPreprocessPdfSteps real = defaultPdfSteps(params);
    BrimaPreprocessPdfSteps steps = real;
    steps.prepareStack = [&](const PdfStack& pdfStack, const StoreInfo* store, const fs::path& stacks) {
        fs::remove(folder / "artwork/type_1_2/A300_1.pdf");
        return real.prepareStack(pdfStack, store, stacks);
    };
    BrimaPreprocessWorker(params, steps).run();
    const auto failedStack = errorLines(port->transcript());
    ASSERT_FALSE(failedStack.empty());
    EXPECT_EQ(failedStack[0].rfind("error: Failed to build stack STACK_1001_162x65_EZ_DIGITAAL.pdf: ", 0), 0u)
        << failedStack[0];
    EXPECT_EQ(readText(stack), stackBytes);

    // A workbook the label step refuses ends the run: the earlier label PDF and stacks stay.
    const std::string labelBytes = readText(labels);
    TempDir other;
    DemoProjectOptions bad;
    bad.badEan = true;
    const DemoProject badProject = writeDemoProject(other / "WK12", bad);
    fs::copy_file(badProject.folder / "filialen.xlsx", folder / "filialen.xlsx", fs::copy_options::overwrite_existing);
    auto badPort = std::make_shared<RecordingPort>();
    BrimaPreprocessWorker(demoParameters(first.project, badPort)).run();
    EXPECT_FALSE(errorLines(badPort->transcript()).empty());
    EXPECT_EQ(readText(labels), labelBytes);
    EXPECT_EQ(readText(stack), stackBytes);
    EXPECT_EQ(hiddenFiles(folder), std::vector<std::string>{});
}

// A pick location too long for the label's big text and an address too long for any
// size: the pick location shrinks and stays whole, the address is cut inside its text
// area (never on the trim edge or the coloured border), and the run says so per page.
TEST(JobPdfOutputs, TextThatDoesNotFitStaysInsideAndIsWarnedAbout) {
    DemoProjectOptions options;
    options.pickLocation = "B-12-345-LONGPICK";
    options.address =
        "Burgemeester van Oldenbarneveltstraat 1234 <test> & co bis achter de oude kerk aan de "
        "gracht";
    Outputs run(options);
    const fs::path labels =
        run.project.folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf";
    const fs::path stack =
        run.project.folder / "output/pdfStacks/stacks_65x65_MON/STACK_1001_65x65_EZ_DIGITAAL.pdf";
    std::vector<std::string> warnings;
    for (const auto& line : run.transcript) {
        EXPECT_NE(line.rfind("error", 0), 0u) << line;
        if (line.rfind("warning: Page ", 0) == 0) warnings.push_back(line);
    }
    const std::string& address = options.address;
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "warning: Page 1 of " + labels.string() +
                                ": Text does not fit in frame \"TF_3\": Winkel adres / " + address +
                                " / 1007 AB Gouda",
                            "warning: Page 1 of " + stack.string() +
                                ": Text does not fit in frame \"TF_1\": ORD-12 Brima "
                                "weekpakket 12 / 1001 / " +
                                address + " / 1007 AB Gouda / MON / 1 kaarten 65x65"}));

    // Label of store 1001: the pick location whole on one line, every word inside the
    // trim box and off the day-colour bands, and the pick barcode above it still reads.
    const std::vector<Word> label = pageWords(labels, 1);
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(label.front().text, "B-12-345-LONGPICK");
    for (const Word& w : label) {
        EXPECT_GE(w.x0, 23.504) << w.text;
        EXPECT_LE(w.x1, 207.756) << w.text;
        EXPECT_GT(w.y0, 38.268) << w.text << " over the bottom band";
        EXPECT_LT(w.y1, 469.133) << w.text << " over the top band";
    }
    shell("pdftoppm -r 200 -f 1 -l 1 -png " + quoted(labels) + " " + quoted(run.dir / "long"));
    EXPECT_NE(shell("ZXingReader -noscale " + quoted(run.dir / "long-1.png") + " 2>&1")
                  .find("\"B-12-345-LONGPICK\""),
              std::string::npos);

    // 65x65 top sheet: the address line shrunk to 5 pt and cut at the text area inside the
    // 5 mm border (7 mm to 68 mm), well inside the trim box (5 mm to 70 mm).
    const std::vector<Word> top = pageWords(stack, 1);
    ASSERT_FALSE(top.empty());
    const double inner = 7 * 72 / 25.4, outer = 68 * 72 / 25.4;
    bool cut = true;
    for (const Word& w : top) {
        EXPECT_GE(w.x0, inner) << w.text;
        EXPECT_LE(w.x1, outer) << w.text;
        EXPECT_GE(w.y0, inner) << w.text;
        EXPECT_LE(w.y1, outer) << w.text;
        cut &= w.text != "gracht";
    }
    EXPECT_TRUE(cut) << "the end of the address is past the text area";
}

// A workbook with its header row and no store: the labels are skipped with a word on why.
TEST(JobPdfOutputs, WorkbookWithoutStoresSkipsTheLabels) {
    DemoProjectOptions options;
    options.stores = 0;
    Outputs run(options);
    const std::string workbook = (run.project.folder / "filialen.xlsx").string();
    EXPECT_NE(std::find(run.transcript.begin(), run.transcript.end(),
                        "warning: Skipping barcode sticker generation: no stores in " + workbook),
              run.transcript.end());
    EXPECT_EQ(errorLines(run.transcript), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(run.project.folder / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf"));
}

namespace {

// Every PDF under `folder` by its path inside it.
std::map<std::string, std::string> pdfsUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".pdf") files[fs::relative(entry.path(), folder).string()] = readText(entry.path());
    }
    return files;
}

// The transcript with the project's own folder taken out, so runs on two copies compare.
std::vector<std::string> sameFolder(std::vector<std::string> lines, const fs::path& folder) {
    for (auto& line : lines) {
        for (std::size_t at = line.find(folder.string()); at != std::string::npos; at = line.find(folder.string())) {
            line.replace(at, folder.string().size(), "<project>");
        }
    }
    return lines;
}

struct WeekRun {
    TempDir dir;
    DemoProject project;
    std::vector<std::string> transcript;
    std::map<std::string, std::string> pdfs;

    explicit WeekRun(bool sideBySide) {
        DemoProjectOptions options;
        options.stores = 12;
        project = writeDemoProject(dir / "WK12", options);
        auto port = std::make_shared<RecordingPort>();
        auto params = demoParameters(project, port);
        BrimaPreprocessPdfSteps steps = defaultPdfSteps(params);
        if (!sideBySide) steps.prepareStack = nullptr;
        BrimaPreprocessWorker(params, steps).run();
        transcript = sameFolder(port->transcript(), project.folder);
        pdfs = pdfsUnder(project.folder / "output/pdfStacks");
    }
};

// Sends an abort as soon as the worker reports the given line.
class AbortAtLine final : public MessagePort {
public:
    explicit AbortAtLine(std::string prefix) : prefix_(std::move(prefix)) {}
    bool send(WorkerMessage message) override {
        const auto* line = std::get_if<std::string>(&message);
        const bool abort = line && line->rfind(prefix_, 0) == 0;
        if (const auto* r = std::get_if<RegisterEvent>(&message)) abortPort_ = r->messagePort;
        const bool sent = recorded.send(std::move(message));
        if (abort) abortPort_->send(AbortEvent{});
        return sent;
    }
    RecordingPort recorded;

private:
    std::string prefix_;
    std::shared_ptr<MessagePort> abortPort_;
};

}  // namespace

// Stacks are built ahead on several threads; the run reports and writes
// exactly what a one-by-one build does, byte for byte, every time.
TEST(JobPdfOutputs, StacksBuiltSideBySideMatchOneByOne) {
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
    const WeekRun oneByOne(false);
    const WeekRun sideBySide(true);
    const WeekRun again(true);
    ASSERT_TRUE(errorLines(oneByOne.transcript).empty()) << errorLines(oneByOne.transcript)[0];
    EXPECT_EQ(sideBySide.transcript, oneByOne.transcript);
    EXPECT_EQ(again.transcript, oneByOne.transcript);
    ASSERT_GT(oneByOne.pdfs.size(), 30u);
    EXPECT_TRUE(sideBySide.pdfs == oneByOne.pdfs);
    EXPECT_TRUE(again.pdfs == oneByOne.pdfs);
    EXPECT_EQ(hiddenFiles(sideBySide.project.folder), std::vector<std::string>{});
}

// An abort while later stacks are being built ahead leaves what a one-by-one
// build leaves: the stacks up to the one under way, and no other file or
// folder. The fourth stack is either ready when the abort comes, or still
// under way (a stand-in that has made its folder, as a real build does, and
// stops only when told to): then its folder, new to the run, goes too.
TEST(JobPdfOutputs, AbortLeavesNoStackBuiltAhead) {
    for (const bool underWay : {false, true}) {
        SCOPED_TRACE(underWay ? "fourth stack under way" : "fourth stack as it comes");
        TempDir dir;
        DemoProjectOptions options;
        options.stores = 12;
        const DemoProject project = writeDemoProject(dir / "WK12", options);
        auto port = std::make_shared<AbortAtLine>("Building stack 4/");
        auto params = demoParameters(project, port);
        BrimaPreprocessPdfSteps steps = defaultPdfSteps(params);
        const fs::path fourthFolder = project.folder / "output/pdfStacks/stacks_162x65_TUE";
        if (underWay) {
            steps.prepareStack = [real = steps.prepareStack, stop = steps.stopStacks, fourthFolder](
                                     const PdfStack& stack, const StoreInfo* store,
                                     const fs::path& stacks) -> std::function<void()> {
                if (stack.outputFileName() != "STACK_1002_162x65_EZ_DIGITAAL.pdf") {
                    return real(stack, store, stacks);
                }
                fs::create_directories(fourthFolder);
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
                while (!*stop && std::chrono::steady_clock::now() < limit) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                throw std::runtime_error("stopped");
            };
        }
        BrimaPreprocessWorker(params, steps).run();
        const auto lines = port->recorded.transcript();
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), "error: Abort processing") != lines.end());
        std::vector<std::string> announced;
        for (const auto& line : lines) {
            if (line.ends_with(".pdf") && line.find("/output/pdfStacks/") != std::string::npos) {
                announced.push_back(line);
            }
        }
        // The stack under way when the abort came is finished only when it was ready.
        if (underWay) {
            ASSERT_EQ(announced.size(), 3u);
        } else {
            ASSERT_TRUE(announced.size() == 3u || announced.size() == 4u) << announced.size();
        }
        EXPECT_EQ(errorLines(lines), std::vector<std::string>{"error: Abort processing"});
        std::set<std::string> expectedFiles, expectedFolders;
        for (const auto& file : announced) {
            expectedFiles.insert(file);
            expectedFolders.insert(fs::path(file).parent_path().string());
        }
        std::set<std::string> files, folders;
        for (const auto& entry : fs::recursive_directory_iterator(project.folder / "output/pdfStacks")) {
            (entry.is_directory() ? folders : files).insert(entry.path().string());
        }
        EXPECT_EQ(files, expectedFiles);
        EXPECT_EQ(folders, expectedFolders);
    }
}

namespace {

std::uintmax_t bytesBelow(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += entry.file_size();
    }
    return bytes;
}

// A small tmpfs mounted on a folder for the test's length.
class SmallFileSystem {
public:
    SmallFileSystem(fs::path folder, std::uintmax_t bytes) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

private:
    fs::path folder_;
    bool mounted_ = false;
    std::string why_;
};

// Replaces an artwork file with another valid PDF as soon as the scan is reported.
class ReplaceAfterScan final : public MessagePort {
public:
    ReplaceAfterScan(fs::path file, RecordingPort& recorded) : file_(std::move(file)), recorded_(recorded) {}
    bool send(WorkerMessage message) override {
        const auto* line = std::get_if<std::string>(&message);
        const bool scanned = line && line->starts_with("Found ") && line->ends_with(" artwork files");
        const bool sent = recorded_.send(std::move(message));
        if (scanned) writeArtworkPdf(file_, 162, 65, 3, "A100 changed");
        return sent;
    }

private:
    fs::path file_;
    RecordingPort& recorded_;
};

}  // namespace

// Output on a full disk: said once, naming the folder, and the stacks end there as a
// failure; what was put in place is whole and nothing is left beside it.
TEST(JobPdfOutputs, FullDiskIsSaidOnceAndEndsTheStacks) {
    DemoProjectOptions options;
    options.stores = 12;
    std::uintmax_t stackBytes = 0;
    {
        const Outputs roomy(options);
        ASSERT_TRUE(errorLines(roomy.transcript).empty());
        stackBytes = bytesBelow(roomy.project.folder / "output/pdfStacks");
    }
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", options);
    const SmallFileSystem small(project.folder / "output", stackBytes / 3);
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (" << small.why() << "); needs root";
    auto port = std::make_shared<RecordingPort>();
    BrimaPreprocessWorker(demoParameters(project, port)).run();
    const auto errors = errorLines(port->transcript());
    ASSERT_EQ(errors.size(), 1u) << errors.size() << " errors, the first: " << (errors.empty() ? "" : errors[0]);
    EXPECT_TRUE(errors[0].starts_with("error: Disk full: no space left in " +
                                      (project.folder / "output/pdfStacks/stacks_").string()))
        << errors[0];
    EXPECT_NE(errors[0].find("; stopped building stacks at "), std::string::npos) << errors[0];
    EXPECT_EQ(hiddenFiles(project.folder / "output"), std::vector<std::string>{});
    for (const auto& entry : fs::recursive_directory_iterator(project.folder / "output/pdfStacks")) {
        if (entry.is_regular_file()) {
            EXPECT_TRUE(qpdfCheck(entry.path())) << entry.path();
        }
    }
}

// Artwork replaced between the scan and its stacks: the first stack that finds it
// changed says so, naming the file; the run completes with that warning.
TEST(JobPdfOutputs, ArtworkChangedAfterTheScanIsWarnedOnce) {
    TempDir dir;
    const DemoProject project = writeDemoProject(dir / "WK12", {});
    const fs::path changed = project.folder / "artwork/type_1_2/A100_1.pdf";
    RecordingPort recorded;
    BrimaPreprocessWorker(demoParameters(project, std::make_shared<ReplaceAfterScan>(changed, recorded))).run();
    const auto lines = recorded.transcript();
    EXPECT_EQ(errorLines(lines), std::vector<std::string>{});
    std::vector<std::string> warnings;
    for (const auto& line : lines) {
        if (line.starts_with("warning: Artwork")) warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].starts_with("warning: Artwork changed after the scan: " + changed.string() +
                                        " (stack STACK_"))
        << warnings[0];
}

// A play told to stop ends as the next page begins and leaves no file at all.
TEST(JobPdfOutputs, StoppedPlayEndsAtTheNextPageAndLeavesNothing) {
    TempDir dir;
    CheckedGeneratorRunner runner;
    std::size_t begun = 0;
    runner.stopWhen([&] { return begun == 2; });
    const auto tree = [](const fs::path& writeTo) {
        TokenList pages;
        for (int i = 0; i < 5; ++i) pages.push_back(tokens::Page::make({.width = 100.0, .height = 100.0, .options = "topdown=false"}));
        auto root = tokens::Pdflib::make(
            {.children = {tokens::Document::make({.filename = writeTo.string(), .children = std::move(pages)})}});
        root->doValidate();
        return root;
    };
    EXPECT_THROW(runner.play(dir / "out.pdf", tree, [&](std::size_t) { ++begun; }), CheckedGeneratorRunner::Stopped);
    EXPECT_EQ(begun, 2u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

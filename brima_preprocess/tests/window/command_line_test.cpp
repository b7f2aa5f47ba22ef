/*
 * Checks the command line at two levels. The first tests call the parser and the usage text
 * directly; the others start the real program as a child process, mostly on a demo project in a
 * temporary folder, and judge it by exit code, output, log and files. The codes expected are 0 for
 * a run that ends well, with warnings or at a week mismatch, 1 for errors during the run, 2 when
 * the store file or tools are missing, and 64 for refused options.
 */
#include <demo_project.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>

#include "enums/arguments.h"

namespace fs = std::filesystem;

// A value may follow its option as the next argument or after an equals sign, and may contain
// spaces.
TEST(CommandLine, OptionNamesAndParsing) {
    EXPECT_EQ(arg(Arguments::withAutoRun), "with-auto-run");
    EXPECT_EQ(arg(Arguments::promoActionCardsFile), "promo-action-cards-file");
    const auto parsed = parseArguments({"--promo-store-file", "a b.csv", "--week-number=12",
                                        "--reserves", "x", "--with-auto-run", "--description="});
    EXPECT_EQ(parsed[Arguments::promoStoreFile], "a b.csv");
    EXPECT_EQ(parsed[Arguments::weekNumber], "12");
    EXPECT_EQ(parsed[Arguments::reserves], "x");
    // An equals sign with nothing behind it is accepted as an empty value, unlike an option that
    // ends the line without one.
    EXPECT_EQ(parsed[Arguments::description], "");
    EXPECT_TRUE(parsed.wasParsed(Arguments::withAutoRun));
    EXPECT_FALSE(parsed.wasParsed(Arguments::orderNumber));
    // Short flags may be joined: -hv counts as -h and -v.
    EXPECT_TRUE(parseArguments({"-hv"}).wasParsed(Arguments::version));
}

TEST(CommandLine, RefusedCommandLinesNameTheOption) {
    // In order: an unknown long option, an option without its value, a flag that is given a value,
    // an unknown short option, and a loose word.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--foo"}, "--foo"},
        {{"--order-number"}, "--order-number"},
        {{"--with-auto-run=yes"}, "--with-auto-run"},
        {{"-x"}, "-x"},
        {{"stray"}, "stray"},
    };
    for (const auto& [args, named] : cases) {
        try {
            parseArguments(args);
            // Reached only if the parser accepts the line. The failure does not stop the loop, so
            // the remaining cases are still tried.
            ADD_FAILURE() << named;
        } catch (const ArgumentError& e) {
            EXPECT_NE(std::string(e.what()).find(named), std::string::npos) << e.what();
        }
    }
}

// Each search starts where the last piece was found, so a piece that is present but out of order
// fails as well.
TEST(CommandLine, UsageListsTheOptionsInOrderWithTheirHelp) {
    const std::string text = usage();
    std::size_t at = 0;
    for (const char* piece :
         {"-h, --help", "-v, --version", "--with-auto-run", "--promo-store-file",
          "Promo store file", "--promo-action-cards-file", "--promo-overview-file",
          "--order-number", "--week-number", "--description", "Omschrijving (topvel allstores)",
          "--reserves", "Aantal Reserves pakketten", "--skip-missing-files",
          "Skip missing files"}) {
        const auto found = text.find(piece, at);
        ASSERT_NE(found, std::string::npos) << piece;
        at = found;
    }
}

namespace {
// `finished` is false when the program had to be killed at the time limit. `code` then says
// nothing, so tests assert `finished` first.
struct Outcome {
    int code;
    QString out;
    QString err;
    bool finished;
};

// The child gets a home and a settings folder of its own, so the user's settings do not influence
// it and are not changed. The language is fixed because tests compare English messages.
QProcessEnvironment programEnvironment(const QTemporaryDir& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    // No display at all: the program finds its own way to draw.
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("LANG", "en_US.UTF-8");
    return env;
}

// Runs the program to its end, or kills it after timeoutMs, and returns what it left. A null
// `path` keeps the PATH of the test itself, and an empty `workingDir` keeps its working folder.
Outcome runProgram(const QStringList& args, int timeoutMs = 60000, const QString& path = {},
                   const QString& workingDir = {}) {
    // Declared before the process so that it is destroyed after it: the child's home exists for as
    // long as the child can run.
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = programEnvironment(home);
    if (!path.isNull()) env.insert("PATH", path);
    process.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(QV_PROGRAM), args);
    const bool finished = process.waitForFinished(timeoutMs);
    if (!finished) process.kill();
    // After a kill this waits until the child is really gone, so that its exit code and last
    // output can be read. After a normal end it returns at once.
    process.waitForFinished();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), finished};
}
// Puts the flag for an unattended run in front of the demo project's own arguments.
QStringList demoArguments(const DemoProject& demo) {
    QStringList args{"--with-auto-run"};
    for (const std::string& a : demo.runArguments) args << QString::fromStdString(a);
    return args;
}

// A missing file gives an empty string, so callers fail on the text they look for instead of on an
// exception.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Collects entries whose name starts with a dot, folders included. It is also used while the
// program is creating and removing files, so errors go to `ec`: a missing folder gives an empty
// list, and an error on the way ends the walk with what was found so far.
std::vector<fs::path> hiddenFilesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename().string().starts_with(".")) files.push_back(it->path());
    }
    return files;
}

// `extension` includes the dot, as in ".pdf". A hidden file such as ".x.pdf" has that extension
// too and is counted.
std::size_t filesBelow(const fs::path& folder, const std::string& extension) {
    std::size_t count = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() == extension) ++count;
    }
    return count;
}
}  // namespace

// Help and version end the program before the other options take effect: the store path in the
// version case does not exist, yet the code is 0. With -h and -v together, help is shown.
TEST(Program, HelpVersionAndRefusedOptions) {
    struct Case {
        QStringList args;
        int code;
        QString out;
        QString err;
    };
    const std::vector<Case> cases{
        {{"--help"}, 0, "--promo-store-file", ""},
        {{"-h", "-v"}, 0, "--with-auto-run", ""},
        {{"--version", "--promo-store-file", "/nowhere.csv"}, 0, "Version 0.0.19\n", ""},
        {{"--bogus"}, 64, "", "--bogus"},
        {{"--week-number"}, 64, "", "--week-number"},
    };
    for (const Case& c : cases) {
        const Outcome o = runProgram(c.args, 20000);
        ASSERT_TRUE(o.finished) << c.args.join(' ').toStdString();
        EXPECT_EQ(o.code, c.code) << c.args.join(' ').toStdString();
        // The version output must match completely; the other texts need only occur somewhere in
        // the output.
        if (c.out == "Version 0.0.19\n") {
            EXPECT_EQ(o.out, c.out);
        } else if (!c.out.isEmpty()) {
            EXPECT_TRUE(o.out.contains(c.out)) << o.out.toStdString();
        }
        if (!c.err.isEmpty()) {
            EXPECT_TRUE(o.err.contains(c.err)) << o.err.toStdString();
        }
    }
}

// The message must name the path that was given, so that an unattended caller can see which file
// is missing.
TEST(Program, UnattendedRunWithoutStoreFileEndsWithTwo) {
    const Outcome o =
        runProgram({"--with-auto-run", "--promo-store-file", "/nowhere/runbestanden/x.csv"});
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 2);
    EXPECT_TRUE(o.err.contains("/nowhere/runbestanden/x.csv")) << o.err.toStdString();
}

TEST(Program, UnattendedRunWithMissingToolEndsWithTwo) {
    // Replaces the PATH of the child alone, with a folder where no tool can be found. The text of
    // the message is left open; it just may not be blank.
    const Outcome o = runProgram({"--with-auto-run"}, 60000, QStringLiteral("/nonexistent"));
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 2);
    EXPECT_FALSE(o.err.trimmed().isEmpty());
}

// The log decides which exit code is right: 1 if it says "Completed with errors", otherwise 0. The
// detailed outputs are checked only in the second case.
TEST(Program, UnattendedRunOnTheExampleProject) {
    QTemporaryDir dir;
    // The folder name matters: the week number is looked for in the file paths, and 12 is found in
    // WK12.
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    const DemoProject demo = writeDemoProject(project, DemoProjectOptions{});
    const Outcome o = runProgram(demoArguments(demo), 120000);
    ASSERT_TRUE(o.finished);

    // The log stands beside the store file and has its name, with another extension.
    const fs::path log = project / "runbestanden" / "promo_store_wk12.log";
    ASSERT_TRUE(fs::exists(log)) << o.err.toStdString();
    const std::string text = readBytes(log);
    EXPECT_NE(text.find("  Start\n"), std::string::npos);
    EXPECT_NE(text.find("  Ready ("), std::string::npos);
    const bool errors = text.find("  Completed with errors\n") != std::string::npos;
    EXPECT_EQ(o.code, errors ? 1 : 0) << text;
    EXPECT_TRUE(fs::is_directory(project / "filiaaletiketten"));
    if (!errors) {
        EXPECT_TRUE(fs::exists(project / "filiaaletiketten" / "summary.json"));
        EXPECT_TRUE(fs::is_directory(project / "output" / "rapport"));
        EXPECT_TRUE(fs::is_directory(project / "output" / "pdfStacks"));
    }
    // Runs from the command line keep no form memory.
    EXPECT_FALSE(fs::exists(project / "wk12.gui"));
}

// Week 13 does not occur in the path below WK12, so the run stops before making the summary. This
// still counts as a clean end, with code 0 and the explanation on stderr.
TEST(Program, UnattendedWeekMismatchEndsCleanly) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    const DemoProject demo = writeDemoProject(project, DemoProjectOptions{});
    const Outcome o = runProgram({"--with-auto-run", "--week-number", "13", "--promo-store-file",
                                  QString::fromStdString(demo.promoStoreFile.string())});
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 0);
    EXPECT_TRUE(o.err.contains("Week number mismatch: \"13\" not found in path(s):\n" +
                               QString::fromStdString(demo.promoStoreFile.string())))
        << o.err.toStdString();
    EXPECT_TRUE(o.err.contains("Agent run (--with-auto-run): exiting cleanly with code 0.\n"))
        << o.err.toStdString();
    EXPECT_FALSE(fs::exists(project / "filiaaletiketten" / "summary.json"));
}

TEST(Program, UnattendedRunWithTextThatDoesNotFitEndsWithZeroAndWarnings) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    DemoProjectOptions options;
    // An address too long for its text frame. This gives a warning in the log, and the run still
    // ends with 0.
    options.address = "Burgemeester van Oldenbarneveltstraat 1234 bis achter de oude kerk aan de gracht";
    const DemoProject demo = writeDemoProject(project, options);
    const Outcome o = runProgram(demoArguments(demo), 120000);
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();

    const std::string text = readBytes(project / "runbestanden" / "promo_store_wk12.log");
    // The warning names both the PDF and the frame, so the operator can find the label concerned.
    EXPECT_NE(text.find("STACK_1001_65x65_EZ_DIGITAAL.pdf: Text does not fit in frame \"TF_1\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  Completed with warnings\n"), std::string::npos) << text;
}

// The operator's weekly loop: the same project run again replaces its outputs.
TEST(Program, SecondUnattendedRunReplacesTheOutputs) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    const DemoProject demo = writeDemoProject(project, DemoProjectOptions{});
    const fs::path labels = project / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf";
    const Outcome first = runProgram(demoArguments(demo), 120000);
    ASSERT_TRUE(first.finished);
    ASSERT_EQ(first.code, 0) << first.err.toStdString();
    ASSERT_TRUE(fs::exists(labels));
    const auto firstTime = fs::last_write_time(labels);
    // Backdating makes a rewrite visible. Say the file was written at 12:00 and is set to 11:00:
    // if the second run leaves it alone, 11:00 is before 12:00 and the check below fails; a
    // rewritten file has 12:00 or later. Without this step an untouched file would pass with an
    // equal time.
    fs::last_write_time(labels, firstTime - std::chrono::hours(1));

    const Outcome second = runProgram(demoArguments(demo), 120000);
    ASSERT_TRUE(second.finished);
    EXPECT_EQ(second.code, 0) << second.err.toStdString();
    EXPECT_FALSE(second.err.contains("Error")) << second.err.toStdString();
    EXPECT_GE(fs::last_write_time(labels), firstTime);
    const std::string log = readBytes(project / "runbestanden" / "promo_store_wk12.log");
    EXPECT_EQ(log.find("should not exist"), std::string::npos) << log;

    // A third run fails part-way (a store's EAN is refused): it says why on stderr, ends
    // with 1, and the label PDF and stacks of the run before stay as they were.
    const std::string labelBytes = readBytes(labels);
    const fs::path stack = project / "output/pdfStacks/stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf";
    const std::string stackBytes = readBytes(stack);
    // The bad project is written elsewhere and only its filialen.xlsx is copied over, so the rest
    // of the first project, outputs included, stays in place for the third run.
    QTemporaryDir otherDir;
    DemoProjectOptions bad;
    bad.badEan = true;
    const DemoProject badDemo = writeDemoProject(fs::path(otherDir.path().toStdString()) / "WK12", bad);
    fs::copy_file(badDemo.folder / "filialen.xlsx", project / "filialen.xlsx",
                  fs::copy_options::overwrite_existing);
    const Outcome third = runProgram(demoArguments(demo), 120000);
    ASSERT_TRUE(third.finished);
    EXPECT_EQ(third.code, 1);
    EXPECT_TRUE(third.err.contains("Completed with errors\n")) << third.err.toStdString();
    EXPECT_TRUE(third.err.contains("EAN")) << third.err.toStdString();
    // Comparing bytes shows that the failed run neither removed nor rewrote the earlier results,
    // not even in part.
    EXPECT_EQ(readBytes(labels), labelBytes);
    EXPECT_EQ(readBytes(stack), stackBytes);
}

// The given paths start at runbestanden, so they do not contain the project folder; it has to come
// from the child's working folder. The outputs must still end up in the same places as with full
// paths.
TEST(Program, RelativePathsFromInsideTheProjectFolder) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    writeDemoProject(project, DemoProjectOptions{});
    const Outcome o = runProgram({"--with-auto-run", "--promo-store-file",
                                  "runbestanden/promo_store_wk12.csv", "--promo-overview-file",
                                  "runbestanden/promo_overzicht_wk12.csv", "--week-number", "12"},
                                 120000, {}, QString::fromStdString(project.string()));
    ASSERT_TRUE(o.finished);
    EXPECT_EQ(o.code, 0) << o.err.toStdString();
    EXPECT_TRUE(fs::exists(project / "runbestanden/promo_store_wk12.log"));
    EXPECT_TRUE(fs::exists(project / "output/rapport/WK12-crossCheckStoresAvailability_OK.txt"));
    EXPECT_TRUE(fs::exists(project / "filiaaletiketten/filiaal_stickers/filiaal_stickers_week_12.pdf"));
    EXPECT_TRUE(fs::exists(project / "output/pdfStacks/stacks_162x65_MON/STACK_1001_162x65_EZ_DIGITAAL.pdf"));
}

// Runs killed at several points leave hidden intermediates; the next run of the
// project removes them, and every output is whole.
TEST(Program, KilledRunsLeaveNothingTheNextRunKeeps) {
    QTemporaryDir dir;
    const fs::path project = fs::path(dir.path().toStdString()) / "WK12";
    DemoProjectOptions options;
    // More stores and artwork give a longer run with more PDFs, so that the later kill points, at
    // 20 and 60 PDFs, can be reached.
    options.stores = 30;
    options.extraArtwork = 40;
    const DemoProject demo = writeDemoProject(project, options);
    const fs::path stacks = project / "output/pdfStacks";
    // Each point is met while something is being written: killed there, the run
    // leaves that write's intermediates.
    const std::vector<std::function<bool()>> killPoints = {
        [&] { return !hiddenFilesBelow(project / "filiaaletiketten").empty(); },
        [&] { return !hiddenFilesBelow(stacks).empty(); },
        [&] { return filesBelow(stacks, ".pdf") >= 20 && !hiddenFilesBelow(stacks).empty(); },
        [&] { return filesBelow(stacks, ".pdf") >= 60 && !hiddenFilesBelow(stacks).empty(); },
    };
    // Adds up the hidden files found after each kill. If it stayed 0, the last run would have
    // nothing to clean up and the test would prove nothing, hence the assertion after the loop.
    std::size_t leftBehind = 0;
    for (const auto& point : killPoints) {
        QTemporaryDir home;
        QProcess process;
        process.setProcessEnvironment(programEnvironment(home));
        process.start(QStringLiteral(QV_PROGRAM), demoArguments(demo));
        ASSERT_TRUE(process.waitForStarted());
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // The body is empty because waitForFinished(1) does the waiting: it pauses up to one
        // millisecond between looks at the folder, and ends the loop if the program finishes
        // before the point is met. The two-minute limit covers a point that is not reached.
        while (!point() && std::chrono::steady_clock::now() < limit && !process.waitForFinished(1)) {
        }
        // On Unix this cannot be caught, so the program has no chance to tidy up after itself.
        process.kill();
        process.waitForFinished();
        leftBehind += hiddenFilesBelow(project).size();
    }
    ASSERT_GT(leftBehind, 0u) << "no kill met a write under way";

    const Outcome last = runProgram(demoArguments(demo), 180000);
    ASSERT_TRUE(last.finished);
    EXPECT_EQ(last.code, 0) << last.err.toStdString();
    // Comparing with an empty list, instead of asking for emptiness, makes a failure print the
    // names of the files left over.
    EXPECT_EQ(hiddenFilesBelow(project), std::vector<fs::path>{});
    const std::string log = readBytes(project / "runbestanden" / "promo_store_wk12.log");
    // The cleaning up must also be reported in the log, not done silently.
    EXPECT_NE(log.find(" of an interrupted run from "), std::string::npos) << log;
    std::size_t pdfs = 0;
    for (const auto& entry : fs::recursive_directory_iterator(project)) {
        const fs::path& file = entry.path();
        // PDFs below artwork are input for the run, not output, so they are neither counted nor
        // checked.
        if (file.extension() == ".pdf" && !file.string().starts_with((project / "artwork").string())) {
            ++pdfs;
            QProcess check;
            // Needs the qpdf tool on the PATH of the test. It reads the file's structure and gives
            // 0 only without errors or warnings, so a PDF that was cut off is noticed.
            check.start("qpdf", {"--check", QString::fromStdString(file.string())});
            ASSERT_TRUE(check.waitForFinished(60000));
            EXPECT_EQ(check.exitCode(), 0) << file;
        } else if (file.extension() == ".svg") {
            // The file must end exactly with the closing tag, so one that was written halfway
            // fails here.
            EXPECT_TRUE(readBytes(file).ends_with("</svg>")) << file;
        }
    }
    // Guards the loop above: without enough PDFs its checks would pass with little or nothing to
    // look at.
    EXPECT_GT(pdfs, 60u);
}

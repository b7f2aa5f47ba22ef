/*
 * Runs the real program as a child process on the same example project under several locales and
 * compares what it writes byte for byte. A pristine copy of the project is kept aside, and each
 * run starts from it at one fixed path with a fresh home folder. The C.UTF-8 run is the reference;
 * the Dutch and German runs must give the same file names and the same contents. Outputs are read
 * into memory after each run, because the next run deletes the project folder.
 */
#include <demo_project.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <clocale>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <map>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Every file a run made, by its path inside the project; reports without their date line.
std::map<std::string, std::string> runOutputs(const fs::path& project) {
    std::map<std::string, std::string> files;
    for (const char* folder : {"output", "filiaaletiketten"}) {
        // Iterating a folder that does not exist would throw; a run that made none simply adds no
        // entries.
        if (!fs::exists(project / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(project / folder)) {
            if (!entry.is_regular_file()) continue;
            std::string bytes = readBytes(entry.path());
            if (entry.path().extension() == ".txt") {
                // Only the value is replaced, so a report that lacks the line still differs from
                // one that has it. The match needs a line break on both sides.
                bytes = std::regex_replace(bytes, std::regex("\nDate: [^\n]*\n"), "\nDate: -\n");
            }
            files[fs::relative(entry.path(), project).string()] = bytes;
        }
    }
    return files;
}

struct LocaleRun {
    // Stays -1 when the process does not finish, so a check for 0 fails.
    int code = -1;
    std::string err;
    std::map<std::string, std::string> outputs;
};

// The example week in a fresh copy at the same place, run unattended under `locale`.
LocaleRun runUnder(const char* locale, const fs::path& pristine, const fs::path& project,
                   const QStringList& args) {
    // Removing the folder first keeps outputs of the previous run from being counted as this
    // one's.
    fs::remove_all(project);
    fs::copy(pristine, project, fs::copy_options::recursive);
    QTemporaryDir home;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The customary variable for a fixed timestamp; without one, files that carry their creation
    // time could differ between runs.
    env.insert("SOURCE_DATE_EPOCH", "1700000000");
    // LANGUAGE can take precedence over LC_ALL when message languages are chosen, so a value from
    // the developer's shell must not leak in.
    env.remove("LANGUAGE");
    env.insert("LANG", locale);
    env.insert("LC_ALL", locale);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(QV_PROGRAM), args);
    LocaleRun run;
    // Three minutes at most. A program that cannot be started also ends up here, with the same
    // error text.
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.code = process.exitCode();
    run.err = process.readAllStandardError().toStdString();
    run.outputs = runOutputs(project);
    return run;
}

}  // namespace

// The operators run a Dutch locale, where the C library reads "0.55" as 0: the week's
// PDFs, reports and summary must come out the same as under the C locale.
TEST(Program, UnattendedRunGivesTheSameOutputsUnderADecimalCommaLocale) {
    for (const char* locale : {"nl_NL.UTF-8", "de_DE.UTF-8"}) {
        // A missing locale would leave the child in the C locale, and the comparison would pass
        // without testing anything.
        const locale_t installed = newlocale(LC_ALL_MASK, locale, static_cast<locale_t>(0));
        ASSERT_NE(installed, static_cast<locale_t>(0)) << locale << " is not installed: run scripts/install-deps.sh";
        freelocale(installed);
    }
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    const fs::path project = root / "run" / "WK12";
    const DemoProject demo = writeDemoProject(project, DemoProjectOptions{});
    const fs::path pristine = root / "pristine";
    // The project is written at the run path first, so the arguments made for it stay right for
    // every later copy placed there.
    fs::copy(project, pristine, fs::copy_options::recursive);
    QStringList args{"--with-auto-run"};
    for (const std::string& a : demo.runArguments) args << QString::fromStdString(a);

    const LocaleRun reference = runUnder("C.UTF-8", pristine, project, args);
    ASSERT_EQ(reference.code, 0) << reference.err;
    int pdfs = 0;
    for (const auto& [name, bytes] : reference.outputs) pdfs += name.ends_with(".pdf");
    // Guards against an empty success: with no outputs in the reference, the loops below would
    // have nothing to compare.
    ASSERT_GE(pdfs, 2);
    ASSERT_EQ(reference.outputs.count("filiaaletiketten/summary.json"), 1u);

    for (const char* locale : {"nl_NL.UTF-8", "de_DE.UTF-8"}) {
        const LocaleRun run = runUnder(locale, pristine, project, args);
        EXPECT_EQ(run.code, 0) << locale << "\n" << run.err;
        for (const auto& [name, bytes] : reference.outputs) {
            const auto found = run.outputs.find(name);
            if (found == run.outputs.end()) {
                ADD_FAILURE() << locale << ": " << name << " not written";
            } else {
                // Compared as a boolean so that a difference does not print whole PDFs into the
                // test log.
                EXPECT_TRUE(found->second == bytes) << locale << ": " << name << " differs";
            }
        }
        // The loop above finds missing and changed files; this one finds files that only the other
        // locale wrote.
        for (const auto& [name, bytes] : run.outputs) {
            EXPECT_EQ(reference.outputs.count(name), 1u) << locale << ": " << name << " only here";
        }
    }
}

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <set>
#include <string>

#include "services/text_util.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A process id that was in use and is free again.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A live process other than this one; ended with the object.
struct OtherProcess {
    pid_t pid = ::fork();
    OtherProcess() {
        if (pid == 0) {
            ::pause();
            ::_exit(0);
        }
    }
    ~OtherProcess() {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
};

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

}  // namespace

// A run removes the intermediates our writes name after their process, once that
// process is gone; files of live processes and every other name stay.
TEST(LeftoverIntermediates, OnlyOurNamesOfProcessesThatAreGone) {
    TempDir dir;
    const OtherProcess other;
    const std::string dead = std::to_string(deadPid());
    const std::string live = std::to_string(other.pid);
    const std::string self = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    const std::vector<Case> cases = {
        // ours, of a process that is gone: the file, the player's part file, the engine's temporary file
        {".STACK_1001_162x65_EZ_DIGITAAL.pdf." + dead + ".0", true},
        {"..STACK_1001_162x65_EZ_DIGITAAL.pdf." + dead + ".12.part", true},
        {"...STACK_1001_162x65_EZ_DIGITAAL.pdf." + dead + ".12.part.aB3xZ9", true},
        {".1001_A-01.svg." + dead + ".7", true},
        {".summary.json." + dead + ".0", true},
        // ours, of live processes
        {".STACK_1.pdf." + live + ".0", false},
        {"...STACK_1.pdf." + live + ".3.part.aB3xZ9", false},
        {".STACK_1.pdf." + self + ".0", false},
        // not our pattern
        {"STACK_1.pdf." + dead + ".0", false},
        {".STACK_1.pdf." + dead, false},
        {"..STACK_1.pdf." + dead + ".0", false},
        {".STACK_1.pdf." + dead + ".0.part", false},
        {"..STACK_1.pdf." + dead + ".0.aB3xZ9", false},
        {".STACK_1.pdf." + dead + ".0.keep", false},
        {".hidden", false},
        {"STACK_1.pdf", false},
    };
    for (const Case& c : cases) dir.write(c.name, "x");
    // A folder or a link of such a name is not a leftover file.
    fs::create_directory(dir / (".folder.pdf." + dead + ".0"));
    fs::create_symlink(dir / "STACK_1.pdf", dir / (".link.pdf." + dead + ".0"));

    EXPECT_EQ(removeLeftoverIntermediates(dir.path()), 5u);
    std::set<std::string> expected = {".folder.pdf." + dead + ".0", ".link.pdf." + dead + ".0"};
    for (const Case& c : cases) {
        if (!c.removed) expected.insert(c.name);
    }
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_EQ(removeLeftoverIntermediates(dir / "missing"), 0u);
}

// A process id comes round again: a file last written before the live process of
// its id started was not made by that process.
TEST(LeftoverIntermediates, PidTakenByALaterProcess) {
    TempDir dir;
    const OtherProcess other;
    const fs::path before = dir.write(".STACK_1.pdf." + std::to_string(other.pid) + ".0", "x");
    const fs::path now = dir.write(".STACK_2.pdf." + std::to_string(other.pid) + ".0", "x");
    fs::last_write_time(before, fs::last_write_time(now) - std::chrono::hours(1));
    EXPECT_EQ(removeLeftoverIntermediates(dir.path()), 1u);
    EXPECT_FALSE(fs::exists(before));
    EXPECT_TRUE(fs::exists(now));
}

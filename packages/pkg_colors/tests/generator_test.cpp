/*
 * Runs the Python colour generator into a scratch folder and compares each file it writes, byte
 * for byte, with the file of the same name in the source folder; it skips where the configured
 * paths or the colour list are absent.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

// The committed tables are exactly what the generator writes today: nobody edited them by
// hand, and the generator is deterministic.
TEST(ColorTableGenerator, RerunReproducesTheCommittedSources) {
#if defined(QV_PYTHON3) && defined(QV_COLOR_GENERATOR) && defined(QV_COLOR_SOURCES)
    const fs::path rgb = "/usr/share/X11/rgb.txt";
    if (!fs::exists(rgb)) GTEST_SKIP() << "no X11 colour list on this machine";

    const fs::path out =
        fs::temp_directory_path() / ("pkg_colors_gen_" + std::to_string(::getpid()));
    // A folder left by an earlier process with the same id would add its stale files to the
    // comparison and the count.
    fs::remove_all(out);
    const std::string command = std::string("\"") + QV_PYTHON3 + "\" \"" + QV_COLOR_GENERATOR +
                                "\" --rgb \"" + rgb.string() + "\" --out \"" + out.string() +
                                "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int files = 0;
    for (const auto& item : fs::directory_iterator(out)) {
        const fs::path committed = fs::path(QV_COLOR_SOURCES) / item.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed;
        EXPECT_TRUE(readFile(item.path()) == readFile(committed))
            << item.path().filename() << " differs from a fresh run of the generator";
        ++files;
    }
    // The loop visits only what the generator wrote, so a table it no longer writes shows up only
    // in this count.
    EXPECT_EQ(files, 6);
    fs::remove_all(out);
#else
    GTEST_SKIP() << "python3 not found when configured";
#endif
}

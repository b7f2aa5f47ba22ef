/*
 * Checks the single QVPaths instance: which user folders it finds or creates, what it logs, and
 * how it behaves when setting up fails. The instance is built on first use from the environment at
 * that moment, so a test must set HOME before anything asks for it, a path separator query
 * included. The fixture drops the instance before and after each test so that none inherits the
 * folders of another.
 */
#include <gtest/gtest.h>
#include <pkg_core/file_extension.h>
#include <pkg_core/logger.h>
#include <pkg_core/qv_paths.h>
#include <sys/stat.h>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

class QVPathsTest : public ::testing::Test {
protected:
    void SetUp() override { QVPaths::resetForTesting(); }
    void TearDown() override { QVPaths::resetForTesting(); }
    TempDir dir;
};

}  // namespace

TEST_F(QVPathsTest, CreatesTheUserFoldersBelowHomeAndLogsEachFolder) {
    const fs::path home = dir.path() / "home";
    fs::create_directories(home / "Downloads");
    // Marks the existing folder, to show later that it was kept and not created anew.
    writeFile(home / "Downloads" / "keep.txt", "x");
    ScopedEnv env("HOME", home.string());
    ScopedEnv tmp("TMPDIR", "/no/such/tmp");  // taken as named, never tested

    std::vector<std::string> lines;
    // The folders are logged at CONFIG level, so the logger must let that level through before the
    // instance is built.
    logging::Logger::get("QVPaths").setLevel(logging::Level::CONFIG);
    logging::ScopedRecordHandler capture(logging::Logger::get("QVPaths"),
                                         [&](const logging::LogRecord& r) {
                                             EXPECT_EQ(r.level, logging::Level::CONFIG);
                                             lines.push_back(r.message);
                                         });

    // The first path-separator query builds the instance.
    EXPECT_EQ(FileExtension::pathSeparator(), "/");
    const QVPaths& paths = QVPaths::instance();
    EXPECT_EQ(paths.home(), home);
    EXPECT_EQ(paths.documents(), home / "Documents");
    EXPECT_EQ(paths.downloads(), home / "Downloads");
    EXPECT_EQ(paths.fonts(), home / ".fonts");
    for (const auto& f : {paths.documents(), paths.downloads(), paths.fonts()}) {
        EXPECT_TRUE(fs::is_directory(f)) << f;
    }
    EXPECT_TRUE(fs::exists(home / "Downloads" / "keep.txt"));
    // Tied to the name of the test program: the folder must be the one holding it.
    EXPECT_TRUE(fs::exists(paths.executable() / "pkg_core_tests"));
    // Six folders give six lines in a fixed order; asserted first because the checks below index
    // into them.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "tmp: " + paths.tmp().string());
    EXPECT_EQ(lines[1], "home: " + home.string());
    EXPECT_EQ(lines[3], "downloads: " + (home / "Downloads").string());
    EXPECT_EQ(lines[5], "executable: " + paths.executable().string());

    // Built once: a second request changes nothing.
    EXPECT_EQ(paths.tmp(), fs::path("/no/such/tmp"));
    ScopedEnv other("HOME", "/");
    // The changed HOME has no effect, as the same object is returned.
    EXPECT_EQ(&QVPaths::instance(), &paths);
}

TEST_F(QVPathsTest, MissingHomeFallsBackToTheWorkingFolder) {
    WorkingFolder cwd(dir.path());
    for (const std::optional<std::string>& home :
         {std::optional<std::string>(), std::optional<std::string>("/no/such/home")}) {
        // The instance of the previous round would otherwise be returned, with the new HOME never
        // read.
        QVPaths::resetForTesting();
        ScopedEnv env("HOME", home);
        const QVPaths& paths = QVPaths::instance();
        // The folders stay relative to ".", so they follow the working folder and are looked for
        // in the temporary one below.
        EXPECT_EQ(paths.home(), fs::path("."));
        EXPECT_EQ(paths.documents(), fs::path("./Documents"));
        EXPECT_TRUE(fs::is_directory(dir.path() / "Downloads"));
        EXPECT_TRUE(fs::is_directory(dir.path() / ".fonts"));
    }
}

TEST_F(QVPathsTest, AFailedSetUpLeavesNoInstanceAndIsRetried) {
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    // A plain file of that name keeps the folder from being created.
    writeFile(home / "Downloads", "a file in the way");
    ScopedEnv env("HOME", home.string());
    EXPECT_THROW(QVPaths::instance(), fs::filesystem_error);
    EXPECT_THROW(FileExtension::pathSeparator(), fs::filesystem_error);
    fs::remove(home / "Downloads");
    // Succeeds without a reset, so a failed attempt must not be remembered.
    EXPECT_EQ(QVPaths::instance().downloads(), home / "Downloads");
}

TEST_F(QVPathsTest, ALogHandlerMayAskForTheFoldersWhileTheyAreLogged) {
    ScopedEnv env("HOME", dir.path().string());
    logging::Logger::get("QVPaths").setLevel(logging::Level::CONFIG);
    std::vector<std::string> downloads;
    logging::ScopedRecordHandler capture(
        logging::Logger::get("QVPaths"), [&](const logging::LogRecord&) {
            // Asks for the instance while it is still logging its own folders. It must therefore
            // be complete and reachable before the first line goes out, or this call would build a
            // second one or wait for itself.
            downloads.push_back(QVPaths::instance().downloads().string());
        });
    QVPaths::instance();
    // Exactly six: the nested requests log nothing more.
    EXPECT_EQ(downloads.size(), 6u);
    EXPECT_EQ(downloads.front(), (dir.path() / "Downloads").string());
}

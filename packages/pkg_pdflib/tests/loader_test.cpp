/*
 * Checks where PdflibLoader looks for the engine library, which file it opens there and what its
 * loaders share. Tests lay out bundle folders in scratch directories, set the executable's folder
 * and sometimes PKG_PDFLIB, and then search or load. A found bundle is remembered for the process,
 * so a test that changes the layout must mind the order of its steps or call resetForTesting. Log
 * messages serve as the record of the paths that were tried.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_loader.h>

#include <cstdlib>
#include <fstream>

#include "script_player/player_test_support.h"
#include "stub_support.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder stands in for the executable's folder (and, where a test needs it,
// for the working folder).
using player_test::TempFolder;

// Changes the working folder for one scope. It affects the whole process, so the old folder has to
// be restored even when an assertion leaves the test early.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~CurrentFolder() { fs::current_path(previous_); }

private:
    fs::path previous_;
};

// Places a stub engine where the loader expects it: version 10_0_0 goes to
// bin/pdflib/linux/java_10_0_0 under the given folder. The file name is the caller's choice, so
// the same stub can also pose as the arm64 file.
void copyStub(const std::string& version, const fs::path& binFolder, const std::string& file) {
    const fs::path target = binFolder / "bin/pdflib/linux" / ("java_" + version);
    fs::create_directories(target);
    fs::copy_file(stubEnginePath(version), target / file);
}

using BinFolderSearch = StubEngineTest;

TEST_F(BinFolderSearch, BundleNextToTheExecutableWinsOverPkgPdflib) {
    TempFolder other;
    ::setenv("PKG_PDFLIB", other.path().c_str(), 1);
    // The variable names an existing folder, yet the bundle is chosen, so PKG_PDFLIB is no
    // override.
    EXPECT_EQ(PdflibLoader::_findBinFolder(), testBinFolder());
}

TEST_F(BinFolderSearch, LinuxBundleWinsOverMacBundleOfTheSameExecutable) {
    TempFolder root;
    // The Mac bundle is reached from the parent of the executable's folder, hence the sibling
    // folders MacOS and Frameworks.
    const fs::path exe = root.path() / "MacOS";
    const fs::path mac =
        root.path() / "Frameworks/App.framework/Resources/app_assets/packages/pkg_pdflib";
    fs::create_directories(exe);
    fs::create_directories(mac);
    PdflibLoader::setExecutableDirForTesting(exe);
    EXPECT_EQ(PdflibLoader::_findBinFolder(), mac);

    // The Mac bundle has been remembered by now; without the reset the next search would return it
    // again and never see the Linux one. The executable's folder is set again after the reset.
    PdflibLoader::resetForTesting();
    PdflibLoader::setExecutableDirForTesting(exe);
    fs::create_directories(exe / "data/app_assets/packages/pkg_pdflib");
    EXPECT_EQ(PdflibLoader::_findBinFolder(), exe / "data/app_assets/packages/pkg_pdflib");
}

TEST_F(BinFolderSearch, PkgPdflibServesWhenNoBundleExistsAndIsNotRemembered) {
    TempFolder exe, named;
    PdflibLoader::setExecutableDirForTesting(exe.path());
    ::setenv("PKG_PDFLIB", (named.path().string() + "/").c_str(), 1);
    // The variable ends in a slash but the result does not, so the path is normalised before it is
    // returned.
    EXPECT_EQ(PdflibLoader::_findBinFolder(), named.path());

    // A bundle made later is found by the next search.
    const fs::path bundle = exe.path() / "data/app_assets/packages/pkg_pdflib";
    fs::create_directories(bundle);
    // PKG_PDFLIB is still set here. The bundle wins because the earlier answer came from the
    // variable and was not kept.
    EXPECT_EQ(PdflibLoader::_findBinFolder(), bundle);
}

TEST_F(BinFolderSearch, BundleFolderIsRememberedForTheProcess) {
    TempFolder exe;
    const fs::path bundle = exe.path() / "data/app_assets/packages/pkg_pdflib";
    fs::create_directories(bundle);
    PdflibLoader::setExecutableDirForTesting(exe.path());
    EXPECT_EQ(PdflibLoader::_findBinFolder(), bundle);
    // With the folder gone, a fresh search could not find it, so the same answer below must come
    // from memory.
    fs::remove_all(bundle);
    EXPECT_EQ(PdflibLoader::_findBinFolder(), bundle);
}

TEST_F(BinFolderSearch, NeverLoadsFromTheWorkingFolderOrItsParents) {
    // The original search also tried ".", ".." and "../.." and fell back to
    // "../pkg_pdflib": a library planted there must not be opened.
    TempFolder exe, work;
    const fs::path nested = work.path() / "a/b";
    fs::create_directories(nested);
    // A loadable stub is planted at each place, both in the bundle layout and directly in the
    // version folders, so a search relative to the working folder would succeed and be noticed.
    for (const fs::path& base :
         {nested, work.path() / "a", work.path(), nested / "../pkg_pdflib"}) {
        copyStub("10_0_0", base / "data/app_assets/packages/pkg_pdflib", "libpdflib_java.so");
        copyStub("10_0_0", base, "libpdflib_java.so");
    }
    PdflibLoader::setExecutableDirForTesting(exe.path());
    // Declared after the scratch folders, so it is destroyed before them and the process leaves
    // the folder before it is removed.
    CurrentFolder cwd(nested);
    LogCapture log("_Pdflib");
    PdflibLoader loader;
    EXPECT_EQ(loader.bindings(), nullptr);
    // A failed load gives no bindings and the version 0_0_0, not an exception.
    EXPECT_EQ(loader.version(), "0_0_0");
    // Exactly two attempts are logged, the plain file and then the arm64 one, both under the
    // executable's folder. The count is asserted first because the messages are indexed below.
    ASSERT_EQ(log.messages.size(), 2u);
    const fs::path expected =
        exe.path() / "data/app_assets/packages/pkg_pdflib/bin/pdflib/linux/java_10_0_0";
    EXPECT_EQ(log.messages[0],
              "Loading: " + (expected / "libpdflib_java.so").string() + " (exists: false)");
    EXPECT_EQ(log.messages[1],
              "Loading: " + (expected / "libpdflib_java_arm64.so").string() + " (exists: false)");
}

using LibraryLoading = StubEngineTest;

TEST_F(LibraryLoading, RecordsVersionAndBindingSetOfTheConfiguredVersion) {
    struct Case {
        std::string text;
        EngineBindingVersion binding;
        std::string version;
    };
    const Case cases[] = {
        {"10_0_0", EngineBindingVersion::v10_0_0, "10_0_0"},
        {"10_0_1", EngineBindingVersion::v10_0_1, "10_0_1"},
        {"9_0_2", EngineBindingVersion::v9_0_2, "9_0_2"},
        {"8_0_2", EngineBindingVersion::v8_0_2, "8_0_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Must precede the construction of the loader, which picks the library folder and the
        // binding set from this version.
        PdflibLoader::setConfiguredVersionForTesting(c.text);
        PdflibLoader loader;
        ASSERT_NE(loader.bindings(), nullptr) << loader.loadError();
        EXPECT_EQ(loader.bindings()->version(), c.binding);
        EXPECT_EQ(loader.version(), c.version);
        EXPECT_EQ(loader.configuredVersion(), c.text);
    }
}

TEST_F(LibraryLoading, FallsBackToTheArm64FileInTheSameFolder) {
    TempFolder exe;
    const fs::path bin = exe.path() / "data/app_assets/packages/pkg_pdflib";
    copyStub("10_0_0", bin, "libpdflib_java_arm64.so");
    PdflibLoader::setExecutableDirForTesting(exe.path());
    LogCapture log("_Pdflib");
    PdflibLoader loader;
    ASSERT_NE(loader.bindings(), nullptr);
    ASSERT_EQ(log.messages.size(), 2u);
    // The plain name is tried first and logged as missing, which is what leads to the second
    // attempt.
    EXPECT_NE(log.messages[0].find("libpdflib_java.so (exists: false)"), std::string::npos);
    EXPECT_NE(log.messages[1].find("libpdflib_java_arm64.so (exists: true)"), std::string::npos);
}

TEST_F(LibraryLoading, OpenedAheadSilentlyFromTheSameFolderAsTheLoader) {
    TempFolder exe;
    const fs::path bin = exe.path() / "data/app_assets/packages/pkg_pdflib";
    PdflibLoader::setExecutableDirForTesting(exe.path());
    LogCapture log("_Pdflib");
    // A miss is not remembered: the stub is copied in afterwards and the next openAhead finds it.
    EXPECT_FALSE(PdflibLoader::openAhead().has_value()) << "no library yet";
    copyStub("10_0_0", bin, "libpdflib_java_arm64.so");
    const std::optional<SharedLibrary> ahead = PdflibLoader::openAhead();
    ASSERT_TRUE(ahead.has_value());
    EXPECT_EQ(ahead->path(), bin / "bin/pdflib/linux/java_10_0_0/libpdflib_java_arm64.so");
    // The log must stay empty up to here, so this check comes before the loader is made, which
    // does log.
    EXPECT_TRUE(log.messages.empty());
    PdflibLoader loader;
    EXPECT_NE(loader.bindings(), nullptr);
}

TEST_F(LibraryLoading, ClosingOneLoaderLeavesTheOtherWorkingAndIsIdempotent) {
    PdflibLoader first;
    PdflibLoader second;
    first.close();
    // A second close must do nothing, and above all must not release the library that the other
    // loader still uses.
    first.close();
    EXPECT_EQ(first.bindings(), nullptr);
    ASSERT_NE(second.bindings(), nullptr);
    PDF_s* handle = second.bindings()->PDF_new();
    second.bindings()->PDF_delete(handle);
    // The stub's record holds just this pair of calls, so neither loading nor closing a loader
    // calls the engine.
    EXPECT_EQ(engine().calls(), (std::vector<std::string>{"PDF_new()", "PDF_delete()"}));

    PdflibLoader::setExecutableDirForTesting(fs::temp_directory_path() / "no such folder");
    PdflibLoader failed;
    // Closing is also allowed on a loader that never got a library.
    failed.close();
    EXPECT_EQ(failed.bindings(), nullptr);
}

}  // namespace

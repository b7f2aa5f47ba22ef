/*
 * Checks path handling in two groups. The first tests work on path text alone: resolving,
 * splitting into names and extensions, and building new paths. The later ones create real files in
 * a temporary folder and check moving, deleting and listing them. Expected values of the listing
 * are relative to the listed folder, so they do not depend on where the temporary folder lies.
 */
#include <gtest/gtest.h>
#include <pkg_core/directory_extension.h>
#include <pkg_core/file_extension.h>

#include <fstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace fs = std::filesystem;
namespace fe = FileExtension;
namespace de = DirectoryExtension;

TEST(FileExtension, ResolvedPathNormalisesWithoutTheFileSystem) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A ".." cancels the folder before it, but one with nothing left to cancel is kept: in
    // "/a/../../b" the first removes "a" and the second stays, giving "/../b".
    const std::vector<Case> cases = {
        {"/a/b/../c/./d/", "/a/c/d"},
        {"/a/../../b", "/../b"},
        {"/../x", "/../x"},
        {"/", "/"},
        {"/a/b/..", "/a"},
        {"/..", "/.."},
        {"//a//b", "/a/b"},
    };
    for (const auto& c : cases) EXPECT_EQ(fe::resolvedPath(c.in), c.out) << c.in;

    TempDir dir;
    WorkingFolder cwd(dir.path());
    // The base is taken from the working folder itself, since dir.path() may spell the same folder
    // differently, for example through a symbolic link.
    const std::string base = fe::resolvedPath(".");
    EXPECT_EQ(fe::resolvedPath("x/../y.pdf"), base + "/y.pdf");
    EXPECT_EQ(de::resolvedPath("sub/"), base + "/sub");
    EXPECT_EQ(de::resolvedDir(".").string(), base);
}

TEST(FileExtension, NamesAndExtensions) {
    struct Case {
        const char* path;
        std::string name, bare, extension;
    };
    // The last dot splits the name, even when it is the first character: ".profile" has an empty
    // bare name and the extension "profile". A backslash separates folders too, and the case of an
    // extension is kept.
    const std::vector<Case> cases = {
        {"/p/archive.tar.gz", "archive.tar.gz", "archive.tar", "gz"},
        {"/home/u/.profile", ".profile", "", "profile"},
        {"dots.", "dots.", "dots", ""},
        {"/x/README", "README", "README", ""},
        {"a.b.c", "a.b.c", "a.b", "c"},
        {"C:\\work\\run.CSV", "run.CSV", "run", "CSV"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fe::getName(c.path), c.name) << c.path;
        EXPECT_EQ(fe::getName(c.path, false), c.bare) << c.path;
        EXPECT_EQ(fe::getExtension(c.path), c.extension) << c.path;
    }
    EXPECT_EQ(fe::getPathSeparator("C:\\work\\run.csv"), "\\");
    EXPECT_EQ(fe::getPathSeparator("/work/run.csv"), "/");
    EXPECT_EQ(de::getName("/a/b"), "b");
    EXPECT_EQ(de::getName("/a/b/"), "b");
}

TEST(FileExtension, BuildsNewPathsFromParts) {
    EXPECT_EQ(fe::changeExtension("/p/run.csv", "gui").string(), "/p/run.gui");
    EXPECT_EQ(fe::changeExtension("/p/run.csv", ".gui").string(), "/p/run.gui");
    // A bare file name gains "./" as its folder, while a file directly below the root must not get
    // a second slash.
    EXPECT_EQ(fe::changeExtension("run.csv", "gui").string(), "./run.gui");
    EXPECT_EQ(fe::changeExtension("/run", "log").string(), "/run.log");
    EXPECT_EQ(fe::withParent("x.pdf", "/out/").string(), "/out/x.pdf");
    EXPECT_EQ(fe::withParent("x.pdf", "/out//").string(), "/out//x.pdf");  // three become two
    // Joining does not resolve: the ".." and the trailing slash survive.
    EXPECT_EQ(de::withChild("/home/u", "../linuxbrew/.linuxbrew/bin/").string(),
              "/home/u/../linuxbrew/.linuxbrew/bin/");
}

TEST(FileExtension, HiddenPaths) {
    EXPECT_TRUE(fe::isHidden("/p/.cache/a.pdf"));
    EXPECT_TRUE(fe::isHidden("/p/__MACOSX/a.pdf"));
    EXPECT_TRUE(fe::isHidden("/p/._a.pdf"));
    // Only a dot at the start of a part hides it, not one inside a name.
    EXPECT_FALSE(fe::isHidden("/p/a.b.pdf"));
    EXPECT_TRUE(fe::isNotHidden("/p/./a.pdf"));  // "." parts vanish on resolving
}

TEST(FileExtension, DeleteAndMoveFiles) {
    TempDir dir;
    const fs::path a = dir.path() / "a.txt";
    const fs::path b = dir.path() / "b.txt";
    writeFile(a, "alpha");
    writeFile(b, "old");

    // The target exists already and is replaced, not kept.
    EXPECT_TRUE(fe::renameSyncSafe(a, b));
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(readFile(b), "alpha");
    EXPECT_FALSE(fe::renameSyncSafe(a, b));  // nothing to move

    // Moving a file onto itself keeps it.
    EXPECT_TRUE(fe::renameSyncSafe(b, dir.path() / "." / "b.txt"));
    EXPECT_EQ(readFile(b), "alpha");

    EXPECT_TRUE(fe::deleteSyncIfExists(b));
    EXPECT_FALSE(fs::exists(b));
    EXPECT_FALSE(fe::deleteSyncIfExists(b));
    EXPECT_FALSE(fe::deleteSyncIfExists(dir.path()));  // a folder is no file

    writeFile(a, "x");
    // A missing source gives false, but a missing target folder throws, and the source must
    // survive that.
    EXPECT_THROW(fe::renameSyncSafe(a, dir.path() / "missing" / "b.txt"), fs::filesystem_error);
    EXPECT_TRUE(fs::exists(a));
}

TEST(DirectoryExtension, GetFilesListsVisibleFilesOfOneExtensionSorted) {
    TempDir dir;
    const fs::path root = dir.path() / "project";
    // Four of these nine files qualify. The extension matches in any case, files in hidden folders
    // are left out, and "folder.pdf" is a folder, not a file.
    for (const char* f : {"b.pdf", "A.PDF", "sub/c.Pdf", "sub/deeper/a.pdf", "notes.txt",
                          ".hidden.pdf", ".cache/x.pdf", "__MACOSX/y.pdf", "folder.pdf/z.txt"}) {
        fs::create_directories((root / f).parent_path());
        writeFile(root / f, "x");
    }
    // Links are neither listed nor followed, or link.pdf and linked_sub/c.Pdf would show up below.
    fs::create_symlink(root / "b.pdf", root / "link.pdf");
    fs::create_directory_symlink(root / "sub", root / "linked_sub");

    std::vector<std::string> names;
    for (const auto& f : de::getFiles(root, "pdf"))
        names.push_back(f.lexically_relative(root).string());
    // By default hidden parts above the listed folder count as well, so this also needs a
    // temporary folder that has no hidden part in its own path.
    EXPECT_EQ(names, (std::vector<std::string>{"A.PDF", "b.pdf", "sub/c.Pdf", "sub/deeper/a.pdf"}));

    // A project below a hidden folder yields nothing at all.
    const fs::path hiddenProject = dir.path() / ".trash" / "project";
    fs::create_directories(hiddenProject);
    writeFile(hiddenProject / "a.pdf", "x");
    EXPECT_TRUE(de::getFiles(hiddenProject, "pdf").empty());
    // Unless only the folders below the listed one count.
    EXPECT_EQ(de::getFiles(hiddenProject, "pdf", de::HiddenParts::belowFolder),
              (std::vector<fs::path>{hiddenProject / "a.pdf"}));
    names.clear();
    for (const auto& f : de::getFiles(root, "pdf", de::HiddenParts::belowFolder))
        names.push_back(f.lexically_relative(root).string());
    EXPECT_EQ(names, (std::vector<std::string>{"A.PDF", "b.pdf", "sub/c.Pdf", "sub/deeper/a.pdf"}));

    EXPECT_THROW(de::getFiles(dir.path() / "missing", "pdf"), fs::filesystem_error);
}

/*
 * Pins the rules for finding a tool: which search path entries count, which of the two search
 * paths goes first, what kind of file qualifies and which names are accepted. The tests build real
 * files, links and permissions in the fixture's temporary folders and compare the full path
 * returned.
 */
#include <pkg_local_services/executable_lookup.h>

#include <QFile>

#include "fake_tools.h"

using LookupTest = FakeToolsTest;

TEST_F(LookupTest, SearchPathKeepsOnlyAbsoluteFoldersInOrder) {
    // The text splits into seven entries: three empty ones, bin and ./x are dropped for not being
    // absolute, and the other two keep their order. The trailing slash of /opt/a/ stays as
    // written.
    EXPECT_EQ(ExecutableLookup::searchFolders(QStringLiteral("::bin:/usr/bin:./x:/opt/a/:")),
              (QStringList{QStringLiteral("/usr/bin"), QStringLiteral("/opt/a/")}));
    EXPECT_TRUE(ExecutableLookup::searchFolders(QString()).isEmpty());
}

TEST_F(LookupTest, ExtraSearchPathComesBeforePathUnlessTheServiceSaysOtherwise) {
    const QString inExtra = addTool(QStringLiteral("tool"), QString(), Where::extra);
    const QString inPath = addTool(QStringLiteral("tool"), QString(), Where::path);
    EXPECT_EQ(ExecutableLookup::find(QStringLiteral("tool"), LookupOrder::extraFirst), inExtra);
    EXPECT_EQ(ExecutableLookup::find(QStringLiteral("tool"), LookupOrder::pathFirst), inPath);
    // Only in the extra folder: the PATH-first order still finds it there.
    QFile::remove(inPath);
    EXPECT_EQ(ExecutableLookup::find(QStringLiteral("tool"), LookupOrder::pathFirst), inExtra);
}

TEST_F(LookupTest, OnlyExecutableRegularFilesQualify) {
    const QString first = file(QStringLiteral("first"));
    const QString second = file(QStringLiteral("second"));
    const QString target = writeScript(file(QStringLiteral("elsewhere/real")), QString());
    QDir().mkpath(first);
    QDir().mkpath(second);

    struct Case {
        const char* what;
        std::function<void()> placeInFirst;
        bool firstQualifies;
    };
    // A candidate that does not qualify must be passed over, not end the search. An execute bit
    // for others is enough, even though the owner has none. Links are judged by what they point
    // to, so the dangling one fails.
    const std::vector<Case> cases = {
        {"plain executable", [&] { writeScript(first + "/t", QString()); }, true},
        {"not executable",
         [&] {
             writeScript(first + "/t", QString());
             QFile(first + "/t").setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
         },
         false},
        {"executable by others only",
         [&] {
             writeScript(first + "/t", QString());
             QFile(first + "/t").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOther);
         },
         true},
        {"folder", [&] { QDir().mkpath(first + "/t"); }, false},
        {"link to executable", [&] { QFile::link(target, first + "/t"); }, true},
        {"dangling link", [&] { QFile::link(first + "/gone", first + "/t"); }, false},
    };
    // This copy is there in every case, so an unfit first candidate shows up as the second
    // folder's path.
    writeScript(second + "/t", QString());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have left a folder, a file or a link under this name. The first
        // call clears a folder, the second the other kinds; a leftover would get in the way of the
        // next placement.
        QDir(first + "/t").removeRecursively();
        QFile::remove(first + "/t");
        c.placeInFirst();
        const QString found =
            ExecutableLookup::findExecutable(QStringLiteral("t"), {first, second});
        // For the link to an executable, the expected answer is the link's own path and not that
        // of its target.
        EXPECT_EQ(found, c.firstQualifies ? first + "/t" : second + "/t");
    }
}

TEST_F(LookupTest, ResultIsTheNormalisedCandidateAndNamesMustBeBare) {
    const QString tool = addTool(QStringLiteral("tool"), QString());
    // The folder sub is never created, so the .. has to be resolved in the text: asking the file
    // system for path/sub/../tool would find nothing.
    EXPECT_EQ(ExecutableLookup::findExecutable(QStringLiteral("tool"),
                                               {pathFolder() + QStringLiteral("/sub/../")}),
              tool);
    // From the root folder path/tool would reach the real tool, and so would ../path/tool from the
    // path folder. They are therefore refused for their form, not because the file is missing.
    for (const char* name : {"", "../path/tool", "path/tool", ".", ".."}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(ExecutableLookup::findExecutable(QString::fromLatin1(name),
                                                     {file(QString()), pathFolder()})
                        .isEmpty());
    }
}

TEST_F(LookupTest, TheWorkingFolderNeverSuppliesATool) {
    addTool(QStringLiteral("tool"), QString());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(pathFolder()));
    setEnvironment([](ToolEnvironment& e) {
        // The empty entry and the dot both stand for the working folder, where the tool lies, and
        // path is relative too. With the extra search path emptied, no absolute folder is left to
        // search.
        e.path = QStringLiteral(":.:path");
        e.extraSearchPath = QString();
    });
    const QString found = ExecutableLookup::find(QStringLiteral("tool"));
    // The working folder belongs to the whole process, so it is put back before the result is
    // checked; later tests would otherwise start in a temporary folder that is gone.
    QDir::setCurrent(previous);
    EXPECT_TRUE(found.isEmpty()) << found.toStdString();
}

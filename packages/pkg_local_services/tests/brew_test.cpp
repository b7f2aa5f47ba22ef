/*
 * Runs the Homebrew service against fake brew scripts to pin how it reads the outdated list, what
 * it throws when brew is missing and which folder wins the search.
 */
#include <pkg_core/qv_paths.h>
#include <pkg_local_services/brew_service.h>

#include "fake_tools.h"

using BrewTest = FakeToolsTest;

TEST_F(BrewTest, OutdatedFormulaeAreTheNonEmptyLines) {
    const QString arguments = file(QStringLiteral("arguments"));
    // The script records its arguments and prints two names with blank lines between and after
    // them; the blanks must not show up as formulae.
    addTool(QStringLiteral("brew"),
            "echo \"$@\" >> '" + arguments + "'; printf 'node\\n\\npython@3.12\\n\\n'");
    auto& brew = BrewService::instance();
    LogCapture log(logging::Logger::get("BrewService"));
    ASSERT_TRUE(brew.isPresent());
    EXPECT_TRUE(brew.hasOutdatedFormulae());
    EXPECT_TRUE(log.contains("Outdated: node, python@3.12"));
    // The single recorded line shows that brew was given just this argument, and that isPresent
    // did not run it with arguments of its own.
    EXPECT_EQ(linesOf(arguments), QStringList{QStringLiteral("outdated")});
}

TEST_F(BrewTest, NothingOutdatedIsFalseWithoutAnOutdatedTrace) {
    addTool(QStringLiteral("brew"), QStringLiteral("printf '\\n'"));
    auto& brew = BrewService::instance();
    LogCapture log(logging::Logger::get("BrewService"));
    ASSERT_TRUE(brew.isPresent());
    EXPECT_FALSE(brew.hasOutdatedFormulae());
    EXPECT_FALSE(log.contains("Outdated: "));
}

TEST_F(BrewTest, MissingBrewThrowsItsHintOnEveryTest) {
    auto& brew = BrewService::instance();
    // Repeated calls must keep throwing, unlike StandardService::isPresent, which throws once and
    // then returns false.
    for (int i = 0; i < 3; ++i) {
        try {
            brew.isPresent();
            ADD_FAILURE() << "no exception on test " << i;
        } catch (const LocalServiceNotPresentException& e) {
            EXPECT_TRUE(e.message.endsWith(QStringLiteral("\nUse the instructions to install.")));
        }
    }
    // Even after three failed tests the service counts as not initialized, whereas the CPU
    // architecture service reports "not available" after one.
    try {
        brew.hasOutdatedFormulae();
        ADD_FAILURE() << "no exception";
    } catch (const LocalServiceNotPresentException& e) {
        EXPECT_EQ(e.message, QStringLiteral("BrewService is not initialized."));
    }
    // Installed later: the next test finds it.
    addTool(QStringLiteral("brew"), QString());
    EXPECT_TRUE(brew.isPresent());
}

TEST_F(BrewTest, LinuxbrewBesideTheHomeFolderIsFound) {
    const QString home = QString::fromStdString(QVPaths::instance().home().string());
    const QString brew =
        writeScript(home + QStringLiteral("/../linuxbrew/.linuxbrew/bin/brew"), QString());
    // PATH has one too; the linuxbrew folder comes first.
    addTool(QStringLiteral("brew"), QString());
    EXPECT_TRUE(BrewService::instance().isPresent());
    EXPECT_EQ(BrewService::instance().path(), QDir::cleanPath(brew));
    // This folder lies beside the home folder, so the test removes it itself. Left behind, its
    // brew would be found by the test that expects none.
    QDir(home + QStringLiteral("/../linuxbrew")).removeRecursively();
}

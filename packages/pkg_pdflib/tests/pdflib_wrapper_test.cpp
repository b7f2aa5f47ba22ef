/*
 * Follows PdflibWrapper from construction to deletion on stub libraries that record their calls.
 * Covered are the settings sent at start-up, the release of the engine when construction fails,
 * the different routes that versions 8, 9 and 10 take for options, strings and parameters, and the
 * refusal of calls after delete_(). Version and bundle folder are set through static functions of
 * PdflibLoader, so they must be in place before a wrapper is built. The constructor's calls land
 * in the same record as later ones, which is why many tests clear() it first. The last test covers
 * the escaping of option text.
 */
#include <gtest/gtest.h>
#include <pkg_core/qv_paths.h>
#include <pkg_pdflib/option_text.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/plop_wrapper.h>

#include "stub_support.h"

namespace fs = std::filesystem;

namespace {

using WrapperCreation = StubEngineTest;

TEST_F(WrapperCreation, ConfiguresTheEngineInOrderFromTheBundle) {
    LogCapture loading("_Pdflib");
    LogCapture wrapperLog("PdflibWrapper");
    PdflibWrapper wrapper;

    // No version is chosen here, so this also fixes 10_0_0 as the one the fixture starts with.
    const fs::path expected = stubEnginePath("10_0_0");
    EXPECT_TRUE(loading.contains("Loading: " + expected.string() + " (exists: true)"));
    EXPECT_TRUE(wrapperLog.contains("PDFlib 10.0.0 (wrapper)"));

    // Two of the search paths depend on the directory the test is started from, so the expected
    // list is built at run time.
    const std::string cwd = fs::current_path().string();
    const std::vector<std::string> expectedCalls = {
        "PDF_new()",
        "PDF_set_option(\"filenamehandling=unicode\")",
        "PDF_set_option(\"stringformat=utf8\")",
        "PDF_set_option(\"errorpolicy=exception\")",
        "PDF_set_option(\"searchpath={{" + QVPaths::instance().fonts().string() + "}}\")",
        "PDF_set_option(\"searchpath={{/usr/share/fonts}}\")",
        "PDF_set_option(\"searchpath={{" + cwd + "}}\")",
        "PDF_set_option(\"searchpath={{../pkg_pdflib/bin/fonts}}\")",
        "PDF_set_option(\"searchpath={{" + (testBinFolder() / "bin/fonts").string() + "}}\")",
        "PDF_set_option(\"searchpath={{" + cwd + "/bin/fonts}}\")",
    };
    // The whole record is compared, so an added, missing or reordered call fails, not just a wrong
    // value.
    EXPECT_EQ(engine().calls(), expectedCalls);
    EXPECT_EQ(wrapper.get_version(), "10.0.0");
    // On version 10 no PLOP instance is created and the PLOP library is not called at all.
    EXPECT_EQ(wrapper.plop(), nullptr);
    EXPECT_TRUE(plopStub().calls().empty());
}

}  // namespace

namespace {

TEST_F(WrapperCreation, TracesEveryOptionItSets) {
    LogCapture log("PdflibWrapper");
    PdflibWrapper wrapper;
    std::vector<std::string> options;
    for (const std::string& m : log.messages) {
        if (m.starts_with("set_option")) options.push_back(m);
    }
    // Three general settings and six search paths make nine, so index 3 is the first search path.
    ASSERT_EQ(options.size(), 9u);
    EXPECT_EQ(options[0], "set_option(filenamehandling=unicode)");
    EXPECT_EQ(options[3],
              "set_option(searchpath={{" + QVPaths::instance().fonts().string() + "}})");
    EXPECT_EQ(options[4], "set_option(searchpath={{/usr/share/fonts}})");
}

TEST_F(WrapperCreation, FailsClearlyWithoutALibrary) {
    // The folder holds no bundle, so each candidate path is reported as not existing.
    PdflibLoader::setExecutableDirForTesting(fs::temp_directory_path() / "pkg_pdflib no bundle");
    LogCapture log("_Pdflib");
    try {
        PdflibWrapper wrapper;
        FAIL() << "constructed without an engine";
    } catch (const PdflibError& e) {
        const std::string message = e.what();
        EXPECT_TRUE(message.starts_with("Cannot load the PDF engine: ")) << message;
        EXPECT_NE(message.find("java_10_0_0/libpdflib_java.so"), std::string::npos) << message;
    }
    // Two file names are tried in a fixed order, the plain one before the arm64 one, and both
    // attempts are logged before the error is thrown.
    ASSERT_EQ(log.messages.size(), 2u);
    EXPECT_TRUE(log.messages[0].ends_with("libpdflib_java.so (exists: false)"));
    EXPECT_TRUE(log.messages[1].ends_with("libpdflib_java_arm64.so (exists: false)"));
    // Constructing a loader alone does not throw when no library is found; it reports 0_0_0 as its
    // version.
    PdflibLoader loader;
    EXPECT_EQ(loader.version(), "0_0_0");
}

TEST_F(WrapperCreation, ReleasesTheEngineWhenASettingFails) {
    // A "throw:" key makes the named stub function throw its text. PDF_new() has already succeeded
    // by then, so an engine instance exists that must be freed. The wrapper's destructor cannot be
    // relied on for that, because C++ does not run it for an object whose constructor throws.
    engine().set("throw:PDF_set_option", "Unknown option 'searchpath'");
    try {
        PdflibWrapper wrapper;
        FAIL() << "constructed";
    } catch (const std::runtime_error& e) {
        // The engine's own exception, message unchanged.
        EXPECT_STREQ(e.what(), "Unknown option 'searchpath'");
    }
    EXPECT_EQ(engine().live(), 0);
    EXPECT_EQ(engine().callsOf("PDF_delete").size(), 1u);
}

TEST_F(WrapperCreation, ReleasesTheEngineWhenPlopIsMissing) {
    // A bundle with the version-9 engine but no PLOP library.
    const fs::path exe =
        fs::temp_directory_path() / ("pkg_pdflib_noplop_" + std::to_string(::getpid()));
    // The loader looks for this relative path below the executable's folder, so the copied engine
    // is found while libplop_java.so beside it is not. The process id in the folder name keeps
    // parallel runs apart.
    const fs::path folder = exe / "data/app_assets/packages/pkg_pdflib/bin/pdflib/linux/java_9_0_2";
    fs::create_directories(folder);
    fs::copy_file(stubEnginePath("9_0_2"), folder / "libpdflib_java.so",
                  fs::copy_options::overwrite_existing);
    {
        // This extra reference keeps the copied library loaded after the wrapper has failed, so
        // its live count can still be read. It must be gone before the dlopen() check below:
        // RTLD_NOLOAD yields a handle only for a library that is already loaded, so null there
        // shows that the failed wrapper let go of its reference as well.
        StubLibrary copy(folder / "libpdflib_java.so", "qvstub");
        PdflibLoader::setConfiguredVersionForTesting("9_0_2");
        PdflibLoader::setExecutableDirForTesting(exe);
        try {
            PdflibWrapper wrapper;
            FAIL() << "constructed without PLOP";
        } catch (const PdflibError& e) {
            EXPECT_NE(std::string(e.what()).find("libplop_java.so"), std::string::npos) << e.what();
        }
        EXPECT_EQ(copy.live(), 0);
    }
    // With the test's own reference gone, nothing holds the library any more.
    EXPECT_EQ(::dlopen((folder / "libpdflib_java.so").c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    fs::remove_all(exe);
}

TEST_F(WrapperCreation, OlderEnginesGetTheirSettingsAsParameters) {
    useVersion("8_0_2");
    PdflibWrapper wrapper;
    const std::vector<std::string> expected = {
        "PDF_new()",
        "PDF_set_option(\"filenamehandling=unicode\")",
        "PDF_set_parameter(\"textformat\", \"utf8\")",
        "PDF_set_parameter(\"errorpolicy\", \"exception\")",
    };
    const auto calls = engine().calls();
    // An assertion that ends the test, because begin() + 4 on a shorter list would be undefined
    // behaviour. Calls after the fourth are not compared here.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), expected);
    EXPECT_NE(wrapper.plop(), nullptr);
    EXPECT_EQ(plopStub().calls(), (std::vector<std::string>{"PLOP_new()"}));
}

using WrapperSettings = StubEngineTest;

TEST_F(WrapperSettings, OptionListsReachVersion8AsParametersOrOptions) {
    useVersion("8_0_2");
    PdflibWrapper wrapper;
    struct Case {
        std::string optlist;
        std::string call;
    };
    // The cases show the parsing. Names match without regard to case, and stringformat is renamed
    // to textformat. The split is at the first "=", so "FontOutline=a=b" gives the value "a=b". Of
    // "{return} x" just the braced part is kept. Text without "=" serves as both name and value. A
    // searchpath stays an option and keeps its braces.
    const Case cases[] = {
        {"stringformat={utf8}", "PDF_set_parameter(\"textformat\", \"utf8\")"},
        {"StringFormat=utf8", "PDF_set_parameter(\"textformat\", \"utf8\")"},
        {"searchpath={{/fonts}}", "PDF_set_option(\"searchpath={{/fonts}}\")"},
        {"FontOutline=a=b", "PDF_set_parameter(\"FontOutline\", \"a=b\")"},
        {"errorpolicy={return} x", "PDF_set_parameter(\"errorpolicy\", \"return\")"},
        {"textformat", "PDF_set_parameter(\"textformat\", \"textformat\")"},
    };
    for (const Case& c : cases) {
        engine().clear();
        wrapper.set_option(c.optlist);
        EXPECT_EQ(engine().calls(), std::vector<std::string>{c.call}) << c.optlist;
    }
}

// Version 9 shares the PLOP instance with version 8 but not the rewriting: name and braces go
// through as given.
TEST_F(WrapperSettings, Version9PassesOptionListsUnchanged) {
    useVersion("9_0_2");
    PdflibWrapper wrapper;
    EXPECT_NE(wrapper.plop(), nullptr);
    engine().clear();
    wrapper.set_option("stringformat={utf8}");
    EXPECT_EQ(engine().calls(),
              std::vector<std::string>{"PDF_set_option(\"stringformat={utf8}\")"});
}

TEST_F(WrapperSettings, VersionGettersAskTheEngineOnlyBelowVersion10) {
    struct Case {
        std::string version;
        std::string text;
        std::size_t majorCalls;
    };
    // For 10_0_0 and 10_0_1 the text is produced without asking for the major version; 9 and 8 ask
    // for it once per get_version() call.
    for (const Case& c : {Case{"10_0_0", "10.0.0", 0}, Case{"10_0_1", "10.0.1", 0},
                          Case{"9_0_2", "9.0.2", 1}, Case{"8_0_2", "8.0.2", 1}}) {
        useVersion(c.version);
        PdflibWrapper wrapper;
        engine().clear();
        EXPECT_EQ(wrapper.get_version(), c.text);
        EXPECT_EQ(engine().callsOf("PDF_get_majorversion").size(), c.majorCalls) << c.version;
    }
}

TEST_F(WrapperSettings, StringsAndParametersFollowTheVersion) {
    {
        PdflibWrapper wrapper;
        engine().clear();
        engine().set("string:3", "page");
        EXPECT_EQ(wrapper.get_string(3), "page");
        EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_get_string(3, \"\")"});

        engine().clear();
        EXPECT_EQ(wrapper.get_parameter("scope", 0), "");
        EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_get_option(\"scope\", \"\")"});

        // The option's answer is used as a string number: 2.9 loses its fraction, string 2 is
        // fetched, and its text "page" is returned.
        engine().set("option:scope", "2.9");
        engine().set("string:2", "page");
        EXPECT_EQ(wrapper.get_parameter("scope", 0), "page");
        EXPECT_THROW(wrapper.set_parameter("a", "b"), NoSuchOperationError);
    }
    // The version 10 wrapper has gone out of scope here. On version 8 a string is read as the
    // parameter "string" with its number as modifier, and calls that this version lacks throw
    // instead of being redirected.
    useVersion("8_0_2");
    PdflibWrapper old;
    engine().clear();
    engine().set("parameter:string", "text");
    EXPECT_EQ(old.get_string(3), "text");
    EXPECT_EQ(engine().callsOf("PDF_get_parameter"),
              std::vector<std::string>{"PDF_get_parameter(\"string\", 3)"});
    EXPECT_THROW(old.get_option("scope", ""), NoSuchOperationError);
    EXPECT_THROW(old.set_graphics_option("linecap=1"), NoSuchOperationError);
}

TEST_F(WrapperSettings, EngineErrorsPropagateAndLeaveTheInstanceUsable) {
    PdflibWrapper wrapper;
    engine().set("throw:PDF_begin_page_ext",
                 "Function PDF_begin_page_ext must not be called in 'object' scope");
    try {
        wrapper.begin_page_ext(595, 842, "");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Function PDF_begin_page_ext must not be called in 'object' scope");
    }
    EXPECT_EQ(wrapper.get_errmsg(),
              "Function PDF_begin_page_ext must not be called in 'object' scope");
    // A null message from the engine must become empty text, since building a std::string from a
    // null pointer is undefined.
    engine().set("null:PDF_get_errmsg", "");
    EXPECT_EQ(wrapper.get_errmsg(), "");
}

using WrapperDeletion = StubEngineTest;

TEST_F(WrapperDeletion, ReleasesEverythingOnceAndRefusesLaterCalls) {
    useVersion("9_0_2");
    PdflibWrapper wrapper;
    engine().clear();
    plopStub().clear();
    wrapper.delete_();
    EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_delete()"});
    EXPECT_EQ(plopStub().calls(), std::vector<std::string>{"PLOP_delete()"});
    EXPECT_EQ(wrapper.handle(), nullptr);
    EXPECT_EQ(wrapper.plop(), nullptr);
    EXPECT_EQ(engine().live(), 0);
    EXPECT_EQ(plopStub().live(), 0);

    // Emptying the record here makes the final check cover just the refused calls: each must throw
    // before it reaches the engine.
    engine().clear();
    LogCapture log("PdflibWrapper");
    EXPECT_THROW(wrapper.delete_(), PdflibError);
    EXPECT_THROW(wrapper.moveto(1, 2), PdflibError);
    EXPECT_THROW(wrapper.begin_document("out.pdf", ""), PdflibError);
    EXPECT_TRUE(log.contains("begin document handle is null"));
    EXPECT_TRUE(engine().calls().empty());
}

// Each wrapper owns its own engine instance, so deleting the first must not disturb the second,
// and the second is released by its destructor at the end of the block.
TEST_F(WrapperDeletion, OtherInstancesKeepWorkingAndDestructionReleases) {
    {
        PdflibWrapper first;
        PdflibWrapper second;
        EXPECT_EQ(engine().live(), 2);
        first.delete_();
        engine().clear();
        second.moveto(1, 2);
        EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_moveto(1, 2)"});
    }
    // The second instance was never deleted explicitly.
    EXPECT_EQ(engine().live(), 0);
}

// An outside text as one braced option value: braces and backslashes escaped, nothing left out.
TEST(OptionText, BracedWithBracesAndBackslashesEscaped) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "{}"},           {"my note", "{my note}"}, {"Price } x=1 {", "{Price \\} x=1 \\{}"},
        {"{x}", "{\\{x\\}}"}, {"a\\b", "{a\\\\b}"},     {"C:\\temp\\", "{C:\\\\temp\\\\}"},
    };
    for (auto [text, braced] : cases) EXPECT_EQ(bracedOptionText(text), braced) << text;
}

}  // namespace

/*
 * Checks the engine's outer contract: the symbols the library exports, how failures are reported,
 * which scope a call needs and how options are answered. A failing call throws and leaves the same
 * text for PDF_get_errmsg, unless the policy `return` turns an input failure into -1. Several
 * answers are string indexes, which PDF_get_string turns into text. Tests that change options or
 * scope work on the fixture's own instance `p`, and the last one runs further instances beside it.
 */
#include "test_support.h"

#include <dlfcn.h>

using namespace pdfe_test;

namespace {

using ApiTest = EngineTest;

TEST_F(ApiTest, ExportsOnlyTheEngineFunctions)
{
    // EngineApi already looked up every function; nothing else may leak out.
    auto r = runTool({"nm", "-D", "--defined-only", PDFE_ENGINE_PATH});
    // Without a successful nm run the loop below would judge an error text as if it were symbols.
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        // The symbol name is what follows the last blank of a line. A line without blanks is taken
        // whole, because npos + 1 wraps to 0.
        auto name = line.substr(line.rfind(' ') + 1);
        // Searching backwards from position 0 can only match at the start, so this tests the
        // prefix.
        EXPECT_EQ(name.rfind("PDF_", 0), 0u) << name;
        ++count;
    }
    // Catches an export added or dropped under the right prefix, which the check above lets
    // through. The number has to change along with the exported functions.
    EXPECT_EQ(count, 69);
}

TEST_F(ApiTest, FailuresThrowAndLeaveTheMessage)
{
    // A new instance has an empty message, not a null one.
    EXPECT_STREQ(api->PDF_get_errmsg(p), "");
    struct Case {
        std::function<void()> call;
        const char* expected;
    };
    // The calls run later, in the loop, and none of them opens a document: the first case relies
    // on the instance still being in 'object' scope.
    const Case cases[] = {
        {[&] { api->PDF_begin_page_ext(p, 100, 100, ""); },
         "Function PDF_begin_page_ext must not be called in 'object' scope"},
        {[&] { api->PDF_set_option(p, "foo=1"); }, "Unknown option 'foo' in PDF_set_option"},
        {[&] { api->PDF_set_option(p, "searchpath={a"); }, "Unbalanced braces"},
        {[&] { api->PDF_set_option(p, "stringformat=latin1"); }, "'stringformat' in PDF_set_option"},
        {[&] { api->PDF_open_pdi_document(p, tmp.file("missing.pdf").c_str(), 0, ""); },
         "Couldn't open PDF file '"},
        {[&] { api->PDF_get_string(p, 100000, ""); }, "Invalid string index"},
        {[&] { api->PDF_close_pdi_document(p, 0); }, "Invalid PDI document handle 0"},
        {[&] { api->PDF_load_font(p, "NoSuchFontXyz", 0, "unicode", ""); }, "Couldn't load font 'NoSuchFontXyz'"},
        {[&] { api->PDF_load_image(p, "auto", "x.png", 0, ""); }, "Couldn't load image file 'x.png'"},
        {[&] { api->PDF_load_graphics(p, "auto", "x.svg", 0, ""); }, "Couldn't load graphics file 'x.svg'"},
        {[&] { api->PDF_create_textflow(p, "x", 0, ""); }, "No font specified"},
    };
    for (const auto& c : cases) {
        std::string msg = thrownMessage(c.call);
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        // The exception and the stored message must agree word for word, so a caller may use
        // either.
        EXPECT_EQ(msg, api->PDF_get_errmsg(p));
    }
    // The instance is still usable afterwards.
    EXPECT_EQ(api->PDF_get_option(p, "scope", ""), 0);
}

TEST_F(ApiTest, ReturnPolicyAnswersMinusOneOnlyForInputFailures)
{
    api->PDF_set_option(p, "errorpolicy=return");
    std::string missing = tmp.file("missing.pdf");
    EXPECT_EQ(api->PDF_open_pdi_document(p, missing.c_str(), 0, ""), -1);
    EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find(missing), std::string::npos);
    // The policy covers output too: a target whose folder does not exist answers -1.
    EXPECT_EQ(api->PDF_begin_document(p, tmp.file("no/such/dir/x.pdf").c_str(), 0, ""), -1);
    // A graphics file that is missing or is a folder is an input failure too.
    EXPECT_EQ(api->PDF_load_graphics(p, "auto", tmp.file("missing.svg").c_str(), 0, ""), -1);
    EXPECT_EQ(api->PDF_load_graphics(p, "auto", tmp.path().string().c_str(), 0, ""), -1);
    // Wrong scope and bad options still throw.
    EXPECT_THROW(api->PDF_end_document(p, ""), std::runtime_error);
    // The file is missing here as well, so a bad option has to win over the missing file and throw
    // in spite of the policy.
    EXPECT_THROW(api->PDF_open_pdi_document(p, missing.c_str(), 0, "bogus=1"), std::runtime_error);

    // And the per-call policy overrides the global one.
    api->PDF_set_option(p, "errorpolicy=exception");
    EXPECT_EQ(api->PDF_open_pdi_document(p, missing.c_str(), 0, "errorpolicy=return"), -1);
    EXPECT_THROW(api->PDF_open_pdi_document(p, missing.c_str(), 0, ""), std::runtime_error);
}

TEST_F(ApiTest, ScopeAnswersAreReservedStringIndexes)
{
    // The option answers with a number, and PDF_get_string turns that number into the name; 0
    // stands for "object".
    auto scopeName = [&] { return std::string(api->PDF_get_string(p, int(api->PDF_get_option(p, "scope", "")), "")); };
    EXPECT_EQ(api->PDF_get_option(p, "scope", ""), 0);
    EXPECT_EQ(scopeName(), "object");
    api->PDF_begin_document(p, "", 0, "");
    EXPECT_EQ(scopeName(), "document");
    api->PDF_begin_page_ext(p, 1, 1, "");
    EXPECT_EQ(scopeName(), "page");
    // The first path operator moves the scope from page to path.
    api->PDF_moveto(p, 0, 0);
    EXPECT_EQ(scopeName(), "path");
    // State changes inside a path are refused, painting ends it.
    EXPECT_THROW(api->PDF_setlinewidth(p, 2), std::runtime_error);
    api->PDF_stroke(p);
    EXPECT_EQ(scopeName(), "page");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    EXPECT_EQ(api->PDF_get_option(p, "scope", ""), 0);
    EXPECT_EQ(api->PDF_get_option(p, "major", ""), 10);
}

TEST_F(ApiTest, SearchPathsAppendInOrderAndAnswerByIndex)
{
    api->PDF_set_option(p, "searchpath={{/usr/share/fonts}}");
    // One call can append several entries. The inner braces keep "/b c" together, so this adds two
    // paths and not three.
    api->PDF_set_option(p, "searchpath={/a {/b c}}");
    api->PDF_set_option(p, "searchpath={{/usr/share/fonts}}");
    std::vector<std::string> paths;
    // Entries are numbered from 1, and -1 marks the end of the list.
    for (int n = 1;; ++n) {
        std::string opt = "resourcenumber=" + std::to_string(n);
        int idx = int(api->PDF_get_option(p, "searchpath", opt.c_str()));
        if (idx == -1)
            break;
        // Low indexes belong to fixed strings, such as 0 for "object", so a path has to be given 8
        // or above.
        EXPECT_GE(idx, 8);
        paths.push_back(api->PDF_get_string(p, idx, ""));
    }
    // The repeated path is listed twice: entries are appended without dropping duplicates.
    EXPECT_EQ(paths, (std::vector<std::string>{"/usr/share/fonts", "/a", "/b c", "/usr/share/fonts"}));
}

TEST_F(ApiTest, LoggingWritesACallTrace)
{
    std::string log = tmp.file("engine.log");
    // Gives `remove` something to clear. The temporary stream closes at the end of the statement,
    // so the text is on disk before the engine opens the log.
    std::ofstream(log) << "old content\n";
    api->PDF_set_option(p, ("logging={filename=" + log + " remove}").c_str());
    api->PDF_get_option(p, "scope", "");
    // Fails on purpose, as the trace must record error messages besides the calls.
    EXPECT_THROW(api->PDF_end_document(p, ""), std::runtime_error);
    std::string text = readFile(log);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_NE(text.find("PDF_get_option(\"scope\""), std::string::npos) << text;
    EXPECT_NE(text.find("must not be called in 'object' scope"), std::string::npos) << text;
}

TEST_F(ApiTest, InstancesAreIndependentAndTheLibraryReloads)
{
    std::string out = tmp.file("a.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 100, 100, "");
    // A second instance (and a second load of the library) while the first has a page open.
    for (int round = 0; round < 3; ++round) {
        // `q` must be deleted while `other` still exists, because the calls go through it.
        EngineApi other;
        PDF* q = other.PDF_new();
        EXPECT_EQ(other.PDF_get_option(q, "scope", ""), 0);
        EXPECT_EQ(other.PDF_create_gstate == nullptr, false);
        other.PDF_begin_document(q, "", 0, "");
        EXPECT_EQ(other.PDF_create_gstate(q, "opacityfill=0.5"), 0); // numbering is per instance
        other.PDF_end_document(q, "");
        other.PDF_delete(q);
    }
    // The first graphics state of `p` is number 0 although three other instances have each handed
    // out a 0 before.
    EXPECT_EQ(api->PDF_create_gstate(p, "opacityfill=1.0"), 0);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
}

} // namespace

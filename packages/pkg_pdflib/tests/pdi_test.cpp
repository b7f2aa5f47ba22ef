/*
 * Drives the scope, document and page wrappers against a scripted engine and compares their
 * handles, errors and recorded calls. A test scripts answers by key, such as "option:scope",
 * "ret:" plus a function name or "pcos:" plus a document path, and then reads back the calls as
 * text. The wrappers build on each other: a document opens only inside a valid context, which a
 * scope can supply, and a page reads its values through an opened document. Answers have to be set
 * before the call that asks for them.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>
#include <pkg_pdflib/pdi_scope.h>

#include <fstream>

#include "stub_support.h"

namespace fs = std::filesystem;

namespace {

// Any existing file will do: the stand-in engine does not read it.
fs::path existingFile() { return stubPlopPath(); }

using PdiScopes = StubEngineTest;

// Scope 0 makes doOpen begin an unnamed document with a 1 by 1 page, and doClose ends the page
// before the document that holds it.
TEST_F(PdiScopes, BeginAPlaceholderDocumentInObjectScope) {
    PdflibWrapper wrapper;
    // Drops the calls made while the wrapper was built, so that the exact list below holds only
    // what the scope did.
    engine().clear();
    engine().set("option:scope", "0");
    PdiScope scope(wrapper);
    EXPECT_TRUE(scope.doOpen());
    EXPECT_EQ(scope.handle(), 0);
    scope.doClose();
    EXPECT_EQ(scope.handle(), -1);
    EXPECT_EQ(engine().calls(), (std::vector<std::string>{
                                    "PDF_get_option(\"scope\", \"\")",
                                    "PDF_begin_document(\"\", 0, \"\")",
                                    "PDF_begin_page_ext(1, 1, \"\")",
                                    "PDF_end_page_ext(\"\")",
                                    "PDF_end_document(\"\")",
                                }));
}

TEST_F(PdiScopes, UseAnExistingContextWithoutEngineCalls) {
    PdflibWrapper wrapper;
    engine().set("option:scope", "2");
    PdiScope scope(wrapper);
    EXPECT_TRUE(scope.doOpen());
    // A handle of -2 stands for a context that was already open, 0 or more for a placeholder the
    // scope began itself, and -1 for closed. With -2 there is nothing to end on closing.
    EXPECT_EQ(scope.handle(), -2);
    engine().clear();
    // The answer is set again after the clear so that closing still finds scope 2.
    engine().set("option:scope", "2");
    scope.doClose();
    scope.doClose();
    EXPECT_EQ(scope.handle(), -1);
    EXPECT_TRUE(engine().calls().empty());
}

TEST_F(PdiScopes, RefusedPlaceholderLeavesTheScopeClosed) {
    PdflibWrapper wrapper;
    engine().set("option:scope", "0");
    engine().set("ret:PDF_begin_document", "-1");
    PdiScope scope(wrapper);
    EXPECT_FALSE(scope.doOpen());
    // A begin that answers -1 stops the opening there, since a page needs a begun document.
    EXPECT_TRUE(engine().callsOf("PDF_begin_page_ext").empty());
}

TEST_F(PdiScopes, OlderEnginesNameTheirScope) {
    useVersion("8_0_2");
    PdflibWrapper wrapper;
    struct Case {
        std::string text;
        // The text "document" gives no number, yet a placeholder is still begun for it.
        std::optional<double> scope;
        bool placeholder;
    };
    for (const Case& c : {Case{"object", 0.0, true}, Case{"page", 1.0, false},
                          Case{"document", std::nullopt, true}}) {
        engine().set("parameter:scope", c.text);
        EXPECT_EQ(PdiScope::getScope(wrapper), c.scope) << c.text;
        PdiScope scope(wrapper);
        scope.doOpen();
        EXPECT_EQ(scope.handle() >= 0, c.placeholder) << c.text;
        EXPECT_NE(scope.handle(), -1) << c.text;
        scope.doClose();
    }
}

using PdiDocuments = StubEngineTest;

TEST_F(PdiDocuments, OpenCountAndClose) {
    PdflibWrapper wrapper;
    engine().set("option:scope", "1");
    // The count arrives as the text "3.0" and must come out as the whole number 3.
    engine().set("pcos:length:pages", "3.0");
    PdiDocument document(wrapper);
    EXPECT_TRUE(document.doOpen(existingFile()));
    EXPECT_EQ(document.handle(), 0);
    EXPECT_EQ(document.getPageCount(), 3);
    EXPECT_EQ(engine().callsOf("PDF_open_pdi_document"),
              std::vector<std::string>{"PDF_open_pdi_document(\"" + existingFile().string() +
                                       "\", 0, \"\")"});
    // Opening again closes first.
    EXPECT_TRUE(document.doOpen(existingFile()));
    // The first opening got handle 0, so 1 shows that the file was really opened a second time.
    EXPECT_EQ(document.handle(), 1);
    EXPECT_EQ(engine().callsOf("PDF_close_pdi_document"),
              std::vector<std::string>{"PDF_close_pdi_document(0)"});
    document.doClose();
    document.doClose();
    EXPECT_EQ(document.handle(), -1);
    // One close comes from the reopening and one from the first doClose; the second doClose finds
    // -1 and adds none.
    EXPECT_EQ(engine().callsOf("PDF_close_pdi_document").size(), 2u);
}

TEST_F(PdiDocuments, RefuseMissingFilesAndMissingContexts) {
    PdflibWrapper wrapper;
    PdiDocument document(wrapper);
    try {
        document.doOpen("/no/such/file.pdf");
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "File not found: /no/such/file.pdf");
    }
    // No text is scripted for the scope name, so the message shows it empty between the quotes.
    engine().set("option:scope", "0");
    try {
        document.doOpen(existingFile());
        FAIL() << "opened";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Invalid scope ''. Please use new Scope().doOpen() to create a valid "
                     "context.");
    }
    EXPECT_EQ(document.handle(), -1);
    // A scope name from the engine lets the opening go on.
    engine().set("string:0", "object");
    EXPECT_TRUE(document.doOpen(existingFile()));

    // A refusal by the engine is reported as false, unlike the two exceptions above.
    engine().set("ret:PDF_open_pdi_document", "-1");
    EXPECT_FALSE(document.doOpen(existingFile()));
}

using PdiPages = StubEngineTest;

TEST_F(PdiPages, CacheTheirNumbersExceptTheLargestDouble) {
    PdflibWrapper wrapper;
    engine().set("option:scope", "1");
    PdiDocument document(wrapper);
    document.doOpen(existingFile());
    engine().set("pcos:type:pages[1]/height", "number");
    engine().set("pcos:pages[1]/height", "842");
    engine().set("pcos:type:pages[1]/width", "number");
    engine().set("pcos:pages[1]/width", "1.7976931348623157e308");
    engine().set("pcos:type:pages[1]/Rotate", "name");
    // The number goes into the path as it is, so page 1 reads "pages[1]".
    PdiPage page(document, 1);
    LogCapture log("PdflibWrapper", logging::Level::INFO);

    EXPECT_EQ(page.getHeight(), 842);
    EXPECT_EQ(page.getHeight(), 842);
    // A first read asks for the type and then the number; the second read is answered from the
    // cache and logs nothing.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"pcos_get_string", "pcos_get_number"}));

    log.messages.clear();
    EXPECT_EQ(page._pcos_get_number("/missing"), 0);
    EXPECT_EQ(page._pcos_get_number("/missing"), 0);
    // Without a known type the number is not asked for, and the resulting 0 is cached like a real
    // value.
    EXPECT_EQ(log.messages, std::vector<std::string>{"pcos_get_string"});

    log.messages.clear();
    page._pcos_get_number("/width");
    page._pcos_get_number("/width");
    // Two reads of two calls each: a value equal to the largest double is fetched again.
    EXPECT_EQ(log.messages.size(), 4u);

    try {
        page._pcos_get_number("/Rotate");
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unknown type name");
    }
}

}  // namespace

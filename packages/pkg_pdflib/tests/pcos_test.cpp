/*
 * Runs pCOS queries through PdflibWrapper against stub libraries: a test scripts an answer under a
 * "pcos:" key, asks the wrapper, then compares the result with the recorded library calls and the
 * log. On the default engine the wrapper asks PDFlib and keeps answers in its own maps, by
 * document and then path. With 9_0_2 the question goes to the PLOP instance it owns, which has a
 * cache of its own. Closing a document has to drop its answers on both routes.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/plop_wrapper.h>

#include "stub_support.h"

namespace {

using PcosQueries = StubEngineTest;

// Records equal to text, or (for FINEST lines, which name the caller first)
// holding "(" + text + ")".
std::size_t count(const std::vector<std::string>& messages, const std::string& text) {
    std::size_t n = 0;
    // The whole condition is added as 0 or 1, so a message counts once however often it holds the
    // text. Because of the parentheses, "pcos_get_number" does not match inside
    // "pdflib->pcos_get_number(length:pages)".
    for (const auto& m : messages) n += m == text || m.find("(" + text + ")") != std::string::npos;
    return n;
}

TEST_F(PcosQueries, AreCachedPerDocumentAndPathOnTheEngineRoute) {
    PdflibWrapper wrapper;
    engine().set("pcos:length:pages", "3");
    engine().set("pcos:type:pages[0]/height", "number");
    engine().clear();
    engine().set("pcos:length:pages", "3");
    engine().set("pcos:type:pages[0]/height", "number");
    LogCapture log("PdflibWrapper");

    EXPECT_EQ(wrapper.pcos_get_number(0, "length:pages"), 3.0);
    EXPECT_EQ(wrapper.pcos_get_number(0, "length:pages"), 3.0);
    EXPECT_EQ(wrapper.pcos_get_string(0, "type:pages[0]/height"), "number");
    EXPECT_EQ(wrapper.pcos_get_string(0, "type:pages[0]/height"), "number");
    // Numbers and texts of one path are separate entries; so are documents.
    EXPECT_EQ(wrapper.pcos_get_string(0, "length:pages"), "3");
    // The scripted key names no document, so document 1 also answers 3. The fourth recorded call
    // is what proves that the cache of document 0 was not used.
    EXPECT_EQ(wrapper.pcos_get_number(1, "length:pages"), 3.0);
    EXPECT_EQ(engine().calls(),
              (std::vector<std::string>{"PDF_pcos_get_number(0, \"length:pages\")",
                                        "PDF_pcos_get_string(0, \"type:pages[0]/height\")",
                                        "PDF_pcos_get_string(0, \"length:pages\")",
                                        "PDF_pcos_get_number(1, \"length:pages\")"}));
    // Three number queries were made but two reached the engine: the trace is written for cached
    // answers too.
    EXPECT_EQ(count(log.messages, "pdflib->pcos_get_number(length:pages)"), 3u);
    EXPECT_EQ(count(log.messages, "pcos_get_number"), 3u);
}

// The largest double and a path with no scripted answer are the values a cache might mistake for
// "nothing stored". Four queries per path must leave two calls, one for the number and one for the
// text.
TEST_F(PcosQueries, EveryAnswerIsCachedWhateverItsValue) {
    PdflibWrapper wrapper;
    engine().set("pcos:a", "1.7976931348623157e308");
    for (const std::string path : {"a", "zero"}) {
        engine().clear();
        wrapper.pcos_get_number(0, path);
        wrapper.pcos_get_number(0, path);
        wrapper.pcos_get_string(0, path);
        wrapper.pcos_get_string(0, path);
        EXPECT_EQ(engine().calls().size(), 2u) << path;
    }
}

TEST_F(PcosQueries, ClosingADocumentDropsItsAnswers) {
    PdflibWrapper wrapper;
    engine().set("pcos:length:pages", "3");
    EXPECT_EQ(wrapper.pcos_get_number(0, "length:pages"), 3.0);
    wrapper.pcos_get_string(0, "type:pages");
    wrapper.pcos_get_number(1, "length:pages");
    wrapper.close_pdi_document(0);
    EXPECT_EQ(wrapper.pcosNumbers().count(0), 0u);
    EXPECT_EQ(wrapper.pcosStrings().count(0), 0u);
    EXPECT_EQ(wrapper.pcosNumbers().count(1), 1u);

    // The new answer differs from the old one, so a stale 3 would show.
    engine().set("pcos:length:pages", "5");
    engine().clear();
    engine().set("pcos:length:pages", "5");
    EXPECT_EQ(wrapper.pcos_get_number(0, "length:pages"), 5.0);
    EXPECT_EQ(engine().calls().size(), 1u);

    wrapper.delete_();
    EXPECT_TRUE(wrapper.pcosNumbers().empty());
}

TEST_F(PcosQueries, GoToPlopBelowVersion10) {
    // The version has to be chosen before the wrapper is constructed, since the constructor loads
    // the libraries.
    useVersion("9_0_2");
    PdflibWrapper wrapper;
    plopStub().set("pcos:length:pages", "2");
    plopStub().set("pcos:type:pages[1]/width", "number");
    const int doc = wrapper.open_pdi_document("/x/a.pdf", "");
    engine().clear();
    LogCapture log("PdflibWrapper");

    EXPECT_EQ(wrapper.pcos_get_number(doc, "length:pages"), 2.0);
    EXPECT_EQ(wrapper.pcos_get_number(doc, "length:pages"), 2.0);
    EXPECT_EQ(wrapper.pcos_get_string(doc, "type:pages[1]/width"), "number");
    EXPECT_TRUE(engine().calls().empty());
    EXPECT_EQ(plopStub().callsOf("PLOP_pcos_get_number"),
              std::vector<std::string>{"PLOP_pcos_get_number(100, \"length:pages\")"});
    EXPECT_EQ(count(log.messages, "pdflib->plop->pcos_get_number(length:pages)"), 2u);
    // The wrapper's own caches stay empty on this route.
    EXPECT_TRUE(wrapper.pcosNumbers().empty());
    // PLOP's map is keyed by 100, the handle in the recorded PLOP call.
    EXPECT_EQ(wrapper.plop()->pcosNumbers().at(100).at("length:pages"), 2.0);

    // A handle this wrapper never opened has no PLOP document.
    EXPECT_THROW(wrapper.pcos_get_number(7, "length:pages"), PdflibError);

    // Closing takes the wrapper's handle and must reach the PLOP document that belongs to it.
    wrapper.close_pdi_document(doc);
    EXPECT_TRUE(wrapper.plop()->pcosNumbers().empty());
}

TEST_F(PcosQueries, PlopInstanceReportsItsVersion) {
    // Both captures start before the constructor, which already writes the lines checked below.
    LogCapture log("PlopWrapper");
    LogCapture loading("_Plop");
    PlopWrapper plop;
    EXPECT_EQ(plop.version(), "5.4.2");
    EXPECT_EQ(plop.actualVersion(), "5_4_2");
    EXPECT_TRUE(log.contains("PLOP 5.4.2 (wrapper)"));
    EXPECT_TRUE(loading.contains("Loading: " + stubPlopPath().string()));
    plop.delete_();
    EXPECT_EQ(plopStub().live(), 0);
    EXPECT_THROW(plop.delete_(), PdflibError);
}

}  // namespace

/*
 * Checks which engine calls PdflibWrapper makes for each operation and how that depends on the
 * engine version. Stub engines record every call as text, so a test performs an operation and
 * compares the recorded lines, including the arguments the wrapper fills in itself. Tests for an
 * older engine call useVersion before they create the wrapper. Below version 10, imported
 * documents are also opened in PLOP, and a map ties the two handles together.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/pdflib_error.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/plop_wrapper.h>

#include <functional>

#include "stub_support.h"

namespace {

// A wrapper call and the exact engine calls it must cause, in order. A result can be checked
// inside the lambda.
struct Case {
    std::function<void(PdflibWrapper&)> call;
    std::vector<std::string> expected;
};

class WrapperOperations : public StubEngineTest {
protected:
    void check(const std::vector<Case>& cases) {
        // One wrapper serves the whole table, so a case may not leave it in a state that disturbs
        // later ones.
        PdflibWrapper wrapper;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Removes what the constructor and earlier cases recorded, so that the comparison sees
            // this case alone.
            engine().clear();
            cases[i].call(wrapper);
            // Cases have no names; a failure reports their position, counted from 0.
            EXPECT_EQ(engine().calls(), cases[i].expected) << "case " << i;
        }
    }
};

// Shows the values the wrapper adds. Text arguments get a length of 0, fit calls are placed at 0,
// 0, images and graphics use the type auto, and omitted option lists become empty strings. Line
// settings turn into graphics options, where a miter limit of 4 is written as 4.0 and 1.5 stays
// 1.5. poca_delete adds recursive=true by itself.
TEST_F(WrapperOperations, PassArgumentsWithFixedValuesOnVersion10) {
    check({
        {[](PdflibWrapper& w) { w.setlinecap(1); }, {"PDF_set_graphics_option(\"linecap=1\")"}},
        {[](PdflibWrapper& w) { w.setlinejoin(2); }, {"PDF_set_graphics_option(\"linejoin=2\")"}},
        {[](PdflibWrapper& w) { w.setmiterlimit(4); },
         {"PDF_set_graphics_option(\"miterlimit=4.0\")"}},
        {[](PdflibWrapper& w) { w.setmiterlimit(1.5); },
         {"PDF_set_graphics_option(\"miterlimit=1.5\")"}},
        {[](PdflibWrapper& w) { EXPECT_EQ(w.poca_new("usage=blocks"), 0); },
         {"PDF_poca_new(\"usage=blocks\")"}},
        {[](PdflibWrapper& w) { w.poca_insert(0, "type=name"); },
         {"PDF_poca_insert(0, \"type=name\")"}},
        {[](PdflibWrapper& w) { w.poca_delete(0); }, {"PDF_poca_delete(0, \"recursive=true\")"}},
        {[](PdflibWrapper& w) { w.load_image("a.png"); },
         {"PDF_load_image(\"auto\", \"a.png\", 0, \"\")"}},
        {[](PdflibWrapper& w) { w.fit_image(3, "scale=2"); },
         {"PDF_fit_image(3, 0, 0, \"scale=2\")"}},
        {[](PdflibWrapper& w) { w.info_image(3, "width"); },
         {"PDF_info_image(3, \"width\", \"\")"}},
        {[](PdflibWrapper& w) { w.load_graphics("a.svg"); },
         {"PDF_load_graphics(\"auto\", \"a.svg\", 0, \"\")"}},
        {[](PdflibWrapper& w) { w.fit_graphics(1, ""); }, {"PDF_fit_graphics(1, 0, 0, \"\")"}},
        {[](PdflibWrapper& w) { w.fit_pdi_page(2, "boxsize={10 20}"); },
         {"PDF_fit_pdi_page(2, 0, 0, \"boxsize={10 20}\")"}},
        {[](PdflibWrapper& w) { w.info_pdi_page(2, "width"); },
         {"PDF_info_pdi_page(2, \"width\", \"\")"}},
        {[](PdflibWrapper& w) { w.end_document(); }, {"PDF_end_document(\"\")"}},
        {[](PdflibWrapper& w) { w.begin_document("out.pdf", "compatibility=1.7"); },
         {"PDF_begin_document(\"out.pdf\", 0, \"compatibility=1.7\")"}},
        {[](PdflibWrapper& w) { w.makespotcolor("HKS 13"); }, {"PDF_makespotcolor(\"HKS 13\", 0)"}},
        {[](PdflibWrapper& w) { w.load_font("Arial", "unicode", "embedding"); },
         {"PDF_load_font(\"Arial\", 0, \"unicode\", \"embedding\")"}},
        {[](PdflibWrapper& w) { w.create_textflow("Grüße €", "fontsize=8"); },
         {"PDF_create_textflow(\"Grüße €\", 0, \"fontsize=8\")"}},
        {[](PdflibWrapper& w) { EXPECT_EQ(w.fit_textflow(0, 1, 2, 3, 4, ""), "_stop"); },
         {"PDF_fit_textflow(0, 1, 2, 3, 4, \"\")"}},
        {[](PdflibWrapper& w) { w.info_matchbox("*", 1, "name"); },
         {"PDF_info_matchbox(\"*\", 0, 1, \"name\")"}},
        {[](PdflibWrapper& w) { w.define_layer("cut", ""); },
         {"PDF_define_layer(\"cut\", 0, \"\")"}},
        {[](PdflibWrapper& w) { w.fill_textblock(1, "name", "text", ""); },
         {"PDF_fill_textblock(1, \"name\", \"text\", 0, \"\")"}},
        {[](PdflibWrapper& w) { w.fill_imageblock(1, "img", 2, ""); },
         {"PDF_fill_imageblock(1, \"img\", 2, \"\")"}},
        {[](PdflibWrapper& w) { w.fill_pdfblock(1, "pdf", 3, ""); },
         {"PDF_fill_pdfblock(1, \"pdf\", 3, \"\")"}},
        {[](PdflibWrapper& w) { w.open_pdi_page(0, 1, ""); }, {"PDF_open_pdi_page(0, 1, \"\")"}},
        {[](PdflibWrapper& w) { w.setcolor("fill", "cmyk", 1, 0, 0.5, 0); },
         {"PDF_setcolor(\"fill\", \"cmyk\", 1, 0, 0.5, 0)"}},
        {[](PdflibWrapper& w) { w.create_annotation(1, 2, 3, 4, "Text", "contents={x}"); },
         {"PDF_create_annotation(1, 2, 3, 4, \"Text\", \"contents={x}\")"}},
        {[](PdflibWrapper& w) { w.arcn(1, 2, 3, 4, 5); }, {"PDF_arcn(1, 2, 3, 4, 5)"}},
        {[](PdflibWrapper& w) { w.add_path_point(-1, 1, 2, "move", ""); },
         {"PDF_add_path_point(-1, 1, 2, \"move\", \"\")"}},
        {[](PdflibWrapper& w) { w.skew(10, 20); }, {"PDF_skew(10, 20)"}},
    });
}

// Engine results such as -1 or _boxempty reach the caller as they are. The wrapper does not throw
// on them, so callers must test the result.
TEST_F(WrapperOperations, ResultsComeBackUnchecked) {
    PdflibWrapper wrapper;
    engine().set("ret:PDF_load_image", "-1");
    engine().set("ret:PDF_fit_textflow", "_boxempty");
    engine().set("ret:PDF_info_font", "-1");
    EXPECT_EQ(wrapper.load_image("missing.png"), -1);
    EXPECT_EQ(wrapper.fit_textflow(0, 0, 0, 1, 1, ""), "_boxempty");
    EXPECT_EQ(wrapper.info_font(0, "fontname", ""), -1.0);
}

TEST_F(WrapperOperations, GuardOlderEnginesVersion8) {
    // The version has to be set before the wrapper is built, because that is when the library is
    // loaded.
    useVersion("8_0_2");
    PdflibWrapper wrapper;
    engine().clear();
    LogCapture log("PdflibWrapper");
    // Version 8 has no container functions, so the wrapper answers -1 itself and logs the name
    // instead of failing.
    EXPECT_EQ(wrapper.poca_new(""), -1);
    wrapper.poca_insert(0, "");
    wrapper.poca_delete(0);
    // Only the version question reaches the engine.
    for (const std::string& call : engine().calls()) EXPECT_EQ(call, "PDF_get_majorversion()");
    EXPECT_TRUE(log.contains("poca_new"));
    EXPECT_TRUE(log.contains("poca_delete"));

    // Clears the version questions recorded so far, so the next comparison can demand the exact
    // list.
    engine().clear();
    // On version 8 these go to the engine's own functions with plain numbers, so the miter limit
    // appears as 4 and not as the option text 4.0.
    wrapper.setlinecap(2);
    wrapper.setlinejoin(1);
    wrapper.setmiterlimit(4);
    EXPECT_EQ(engine().calls(), (std::vector<std::string>{"PDF_setlinecap(2)", "PDF_setlinejoin(1)",
                                                          "PDF_setmiterlimit(4)"}));
    // Graphics have no substitute on version 8, so these calls fail loudly, unlike the container
    // calls above.
    EXPECT_THROW(wrapper.load_graphics("a.svg"), NoSuchOperationError);
    EXPECT_THROW(wrapper.fit_graphics(0, ""), NoSuchOperationError);
}

TEST_F(WrapperOperations, Version9UsesGraphicsOptionsAndContainers) {
    useVersion("9_0_2");
    PdflibWrapper wrapper;
    engine().clear();
    wrapper.setlinecap(0);
    EXPECT_EQ(wrapper.poca_new(""), 0);
    // Filters by function name, so other calls the wrapper makes on the way do not matter here.
    EXPECT_EQ(engine().callsOf("PDF_set_graphics_option"),
              std::vector<std::string>{"PDF_set_graphics_option(\"linecap=0\")"});
    EXPECT_EQ(engine().callsOf("PDF_poca_new").size(), 1u);
}

// Follows one wrapper through two opens and two closes. The stub numbers PLOP documents from 100,
// so the first open maps to 100 and the second to 101.
TEST_F(WrapperOperations, ImportedDocumentsAreMirroredInPlopBelowVersion10) {
    useVersion("9_0_2");
    PdflibWrapper wrapper;
    // Lets the engine refuse the document, to show that PLOP is asked and the pair recorded even
    // then, under the key -1.
    engine().set("ret:PDF_open_pdi_document", "-1");
    EXPECT_EQ(wrapper.open_pdi_document("/x/a.pdf", "password=1"), -1);
    // PLOP gets the same path but an empty option list; password=1 goes to the engine alone.
    EXPECT_EQ(plopStub().callsOf("PLOP_open_document"),
              std::vector<std::string>{"PLOP_open_document(\"/x/a.pdf\", 0, \"\")"});
    EXPECT_EQ(wrapper.pdiToPlop().at(-1), 100);

    engine().set("ret:PDF_open_pdi_document", "4");
    EXPECT_EQ(wrapper.open_pdi_document("/x/b.pdf", ""), 4);
    EXPECT_EQ(wrapper.pdiToPlop().at(4), 101);

    // Both stubs keep their own record, so both are cleared before the close is examined.
    engine().clear();
    plopStub().clear();
    wrapper.close_pdi_document(4);
    EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_close_pdi_document(4)"});
    // The PLOP handle is looked up in the map: engine document 4 leads to 101. The entry is
    // removed afterwards.
    EXPECT_EQ(plopStub().calls(), std::vector<std::string>{"PLOP_close_document(101, \"\")"});
    EXPECT_EQ(wrapper.pdiToPlop().count(4), 0u);

    // Closing again closes the engine document and then fails at PLOP.
    engine().clear();
    // The entry for 4 is gone, so the PLOP half cannot be resolved and throws. The engine is
    // called first, which is why its close is still recorded below.
    EXPECT_THROW(wrapper.close_pdi_document(4), PdflibError);
    EXPECT_EQ(engine().calls(), std::vector<std::string>{"PDF_close_pdi_document(4)"});
}

// From version 10 on, opening and closing leave PLOP untouched and the map empty, so code that
// uses pdiToPlop cannot count on an entry.
TEST_F(WrapperOperations, Version10OpensImportedDocumentsOnlyInTheEngine) {
    PdflibWrapper wrapper;
    EXPECT_EQ(wrapper.open_pdi_document("/x/a.pdf", ""), 0);
    wrapper.close_pdi_document(0);
    EXPECT_TRUE(plopStub().calls().empty());
    EXPECT_TRUE(wrapper.pdiToPlop().empty());
}

}  // namespace

/*
 * Checks which values a token starts with, depending on whether it is built with make or read from
 * a map. The two sets of defaults are separate on purpose in these tests: the same Document gets
 * other options and another author on each path. One test compares complete written forms, one
 * compares both paths directly, one looks at the descriptor tables behind them, and the last reads
 * values back through the typed accessors.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib_tokens/all_tokens.h>

#include "test_support.h"

using namespace tokens;

// Comparing JSON text instead of maps also pins the key order and whether a number is written as 1
// or 1.0.
TEST(ConstructorDefaultsTest, JobClassesWriteTheirConstructorDefaults) {
    struct Case {
        TokenPtr token;
        std::string expected;
    };
    // The rows mix number forms deliberately: the Textframe's x given as 1 is written as 1, while
    // its defaulted rotate appears as 0.0. In the Svg row, width and options are absent, so their
    // keys are missing from the text altogether. The Rectangle row shows that a nested child gets
    // its own defaults too, and the Line row that a given comment lands between the fields and the
    // children.
    const std::vector<Case> cases = {
        {Document::make({.filename = "a.pdf", .children = {}}),
         R"({"type":"Document","filename":"a.pdf","intermediate":"","tempdirname":"",)"
         R"("options":"compatibility=1.7 optimize=true linearize=true objectstreams={other} openmode=layers",)"
         R"("author":"Velmora BV","title":"","subject":"","imposition":"","metadata":"","filenamecomposer":"","children":[]})"},
        {Page::make({.width = 100.0, .height = "200", .options = "topdown=true", .children = {}}),
         R"({"type":"Page","width":100.0,"height":"200","master":"","masterpage":1,"masterpages":"",)"
         R"("template":"","templatepage":1,"options":"topdown=true","mediabox":"","cropbox":"","trimbox":"",)"
         R"("bleedbox":"","artbox":"","children":[]})"},
        {Stroke::make({.color = "black"}),
         R"({"type":"Stroke","weight":1.0,"linecap":"butt","linejoin":"miter","miterLimit":4.0,"alpha":1.0,)"
         R"("tint":1.0,"color":"black","dashArray":"","children":[]})"},
        {Mergepdf::make(
             {.filename = "a.pdf", .allpages = false, .mergeoptions = "adjustpage=true"}),
         R"({"type":"Mergepdf","filename":"a.pdf","page":0,"pages":"","allpages":false,"withAnnotations":false,)"
         R"("orientation":"unknown","mergeoptions":"adjustpage=true","children":[]})"},
        {Pdflib::make({.children = {}}),
         R"({"type":"Pdflib","logging":false,"basepath":"","searchpath":"","showgrid":false,"gridsize":10.0,"verbose":false,"children":[]})"},
        {Textframe::make({.name = "f",
                          .x = 1,
                          .y = 2,
                          .width = 3,
                          .height = 4,
                          .options = "o",
                          .children = {}}),
         R"({"type":"Textframe","name":"f","x":1,"y":2,"width":3,"height":4,"rotate":0.0,"fillColor":"",)"
         R"("fillAlpha":0.0,"indent":0.0,"indentLeft":0.0,"indentTop":0.0,"indentRight":0.0,"indentBottom":0.0,)"
         R"("flowtype":"xhtml","options":"o","children":[]})"},
        {Border::make({.borderThickness = 0.5, .borderColor = "red"}),
         R"({"type":"Border","fillColor":"","borderThickness":0.5,"borderColor":"red","borderColorTop":"",)"
         R"("borderColorBottom":"","borderColorLeft":"","borderColorRight":"","children":[]})"},
        {Svg::make({.name = "s",
                    .filename = "b.svg",
                    .x = 1,
                    .y = 2,
                    .width = MapValue(),
                    .height = 4,
                    .options = MapValue()}),
         R"({"type":"Svg","name":"s","filename":"b.svg","x":1,"y":2,"height":4,"rotate":0.0,"alpha":1.0,"children":[]})"},
        {Rectangle::make({.llx = "1",
                          .lly = "2",
                          .urx = "3",
                          .ury = "4",
                          .children = {Fill::make({.color = "red"})}}),
         R"({"type":"Rectangle","llx":"1","lly":"2","urx":"3","ury":"4","clip":false,"children":[)"
         R"({"type":"Fill","alpha":1.0,"tint":1.0,"color":"red","children":[]}]})"},
        {Line::make({.llx = 1.0, .lly = 2.0, .urx = 3.0, .ury = 4.0, .comment = "x"}),
         R"({"type":"Line","llx":1.0,"lly":2.0,"urx":3.0,"ury":4.0,"comment":"x","children":[]})"},
        {Cdata::make({.text = ""}), R"({"type":"CDATA","text":"","children":[]})"},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the expected text identifies the one that failed.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(jsonOf(c.token->toJson()), c.expected);
    }
}

// Guards against merging the two defaults into one. Reading a map that leaves out options must not
// give it the values that make would.
TEST(ConstructorDefaultsTest, DocumentConstructorAndReaderDefaultsDiffer) {
    const auto built = Document::make({.filename = "a.pdf", .children = {}});
    // The map has no children entry, so readMap can be called directly without going through
    // ModelTokenFactory::readTree.
    const auto read =
        std::make_shared<Document>(Document::readMap(mapOf(R"({"type":"Document"})")));
    EXPECT_EQ(
        built->options(),
        "compatibility=1.7 optimize=true linearize=true objectstreams={other} openmode=layers");
    // The reader's default has neither the compatibility nor the openmode setting that make puts
    // in.
    EXPECT_EQ(read->options(), "optimize=true linearize=true objectstreams={other}");
    EXPECT_EQ(built->author(), "Velmora BV");
    EXPECT_EQ(read->author(), "");
    // make is always given a filename in these tests, yet a map may omit it and gets an empty
    // text.
    EXPECT_EQ(read->filename(), "");
}

TEST(ConstructorDefaultsTest, TheFieldTablesRecordWhereConstructorAndReaderDiffer) {
    // Each row: class table, key, constructor default (absent: required), reader default.
    struct Case {
        // A reference, so the descriptor has to outlive the table of cases.
        const TokenDescriptor& desc;
        std::string key;
        bool required;
        MapValue constructorDefault;
        MapValue readerDefault;
    };
    // Most rows are fields the constructor requires but the reader can fill in, such as a Page
    // width of 595.0. The author row has two different defaults, and the Stroke weight row is the
    // counterexample where both are 1.0.
    const std::vector<Case> cases = {
        {Document::descriptor(), "filename", true, MapValue(), MapValue("")},
        {Document::descriptor(), "author", false, MapValue("Velmora BV"), MapValue("")},
        {Page::descriptor(), "width", true, MapValue(), MapValue(595.0)},
        {Page::descriptor(), "options", true, MapValue(), MapValue("topdown=true")},
        {Mergepdf::descriptor(), "mergeoptions", true, MapValue(),
         MapValue("adjustpage=true cloneboxes=true")},
        {Mergepdf::descriptor(), "allpages", true, MapValue(), MapValue(false)},
        {Stroke::descriptor(), "color", true, MapValue(), MapValue("")},
        {Stroke::descriptor(), "weight", false, MapValue(1.0), MapValue(1.0)},
        {Textflow::descriptor(), "rotate", true, MapValue(), MapValue(0.0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(name(c.desc.type)) + "." + c.key);
        const std::size_t i = c.desc.indexOf(c.key);
        // Must be fatal: for an unknown key indexOf returns the field count, and the lines below
        // would index past the end.
        ASSERT_LT(i, c.desc.fields.size());
        EXPECT_EQ(c.desc.fields[i].constructorRequires, c.required);
        // For required fields the table only holds an absent placeholder, so there is no
        // constructor default to compare.
        if (!c.required) {
            EXPECT_EQ(c.desc.fields[i].constructorDefault, c.constructorDefault);
        }
        EXPECT_EQ(c.desc.fields[i].readerDefault, c.readerDefault);
    }
}

TEST(ConstructorDefaultsTest, TypedAccessorsReadTheFields) {
    const auto stroke =
        Stroke::make({.linecap = LineCap::projecting, .color = "c", .dashArray = "3 1"});
    // One enumeration is given and the other left to its default, which shows that both come back
    // as enumerators.
    EXPECT_EQ(stroke->linecap(), LineCap::projecting);
    EXPECT_EQ(stroke->linejoin(), LineJoin::miter);
    EXPECT_DOUBLE_EQ(stroke->miterLimit(), 4.0);
    EXPECT_EQ(stroke->dashArray(), "3 1");
    // Stroke's weight is a dynamic field that may hold text or a truth value as well, so its
    // accessor is compared as a MapValue, unlike the plain double of miterLimit.
    EXPECT_EQ(stroke->weight(), MapValue(1.0));

    const auto page = Page::make({.width = 1.0,
                                  .height = 2.0,
                                  .template_ = "t",
                                  .templatepage = 3,
                                  .options = "o",
                                  .children = {}});
    // The member carries an underscore because template is a C++ keyword; the map key has none, as
    // the check on toJson shows.
    EXPECT_EQ(page->template_(), "t");
    EXPECT_EQ(page->templatepage(), 3);
    EXPECT_EQ(page->toJson().at("template"), MapValue("t"));

    const auto frame = Textframe::make({.name = "f",
                                        .x = 1,
                                        .y = 2,
                                        .width = "w",
                                        .height = 4,
                                        .options = MapValue(),
                                        .dumpVariables = false,
                                        .comment = "c",
                                        .children = {}});
    // Reads through the interface to show that it reports the frame's own values, keeping the text
    // "w" and the integer 4 as they were given.
    const ITokenWithBorder& withBorder = *frame;
    EXPECT_EQ(withBorder.width(), MapValue("w"));
    EXPECT_EQ(withBorder.height(), MapValue(4));
    // A false that was set is not the same as no value, so the optional itself is compared.
    EXPECT_EQ(frame->dumpVariables(), std::optional<bool>(false));
    EXPECT_EQ(frame->comment(), std::optional<std::string>("c"));

    // With nothing but the type in the map, all three values below are reader defaults, converted
    // to an enumerator, a double and an integer.
    const auto block =
        std::make_shared<Pdfblock>(Pdfblock::readMap(mapOf(R"({"type":"Pdfblock"})")));
    EXPECT_EQ(block->orientate(), FitOrientation::north);
    EXPECT_DOUBLE_EQ(block->bleed(), 3.0);
    EXPECT_EQ(block->defaultpdfpage(), 1);

    const auto note =
        std::make_shared<Annotation>(Annotation::readMap(mapOf(R"({"type":"Annotation"})")));
    // Checks the enumerator Text, which here is an annotation type and not a kind of value.
    EXPECT_EQ(note->annotationType(), AnnotationType::Text);
    EXPECT_EQ(note->name(), "annot_0");
}

/*
 * Checks how PdiBlock turns pCOS answers into typed properties, with the stub engine supplying
 * type and value for each path. A query passes from the block to PdflibWrapper, and answers are
 * kept at both levels: the block caches its results, the wrapper caches each answer by document
 * and path. A test that changes an answer already read therefore needs close_pdi_document() to
 * empty the wrapper's cache, and fresh() if the block has cached its result too. BlockProps and
 * BlockDim collect the same properties under fixed key lists, and reading them fills the block's
 * caches.
 */
#include <gtest/gtest.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib/pdi_block.h>
#include <pkg_pdflib/pdi_document.h>
#include <pkg_pdflib/pdi_page.h>

#include "stub_support.h"

namespace {

// Block 2 of page 0 of an imported document on the stand-in engine; every
// property the test does not set reads as pCOS "null".
class PdiBlocks : public StubEngineTest {
protected:
    // The objects are built from the outside in, since each one takes a reference to the one
    // before it. The base SetUp() comes first because it prepares the stub engine that the wrapper
    // loads.
    void SetUp() override {
        StubEngineTest::SetUp();
        wrapper_ = std::make_unique<PdflibWrapper>();
        engine().set("option:scope", "1");
        document_ = std::make_unique<PdiDocument>(*wrapper_);
        // The file opened is the stub PLOP library rather than a PDF. What the document seems to
        // contain comes from the scripted answers alone.
        document_->doOpen(stubPlopPath());
        page_ = std::make_unique<PdiPage>(*document_, 0);
        block_ = std::make_unique<PdiBlock>(2, *page_);
    }

    // The indexes must agree with the PdiPage and PdiBlock arguments in SetUp(), page 0 and block
    // 2; otherwise the scripted answers are never asked for.
    static std::string path(const std::string& suffix) { return "pages[0]/blocks[2]" + suffix; }
    // A property needs two answers, because the block asks for the type first and then decides
    // whether and how to read the value.
    void set(const std::string& suffix, const std::string& type, const std::string& value) {
        engine().set("pcos:type:" + path(suffix), type);
        engine().set("pcos:" + path(suffix), value);
    }
    void text(const std::string& suffix, const std::string& value) { set(suffix, "string", value); }
    // std::to_string() writes six decimals, so 50 becomes "50.000000"; a value that needs more
    // digits has to be passed to set() as text.
    void number(const std::string& suffix, double value) {
        set(suffix, "number", std::to_string(value));
    }
    // Corners are stored as given, without sorting, so a test can describe a rectangle whose llx
    // is greater than its urx.
    void rect(double llx, double lly, double urx, double ury) {
        number("/rect[0]", llx);
        number("/rect[1]", lly);
        number("/rect[2]", urx);
        number("/rect[3]", ury);
    }
    // A fresh block over the same page, with empty caches.
    PdiBlock& fresh() {
        // The old block is destroyed here, so references from earlier block() or fresh() calls,
        // and to its props or dim, become invalid. The wrapper's cache is left as it was.
        block_ = std::make_unique<PdiBlock>(2, *page_);
        return *block_;
    }
    PdiBlock& block() { return *block_; }

    // Members are destroyed in reverse order of declaration: block, page, document, wrapper. Each
    // object thus goes before the one it refers to, so this order must be kept.
    std::unique_ptr<PdflibWrapper> wrapper_;
    std::unique_ptr<PdiDocument> document_;
    std::unique_ptr<PdiPage> page_;
    std::unique_ptr<PdiBlock> block_;
};

TEST_F(PdiBlocks, PropsListTheirKeysInOrderAndAreBuiltOnce) {
    // The order is part of what is tested, because toString() writes the properties in it. A new
    // key has to be entered at its exact place.
    const std::vector<std::string> expected = {
        "horizontaltabpositionspercentage",
        "fillcolorspace",
        "extraoptions",
        "fitposition",
        "fillcolorvalue",
        "defaultimage",
        "paragraphleftindentpercentage",
        "spreadlimitpercentage",
        "order",
        "paragraphrightindentvalue",
        "fontstyle",
        "underlineposition",
        "underlinewidthtype",
        "firstlinedistancevalue",
        "horizfitposition",
        "lastlinedistancevalue",
        "characterspacingpercentage",
        "nofitlimitvalue",
        "paragraphfirstindentpercentage",
        "maxlines",
        "continuetextflow",
        "strokecolorname",
        "alignmentcharacter",
        "strokecolorvalue",
        "fontname",
        "vertfitposition",
        "minimumtracking",
        "ury",
        "shrinklimitpercentage",
        "width",
        "underlinewidth",
        "fontsize",
        "type",
        "size",
        "scriptfile",
        "fillcolorname",
        "strikeout",
        "adjustmethod",
        "maxlinestype",
        "encoding",
        "underline",
        "rotation",
        "horizontalscalingpercentage",
        "leadingvalue2",
        "field",
        "llx",
        "extraoptions2",
        "leadingvalue",
        "characterspacingvalue",
        "firstlinedistancevaluedescription",
        "escapesequence",
        "wordspacingvalue",
        "x",
        "tabalignmentcharacter",
        "height",
        "subtype",
        "position",
        "alignment",
        "minimumwordspacingpercentage",
        "textrendering",
        "nofitlimitpercentage",
        "leadingpercentage",
        "lastalignment",
        "urx",
        "kerning",
        "strokecolorspace",
        "maximumwordspacingpercentage",
        "minimumwordspacingvalue",
        "shrinklimitvalue",
        "fitpositionvalues",
        "paragraphrightindentpercentage",
        "placement",
        "fitorientationvalue",
        "pdiusebox",
        "horizontaltabpositionsvalue",
        "fixedleading",
        "lly",
        "horizfitpositionvalue",
        "overline",
        "blockclass",
        "name",
        "tabalignment",
        "horizontaltabsizepercentage",
        "horizontaltabsizevalue",
        "y",
        "spreadlimitvalue",
        "index",
        "textrisevalue",
        "blockcoordinates",
        "textflow",
        "paragraphfirstindentvalue",
        "psextrafields",
        "fitorientation",
        "horizontalscalingvalue",
        "horizontaltabmethod",
        "wordspacingpercentage",
        "maximumwordspacingvalue",
        "minhorizontalscalingvalue",
        "fitmethod",
        "underlinepositiontype",
        "italicangle",
        "defaultpdf",
        "vertfitpositionvalue",
        "textrisepercentage",
        "macrofile",
        "paragraphleftindentvalue",
        "stampdirection",
        "lastlinedistancevaluedescription",
    };
    const BlockProps& props = block().getBlockProps();
    EXPECT_EQ(props.keys(), expected);
    // Comparing addresses shows that the second call returns the same object instead of building
    // an equal one.
    EXPECT_EQ(&block().getBlockProps(), &props);

    const BlockDim& dim = block().getBlockDim();
    EXPECT_EQ(dim.keys(),
              (std::vector<std::string>{"Type", "SubType", "llx", "lly", "urx", "ury", "Name",
                                        "Field", "Width", "Height", "PageIndex"}));
    EXPECT_EQ(&block().getBlockDim(), &dim);
    EXPECT_EQ(dim.get<std::string>("SubType"), "undefined");
    EXPECT_EQ(props.get<long long>("index"), 2);
}

TEST_F(PdiBlocks, AnswerFromTheirCachesAfterTheDocumentIsClosed) {
    rect(100, 200, 50, 300);
    text("/Name", "price");
    block().getBlockDim();
    // Building dim and props before the document closes fills the block's caches; the text is kept
    // to compare with the one produced afterwards.
    const std::string before = block().getBlockProps().toString();
    document_->doClose();
    engine().clear();
    // At INFO level a query leaves just the method name, so the captured list is a count of the
    // queries that reached the wrapper.
    LogCapture log("PdflibWrapper", logging::Level::INFO);
    EXPECT_EQ(block().getLLX(), 100);
    EXPECT_EQ(block().getName(), "price");
    EXPECT_EQ(block().getFontName(), "");
    // Only the three option kinds ask again.
    block().getUnderlinePositionType();
    EXPECT_EQ(log.messages, std::vector<std::string>{"pcos_get_string"});
    EXPECT_EQ(before, block().getBlockProps().toString());
}

TEST_F(PdiBlocks, NullPropertiesReadAsEmptyWithoutAValueQuery) {
    LogCapture log("PdflibWrapper", logging::Level::INFO);
    EXPECT_EQ(block()._pcos_get_string("/fontname"), "");
    EXPECT_EQ(block()._pcos_get_number("/fontsize"), 0);
    // One type query per property and nothing more. The number getter also asks for the type as a
    // string, hence no pcos_get_number line.
    EXPECT_EQ(log.messages, (std::vector<std::string>{"pcos_get_string", "pcos_get_string"}));
}

TEST_F(PdiBlocks, LargestDoubleIsAnsweredOnceThenReadsAsZero) {
    set("/fontsize", "number", "1.7976931348623157e308");
    EXPECT_EQ(block()._pcos_get_number("/fontsize"), 1.7976931348623157e308);
    EXPECT_EQ(block()._pcos_get_number("/fontsize"), 0);
}

TEST_F(PdiBlocks, UnknownTypesFailAndAreNotCached) {
    set("/maxlines", "name", "x");
    try {
        block().getBlockProps();
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        // The message ends with the pCOS type, here "name", not with the property or its value.
        EXPECT_STREQ(e.what(), "Unknown type name");
    }
    // The same block is used again on purpose: if the failed read had left anything in it, 4 would
    // not come back. Only the wrapper's stored type has to be dropped.
    wrapper_->close_pdi_document(document_->handle());
    set("/maxlines", "number", "4");
    EXPECT_EQ(block().getMaxLines(), 4);
    EXPECT_EQ(block().getBlockProps().get<long long>("maxlines"), 4);
}

TEST_F(PdiBlocks, GeometryFollowsThePageAndTheRectangle) {
    engine().set("pcos:type:pages[0]/height", "number");
    engine().set("pcos:pages[0]/height", "800");
    rect(100, 200, 50, 300);
    // The left edge is the smaller of 100 and 50. Y is measured from the top of the page: 800 -
    // 300 = 500. Width and height are distances, |50 - 100| = 50 and |300 - 200| = 100, so a
    // reversed rectangle still gives positive sizes.
    EXPECT_EQ(block().getX(), 50);
    EXPECT_EQ(block().getY(), 500);
    EXPECT_EQ(block().getWidth(), 50);
    EXPECT_EQ(block().getHeight(), 100);
    // The coordinates keep the order of the rectangle, 100 before 50; the sorting applies to the
    // derived values.
    EXPECT_EQ(block().getBlockCoordinates(), (std::vector<double>{100, 200, 50, 300}));
    EXPECT_EQ(block().getPlacement(), BoxPlacement(50, 500, 50, 100));
    const BlockDim& dim = block().getBlockDim();
    EXPECT_EQ(dim.toString(),
              "Type= , SubType=undefined , llx=100.0 , lly=200.0 , urx=50.0 , ury=300.0 , Name= , "
              "Field= , Width=50.0 , Height=100.0 , PageIndex=0 ");
}

TEST_F(PdiBlocks, FitPositionsCombineBothDirections) {
    struct Case {
        std::vector<double> position;
        FitPosition fit;
        double vertical;
    };
    // One value serves both directions, so {50} is center_middle. With two values the first is
    // horizontal and the second vertical: {0, 100} is left_top. 25 matches no named position and
    // gives other. With three values the second is ignored and the vertical position is 0, so {0,
    // 50, 100} ends as left_bottom.
    const Case cases[] = {
        {{50}, FitPosition::center_middle, 50},      {{0, 100}, FitPosition::left_top, 100},
        {{100, 0}, FitPosition::right_bottom, 0},    {{25, 50}, FitPosition::other, 50},
        {{0, 50, 100}, FitPosition::left_bottom, 0},
    };
    for (const Case& c : cases) {
        // The number of entries is a pCOS query of its own, so it is scripted apart from the
        // entries.
        engine().set("pcos:length:" + path("/position"), std::to_string(c.position.size()));
        for (std::size_t i = 0; i < c.position.size(); ++i) {
            number("/position[" + std::to_string(i) + "]", c.position[i]);
        }
        PdiBlock& b = fresh();
        EXPECT_EQ(b.getFitPosition(), c.fit) << c.position.size();
        EXPECT_EQ(b.getVertFitPositionValue(), c.vertical);
        // The list has two entries whatever the length of the source: {50} becomes {50, 50}, and
        // the three-value case becomes {0, 0}.
        EXPECT_EQ(b.getFitPositionValues(), (std::vector<double>{c.position[0], c.vertical}));
        // The wrapper caches per path: drop the document's answers for the next case.
        wrapper_->close_pdi_document(document_->handle());
    }
}

TEST_F(PdiBlocks, TextRenderingAndTabCharactersConvertNumbers) {
    number("/textrendering", 8);
    EXPECT_EQ(fresh().getTextRendering(), TextRendering::undefined);
    // 8 is the last number with a member, so 9 and -1 lie just outside the range at either end and
    // must throw instead of being cast.
    for (double bad : {9.0, -1.0}) {
        wrapper_->close_pdi_document(document_->handle());
        number("/textrendering", bad);
        EXPECT_THROW(fresh().getTextRendering(), std::out_of_range) << bad;
    }
    // A null property reads as 0, and 0 is the member fill.
    wrapper_->close_pdi_document(document_->handle());
    set("/textrendering", "null", "");
    EXPECT_EQ(fresh().getTextRendering(), TextRendering::fill);

    // With nothing set the character is a full stop. Otherwise the number is a code point turned
    // into UTF-8: 44 gives a comma, and 0x20AC gives the three bytes of the euro sign. A negative
    // number throws.
    EXPECT_EQ(fresh().getTabAlignmentCharacter(), ".");
    wrapper_->close_pdi_document(document_->handle());
    number("/tabalignchar", 44);
    EXPECT_EQ(fresh().getTabAlignmentCharacter(), ",");
    wrapper_->close_pdi_document(document_->handle());
    number("/tabalignchar", 0x20AC);
    EXPECT_EQ(fresh().getTabAlignmentCharacter(), "€");
    wrapper_->close_pdi_document(document_->handle());
    number("/tabalignchar", -5);
    EXPECT_THROW(fresh().getTabAlignmentCharacter(), std::out_of_range);
}

TEST_F(PdiBlocks, TextsBecomeFlagsOrientationsAndMembers) {
    struct FlagCase {
        std::string text;
        bool flag;
    };
    // The word true, in upper or lower case, sets the flag. Other texts, such as "yes" or an empty
    // one, count as false and do not throw.
    for (const FlagCase& c :
         {FlagCase{"TRUE", true}, FlagCase{"true", true}, FlagCase{"false", false},
          FlagCase{"yes", false}, FlagCase{"", false}}) {
        wrapper_->close_pdi_document(document_->handle());
        set("/underline", "boolean", c.text);
        EXPECT_EQ(fresh().getUnderline(), c.flag) << c.text;
    }
    struct OrientationCase {
        std::string text;
        FitOrientation orientation;
    };
    // Orientation also ignores case. Empty text means north, while an unknown word becomes
    // undefined without an error.
    for (const OrientationCase& c :
         {OrientationCase{"EAST", FitOrientation::east}, OrientationCase{"", FitOrientation::north},
          OrientationCase{"up", FitOrientation::undefined}}) {
        wrapper_->close_pdi_document(document_->handle());
        set("/orientate", "name", c.text);
        EXPECT_EQ(fresh().getFitOrientation(), c.orientation) << c.text;
    }
    // These paths have not been read before by this document's cache, so one fresh block can check
    // all five conversions.
    wrapper_->close_pdi_document(document_->handle());
    set("/fitmethod", "name", "");
    set("/stamp", "name", "");
    set("/firstlinedist[1]", "name", "%");
    set("/pdiusebox", "name", "null");
    set("/alignment", "name", "Center");
    PdiBlock& b = fresh();
    EXPECT_EQ(b.getFitMethod(), FitMethod::nofit);
    EXPECT_EQ(b.getStampDirection(), StampDirection::none);
    EXPECT_EQ(b.getFirstLineDistanceValueDescription(), FirstLineDistance::percentage);
    EXPECT_EQ(b.getPDIuseBox(), BoxUseType::undefined);
    // Unlike an unknown orientation, an alignment text that matches no member throws.
    EXPECT_THROW(b.getAlignment(), std::invalid_argument);
}

TEST_F(PdiBlocks, FieldFallsBackToTheName) {
    text("/Name", "price");
    EXPECT_EQ(block().getField(), "price");
    EXPECT_EQ(block().getBlockDim().get<std::string>("Field"), "price");
    EXPECT_EQ(block().getBlockProps().get<std::string>("field"), "price");
    // The first lookup found /Custom/field to be null, and the wrapper stored that type. Even a
    // new block is told null again, so it falls back to the name and never asks for "amount".
    text("/Custom/field", "amount");
    EXPECT_EQ(fresh().getField(), "price");  // the wrapper keeps its answer
}

// When the first entry of the colour is itself an array, the name is read one level deeper, at
// [0][0]; when it is a name, it is used directly.
TEST_F(PdiBlocks, ColourSpacesComeFromNamesOrArrays) {
    set("/fillcolor[0]", "array", "");
    text("/fillcolor[0][0]", "DeviceCMYK");
    set("/strokecolor[0]", "name", "Separation");
    EXPECT_EQ(block().getFillColorSpace(), ColorSpace::DeviceCMYK);
    EXPECT_EQ(block().getStrokeColorSpace(), ColorSpace::Separation);

    wrapper_->close_pdi_document(document_->handle());
    set("/fillcolor[0]", "dict", "");
    LogCapture log("PdiBlock");
    // A type that is neither name nor array is logged and gives undefined, so the caller gets no
    // exception.
    EXPECT_EQ(fresh().getFillColorSpace(), ColorSpace::undefined);
    EXPECT_EQ(log.messages, std::vector<std::string>{"Unhandled ColorSpace type dict"});

    wrapper_->close_pdi_document(document_->handle());
    set("/fillcolor[0]", "name", "DeviceRGB");
    // A name that has no ColorSpace member throws, in contrast to the unhandled type above.
    // getBlockProps() converts this property too, so one bad colour makes the whole set fail.
    EXPECT_THROW(fresh().getFillColorSpace(), std::invalid_argument);
    EXPECT_THROW(block().getBlockProps(), std::invalid_argument);
}

TEST_F(PdiBlocks, OptionKindsComeFromTheTypeName) {
    struct Case {
        std::string type;
        OptionType underline;
        OptionType maxLines;
    };
    for (const Case& c : {Case{"null", OptionType::auto_, OptionType::undefined},
                          Case{"number", OptionType::number, OptionType::number},
                          Case{"string", OptionType::string, OptionType::string}}) {
        wrapper_->close_pdi_document(document_->handle());
        // The answer depends on the pCOS type alone, so no value is scripted. A null type means
        // auto_ for the underline position but undefined for maxlines.
        engine().set("pcos:type:" + path("/underlineposition"), c.type);
        engine().set("pcos:type:" + path("/maxlines"), c.type);
        EXPECT_EQ(fresh().getUnderlinePositionType(), c.underline) << c.type;
        EXPECT_EQ(fresh().getMaxLinesType(), c.maxLines) << c.type;
    }
    wrapper_->close_pdi_document(document_->handle());
    engine().set("pcos:type:" + path("/underlineposition"), "name");
    EXPECT_THROW(fresh().getUnderlinePositionType(), std::invalid_argument);
}

TEST_F(PdiBlocks, PropsTextBracesEngineOptionNames) {
    text("/fontname", "Arial");
    set("/stamp", "name", "ll2ur");
    const std::string props = block().getBlockProps().toString();
    // An empty value leaves nothing after the equals sign. Enumerations are written as type and
    // member, so an unset fill colour shows as ColorSpace.gray.
    EXPECT_TRUE(
        props.starts_with("<horizontaltabpositionspercentage= fillcolorspace=ColorSpace.gray "));
    EXPECT_TRUE(props.ends_with(" lastlinedistancevaluedescription=LastLineDistance.percentage >"));
    // The spaces on both sides make the match cover one whole entry, not the end of a longer key.
    // The font name is braced, while enumeration, list and size values are written without braces.
    EXPECT_NE(props.find(" fontname={Arial} "), std::string::npos);
    EXPECT_NE(props.find(" stampdirection=StampDirection.ll2ur "), std::string::npos);
    EXPECT_NE(props.find(" fitpositionvalues=[0.0, 0.0] "), std::string::npos);
    EXPECT_NE(props.find(" size=BoxSize(width: 0.0, height: 0.0) "), std::string::npos);
}

}  // namespace

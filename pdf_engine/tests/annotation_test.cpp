#include "test_support.h"

using namespace pdfe_test;

namespace {

using AnnotationTest = EngineTest;

TEST_F(AnnotationTest, TextNotesRoundTripThroughPcos)
{
    std::string out = tmp.file("notes.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    api->PDF_create_annotation(p, 10, 20, 60, 80, "text",
                               "contents={Let op: afloop ✓} name=annot_0 title={Drukker} annotcolor={rgb 1.0 0.5 0.0} ");
    api->PDF_create_annotation(p, 60, 80, 160, 120, "Popup", "name=pop1 ");
    EXPECT_THROW(api->PDF_create_annotation(p, 0, 0, 1, 1, "Movie", ""), std::runtime_error);
    EXPECT_THROW(api->PDF_create_annotation(p, 0, 0, 1, 1, "Text", "colour=red"), std::runtime_error);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    auto str = [&](const std::string& path) { return std::string(api->PDF_pcos_get_string(p, d, path.c_str())); };
    auto num = [&](const std::string& path) { return api->PDF_pcos_get_number(p, d, path.c_str()); };
    ASSERT_EQ(num("length:pages[0]/annots"), 2);
    const std::string e = "pages[0]/annots[0]";
    EXPECT_EQ(str(e + "/Subtype"), "Text");
    EXPECT_EQ(str("type:" + e + "/Rect"), "array");
    EXPECT_EQ(num("length:" + e + "/Rect"), 4);
    EXPECT_EQ(num(e + "/Rect[0]"), 10);
    EXPECT_EQ(num(e + "/Rect[3]"), 80);
    EXPECT_EQ(str(e + "/Contents"), "Let op: afloop ✓");
    EXPECT_EQ(str(e + "/NM"), "annot_0");
    EXPECT_EQ(str(e + "/T"), "Drukker");
    EXPECT_EQ(num("length:" + e + "/C"), 3);
    EXPECT_EQ(num(e + "/C[1]"), 0.5);
    EXPECT_EQ(str("pages[0]/annots[1]/Subtype"), "Popup");
    EXPECT_EQ(str("type:pages[0]/annots[1]/Contents"), "null");
}

TEST_F(AnnotationTest, AnnotationRectFollowsTheUserSpace)
{
    std::string out = tmp.file("moved.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    api->PDF_translate(p, 100, 50);
    api->PDF_create_annotation(p, 0, 0, 10, 10, "Text", "");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    EXPECT_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/annots[0]/Rect[0]"), 100);
    EXPECT_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/annots[0]/Rect[3]"), 60);
}

// The block players' containers, stored on a page and read back as blocks.
TEST_F(AnnotationTest, BlockContainersBecomeReadableBlocks)
{
    std::string out = tmp.file("template.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 300, "");
    int blocks = api->PDF_poca_new(p, "containertype=dict usage=blocks");
    int block = api->PDF_poca_new(p, "containertype=dict usage=blocks type=name key=Type value=Block");
    int rect = api->PDF_poca_new(p, "containertype=array usage=blocks type=float values={10.0 20.0 110.0 70.0}");
    int custom = api->PDF_poca_new(p, "containertype=dict usage=blocks type=name key=Type value=Custom");
    int leading = api->PDF_poca_new(p, "containertype=array usage=blocks type=float values={95}");
    api->PDF_poca_insert(p, leading, "type=string value=%");
    api->PDF_poca_insert(p, block, ("type=array key=Rect value=" + std::to_string(rect)).c_str());
    api->PDF_poca_insert(p, block, "type=name key=Name value=logo");
    api->PDF_poca_insert(p, block, "type=name key=Subtype value=Image");
    api->PDF_poca_insert(p, block, "type=name key=fitmethod value=nofit");
    api->PDF_poca_insert(p, block, "type=name key=fitmethod value=auto"); // replaces
    api->PDF_poca_insert(p, block, "type=integer key=defaultpdfpage value=1");
    api->PDF_poca_insert(p, block, ("type=array key=leading value=" + std::to_string(leading)).c_str());
    api->PDF_poca_insert(p, custom, "type=string key=field value=art_0");
    api->PDF_poca_insert(p, custom, "type=string key=extraoptions value={fitrotation=0.0 bleed=3.0}");
    api->PDF_poca_insert(p, block, ("type=dict key=Custom value=" + std::to_string(custom)).c_str());
    api->PDF_poca_insert(p, blocks, ("type=dict key=logo direct=false value=" + std::to_string(block)).c_str());
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=integer key=x value=1.5"), std::runtime_error);
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=colour key=x value=1"), std::runtime_error);
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=dict key=x value=999"), std::runtime_error);
    api->PDF_end_page_ext(p, ("blocks=" + std::to_string(blocks)).c_str());
    api->PDF_poca_delete(p, blocks, "recursive=true");
    EXPECT_THROW(api->PDF_poca_insert(p, custom, "type=name key=a value=b"), std::runtime_error);
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    auto str = [&](const std::string& path) { return std::string(api->PDF_pcos_get_string(p, d, path.c_str())); };
    auto num = [&](const std::string& path) { return api->PDF_pcos_get_number(p, d, path.c_str()); };
    const std::string b = "pages[0]/blocks[0]";
    EXPECT_EQ(num("length:pages[0]/blocks"), 1);
    EXPECT_EQ(str("type:pages[0]/blocks"), "array");
    EXPECT_EQ(str(b + "/Name"), "logo");
    EXPECT_EQ(str(b + "/Type"), "Block");
    EXPECT_EQ(str(b + "/fitmethod"), "auto");
    EXPECT_EQ(num(b + "/rect[2]"), 110);
    EXPECT_EQ(num(b + "/defaultpdfpage"), 1);
    EXPECT_EQ(num(b + "/leading[0]"), 95);
    EXPECT_EQ(str(b + "/leading[1]"), "%");
    EXPECT_EQ(num(b + "/defaultpdfpage[0]"), 1);
    EXPECT_EQ(str("type:" + b + "/defaultpdfpage[1]"), "null");
    EXPECT_EQ(str(b + "/Custom/field"), "art_0");
    EXPECT_EQ(str(b + "/Custom/extraoptions"), "fitrotation=0.0 bleed=3.0");
    EXPECT_EQ(str("type:" + b + "/fontsize"), "null");
    EXPECT_EQ(str("type:pages[0]/blocks[1]/Name"), "null");
}

} // namespace

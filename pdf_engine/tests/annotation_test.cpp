/*
 * Writes annotations and block containers through the engine's API, then reads the finished PDF
 * back through pcos paths, qpdf's JSON or a poppler rendering. Tests that inspect a file end the
 * page and then the document first, because the output has to be complete before anything can read
 * it. Calls that must be refused run while the page is still open, so ending it normally
 * afterwards also shows that a failed call did no harm. The fixture supplies the engine `api`, the
 * instance `p` and the temporary folder `tmp`.
 */
#include "test_support.h"

#include <fstream>

using namespace pdfe_test;

namespace {

using AnnotationTest = EngineTest;

TEST_F(AnnotationTest, TextNotesRoundTripThroughPcos)
{
    std::string out = tmp.file("notes.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    // The lower-case "text" must come back as the subtype "Text", so the type name is matched
    // without regard to case. Braces keep a value with blanks together, and the check mark takes
    // the string beyond Latin-1.
    api->PDF_create_annotation(p, 10, 20, 60, 80, "text",
                               "contents={Let op: afloop ✓} name=annot_0 title={Drukker} annotcolor={rgb 1.0 0.5 0.0} ");
    api->PDF_create_annotation(p, 60, 80, 160, 120, "Popup", "name=pop1 ");
    // A refused call must leave nothing in the page's list: the count checked after reopening is
    // 2, not 4.
    EXPECT_THROW(api->PDF_create_annotation(p, 0, 0, 1, 1, "Widget", ""), std::runtime_error);
    EXPECT_THROW(api->PDF_create_annotation(p, 0, 0, 1, 1, "Text", "colour=red"), std::runtime_error);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    auto str = [&](const std::string& path) { return std::string(api->PDF_pcos_get_string(p, d, path.c_str())); };
    auto num = [&](const std::string& path) { return api->PDF_pcos_get_number(p, d, path.c_str()); };
    // Stops the test on a wrong count, since the paths below index entries 0 and 1.
    ASSERT_EQ(num("length:pages[0]/annots"), 2);
    const std::string e = "pages[0]/annots[0]";
    EXPECT_EQ(str(e + "/Subtype"), "Text");
    // The prefixes `type:` and `length:` ask about the object at a path instead of fetching its
    // value.
    EXPECT_EQ(str("type:" + e + "/Rect"), "array");
    EXPECT_EQ(num("length:" + e + "/Rect"), 4);
    EXPECT_EQ(num(e + "/Rect[0]"), 10);
    // A rectangle is stored as left, bottom, right, top, so index 3 is the 80 passed as the last
    // coordinate.
    EXPECT_EQ(num(e + "/Rect[3]"), 80);
    EXPECT_EQ(str(e + "/Contents"), "Let op: afloop ✓");
    EXPECT_EQ(str(e + "/NM"), "annot_0");
    EXPECT_EQ(str(e + "/T"), "Drukker");
    EXPECT_EQ(num("length:" + e + "/C"), 3);
    EXPECT_EQ(num(e + "/C[1]"), 0.5);
    EXPECT_EQ(str("pages[0]/annots[1]/Subtype"), "Popup");
    // No contents were given for the popup, so the entry is absent, and pcos answers the type
    // "null" for a missing entry instead of throwing.
    EXPECT_EQ(str("type:pages[0]/annots[1]/Contents"), "null");
}

TEST_F(AnnotationTest, AnnotationRectFollowsTheUserSpace)
{
    std::string out = tmp.file("moved.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    // Annotation coordinates are given in user space but stored in page space. With this shift the
    // left edge 0 becomes 0 + 100 = 100 and the top edge 10 becomes 10 + 50 = 60.
    api->PDF_translate(p, 100, 50);
    api->PDF_create_annotation(p, 0, 0, 10, 10, "Text", "");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    EXPECT_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/annots[0]/Rect[0]"), 100);
    EXPECT_EQ(api->PDF_pcos_get_number(p, d, "pages[0]/annots[0]/Rect[3]"), 60);
}

// Every type of the callers' enumeration, with the entries its subtype requires,
// read back with qpdf's JSON and rendered by poppler without complaint.
TEST_F(AnnotationTest, EveryTypeIsWrittenWithItsRequiredEntries)
{
    using nlohmann::json;
    // Thirteen characters and the newline make the 14 bytes that /Params /Size is compared with
    // further down.
    std::ofstream(tmp.file("note.txt")) << "printer notes\n";
    // The explicit length keeps the NUL bytes; built from the literal alone, the string would end
    // after "U3D".
    std::ofstream(tmp.file("model.u3d"), std::ios::binary) << std::string("U3D\0\0\0\0\0", 8);
    // The literal is split after \x18 because a hex escape swallows every hex digit that follows,
    // and the f of "ftyp" is one. The length 12 is 4 bytes plus the 8 of "ftypmp42".
    std::ofstream(tmp.file("clip.mp4"), std::ios::binary) << std::string("\0\0\0\x18" "ftypmp42", 12);
    // The cases name their files without a folder, so they are found through this path. The inner
    // braces keep a path with blanks together as one list element.
    api->PDF_set_option(p, ("searchpath={{" + tmp.path().string() + "}}").c_str());
    // Rectangle (10, 20)-(60, 80) in a user space moved by (5, 5).
    const json quad = json::array({15, 85, 65, 85, 15, 25, 65, 25});
    // Runs from lower left to upper right and equals the /Rect expected of every case. The quad
    // above lists its corners as top left, top right, bottom left, bottom right, which is not an
    // order around the outline.
    const json diagonal = json::array({15, 25, 65, 85});
    // One row for each type. The row order is also the order in /Annots, and the checks after the
    // loop address rows 15, 17 and 18 by number, so inserting a row before them means changing
    // those indexes.
    struct Case {
        const char* type;
        const char* options;
        const char* subtype;
        const char* key;  // the entry the subtype requires, "" for none
        json value;       // its value, or null to check only that it resolves to a dictionary
    } cases[] = {
        {"Text", "contents={a}", "/Text", "", nullptr},
        {"Popup", "", "/Popup", "", nullptr},
        {"Link", "", "/Link", "", nullptr},
        {"Square", "", "/Square", "", nullptr},
        {"Circle", "", "/Circle", "", nullptr},
        {"Stamp", "", "/Stamp", "", nullptr},
        {"FreeText", "contents={free}", "/FreeText", "/DA", "u:/Helv 12 Tf 0 g"},
        {"Highlight", "", "/Highlight", "/QuadPoints", quad},
        {"Underline", "", "/Underline", "/QuadPoints", quad},
        {"StrikeOut", "", "/StrikeOut", "/QuadPoints", quad},
        {"Squiggly", "", "/Squiggly", "/QuadPoints", quad},
        {"Line", "", "/Line", "/L", diagonal},
        {"Ink", "", "/Ink", "/InkList", json::array({diagonal})},
        {"Polygon", "", "/Polygon", "/Vertices", json::array({15, 25, 65, 25, 65, 85, 15, 85})},
        {"Polyline", "", "/PolyLine", "/Vertices", diagonal},
        {"FileAttachment", "filename=note.txt", "/FileAttachment", "/FS", nullptr},
        {"Movie", "filename=clip.mp4", "/Movie", "/Movie", nullptr},
        {"ThreeD", "filename=model.u3d", "/3D", "/3DD", nullptr},
        {"RichMedia", "filename=clip.mp4", "/RichMedia", "/RichMediaContent", nullptr},
    };
    std::string out = tmp.file("types.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "compatibility=1.7");
    api->PDF_begin_page_ext(p, 200, 200, "");
    // The shift has to reach /QuadPoints, /L, /InkList and /Vertices as well as /Rect: x 10 and 60
    // become 15 and 65, y 20 and 80 become 25 and 85.
    api->PDF_translate(p, 5, 5);
    for (const auto& c : cases)
        api->PDF_create_annotation(p, 10, 20, 60, 80, c.type, c.options);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    json objects = qpdfObjects(out);
    // Follows references until a direct value is left: "12 0 R" looks up "obj:12 0 R", and a
    // stream answers with its dictionary. The argument is taken by value because the loop
    // overwrites it.
    auto resolve = [&](json v) {
        while (v.is_string() && v.get<std::string>().ends_with(" R")) {
            const json& o = objects["obj:" + v.get<std::string>()];
            v = o.contains("stream") ? o["stream"]["dict"] : o["value"];
        }
        return v;
    };
    // The document has a single page, so the one object of type /Page is the page wanted. The
    // default "" lets dictionaries without a /Type pass through the comparison.
    json page;
    for (const auto& [name, o] : objects.items())
        if (o.contains("value") && o["value"].is_object() && o["value"].value("/Type", "") == "/Page")
            page = o["value"];
    ASSERT_TRUE(page.contains("/Annots"));
    const json annots = page["/Annots"];
    // Annotations must come out in the order they were created, one per case, because the loop
    // walks both arrays with the same index.
    ASSERT_EQ(annots.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        json a = resolve(annots[i]);
        EXPECT_EQ(a["/Subtype"], c.subtype);
        EXPECT_EQ(a["/Rect"], json::array({15, 25, 65, 85}));
        // Types that need nothing beyond the common entries are finished here.
        if (*c.key == '\0')
            continue;
        ASSERT_TRUE(a.contains(c.key)) << a.dump();
        json v = resolve(a[c.key]);
        // A null in the table means the entry's content is not fixed there, only that it leads to
        // a dictionary.
        if (c.value.is_null())
            EXPECT_TRUE(v.is_object()) << v.dump();
        else
            EXPECT_EQ(v, c.value);
    }
    // The file-based ones carry the file itself.
    json fileSpec = resolve(resolve(annots[15])["/FS"]);
    // In qpdf's JSON a text string carries the prefix "u:", while a name keeps its slash, as in
    // "/U3D" below.
    EXPECT_EQ(fileSpec["/UF"], "u:note.txt");
    EXPECT_EQ(resolve(resolve(fileSpec["/EF"])["/F"])["/Params"]["/Size"], 14);
    EXPECT_EQ(resolve(resolve(annots[17])["/3DD"])["/Subtype"], "/U3D");
    json media = resolve(resolve(annots[18])["/RichMediaContent"])["/Configurations"][0];
    // The sample clip has to be recognised as video, which decides the subtype of its
    // configuration.
    EXPECT_EQ(resolve(media)["/Subtype"], "/Video");

    // The exit code alone is not enough, as poppler can print a complaint and still return 0; the
    // output must therefore be empty too.
    auto rendered = runTool({"pdftoppm", "-r", "36", "-singlefile", out, tmp.file("types")});
    EXPECT_EQ(rendered.exitCode, 0);
    EXPECT_EQ(rendered.output, "") << "poppler complained";
}

// Poppler draws markup from those entries alone: nothing shows without them.
TEST_F(AnnotationTest, GeometryEntriesAreWhatViewersDraw)
{
    struct Case {
        const char* type;
        double llx, lly, urx, ury;
        // Raster rows count down from the top, so y is 200 minus the page's y. The line runs from
        // (80, 10) to (180, 110); its middle (130, 60) is raster point (130, 140). At x = 170 it
        // has reached y = 100, so raster point (170, 170), page y 30, is well off it.
        int onX, onY;   // a point on the drawing, from the page's top left
        // Negative means there is no such point: the highlight fills its whole rectangle.
        int offX, offY; // a point inside the rectangle but off the drawing
    } cases[] = {
        {"Highlight", 10, 10, 60, 40, 35, 175, -1, -1},
        {"Line", 80, 10, 180, 110, 130, 140, 170, 170},
        {"Ink", 10, 100, 60, 190, 35, 55, 20, 20},
    };
    std::string out = tmp.file("drawn.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    for (const auto& c : cases)
        api->PDF_create_annotation(p, c.llx, c.lly, c.urx, c.ury, c.type, "annotcolor={rgb 0 0 1}");
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    // At 72 dpi one pixel is one point, so page coordinates serve as pixel coordinates. The width
    // is asserted next because `at` uses a fixed row length of 200.
    Raster r = render(out, 1, 72, tmp);
    ASSERT_EQ(r.width, 200);
    auto at = [&](int x, int y) { return int(r.pixels[size_t(y * 200 + x)]); };
    // Searches the 3x3 pixels around the point, since a thin line may fall just beside the
    // computed pixel.
    auto darkestAround = [&](int x, int y) {
        int v = 255;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                v = std::min(v, at(x + dx, y + dy));
        return v;
    };
    for (const auto& c : cases) {
        // White is 255. The limits 160 and 240 leave room for antialiasing between a drawn point
        // and an empty one.
        EXPECT_LT(darkestAround(c.onX, c.onY), 160) << c.type;
        if (c.offX >= 0) {
            EXPECT_GT(at(c.offX, c.offY), 240) << c.type;
        }
    }
}

TEST_F(AnnotationTest, AnnotationsWithoutWhatTheyNeedAreRefused)
{
    // The file exists but holds plain text, so the ThreeD and RichMedia cases fail on its content
    // and not on a missing file.
    std::ofstream(tmp.file("note.txt")) << "not a model";
    api->PDF_set_option(p, ("searchpath={{" + tmp.path().string() + "}}").c_str());
    // `expected` is a fragment of the message. The rows fail at different points: the type name, a
    // required option, opening the file, recognising its content, and an option the type does not
    // take.
    struct Case {
        const char* type;
        const char* options;
        const char* expected;
    } cases[] = {
        {"Widget", "", "Unknown annotation type 'Widget' in PDF_create_annotation"},
        {"FileAttachment", "", "Annotation type 'FileAttachment' needs option 'filename'"},
        {"Movie", "filename=missing.mp4", "Couldn't open file 'missing.mp4'"},
        {"ThreeD", "filename=note.txt", "is neither U3D nor PRC"},
        {"RichMedia", "filename=note.txt", "is no known video, sound, Flash or 3D file"},
        {"Text", "filename=note.txt", "Unknown option 'filename' in PDF_create_annotation"},
    };
    api->PDF_begin_document(p, tmp.file("refused.pdf").c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 200, "");
    for (const auto& c : cases) {
        std::string msg = thrownMessage([&] { api->PDF_create_annotation(p, 0, 0, 10, 10, c.type, c.options); });
        EXPECT_NE(msg.find(c.expected), std::string::npos) << c.type << ": " << msg;
    }
    // After six refusals the page and the document must still end without an error.
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
}

// The block players' containers, stored on a page and read back as blocks.
TEST_F(AnnotationTest, BlockContainersBecomeReadableBlocks)
{
    std::string out = tmp.file("template.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 200, 300, "");
    // Containers refer to each other by handle, written as a decimal number in the option list. A
    // nested container is therefore created before the insert that names it.
    int blocks = api->PDF_poca_new(p, "containertype=dict usage=blocks");
    int block = api->PDF_poca_new(p, "containertype=dict usage=blocks type=name key=Type value=Block");
    int rect = api->PDF_poca_new(p, "containertype=array usage=blocks type=float values={10.0 20.0 110.0 70.0}");
    int custom = api->PDF_poca_new(p, "containertype=dict usage=blocks type=name key=Type value=Custom");
    int leading = api->PDF_poca_new(p, "containertype=array usage=blocks type=float values={95}");
    // An insert into an array takes no key and appends, so this array mixes the number 95 at index
    // 0 with the string "%" at index 1.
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
    // Three refusals: a fraction given as an integer, an unknown type, and a handle that was never
    // issued.
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=integer key=x value=1.5"), std::runtime_error);
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=colour key=x value=1"), std::runtime_error);
    EXPECT_THROW(api->PDF_poca_insert(p, block, "type=dict key=x value=999"), std::runtime_error);
    api->PDF_end_page_ext(p, ("blocks=" + std::to_string(blocks)).c_str());
    // The file is written only by PDF_end_document, so from PDF_end_page_ext on the page must not
    // depend on these containers. `recursive` reaches nested ones too: `custom` sits two levels
    // down, inside `block` inside `blocks`, and the next insert into it is refused.
    api->PDF_poca_delete(p, blocks, "recursive=true");
    EXPECT_THROW(api->PDF_poca_insert(p, custom, "type=name key=a value=b"), std::runtime_error);
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);

    int d = api->PDF_open_pdi_document(p, out.c_str(), 0, "");
    auto str = [&](const std::string& path) { return std::string(api->PDF_pcos_get_string(p, d, path.c_str())); };
    auto num = [&](const std::string& path) { return api->PDF_pcos_get_number(p, d, path.c_str()); };
    const std::string b = "pages[0]/blocks[0]";
    EXPECT_EQ(num("length:pages[0]/blocks"), 1);
    // Blocks were stored in a dictionary under their names, but this path presents them as an
    // array that can be indexed.
    EXPECT_EQ(str("type:pages[0]/blocks"), "array");
    EXPECT_EQ(str(b + "/Name"), "logo");
    EXPECT_EQ(str(b + "/Type"), "Block");
    EXPECT_EQ(str(b + "/fitmethod"), "auto");
    // The key was stored as Rect and is read here as rect. Index 2 is the right edge, 110.
    EXPECT_EQ(num(b + "/rect[2]"), 110);
    EXPECT_EQ(num(b + "/defaultpdfpage"), 1);
    EXPECT_EQ(num(b + "/leading[0]"), 95);
    EXPECT_EQ(str(b + "/leading[1]"), "%");
    // A single value also reads as an array of one: index 0 gives the value and index 1 is null.
    EXPECT_EQ(num(b + "/defaultpdfpage[0]"), 1);
    EXPECT_EQ(str("type:" + b + "/defaultpdfpage[1]"), "null");
    EXPECT_EQ(str(b + "/Custom/field"), "art_0");
    EXPECT_EQ(str(b + "/Custom/extraoptions"), "fitrotation=0.0 bleed=3.0");
    EXPECT_EQ(str("type:" + b + "/fontsize"), "null");
    EXPECT_EQ(str("type:pages[0]/blocks[1]/Name"), "null");
}

} // namespace

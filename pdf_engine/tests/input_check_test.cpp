// Numbers that are NaN, infinite or overflow are refused with a message, never
// written into the file as 0.
#include "test_support.h"

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>

using namespace pdfe_test;

namespace {

const std::string fontsDir = PDFE_FONTS_DIR;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class InputCheckTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        api->PDF_set_option(p, ("fontoutline={{ArialRegular}={" + fontsDir + "/Arial.ttf}}").c_str());
        artwork = makeArtwork("art.pdf");
    }
    std::string artwork;
};

TEST_F(InputCheckTest, NonFiniteNumbersAreRefusedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        bool onPage; // else in document scope
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"page width", false, [&] { api->PDF_begin_page_ext(p, nan, 100, ""); },
         "Argument 1 of PDF_begin_page_ext is not a finite number (NaN)"},
        {"page height", false, [&] { api->PDF_begin_page_ext(p, 100, inf, ""); },
         "Argument 2 of PDF_begin_page_ext is not a finite number (infinity)"},
        {"mediabox option", false, [&] { api->PDF_begin_page_ext(p, 100, 100, "mediabox={0 0 nan 100}"); },
         "Bad value '0 0 nan 100' for option 'mediabox' in PDF_begin_page_ext"},
        {"translate", true, [&] { api->PDF_translate(p, 0, -inf); },
         "Argument 2 of PDF_translate is not a finite number"},
        {"moveto", true, [&] { api->PDF_moveto(p, nan, 10); }, "Argument 1 of PDF_moveto"},
        {"lineto", true,
         [&] {
             api->PDF_moveto(p, 0, 0);
             api->PDF_lineto(p, 10, nan);
         },
         "Argument 2 of PDF_lineto"},
        {"circle radius", true, [&] { api->PDF_circle(p, 10, 10, inf); }, "Argument 3 of PDF_circle"},
        {"line width", true, [&] { api->PDF_setlinewidth(p, nan); }, "Argument 1 of PDF_setlinewidth"},
        {"colour", true, [&] { api->PDF_setcolor(p, "fill", "rgb", 0, nan, 0, 0); }, "Argument 4 of PDF_setcolor"},
        {"text flow box", true,
         [&] {
             int tf = api->PDF_create_textflow(p, "Hello", 0, "fontname=ArialRegular encoding=unicode fontsize=10");
             api->PDF_fit_textflow(p, tf, 0, 0, inf, 50, "");
         },
         "Argument 4 of PDF_fit_textflow"},
        {"text flow font size", true,
         [&] { api->PDF_create_textflow(p, "<fontsize=nan>Hello", 0, "fontname=ArialRegular encoding=unicode"); },
         "Bad value 'nan' for option 'fontsize'"},
        {"fit option", true,
         [&] {
             int doc = api->PDF_open_pdi_document(p, artwork.c_str(), 0, "");
             int page = api->PDF_open_pdi_page(p, doc, 1, "");
             api->PDF_fit_pdi_page(p, page, 0, 0, "boxsize={inf 10} fitmethod=meet");
         },
         "Bad value 'inf 10' for option 'boxsize'"},
        {"annotation rectangle", true, [&] { api->PDF_create_annotation(p, 0, 0, nan, 10, "Text", ""); },
         "Argument 3 of PDF_create_annotation"},
        {"graphics option", true, [&] { api->PDF_set_graphics_option(p, "miterlimit=1e999"); },
         "Bad value '1e999' for option 'miterlimit'"},
        {"coordinate beyond the PDF limit", true, [&] { api->PDF_moveto(p, 1e12, 0); },
         "Argument 1 of PDF_moveto (1000000000000) is beyond the PDF limit"},
        {"size beyond the PDF limit", true, [&] { api->PDF_translate(p, 0, -3e9); },
         "Argument 2 of PDF_translate (-3000000000) is beyond the PDF limit"},
        {"scaling that overflows", true,
         [&] {
             api->PDF_scale(p, 1e200, 1e200);
             api->PDF_scale(p, 1e200, 1e200);
         },
         "The transformation of PDF_scale makes coordinates out of range"},
    };

    std::string out = tmp.file("checked.pdf");
    api->PDF_begin_document(p, out.c_str(), 0, "");
    bool onPage = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.onPage && !onPage) {
            api->PDF_begin_page_ext(p, 100, 100, "");
            api->PDF_save(p);
            onPage = true;
        }
        std::string msg = thrownMessage(c.call);
        EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
        EXPECT_EQ(msg, api->PDF_get_errmsg(p));
        if (api->PDF_get_option(p, "scope", "") == 3) // a path the refused call left open
            api->PDF_stroke(p);
    }
    // Bad numbers are no input failure: errorpolicy=return does not turn them into -1.
    api->PDF_set_option(p, "errorpolicy=return");
    EXPECT_THROW(api->PDF_translate(p, nan, 0), std::runtime_error);
    api->PDF_restore(p);
    api->PDF_end_page_ext(p, "");
    api->PDF_end_document(p, "");
    expectQpdfCheckOk(out);
    // One page of the valid size; nothing of the refused calls reached it.
    EXPECT_EQ(pdfinfoField(out, "Pages"), "1");
    EXPECT_EQ(pdfinfoBox(out, "MediaBox"), (std::vector<double>{0, 0, 100, 100}));
    std::string qdf = qdfText(out);
    EXPECT_EQ(qdf.find("0 10 m"), std::string::npos) << qdf;
    EXPECT_EQ(qdf.find("1 0 0 1 0 0 cm"), std::string::npos) << qdf;
}

// An arc's angles lose whole turns at once: the same drawing as the reduced angles,
// and no endless stepping for a huge finite angle.
TEST_F(InputCheckTest, ArcAnglesLoseWholeTurnsAtOnce)
{
    auto contentOf = [&](const char* name, const std::function<void()>& draw) {
        std::string out = tmp.file(name);
        api->PDF_begin_document(p, out.c_str(), 0, "");
        api->PDF_begin_page_ext(p, 100, 100, "");
        draw();
        api->PDF_stroke(p);
        api->PDF_end_page_ext(p, "");
        api->PDF_end_document(p, "");
        expectQpdfCheckOk(out);
        // The drawing, without what names the file or the moment: ID and dates.
        std::istringstream lines(qdfText(out));
        std::string kept, line;
        while (std::getline(lines, line))
            if (line.find("/ID ") == std::string::npos && line.find("Date (") == std::string::npos)
                kept += line + "\n";
        return kept;
    };
    EXPECT_EQ(contentOf("turns.pdf", [&] { api->PDF_arcn(p, 50, 50, 10, 0, 360.0 * 1000 + 90); }),
              contentOf("plain.pdf", [&] { api->PDF_arcn(p, 50, 50, 10, 0, 90); }));
    EXPECT_EQ(contentOf("back.pdf", [&] { api->PDF_arc(p, 50, 50, 10, 90, -360.0 * 1000); }),
              contentOf("reduced.pdf", [&] { api->PDF_arc(p, 50, 50, 10, 90, 360); }));
    std::string huge = contentOf("huge.pdf", [&] {
        api->PDF_arcn(p, 50, 50, 10, 0, 1e300);
        api->PDF_arc(p, 50, 50, 10, 1e300, 0);
    });
    EXPECT_NE(huge.find(" c\n"), std::string::npos);
}

} // namespace

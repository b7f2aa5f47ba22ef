// Text-flow marks and page breaks, tab leaders and justified spacing, checked
// with pdftotext.
#include "test_support.h"

#include <map>
#include <string>
#include <vector>

using namespace pdfe_test;

namespace {

const std::string fontsDir = PDFE_FONTS_DIR;
const std::string font = "fontname=ArialRegular encoding=unicode fontsize=10 ";

class TextflowFeatureTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        api->PDF_set_option(p, ("fontoutline={{ArialRegular}={" + fontsDir + "/Arial.ttf}}").c_str());
        out = tmp.file("flow.pdf");
        std::filesystem::remove(out);
        api->PDF_begin_document(p, out.c_str(), 0, "");
    }
    std::string finish()
    {
        api->PDF_end_document(p, "");
        expectQpdfCheckOk(out);
        return out;
    }
    std::string pageText(int page)
    {
        auto r = runTool({"pdftotext", "-f", std::to_string(page), "-l", std::to_string(page), "-raw", out, "-"});
        std::string text;
        for (char c : r.output)
            if (c != '\n' && c != '\f')
                text += c;
            else if (!text.empty() && text.back() != ' ')
                text += ' ';
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }
    // Words of one page of the output, by pdftotext -bbox on that page alone.
    std::vector<Word> pageWords(int page)
    {
        std::string pdf = tmp.file("page.pdf");
        runTool({"qpdf", out, "--pages", out, std::to_string(page), "--", pdf});
        return words(pdf, tmp);
    }
    std::string out;
};

// Each fit goes on a page of its own, so what a fit placed is that page's text.
TEST_F(TextflowFeatureTest, MarksAndPageBreaksCarryAcrossFits)
{
    struct Fit {
        const char* result;
        int lastmark;
        const char* text;
    };
    struct Case {
        const char* what;
        const char* text;
        double boxHeight;
        std::vector<Fit> fits;
    } cases[] = {
        {"a page break ends the fit", "<mark=1>First part<nextpage><mark=2>Second part<mark=3>", 100,
         {{"_nextpage", 1, "First part"}, {"_stop", 3, "Second part"}}},
        {"a break first places nothing but is no empty box", "<nextpage>Only text", 100,
         {{"_nextpage", -1, ""}, {"_stop", -1, "Only text"}}},
        {"a mark is reached with the text after it", "one two<mark=4> three four five six", 12,
         {{"_boxfull", -1, "one two"}, {"_boxfull", 4, "three four"}, {"_stop", 4, "five six"}}},
        {"no marks", "plain text", 100, {{"_stop", -1, "plain text"}}},
        {"a final mark after a final line break", "end\n<mark=9>\n", 100, {{"_stop", 9, "end"}}},
    };
    std::vector<std::pair<const Case*, const Fit*>> pages;
    for (const auto& c : cases) {
        int tf = api->PDF_create_textflow(p, c.text, 0, font.c_str());
        for (const auto& f : c.fits) {
            SCOPED_TRACE(std::string(c.what) + ", page " + std::to_string(pages.size() + 1));
            api->PDF_begin_page_ext(p, 100, 200, "");
            EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 10, 80, 60, 80 + c.boxHeight, ""), f.result);
            EXPECT_EQ(api->PDF_info_textflow(p, tf, "lastmark"), f.lastmark);
            api->PDF_end_page_ext(p, "");
            pages.emplace_back(&c, &f);
        }
    }
    finish();
    for (size_t i = 0; i < pages.size(); ++i)
        EXPECT_EQ(pageText(int(i) + 1), pages[i].second->text) << pages[i].first->what << ", page " << i + 1;
}

TEST_F(TextflowFeatureTest, TabLeadersFillTheGapUpToTheTabStop)
{
    struct Case {
        const char* leader; // inline option list before the tab
        const char* filler; // what pdftotext reads between the words, "" for nothing
    } cases[] = {
        {"<leader={}>", "."},
        {"<leader={text={-}}>", "-"},
        {"<leader={text={}}>", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        api->PDF_begin_page_ext(p, 300, 100, "");
        // The blank after the tab keeps the number a word of its own for pdftotext.
        std::string text = std::string("Chapter") + c.leader + "\t 12";
        int tf = api->PDF_create_textflow(p, text.c_str(), 0, (font + "hortabsize=150").c_str());
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 10, 10, 290, 90, ""), "_stop");
        api->PDF_end_page_ext(p, "");
    }
    finish();
    // Where "Chapter" ends when no leader follows it (the last case).
    const double chapterEnd = pageWords(int(std::size(cases))).front().x1;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].leader);
        auto list = pageWords(int(i) + 1);
        ASSERT_GE(list.size(), 2u);
        const Word& chapter = list.front();
        const Word& number = list.back();
        EXPECT_EQ(chapter.text.substr(0, 7), "Chapter");
        EXPECT_EQ(number.text.substr(number.text.size() - 2), "12");
        EXPECT_NEAR(number.x0, 162.8, 0.5); // a blank after the tab stop
        std::string between;
        double fillerEnd = 0;
        for (const auto& w : list) {
            std::string t = w.text;
            if (t.rfind("Chapter", 0) == 0)
                t = t.substr(7);
            if (t.size() >= 2 && t.substr(t.size() - 2) == "12")
                t = t.substr(0, t.size() - 2);
            between += t;
            if (!t.empty())
                fillerEnd = w.x1;
        }
        if (*cases[i].filler == '\0') {
            EXPECT_EQ(between, "");
            continue;
        }
        EXPECT_GT(between.size(), 10u) << between;
        EXPECT_EQ(between.find_first_not_of(cases[i].filler), std::string::npos) << between;
        // The copies reach the tab stop within one copy's width.
        EXPECT_GT(fillerEnd, 160 - 4);
        EXPECT_LE(fillerEnd, 160.5);
        // No copy reaches back over the word before the tab.
        for (size_t k = 1; k + 1 < list.size(); ++k)
            EXPECT_GE(list[k].x0, chapterEnd - 0.01) << list[k].text;
    }
}

TEST_F(TextflowFeatureTest, JustifiedBlanksGrowUpToMaxspacing)
{
    struct Case {
        const char* options;
        double lastWordEndsAt; // right end of "c" on the justified first line
        double tolerance;
    } cases[] = {
        {"", 110, 0.5},                  // no limit: the line reaches the right edge
        {"maxspacing=5000", 110, 0.5},   // what the markup converter sends: 50 blanks wide at most
        {"maxspacing=200%", 37.24, 0.5}, // a blank twice as wide at most (2.78 pt at 10 pt)
        {"maxspacing=100", 31.68, 0.5},  // no wider than a blank: as if left aligned
    };
    for (const auto& c : cases) {
        api->PDF_begin_page_ext(p, 300, 100, "");
        std::string text = std::string("<alignment=justify ") + c.options + ">a b c Supercalifragilistic";
        int tf = api->PDF_create_textflow(p, text.c_str(), 0, font.c_str());
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 10, 10, 110, 90, ""), "_stop");
        api->PDF_end_page_ext(p, "");
    }
    finish();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].options);
        std::map<std::string, Word> byText;
        for (const auto& w : pageWords(int(i) + 1))
            byText[w.text] = w;
        ASSERT_EQ(byText.size(), 4u);
        EXPECT_NEAR(byText["a"].x0, 10, 0.5);
        EXPECT_NEAR(byText["c"].x1, cases[i].lastWordEndsAt, cases[i].tolerance);
        EXPECT_NEAR(byText["Supercalifragilistic"].x0, 10, 0.5); // the last line stays left aligned
    }
}

} // namespace

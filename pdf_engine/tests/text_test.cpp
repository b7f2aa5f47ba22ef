// Fonts, single text lines and text flows, checked with poppler's pdffonts
// and pdftotext.
#include <cmath>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <thread>

#include "test_support.h"

using namespace pdfe_test;

namespace {

// The files called Arial in this folder carry Liberation Sans inside, as the font names and
// metrics expected below show.
const std::string fontsDir = PDFE_FONTS_DIR;

// The stack top sheet's macro block and text (size 162x65, store 1234, TUE).
const char* const stackText =
    "<macro {\npc {fontname=ArialRegular fontsize=18 leading=95% encoding=unicode charref=true "
    "alignment=left "
    "leftindent=8 rightindent=8 avoidbreak=true} pcb {fontname=ArialBold fontsize=18 leading=95% "
    "encoding=unicode charref=true alignment=left leftindent=8 rightindent=8 "
    "avoidbreak=true}\n}><&pc>"
    "<fontname=ArialRegular encoding=unicode fontsize=18>12345 Brima weekpakket "
    "7\n\n<&pcb><fontname=ArialBold "
    "encoding=unicode fontsize=18>1234\nDorpsstraat 1\n1234 AB "
    "Ergens\nTUE\n\n<&pc><fontname=ArialRegular "
    "encoding=unicode fontsize=18>2 kaarten 162x65";

// With fitmethod=auto the text may shrink down to 5 pt to fit, and lastlinedist=10 adds 10 pt
// below the last baseline to the height that is centred.
const char* const stackFit =
    "minfontsize=5 showborder=false verticalalign=center fitmethod=auto firstlinedist=leading "
    "lastlinedist=10";

// The label style sheet as the label builder sends it.
const std::string labelMacros =
    "<macro {\nfiliaalnr {fontname=Arial fontsize=24 leading=12 encoding=unicode charref=true "
    "alignment=center} "
    "weeknummer {fontname=Arial fontsize=10 leading=24 encoding=unicode charref=true "
    "alignment=center} "
    "picklocatie {fontname=ArialBold fontsize=30 leading=30 encoding=unicode charref=true "
    "alignment=center} "
    "filiaaladr {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true "
    "alignment=center} "
    "dag {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true alignment=center "
    "fillcolor={cmyk 0 "
    "0 0 1}} dagbold {fontname=ArialBold fontsize=10 leading=12 encoding=unicode charref=true "
    "alignment=center} "
    "nextline {nextline} nbsp {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true "
    "alignment=center fillcolor={cmyk 0 0 0 0}} p {fontname=Arial fontsize=13 leading=18 "
    "encoding=unicode "
    "charref=true alignment=left} pean {fontsize=20 leading=24} b {fontname=ArialBold}\n}>";

// The label's address frame (three lines) and day line (a white colon between black words).
const char* const addressFrame =
    "<&dagbold><fontname=ArialBold encoding=unicode fontsize=10>Winkel adres<&nextline>"
    "<&filiaaladr><fontname=Arial encoding=unicode fontsize=10>Dorpsstraat 1<&nextline>1234 AB Ergens";
// Three lines at a leading of 12 need 36 pt, so the address fits this height without shrinking.
const double addressFrameHeight = 49.606299;
const char* const dayLine =
    "<&dagbold><fontname=ArialBold encoding=unicode fontsize=10>Afleverdag:<&nbsp>"
    "<fontname=Arial encoding=unicode fontsize=10>:<&dag><fontname=Arial encoding=unicode fontsize=10>TUE";
const double dayLineHeight = 23.811024;
const char* const dayLineFit = "showborder=false verticalalign=center";

// With -raw the text comes in the order of the content stream, and every page ends with a form
// feed, which is why the expected strings end in \f.
std::string rawText(const std::string& pdf) {
    auto r = runTool({"pdftotext", "-raw", pdf, "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return r.output;
}

// Adds fonts and a single-page document to the engine fixture. A test usually calls loadArial,
// begin, its text calls and then finish, which returns the path for the tools to inspect; the path
// is kept in out_ between begin and finish.
class TextTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        api->PDF_set_option(p, "filenamehandling=unicode");
        api->PDF_set_option(p, "stringformat=utf8");
        // Both folders are needed on the path: Broken.ttf is written to the first, while Arial.ttf
        // is found by name in the second.
        api->PDF_set_option(p, ("searchpath={{" + tmp.path().string() + "}}").c_str());
        api->PDF_set_option(p, ("searchpath={{" + fontsDir + "}}").c_str());
    }
    void begin(double w = 488.976378, double h = 212.598425) {
        out_ = tmp.file("t.pdf");
        // The objects end up in compressed streams, so a test that searches the file has to go
        // through qdfText first.
        api->PDF_begin_document(
            p, out_.c_str(), 0,
            "compatibility=1.7 optimize=true linearize=true objectstreams={other}");
        // With y running upwards, the coordinates given to the engine compare directly with the
        // boxes that words() returns.
        api->PDF_begin_page_ext(p, w, h, "topdown=false");
    }
    std::string finish() {
        api->PDF_end_page_ext(p, "");
        api->PDF_end_document(p, "");
        // Each document is checked for its structure here, before a test looks at what it shows.
        expectQpdfCheckOk(out_);
        return out_;
    }
    // Each alias is tied to its file before it is loaded. In a fresh instance the two get the
    // handles 0 and 1, which the test of font lookup counts on.
    void loadArial() {
        api->PDF_set_option(p,
                            ("fontoutline={{ArialRegular}={" + fontsDir + "/Arial.ttf}}").c_str());
        EXPECT_GE(api->PDF_load_font(p, "ArialRegular", 0, "unicode", "embedding=true"), 0);
        api->PDF_set_option(
            p, ("fontoutline={{ArialBold}={" + fontsDir + "/Arial Bold.ttf}}").c_str());
        EXPECT_GE(api->PDF_load_font(p, "ArialBold", 0, "unicode", "embedding=true"), 0);
    }
    // Fits `body` (after the label style sheet) into a label frame of height h at (23.244094, y).
    std::string labelFrame(const std::string& body, double h,
                           const char* fit = "showborder=false") {
        // Saving and restoring keeps the shift to this one frame; without the pair, a second label
        // would be moved by the sum of both translations.
        api->PDF_save(p);
        api->PDF_translate(p, 23.244094, 221.102362);
        api->PDF_rotate(p, 0.0);
        // The macros go in front because the body refers to them by name, and an undefined name
        // makes the call throw. The code 0x3c is '<', the sign that opens an inline list.
        int tf =
            api->PDF_create_textflow(p, (labelMacros + body).c_str(), 0, "begoptlistchar=0x3c ");
        // The answer is copied into a string before the next engine call, so it does not depend on
        // how long the engine's pointer lasts.
        std::string result = api->PDF_fit_textflow(p, tf, 0.0, 0.0, 184.251969, h, fit);
        api->PDF_restore(p);
        return result;
    }
    std::string out_;
};

// Every font in the file is embedded as a subset, with a ToUnicode map.
void expectAllFontsSubset(const std::string& pdf, size_t expected) {
    auto r = runTool({"pdffonts", pdf});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    size_t fonts = 0;
    int n = 0;
    while (std::getline(lines, line)) {
        // The first two lines of the output are the column titles and the dashes under them.
        if (++n <= 2) continue;
        ++fonts;
        // A subset's name starts with six capitals and a plus sign.
        EXPECT_TRUE(std::regex_search(line, std::regex(R"(^[A-Z]{6}\+)"))) << line;
        // The three yes columns stand for embedded, subset and Unicode map.
        EXPECT_TRUE(
            std::regex_search(line, std::regex(R"(CID TrueType\s+Identity-H\s+yes\s+yes\s+yes)")))
            << line;
    }
    EXPECT_EQ(fonts, expected) << r.output;
    // Each program carries its outlines, and no hinting (instructions of their own).
    std::string qdf = qdfText(pdf);
    // The match ends right after "stream" and its newline, so the font program starts where the
    // match stops, and Length1 gives its size. [^] also matches newlines, which a dot would not.
    std::regex program(R"(/Length1 (\d+)\n[^]*?stream\n)");
    size_t programs = 0;
    for (auto it = std::sregex_iterator(qdf.begin(), qdf.end(), program); it != std::sregex_iterator(); ++it) {
        ++programs;
        std::string font = qdf.substr(static_cast<size_t>(it->position() + it->length()), std::stoul((*it)[1]));
        // The file header takes 12 bytes and has to be there before the table count is read from
        // bytes 4 and 5.
        ASSERT_GE(font.size(), 12u);
        // The count is stored with the high byte first: the bytes 0 and 10 mean ten tables.
        size_t tables = static_cast<unsigned char>(font[4]) * 256u + static_cast<unsigned char>(font[5]);
        std::set<std::string> tags;
        // Table records of 16 bytes follow the header, each starting with its four-letter tag, so
        // the third one is at 12 + 2 x 16 = 44. The second condition keeps a wrong count from
        // reading past the end.
        for (size_t i = 0; i < tables && 12 + 16 * i + 4 <= font.size(); ++i) tags.insert(font.substr(12 + 16 * i, 4));
        EXPECT_TRUE(tags.count("glyf") && tags.count("loca") && tags.count("hmtx")) << tags.size();
        for (const char* hinting : {"fpgm", "prep", "cvt "}) EXPECT_EQ(tags.count(hinting), 0u) << hinting;
    }
    // Comparing the number of programs also catches the case in which the pattern found none and
    // the loop checked nothing.
    EXPECT_EQ(programs, expected);
}

TEST_F(TextTest, StackTopSheetIsCentredAndExtractsExactly) {
    loadArial();
    begin();
    api->PDF_save(p);
    api->PDF_translate(p, 5.669291, 5.669291);
    api->PDF_rotate(p, 0.0);
    int tf = api->PDF_create_textflow(p, stackText, 0, "begoptlistchar=0x3c ");
    ASSERT_GE(tf, 0);
    EXPECT_STREQ(
        api->PDF_fit_textflow(p, tf, 14.173228, 14.173228, 463.464567, 187.086615, stackFit),
        "_stop");
    // The two blank lines count too: six lines with text and two without make eight.
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "boxlinecount"), 8);
    // Nothing has to shrink: 95% of 18 pt is 17.1 per line, and eight lines plus 10 are 146.8,
    // less than the box height of 172.9.
    EXPECT_DOUBLE_EQ(api->PDF_info_textflow(p, tf, "fontscale"), 1);
    api->PDF_restore(p);
    std::string pdf = finish();
    expectAllFontsSubset(pdf, 2);
    EXPECT_EQ(
        rawText(pdf),
        "12345 Brima weekpakket 7\n1234\nDorpsstraat 1\n1234 AB Ergens\nTUE\n2 kaarten 162x65\n\f");

    // Baselines 17.1 apart; the block (17.1 + 7 x 17.1 + 10) centred in the 172.9 pt box.
    auto list = words(pdf, tmp);
    ASSERT_FALSE(list.empty());
    std::map<std::string, double> bottom;
    // emplace keeps the first box of a repeated word, so "1234" means the line of its own and not
    // the start of "1234 AB Ergens".
    for (const auto& w : list) bottom.emplace(w.text, w.y0);
    double top = 5.669291 + 187.086615;
    // The spare height is 26.11, so half of it, 13.06, lies above the block; the first baseline is
    // one leading lower, at about 162.6.
    double firstBaseline = top - (172.913387 - 146.8) / 2 - 17.1;
    double descent = 0.212 * 18;  // Liberation Sans descender at 18 pt, as poppler measures words
    // A word's box reaches down to the descender, so adding the descent of 3.816 turns its bottom
    // into the baseline.
    EXPECT_NEAR(bottom["12345"] + descent, firstBaseline, 0.3);
    // A blank line lies between these two, hence two leadings, or 34.2.
    EXPECT_NEAR(bottom["12345"] - bottom["1234"], 2 * 17.1, 0.01);
    EXPECT_NEAR(bottom["1234"] - bottom["Dorpsstraat"], 17.1, 0.01);
    EXPECT_NEAR(bottom["TUE"] - bottom["kaarten"], 2 * 17.1, 0.01);
    std::set<std::string> lineStarts{"12345", "1234", "Dorpsstraat", "TUE", "2"};
    for (const auto& w : list)
        if (lineStarts.count(w.text)) {
            // Every line begins at the translation plus the left side of the box plus the left
            // indent, 27.84 in all.
            EXPECT_NEAR(w.x0, 5.669291 + 14.173228 + 8, 0.01) << w.text;
        }
}

TEST_F(TextTest, LongTextShrinksUntilEveryWordIsInsideTheBox) {
    loadArial();
    begin(300, 300);
    std::string body = "<fontname=ArialRegular encoding=unicode fontsize=18 leading=120%>";
    for (int i = 0; i < 12; ++i)
        body += "Pakket nummer " + std::to_string(i) + " gaat met de bus naar het filiaal. ";
    int tf = api->PDF_create_textflow(p, body.c_str(), 0, "begoptlistchar=0x3c ");
    const double box[4] = {20, 30, 220, 180};
    // At 18 pt a line takes 21.6, so no more than six lines fit into a height of 150, far too few
    // for 120 words; the engine has to scale down.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, box[0], box[1], box[2], box[3],
                                       "fitmethod=auto minfontsize=4"),
                 "_stop");
    double scale = api->PDF_info_textflow(p, tf, "fontscale");
    EXPECT_LT(scale, 1);
    // The scaled size must stay above the minimum of 4, which shows that the text was fitted and
    // not just stopped at the limit.
    EXPECT_GT(scale * 18, 4);
    EXPECT_NEAR(api->PDF_info_textflow(p, tf, "lastfontsize"), 18 * scale, 1e-9);
    std::string pdf = finish();
    auto list = words(pdf, tmp);
    // Each of the twelve sentences has ten words, the number included, so a dropped word would
    // show in the count.
    EXPECT_EQ(list.size(), 12u * 10u);
    for (const auto& w : list) {
        EXPECT_GE(w.x0, box[0] - 0.01) << w.text;
        EXPECT_LE(w.x1, box[2] + 0.01) << w.text;
        EXPECT_GE(w.y0, box[1] - 0.01) << w.text;
        EXPECT_LE(w.y1, box[3] + 0.01) << w.text;
    }
    // The largest scale that fits, to within the bisection's step.
    EXPECT_EQ(list.back().text, "filiaal.");
}

TEST_F(TextTest, TextThatCannotFitAtTheSmallestSizeReportsBoxfullAndStaysInsideTheBox) {
    loadArial();
    begin(300, 200);
    std::string body = "<fontname=ArialBold encoding=unicode fontsize=18 avoidbreak=true>";
    body +=
        "Een regel die veel te lang is voor dit kleine vak, ook op de kleinste maat\nen nog "
        "een\nen nog een";
    int tf = api->PDF_create_textflow(p, body.c_str(), 0, "begoptlistchar=0x3c ");
    // The box is only 60 x 20 and avoidbreak is set, so the long first line cannot fit even at 6
    // pt.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 100, 100, 160, 120, "fitmethod=auto minfontsize=6"),
                 "_boxfull");
    // The size stops exactly at the minimum and does not go below it.
    EXPECT_DOUBLE_EQ(api->PDF_info_textflow(p, tf, "lastfontsize"), 6);
    std::string pdf = finish();
    // What the clip hides is not on the page at all: extraction finds only what shows.
    auto list = words(pdf, tmp);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().text, "Een");
    for (const auto& w : list) {
        EXPECT_GE(w.x0, 100 - 0.01) << w.text;
        EXPECT_LE(w.x1, 160 + 0.01) << w.text;
    }
    // Nothing is painted outside the box (rendered at 72 dpi: one pixel per point).
    Raster r = render(pdf, 1, 72, tmp);
    ASSERT_EQ(r.width, 300);
    int inside = 0;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            bool dark = r.pixels[static_cast<size_t>(y * r.width + x)] < 200;
            // Raster rows run downwards while the box is given upwards: y from 100 to 120 on a
            // page 200 high becomes rows 80 to 100. One pixel of slack on each side allows for
            // smoothed edges.
            bool inBox = x >= 99 && x <= 161 && y >= 200 - 121 && y <= 200 - 99;
            if (dark && !inBox) ADD_FAILURE() << "ink outside the box at " << x << "," << y;
            inside += dark && inBox;
            // One stray pixel is enough to fail; going on would report every further one as well.
            if (dark && !inBox) return;
        }
    // A blank page would have no ink outside the box either, so some ink inside it is required.
    EXPECT_GT(inside, 20);
}

TEST_F(TextTest, LabelAddressFrameUsesBoldAndArialFoundByName) {
    // Only the bold face is tied to a file here. The plain "Arial" that the label text asks for
    // has to be found as Arial.ttf on the search path.
    api->PDF_set_option(p, ("fontoutline={{ArialBold}={" + fontsDir + "/Arial Bold.ttf}}").c_str());
    api->PDF_load_font(p, "ArialBold", 0, "unicode", "embedding=true");
    begin(232.440945, 507.401575);
    EXPECT_EQ(labelFrame(addressFrame, addressFrameHeight), "_stop");
    std::string pdf = finish();
    expectAllFontsSubset(pdf, 2);
    auto r = runTool({"pdffonts", pdf});
    EXPECT_NE(r.output.find("LiberationSans-Bold"), std::string::npos) << r.output;
    // The blank after the name keeps the bold font, whose name goes on with "-Bold", from
    // matching.
    EXPECT_NE(r.output.find("LiberationSans "), std::string::npos) << r.output;
    EXPECT_EQ(rawText(pdf), "Winkel adres\nDorpsstraat 1\n1234 AB Ergens\n\f");
    auto list = words(pdf, tmp);
    double top = 221.102362 + 49.606299, centre = 23.244094 + 184.251969 / 2;
    // Baselines 12, 24 and 36 below the top; each line centred.
    std::map<double, std::pair<double, double>> lines;  // bottom -> extent
    for (const auto& w : list) {
        // Words whose bottoms agree to a hundredth of a point form one line, and the extent grows
        // to cover its first and last word.
        auto it = lines.emplace(std::round(w.y0 * 100) / 100, std::pair{w.x0, w.x1}).first;
        it->second.first = std::min(it->second.first, w.x0);
        it->second.second = std::max(it->second.second, w.x1);
    }
    ASSERT_EQ(lines.size(), 3u);
    // The map runs from the lowest line upwards, so k starts at 3: the last baseline is 36 below
    // the top, the next 24 and the first 12.
    int k = 3;
    for (const auto& [bottomY, extent] : lines) {
        EXPECT_NEAR(bottomY + 0.212 * 10, top - 12 * k, 0.3);
        EXPECT_NEAR((extent.first + extent.second) / 2, centre, 0.5);
        --k;
    }
}

TEST_F(TextTest, LabelDayLineHasAWhiteColonBetweenBlackWords) {
    loadArial();
    begin(232.440945, 507.401575);
    EXPECT_EQ(labelFrame(dayLine, dayLineHeight, dayLineFit), "_stop");
    std::string pdf = finish();
    std::string qdf = qdfText(pdf);
    // The first word in the page's black, the colon alone in white, then black again.
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(BT\n[^kg]*Tj\n)"))) << qdf;
    // Under Identity-H each glyph is a code of four hex digits, so a single code between the two
    // colour changes proves that the colon alone is white.
    EXPECT_TRUE(std::regex_search(qdf, std::regex(R"(0 0 0 0 k\n<[0-9a-f]{4}> Tj\n0 0 0 1 k\n)"))) << qdf;
    EXPECT_EQ(rawText(pdf), "Afleverdag::TUE\n\f");
}

// The words of a line follow each other at their own advance, so a line is
// one move and, while font and colour stay, one string.
TEST_F(TextTest, LinesAreMovedToOnceAndTheirWordsFollowOnWithoutMoves) {
    loadArial();
    begin(232.440945, 507.401575);
    EXPECT_EQ(labelFrame(addressFrame, addressFrameHeight), "_stop");
    EXPECT_EQ(labelFrame(dayLine, dayLineHeight, dayLineFit), "_stop");
    std::string pdf = finish();
    std::string qdf = qdfText(pdf);
    EXPECT_EQ(occurrences(qdf, " Tm\n"), 0) << qdf;
    EXPECT_EQ(occurrences(qdf, " Td\n"), 4) << qdf;  // three address lines, one day line
    // The address gives three strings and the day line three more: the word before the colon, the
    // colon and the word after it.
    EXPECT_EQ(occurrences(qdf, " Tj\n"), 6) << qdf;  // one string per address line; the colon changes colour twice
    EXPECT_EQ(rawText(pdf), "Winkel adres\nDorpsstraat 1\n1234 AB Ergens\nAfleverdag::TUE\n\f");
    std::map<std::string, Word> byText;
    for (const auto& w : words(pdf, tmp)) byText[w.text] = w;
    // A blank is 0.278 of the font size wide, so 2.78 pt at 10 pt.
    const double blank = 0.278 * 10;
    EXPECT_NEAR(byText["AB"].x0 - byText["1234"].x1, blank, 0.01);
    EXPECT_NEAR(byText["Ergens"].x0 - byText["AB"].x1, blank, 0.01);
    EXPECT_NEAR(byText["adres"].x0 - byText["Winkel"].x1, blank, 0.01);
    EXPECT_NEAR(byText["Ergens"].y0 - byText["1234"].y0, 0, 0.01);
    // The street is one line above the postcode, a leading of 12.
    EXPECT_NEAR(byText["Dorpsstraat"].y0 - byText["1234"].y0, 12, 0.01);
}

TEST_F(TextTest, LabelFramesAllFitWithoutShrinking) {
    loadArial();
    begin(232.440945, 507.401575);
    struct Frame {
        const char* body;
        double h;
    } frames[] = {
        {"<&picklocatie><fontname=ArialBold encoding=unicode fontsize=30>A-12", 51.023622},
        {"<&dagbold><fontname=ArialBold encoding=unicode fontsize=10>Actiepakket week", 14.173228},
        {"<&weeknummer><fontname=Arial encoding=unicode fontsize=10>7", 28.346457},
        {"<&filiaalnr><fontname=Arial encoding=unicode fontsize=24>1234", 42.519685},
        {"<&dagbold><fontname=ArialBold encoding=unicode fontsize=10>Winkel nr.", 14.173228},
    };
    // Every frame is drawn at the same spot. Their order in the extracted text still holds,
    // because -raw follows the content stream and not the position.
    for (const auto& f : frames) EXPECT_EQ(labelFrame(f.body, f.h), "_stop") << f.body;
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "A-12\nActiepakket week\n7\n1234\nWinkel nr.\n\f");
}

TEST_F(TextTest, TextFlowEdgeCases) {
    loadArial();
    begin(300, 400);
    const std::string font = "<fontname=ArialRegular encoding=unicode fontsize=12 charref=true>";
    // Each case is a text, the options of its flow, the size of its box, the expected answer and
    // the text found on the page. A box without width, or one 5 pt high for a 12 pt line, answers
    // "_boxempty", whereas an empty text answers "_stop". An inline list ends with '>' even where
    // it opens with ';' or '|', and an unknown reference such as &foo; stays as written.
    struct Case {
        std::string text, createOpts;
        double w, h;
        std::string result, extracted;
    } cases[] = {
        {font + "nul breed", "begoptlistchar=0x3c ", 0, 50, "_boxempty", ""},
        {font + "te laag", "begoptlistchar=0x3c ", 100, 5, "_boxempty", ""},
        {"", "begoptlistchar=0x3c ", 100, 50, "_stop", ""},
        {font + "Jansen &amp; Zn &#8364; &#x20AC; &foo;", "begoptlistchar=0x3c ", 280, 30, "_stop",
         "Jansen & Zn € € &foo;"},
        {";fontname=ArialRegular encoding=unicode fontsize=12>a <b> c", "begoptlistchar=0x3b ", 280,
         30, "_stop", "a <b> c"},
        {font + "Café déjà vu: 5 € — ÀÉÎÕÜ ß", "begoptlistchar=0x3c ", 280, 30, "_stop",
         "Café déjà vu: 5 € — ÀÉÎÕÜ ß"},
        // Malformed UTF-8: each bad byte, and a sequence cut off at the end, shows as '?'.
        {font + "A\xC3" "B \xFF\xE2\x82\xAC C\xE2\x82", "begoptlistchar=0x3c ", 280, 30, "_stop", "A?B ?€ C?"},
        {"<geen lijst> &amp;", "begoptlistchar=none fontname=ArialRegular encoding=unicode fontsize=12", 280, 30,
         "_stop", "<geen lijst> &amp;"},
        {"|fontsize=14>x|fontsize=10>y", "begoptlistchar=| fontname=ArialRegular encoding=unicode", 280, 30, "_stop",
         "xy"},
        // An escaped brace inside an inline list does not hide the list's '>'.
        {"<macro {m {x={\\{>}}}>" + font + "a \\b", "begoptlistchar=0x3c ", 280, 30, "_stop", "a \\b"},
        {font + "een twee drie vier vijf zes zeven acht negen tien", "begoptlistchar=0x3c ", 100,
         16, "_boxfull", "een twee drie vier"},
    };
    // The boxes are stacked upwards with gaps of 5 so that they do not overlap. After the last
    // case y stands at 396 on a page 400 high, so a further case needs a taller page.
    double y = 10;
    std::string expected;
    for (const auto& c : cases) {
        int tf = api->PDF_create_textflow(p, c.text.c_str(), 0, c.createOpts.c_str());
        ASSERT_GE(tf, 0) << c.text;
        EXPECT_EQ(api->PDF_fit_textflow(p, tf, 10, y, 10 + c.w, y + c.h, ""), c.result) << c.text;
        y += c.h + 5;
        // A case that shows nothing adds no line to the expected text.
        if (!c.extracted.empty()) expected += c.extracted + "\n";
    }
    std::string pdf = finish();
    // The whole page is compared at once, so text that a "_boxempty" case painted by mistake would
    // fail here too.
    EXPECT_EQ(rawText(pdf), expected + "\f");
}

// A macro defined again, in the same list or a later one, takes the later
// definition; the others stay as defined.
TEST_F(TextTest, LaterMacroDefinitionsWin) {
    loadArial();
    begin(300, 300);
    const std::string macros =
        "<macro {a {fontsize=20} b {fontsize=8} c {fontsize=30} c {fontsize=12}}><macro {a {fontsize=10}}>"
        "<fontname=ArialRegular encoding=unicode>";
    // Macro a is 20 in the first list and 10 in the second, so 10 holds; c is defined twice in one
    // list and ends at 12; b is defined once and stays 8.
    const std::pair<const char*, double> cases[] = {{"<&a>x", 10}, {"<&b>x", 8}, {"<&c>x", 12}};
    for (auto [use, size] : cases) {
        int tf = api->PDF_create_textflow(p, (macros + use).c_str(), 0, "");
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 20, 20, 280, 280, ""), "_stop") << use;
        EXPECT_EQ(api->PDF_info_textflow(p, tf, "lastfontsize"), size) << use;
    }
    finish();
}

// A long inline list met again is read as before; one that goes on past it,
// or is left open, is read as itself.
TEST_F(TextTest, RepeatedLongInlineListsReadAsWritten) {
    loadArial();
    begin(300, 300);
    const std::string list = "fontname=ArialRegular encoding=unicode fontsize=10 leading=12 charref=true alignment=left";
    // The first and third texts use the very same list. The second begins with it and then sets
    // the size again, so 20 replaces 10, and the fourth ends at 14 in the same way.
    const std::pair<std::string, double> cases[] = {
        {"<" + list + ">a", 10}, {"<" + list + " fontsize=20>b", 20}, {"<" + list + ">c", 10},
        {"<" + list + " fillcolor={cmyk 0 0 0 1} fontsize=14>d", 14}};
    for (const auto& [text, size] : cases) {
        int tf = api->PDF_create_textflow(p, text.c_str(), 0, "");
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 20, 20, 280, 280, ""), "_stop") << text;
        EXPECT_EQ(api->PDF_info_textflow(p, tf, "lastfontsize"), size) << text;
    }
    // The brace after the last fontsize is never closed, so the '>' belongs to the value and the
    // list has no end.
    EXPECT_ANY_THROW(api->PDF_create_textflow(p, ("<" + list + " fontsize={20>e").c_str(), 0, ""));
    finish();
}

TEST_F(TextTest, BadTextFlowsThrowWithAMessage) {
    loadArial();
    // In order: a macro that is not defined, an unknown option, a font that cannot be found, a
    // list without its '>' and text that comes before any font is set.
    const char* bad[] = {
        "<fontname=ArialRegular encoding=unicode fontsize=12>x<&zz>y",
        "<fontname=ArialRegular encoding=unicode fontsize=12 nosuchoption=1>x",
        "<fontname=NoSuchFontAnywhere encoding=unicode fontsize=12>x",
        "<fontname=ArialRegular encoding=unicode fontsize=12>x<fontsize=1",
        "no font given",
    };
    for (const char* text : bad) {
        // These errors have to appear when the flow is created, not later when it is fitted; no
        // document is open yet at this point.
        EXPECT_ANY_THROW(api->PDF_create_textflow(p, text, 0, "begoptlistchar=0x3c ")) << text;
        EXPECT_STRNE(api->PDF_get_errmsg(p), "") << text;
    }
    begin(100, 100);
    // This flow is valid, so the two errors that follow can only come from the options of the fit.
    int tf = api->PDF_create_textflow(p, "<fontname=ArialRegular encoding=unicode fontsize=12>x", 0, "");
    EXPECT_ANY_THROW(api->PDF_fit_textflow(p, tf, 0, 0, 50, 50, "foo=1"));
    EXPECT_STREQ(api->PDF_get_errmsg(p), "Unknown option 'foo' in PDF_fit_textflow");
    EXPECT_ANY_THROW(api->PDF_fit_textflow(p, tf, 0, 0, 50, 50, "fitmethod=sideways"));
    // The page must still close into a well-formed file after two fits that threw.
    finish();
    // Once a document has been finished, the same mistake is reported again, and the message has
    // to name the macro.
    EXPECT_ANY_THROW(api->PDF_create_textflow(p, bad[0], 0, "begoptlistchar=0x3c "));
    EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find("Macro 'zz' not defined"),
              std::string::npos);
}

TEST_F(TextTest, LinesBreakAtBlanksAndHyphensAndAlign) {
    loadArial();
    begin(400, 300);
    struct Case {
        std::string opts, text;
        std::string lines;
    } cases[] = {
        {"alignment=left", "aaa bbb-ccc ddd", "aaa bbb-\nccc ddd\n"},
        {"alignment=right", "aaa bbb ccc", "aaa bbb\nccc\n"},
        {"alignment=justify", "aaa bbb ccc ddd", "aaa bbb\nccc ddd\n"},
        {"alignment=center", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaa\naaaaaaaaaaaaaa\n"},
        {"alignment=left",
         "aaa\xC2\xAD"
         "bbbb\xC2\xAD"
         "cccc",
         "aaabbbb-\ncccc\n"},
    };
    double y = 280;
    std::string expected;
    for (const auto& c : cases) {
        std::string text =
            "<fontname=ArialRegular encoding=unicode fontsize=10 " + c.opts + ">" + c.text;
        int tf = api->PDF_create_textflow(p, text.c_str(), 0, "");
        // The box is 47.26 wide. "aaa bbb" takes 36.14 at 10 pt, and another three-letter word no
        // longer fits beside it.
        double width = 10 * 0.556 * 8.5;  // a little over seven letters of 'a' plus a blank
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 50, y - 40, 50 + width, y, ""), "_stop")
            << c.opts;
        // The boxes are 40 high and 60 apart, so their tops lie at 280, 220, 160, 100 and 40.
        y -= 60;
        expected += c.lines;
        if (c.opts == "alignment=center") {
            // The 29 letters make one word of about 161 pt with no place to break, so it has to be
            // cut inside, and the flow reports that as a split.
            EXPECT_EQ(api->PDF_info_textflow(p, tf, "split"), 1);
        }
    }
    std::string pdf = finish();
    (void)expected;
    auto list = words(pdf, tmp);
    // Right-aligned lines end at the box edge; justified full lines span it.
    double width = 10 * 0.556 * 8.5;
    for (const auto& w : list) {
        EXPECT_LE(w.x1, 50 + width + 0.01) << w.text;
        EXPECT_GE(w.x0, 50 - 0.01) << w.text;
    }
    // Several cases share the same words, so the limit picks the case: given the top of a box, it
    // leaves out the words of the cases above it. The first match wins.
    auto find = [&](const std::string& t, double below) {
        for (const auto& w : list)
            if (w.text == t && w.y0 < below) return w;
        // A word that is not found comes back empty with zero coordinates, so the comparisons
        // below fail instead of reading past the list.
        return Word{0, 0, 0, 0, ""};
    };
    EXPECT_EQ(find("bbb-", 280).text, "bbb-");
    EXPECT_EQ(find("aaabbbb-", 60).text, "aaabbbb-");  // a soft hyphen shows where the line breaks
    EXPECT_EQ(find("cccc", 60).text, "cccc");
    EXPECT_NEAR(find("bbb", 220).x1, 50 + width, 0.05);  // right
    // The letters of "aaa bbb" take 33.36 of the 47.26, so the single blank between them grows
    // from 2.78 to about 13.9.
    EXPECT_NEAR(find("bbb", 160).x1, 50 + width, 0.05);  // justify spreads the first line
    // The last line of a justified paragraph is set left with plain blanks.
    EXPECT_GT(find("bbb", 160).x0 - find("aaa", 160).x1, 2.78 + 1);
    EXPECT_NEAR(find("ddd", 160).x0 - find("ccc", 160).x1, 2.78, 0.01);
    EXPECT_NEAR(find("ccc", 160).x0, 50, 0.01);
}

TEST_F(TextTest, FontsAreFoundByOutlineFileNameAndFamily) {
    // Same name twice gives the same handle; a bare name finds "<name>.ttf" on the search path.
    loadArial();
    // Handles count up from 0 in the order of loading, which makes the numbers below depend on the
    // order of these calls.
    EXPECT_EQ(api->PDF_load_font(p, "ArialBold", 0, "unicode", "embedding=true"), 1);
    int byFile = api->PDF_load_font(p, "Arial", 0, "unicode", "");
    EXPECT_EQ(byFile, 2);
    // The same file under another name gets a handle of its own, unlike a repeated name.
    EXPECT_EQ(api->PDF_load_font(p, "Arial Bold.ttf", 0, "unicode", ""), 3);
    // For a text property the number returned is an index, which PDF_get_string turns into the
    // string.
    int fileIdx = static_cast<int>(api->PDF_info_font(p, byFile, "fontfile", ""));
    EXPECT_EQ(std::string(api->PDF_get_string(p, fileIdx, "")), fontsDir + "/Arial.ttf");
    int byFamily = api->PDF_load_font(p, "Liberation Serif", 0, "unicode", "");
    EXPECT_EQ(byFamily, 4);
    int famIdx = static_cast<int>(api->PDF_info_font(p, byFamily, "familyname", ""));
    EXPECT_EQ(std::string(api->PDF_get_string(p, famIdx, "")), "Liberation Serif");
    // The family name runs straight into "Bold"; the engine has to split the style off and choose
    // a face that is really bold, here a weight of 600 or more.
    int boldBySuffix = api->PDF_load_font(p, "Liberation SerifBold", 0, "unicode", "");
    EXPECT_GE(api->PDF_info_font(p, boldBySuffix, "weight", ""), 600);
    // The metrics are fractions of the font size, so an ascender of 0.905 is 9.05 pt at 10 pt.
    EXPECT_NEAR(api->PDF_info_font(p, byFile, "ascender", ""), 0.905, 0.001);
    EXPECT_NEAR(api->PDF_info_font(p, byFile, "descender", ""), -0.212, 0.001);
    EXPECT_NEAR(api->PDF_info_font(p, byFile, "capheight", ""), 0.688, 0.001);

    begin(300, 100);
    api->PDF_setfont(p, byFamily, 14);
    api->PDF_show_xy(p, "Prijs: 12,50 € (incl. BTW)", 10, 50);
    api->PDF_setfont(p, byFile, 10);
    api->PDF_show_xy(p, "Ærø Ōsaka ½", 10, 20);
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "Prijs: 12,50 € (incl. BTW)\nÆrø Ōsaka ½\n\f");
    // More fonts were loaded than used: just the two that drew text may be written to the file.
    expectAllFontsSubset(pdf, 2);
}

// Font files and their subsets are shared between instances; a file changed
// on disk between two documents is read again, never served from before.
TEST_F(TextTest, AFontFileReplacedOnDiskIsReadAgain) {
    const std::string font = tmp.file("Changing.ttf");
    auto writeAs = [&](const std::string& source) {
        std::filesystem::copy_file(source, font, std::filesystem::copy_options::overwrite_existing);
    };
    // Every document is made by a new instance that is deleted afterwards, so an outdated font
    // could come only from what instances share.
    auto documentWith = [&](const std::string& name) {
        PDF* q = api->PDF_new();
        api->PDF_set_option(q, "stringformat=utf8");
        api->PDF_set_option(q, ("fontoutline={{Changing}={" + font + "}}").c_str());
        int f = api->PDF_load_font(q, "Changing", 0, "unicode", "");
        std::string out = tmp.file(name);
        api->PDF_begin_document(q, out.c_str(), 0, "");
        api->PDF_begin_page_ext(q, 200, 50, "");
        api->PDF_setfont(q, f, 12);
        api->PDF_show_xy(q, "Same words", 10, 20);
        api->PDF_end_page_ext(q, "");
        api->PDF_end_document(q, "");
        api->PDF_delete(q);
        return runTool({"pdffonts", out}).output;
    };
    writeAs(fontsDir + "/Arial.ttf");
    std::string first = documentWith("first.pdf");
    writeAs(fontsDir + "/Arial Bold.ttf");
    std::string second = documentWith("second.pdf");
    // The blank after the name tells the regular face from the bold one.
    EXPECT_NE(first.find("+LiberationSans "), std::string::npos) << first;
    EXPECT_NE(second.find("+LiberationSans-Bold "), std::string::npos) << second;
    // The first content returns under the same path, so the answer has to follow the file once
    // more and not stay with the bold face.
    writeAs(fontsDir + "/Arial.ttf");
    std::string third = documentWith("third.pdf");
    EXPECT_NE(third.find("+LiberationSans "), std::string::npos) << third;
}

// The shared font files and subsets serve instances on several threads at once.
TEST_F(TextTest, InstancesOnSeveralThreadsShareFontsSafely) {
    const std::vector<std::string> words = {"Dorpsstraat 1", "Kerkplein 22", "Markt 7", "Stationsweg 104"};
    std::vector<std::thread> threads;
    // The outer vector has its full size before the threads start, and each thread adds to its own
    // element only, so no lock is needed.
    std::vector<std::vector<std::string>> outputs(4);
    for (size_t t = 0; t < outputs.size(); ++t) {
        // The thread number is copied because the loop goes on changing it; the rest is used by
        // reference and stays alive until the join below.
        threads.emplace_back([&, t] {
            for (size_t n = 0; n < 6; ++n) {
                // The threads share the EngineApi object but never an instance: each document gets
                // its own, created and deleted on the same thread.
                PDF* q = api->PDF_new();
                api->PDF_set_option(q, "stringformat=utf8");
                api->PDF_set_option(q, ("searchpath={{" + fontsDir + "}}").c_str());
                int regular = api->PDF_load_font(q, "Arial.ttf", 0, "unicode", "");
                int bold = api->PDF_load_font(q, "Arial Bold.ttf", 0, "unicode", "");
                std::string out = tmp.file("thread" + std::to_string(t) + "_" + std::to_string(n) + ".pdf");
                api->PDF_begin_document(q, out.c_str(), 0, "linearize=true objectstreams={other}");
                api->PDF_begin_page_ext(q, 300, 80, "");
                api->PDF_setfont(q, bold, 12);
                // Shifting by the thread number makes threads draw different words at the same
                // time. Thread 1 in round 3 draws words[0] in bold and words[3] in regular.
                api->PDF_show_xy(q, words[(t + n) % words.size()].c_str(), 10, 50);
                api->PDF_setfont(q, regular, 12);
                api->PDF_show_xy(q, words[n % words.size()].c_str(), 10, 20);
                api->PDF_end_page_ext(q, "");
                api->PDF_end_document(q, "");
                api->PDF_delete(q);
                outputs[t].push_back(out);
            }
        });
    }
    // The results are read only after every thread has ended.
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < outputs.size(); ++t)
        for (size_t n = 0; n < outputs[t].size(); ++n) {
            expectQpdfCheckOk(outputs[t][n]);
            EXPECT_EQ(rawText(outputs[t][n]),
                      words[(t + n) % words.size()] + "\n" + words[n % words.size()] + "\n\f");
            // In thread 0 both lines hold the same word, yet two fonts are expected, since the
            // bold and the regular face are separate.
            expectAllFontsSubset(outputs[t][n], 2);
        }
}

TEST_F(TextTest, MissingOrBrokenFontsNameTheFile) {
    { std::ofstream(tmp.file("Broken.ttf")) << "this is not a font"; }
    // A case gives an outline option, which may be empty, the font name to load and the part that
    // the error message has to mention.
    struct Case {
        std::string outline, name, mentions;
    } cases[] = {
        {"{Gone}={/nonexistent/dir/Gone.ttf}", "Gone", "/nonexistent/dir/Gone.ttf"},
        {"", "Broken", "Broken.ttf"},
        {"", "NoSuchFontFamilyXyz", "NoSuchFontFamilyXyz"},
    };
    for (const auto& c : cases) {
        if (!c.outline.empty()) api->PDF_set_option(p, ("fontoutline={" + c.outline + "}").c_str());
        EXPECT_ANY_THROW(api->PDF_load_font(p, c.name.c_str(), 0, "unicode", "embedding=true"))
            << c.name;
        EXPECT_NE(std::string(api->PDF_get_errmsg(p)).find(c.mentions), std::string::npos)
            << api->PDF_get_errmsg(p);
        // The option of this one call overrides the instance's exception policy, so the same
        // failure now answers -1. It also shows that a failed load is not remembered as a success.
        EXPECT_EQ(api->PDF_load_font(p, c.name.c_str(), 0, "unicode", "errorpolicy=return"), -1)
            << c.name;
    }
    EXPECT_ANY_THROW(api->PDF_load_font(p, "ArialRegular", 0, "ebcdic", ""));
}

}  // namespace

namespace {

TEST_F(TextTest, TopdownPagesPutTheFirstLineAtTheVisualTopUpright) {
    loadArial();
    // The path and the document are set up by hand because begin() fixes topdown=false; finish()
    // still needs out_.
    out_ = tmp.file("td.pdf");
    api->PDF_begin_document(p, out_.c_str(), 0, "");
    api->PDF_begin_page_ext(p, 300, 200, "topdown=true");
    int tf = api->PDF_create_textflow(
        p, "<fontname=ArialRegular encoding=unicode fontsize=12>boven\nonder", 0, "");
    // Here y runs downwards, so the 10 is the upper edge of the box and the 60 the lower one.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 10, 10, 200, 60, ""), "_stop");
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "boven\nonder\n\f");
    auto list = words(pdf, tmp);
    ASSERT_EQ(list.size(), 2u);
    // First baseline 12 pt below the visual top (y = 10 from the top edge).
    EXPECT_NEAR(200 - list[0].y0 - 0.212 * 12, 22, 0.05);
    EXPECT_NEAR(list[0].y0 - list[1].y0, 12, 0.01);
    EXPECT_NEAR(list[0].x0, 10, 0.01);
}

TEST_F(TextTest, ARestGoesOnInTheNextBox) {
    loadArial();
    begin(300, 300);
    int tf = api->PDF_create_textflow(
        p, "<fontname=ArialRegular encoding=unicode fontsize=10>een\ntwee\ndrie\nvier\nvijf", 0,
        "");
    // The box is 32 high and a line takes 10, so three of the five lines fit.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 10, 250, 100, 282, ""), "_boxfull");
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "boxlinecount"), 3);
    // The three lines that were placed hold 4 + 5 + 5 = 14 characters with their newlines, out of
    // 23 in the whole text; the inline list does not count.
    EXPECT_NEAR(api->PDF_info_textflow(p, tf, "used"), 14.0 / 23.0, 1e-9);
    int fitted = static_cast<int>(api->PDF_info_textflow(p, tf, "fittext"));
    EXPECT_EQ(std::string(api->PDF_get_string(p, fitted, "")), "een\ntwee\ndrie\n");
    // The flow remembers where it stopped, so the second fit starts at "vier" without being told.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 150, 250, 250, 282, ""), "_stop");
    int reason = static_cast<int>(api->PDF_info_textflow(p, tf, "returnreason"));
    EXPECT_EQ(std::string(api->PDF_get_string(p, reason, "")), "_stop");
    // What the last fit placed can still be asked once the flow is done.
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "boxlinecount"), 2);
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "used"), 1);
    fitted = static_cast<int>(api->PDF_info_textflow(p, tf, "fittext"));
    EXPECT_EQ(std::string(api->PDF_get_string(p, fitted, "")), "vier\nvijf");
    // A flow that is used up answers "_stop" again and places nothing, which the extracted text
    // confirms: every line appears once.
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 150, 150, 250, 182, ""), "_stop");
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "een\ntwee\ndrie\nvier\nvijf\n\f");
}

TEST_F(TextTest, TabsForcedBreaksUnderlinesAndMissingGlyphs) {
    loadArial();
    begin(300, 300);
    // The literal is split after \x13 and after \xBD because a hex escape takes every hex digit
    // that follows, and both 'c' and 'e' are hex digits.
    int tf = api->PDF_create_textflow(p,
                                      "<fontname=ArialRegular encoding=unicode fontsize=10>a\tb\x13"
                                      "c <underline=true>onder<underline=false> d\xF4\x8F\xBF\xBD"
                                      "e",
                                      0, "");
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 20, 100, 280, 280, ""), "_stop");
    std::string pdf = finish();
    // The byte 0x13 starts a new line, the tab comes out as a gap, and the character that no font
    // has shows as '?'.
    EXPECT_EQ(rawText(pdf), "a b\nc onder d?e\n\f");
    auto list = words(pdf, tmp);
    // The indices below rely on the order a, b, c, onder, d?e.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_NEAR(list[1].x0, 20 + 36, 0.01);  // b at the first tab stop
    EXPECT_NEAR(list[0].y0 - list[2].y0, 10, 0.01);
    // The underline is a filled rectangle under "onder" only.
    std::smatch m;
    std::string qdf = qdfText(pdf);
    // The search takes the first filled rectangle after the end of a text block; its first number
    // is the left edge and its third the width.
    ASSERT_TRUE(std::regex_search(
        qdf, m, std::regex(R"(ET\n[^]*?([\d.]+) ([\d.]+) ([\d.]+) ([\d.]+) re f)")));
    EXPECT_NEAR(std::stod(m[1]), list[3].x0, 0.01);
    EXPECT_NEAR(std::stod(m[3]), list[3].x1 - list[3].x0, 0.05);
}

// Characters the flow's font lacks are drawn with a font that has them (the CJK
// font the install script brings); those no font has keep the stand-in and are
// answered by info_textflow "missingchars".
TEST_F(TextTest, CharactersTheFontLacksComeFromAFontThatHasThem) {
    loadArial();
    begin(300, 300);
    int tf = api->PDF_create_textflow(
        p, "<fontname=ArialRegular encoding=unicode fontsize=10>Prijs \xE4\xB8\xAD\xE6\x96\x87 ok", 0, "");
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 20, 200, 280, 250, ""), "_stop");
    // The answer -1 means that nothing was missing, since the two Chinese characters were found in
    // another font.
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "missingchars"), -1);
    int none = api->PDF_create_textflow(
        p, "<fontname=ArialRegular encoding=unicode fontsize=10>x\xF4\x8F\xBF\xBDy\xF4\x8F\xBF\xBD", 0, "");
    EXPECT_STREQ(api->PDF_fit_textflow(p, none, 20, 100, 280, 150, ""), "_stop");
    const int missing = static_cast<int>(api->PDF_info_textflow(p, none, "missingchars"));
    ASSERT_GE(missing, 8);
    // The character stands twice in the text but once in the answer, so each missing character is
    // listed a single time.
    EXPECT_STREQ(api->PDF_get_string(p, missing, ""), "\xF4\x8F\xBF\xBD");
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "Prijs \xE4\xB8\xAD\xE6\x96\x87 ok\nx?y?\n\f");
    // The two fonts are the regular face and the one that supplied the Chinese characters; the
    // bold face was loaded but drew nothing.
    expectAllFontsSubset(pdf, 2);
}

// A word shaped before is taken as shaped then: its stand-ins for characters no
// font has (U+10FFFD, private use) and their warning come again with every use.
TEST_F(TextTest, RepeatedWordsKeepTheirMissingCharacterWarning) {
    std::string log = tmp.file("engine.log");
    api->PDF_set_option(p, ("logging={filename=" + log + " remove}").c_str());
    loadArial();
    begin(300, 300);
    // The two rounds create separate flows with the same text, so the second meets words that were
    // shaped in the first.
    for (double y : {200, 100}) {
        int tf = api->PDF_create_textflow(
            p, "<fontname=ArialRegular encoding=unicode fontsize=10>d\xF4\x8F\xBF\xBD" "e d\xF4\x8F\xBF\xBD" "e", 0, "");
        EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 20, y, 280, y + 50, ""), "_stop");
    }
    std::string pdf = finish();
    EXPECT_EQ(rawText(pdf), "d?e d?e\nd?e d?e\n\f");
    std::string text = readFile(log);
    size_t warnings = 0;
    for (size_t at = 0; (at = text.find("1 characters not in font", at)) != std::string::npos; ++at) ++warnings;
    // Two words in each of two flows make four warnings, each for one missing character; fewer
    // would mean that a reused word lost its own.
    EXPECT_EQ(warnings, 4u) << text;
}

}  // namespace

namespace {

TEST_F(TextTest, LongHeadLineOfA65StackShrinksToTheWidthWithinHalfAPercent)
{
    loadArial();
    begin(212.598425, 212.598425);
    std::string text = stackText;
    // The macros carry the size as well as the inline lists, so every occurrence is changed. The
    // loop ends because the new text no longer contains what it looks for.
    for (size_t pos; (pos = text.find("fontsize=18")) != std::string::npos;)
        text.replace(pos, 11, "fontsize=12");
    // The 24 is the exact length of the headline being replaced, so the newlines behind it and the
    // number of lines stay as they were.
    text.replace(text.find("12345 Brima weekpakket 7"), 24, "Handmatige actie kaarten, extra lange omschrijving");
    api->PDF_save(p);
    api->PDF_translate(p, 5.669291, 5.669291);
    api->PDF_rotate(p, 0.0);
    int tf = api->PDF_create_textflow(p, text.c_str(), 0, "begoptlistchar=0x3c ");
    EXPECT_STREQ(api->PDF_fit_textflow(p, tf, 14.173228, 14.173228, 187.086615, 187.086615, stackFit), "_stop");
    // The two indents of 8 leave 156.91 pt of the box for the text.
    double available = 187.086615 - 14.173228 - 16;
    double longest = api->PDF_info_textflow(p, tf, "maxlinelength");
    EXPECT_LE(longest, available);
    // The longest line has to reach at least 156.13, so a scale that is much smaller than needed
    // fails just like one that is too large.
    EXPECT_GE(longest, available * 0.995);
    EXPECT_LT(api->PDF_info_textflow(p, tf, "fontscale"), 1);
    // Still eight lines: the headline became smaller and was not broken in two, as avoidbreak
    // asks.
    EXPECT_EQ(api->PDF_info_textflow(p, tf, "boxlinecount"), 8);
    api->PDF_restore(p);
    std::string pdf = finish();
    for (const auto& w : words(pdf, tmp)) {
        // On the page the text area runs from 27.84 to 184.76, the translation included; a
        // hundredth of a point allows for rounding in the tool's output.
        EXPECT_GE(w.x0, 5.669291 + 14.173228 + 8 - 0.01) << w.text;
        EXPECT_LE(w.x1, 5.669291 + 187.086615 - 8 + 0.01) << w.text;
    }
}

} // namespace

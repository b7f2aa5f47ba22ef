/*
 * Builds the PDF token trees of card stacks and store labels in memory and compares them with
 * expected outlines, texts and measures, and writes real barcode files into a temporary folder to
 * check their names, contents, mode and arrival. The tree helpers go by fixed positions: the
 * document is the root's first child, and in a stack tree the fonts and styles come before the
 * pages and merged files. The barcode tests use makeBarcodes and, where labels may be placed while
 * files are still being made, the Written object that waitForRow blocks on. Expected drawings come
 * straight from the barcode library, so a changed drawing style does not break them.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <future>
#include <system_error>

#include <tp_barcode/barcode_code128.h>
#include <tp_barcode/barcode_ean13.h>

#include <pkg_pdflib_tokens/all_tokens.h>

#include "process/etiketten_pdf_buider.h"
#include "process/stack_pdf_builder.h"
#include "temp_dir.h"

using namespace tokens;

namespace {

// The folder is type1And2 for every card, type4 and type5 included, so what differs between test
// cards is the name, the type and the size. The path does not have to exist, as the trees are
// compared and not rendered.
ArtworkFile card(const std::string& name, std::optional<PdfType> type, const std::string& size = "162x65") {
    return {"/p/artwork/" + name, type, size, ArtworkFolder::type1And2};
}

// The reference points into the tree that root owns, so root has to stay alive as long as the
// result is used.
const IToken& documentOf(const std::shared_ptr<Pdflib>& root) { return *root->children().at(0); }

// Page and merge tokens of the document, as "page:<frame name>" and "merge:<file name>".
std::vector<std::string> outline(const std::shared_ptr<Pdflib>& root) {
    std::vector<std::string> out;
    // Children that are neither a page nor a merge, such as the fonts and styles at 0 and 1, are
    // skipped. Outline entry i of a stack is therefore document child i + 2: the separator page is
    // entry 2 in the store stack's outline and is read with frameText(root, 4).
    for (const TokenPtr& child : documentOf(root).children()) {
        if (auto page = std::dynamic_pointer_cast<Page>(child)) {
            // Relies on the text frame being the first child of its page.
            auto frame = std::dynamic_pointer_cast<Textframe>(page->children().at(0));
            out.push_back("page:" + frame->name());
        } else if (auto merge = std::dynamic_pointer_cast<Mergepdf>(child)) {
            // The folder is dropped, so the expected outlines do not depend on the path that
            // card() puts in front.
            out.push_back("merge:" + std::filesystem::path(merge->filename()).filename().string());
        }
    }
    return out;
}

// The index counts all children of the document, fonts and styles included, so the first page is 2
// and not 0. Within the frame the border comes first and the text second.
std::string frameText(const std::shared_ptr<Pdflib>& root, std::size_t child) {
    const auto page = documentOf(root).children().at(child);
    const auto frame = page->children().at(0);
    return std::dynamic_pointer_cast<Cdata>(frame->children().at(1))->text();
}

std::string borderColor(const std::shared_ptr<Pdflib>& root, std::size_t child) {
    const auto frame = documentOf(root).children().at(child)->children().at(0);
    return std::dynamic_pointer_cast<Border>(frame->children().at(0))->borderColor();
}

}  // namespace

// The cards keep the order they are given in: B_1 stays behind C_5 although its type matches A_1.
// The separator page goes in front of the first type5 card, and the two pages count by type, not
// by what follows them: 2 type1 cards on the first, 1 type5 card on the second.
TEST(StackPdfBuilder, StoreStackWithOverviewCard) {
    const PdfStack stack{"1234", "162x65", "TUE", {card("A_1.pdf", PdfType::type1), card("C_5.pdf", PdfType::type5),
                                                   card("B_1.pdf", PdfType::type1)}, "", ""};
    const StoreInfo store{"1234", "TUE", "Dorpsstraat 1", "1234 AB", "Gouda"};
    // The store is passed as a pointer because general stacks have none. With a store, its number,
    // address and day go into the bold block of both pages.
    const auto root = StackPdfBuilder::buildTree("Desc", "ORD-1", stack, &store, "12", "/out/s.pdf");
    EXPECT_EQ(outline(root), (std::vector<std::string>{"page:TF_1", "merge:A_1.pdf", "page:TF_type5_sep",
                                                       "merge:C_5.pdf", "merge:B_1.pdf"}));
    EXPECT_EQ(frameText(root, 2),
              "<pc>ORD-1 Brima weekpakket 12\n\n</pc><pcb>1234\nDorpsstraat 1\n1234 AB Gouda\nTUE\n\n</pcb>"
              "<pc>2 kaarten 162x65</pc>");
    EXPECT_EQ(frameText(root, 4),
              "<pc>ORD-1 Brima weekpakket 12\n\n</pc><pcb>1234\nDorpsstraat 1\n1234 AB Gouda\nTUE\n\n</pcb>"
              "<pc>1 overzichtskaarten 162x65</pc>");
    // The border colour tells the overview separator from the stack's first page, so both are
    // pinned.
    EXPECT_EQ(borderColor(root, 2), "cmyk(0.0, 0.55, 1.0, 0.0)");
    EXPECT_EQ(borderColor(root, 4), "cmyk(0.0, 0.1, 0.3, 0.0)");

    // Sizes are in PDF points, 72 to the inch. The width 488.976 is 172.5 mm and the height
    // 212.598 is 75 mm.
    const auto page = std::dynamic_pointer_cast<Page>(documentOf(root).children().at(2));
    EXPECT_EQ(page->width().asDouble(), 488.97637795275597);
    EXPECT_EQ(page->height().asDouble(), 212.59842519685043);
    // The trim box lies 5 mm (14.173 points) inside the page, which leaves 162.5 by 65 mm, and the
    // bleed box lies 2 mm (5.669 points) inside. The comparison is on the exact text, so a change
    // in number formatting or in the order of the options also fails here.
    EXPECT_EQ(page->options().asText(),
              "topdown=false trimbox={14.173228346456694 14.173228346456694 474.80314960629926 198.42519685039372} "
              "bleedbox={5.669291338582678 5.669291338582678 483.3070866141733 206.92913385826773}");
    const auto fonts = documentOf(root).children().at(0);
    EXPECT_EQ(std::dynamic_pointer_cast<Loadfont>(fonts->children().at(1))->filename(), "Arial Bold.ttf");
    const auto styles = documentOf(root).children().at(1);
    // The font size follows the card size: 18 for 162x65 here, 12 for the 65x65 stack in the next
    // test.
    EXPECT_EQ(std::dynamic_pointer_cast<Cdata>(styles->children().at(0))->text(),
              "pc {fontname=ArialRegular fontsize=18 leading=95% encoding=unicode charref=true alignment=left "
              "leftindent=8 rightindent=8 avoidbreak=true}");
}

// Stacks that belong to no single store: the store pointer is null and a fixed text takes the
// place of the address block.
TEST(StackPdfBuilder, GeneralAndLargeStacks) {
    const PdfStack big{"MOD_RES", "298x298", "NVT", {card("B_4.pdf", PdfType::type4, "298x298"),
                                                     card("C_5.pdf", PdfType::type5, "298x298")}, "5", "3"};
    const auto root = StackPdfBuilder::buildTree("Desc", "O", big, nullptr, "12", "/out/s.pdf");
    // At this size the page and both cards are placed twice, with the copies next to each other.
    // This stack gets no separator page before its type5 card, unlike the ALL_STORES stack below.
    EXPECT_EQ(outline(root), (std::vector<std::string>{"page:TF_1", "page:TF_1", "merge:B_4.pdf", "merge:B_4.pdf",
                                                       "merge:C_5.pdf", "merge:C_5.pdf"}));
    // The count is of cards, not of placements: 2 cards, although there are four merges. The type5
    // card is included, while the store stack's first page left it out.
    EXPECT_EQ(frameText(root, 2), "<pc>O Brima weekpakket 12\n\n</pc><pcb>Reserve\n</pcb><pc>2 kaarten 298x298</pc>");

    const PdfStack all{"ALL_STORES", "65x65", "NVT", {card("C_5.pdf", PdfType::type5, "65x65")}, "", "3"};
    // The description holds the characters that mean something in the text markup. They have to be
    // escaped, as the frame text uses tags such as <pc> itself and <1> would be read as one.
    const auto allRoot = StackPdfBuilder::buildTree("Actie <1> & co", "O", all, nullptr, "12", "/out/s.pdf");
    EXPECT_EQ(outline(allRoot), (std::vector<std::string>{"page:TF_1", "page:TF_type5_sep", "merge:C_5.pdf"}));
    EXPECT_EQ(frameText(allRoot, 2), "<pc>O Brima weekpakket 12\n\n</pc><pcb>Handmatige actie kaarten, Actie &lt;1&gt; "
                                     "&amp; co\n</pcb><pc>1 kaarten 65x65</pc>");
    const auto styles = documentOf(allRoot).children().at(1);
    EXPECT_NE(std::dynamic_pointer_cast<Cdata>(styles->children().at(0))->text().find("fontsize=12 "),
              std::string::npos);

    // The folder name is made of the card size and a word for the kind of stack: ALL_STORES gives
    // allstores and MOD_RES gives reserves.
    EXPECT_EQ(StackPdfBuilder::stackFolder("/o/pdfStacks", all).string(), "/o/pdfStacks/stacks_65x65_allstores");
    EXPECT_EQ(StackPdfBuilder::stackFolder("/o/pdfStacks", big).string(), "/o/pdfStacks/stacks_298x298_reserves");
}

// Four rows come back from five, as the heading row is dropped. MON goes before FRI, so days
// follow the week and not the alphabet. Stores compare as text, which puts "100" before "3". Lower
// case "mon" does not count as MON and sorts ahead of the known days.
TEST(EtikettenPdfBuider, SortsByDayThenStoreAsText) {
    // Column 0 is the store, 1 the day, 3 the EAN code, 5 the pick location and 9 the WMS code.
    // The rows in the tests below use the same positions.
    auto row = [](const char* store, const char* day) {
        return EtikettenPdfBuider::Row{store, day, "", "870000000001", "", "P", "a", "b", "c", "W"};
    };
    const std::vector<EtikettenPdfBuider::Row> sheet = {row("Filiaal", "Dag"), row("20", "FRI"), row("3", "MON"),
                                                        row("100", "MON"), row("7", "mon")};
    std::vector<std::string> order;
    for (const auto& r : EtikettenPdfBuider::sortedRows(sheet)) order.push_back(r[0]);
    EXPECT_EQ(order, (std::vector<std::string>{"7", "100", "3", "20"}));
}

namespace {

// The drawing with its first text element (and its spans) cut out, as the label places it.
std::string withoutText(std::string svg) {
    // The search leaves out the closing bracket so that an element with attributes is found too.
    // The drawing must hold a text element: without one, erase gets npos and throws
    // std::out_of_range.
    const std::size_t start = svg.find("<text");
    // 7 is the length of "</text>", so the closing tag goes as well.
    return svg.erase(start, svg.find("</text>", start) + 7 - start);
}

// The empty barcodes folder of a label step.
std::filesystem::path barcodesFolder(const TempDir& dir) {
    const auto folder = dir / "barcodes";
    // The step does not make this folder itself: a missing one is a failure, as a later test
    // shows.
    std::filesystem::create_directories(folder);
    return folder;
}

std::vector<std::string> folderNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Hidden names are listed too, so a temporary file left behind makes the comparisons fail.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    // The order of a directory listing is unspecified, so it is sorted before comparing.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// One row with all codes and one without pick location and WMS code, followed from the barcode
// files to the label tree.
TEST(EtikettenPdfBuider, BarcodesAndTreeForOneStore) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    const std::vector<EtikettenPdfBuider::Row> rows = {
        {"1001", "MON", "n", "870000000001", "", "A-01-01", "Street 1", "1000 AB", "Gouda", "WMS1"},
        {"1002", "TUE", "n", "8700000000025", "", "", "Street 2", "2000 AB", "Delft", ""}};
    BarcodesBuilder::makeBarcodes(rows, barcodes);
    // Five names for two rows of three codes: the empty pick location and the empty WMS code of
    // store 1002 both lead to 1002_.svg. The EAN code appears in the name as it was given, with 12
    // or 13 digits.
    EXPECT_EQ(folderNames(barcodes), (std::vector<std::string>{"1001_870000000001.svg", "1001_A-01-01.svg",
                                                               "1001_WMS1.svg", "1002_.svg", "1002_8700000000025.svg"}))
        << "no intermediate file left behind";
    // The pick location's file is written without its text; the others keep theirs.
    const std::string pick = tp_barcode::BarcodeCode128().toSvg("A-01-01");
    EXPECT_EQ(readText(barcodes / "1001_A-01-01.svg"), withoutText(pick));
    EXPECT_EQ(readText(barcodes / "1001_WMS1.svg"), tp_barcode::BarcodeCode128().toSvg("WMS1"));
    EXPECT_EQ(readText(barcodes / "1001_870000000001.svg"), tp_barcode::BarcodeEan13().toSvg("870000000001"));
    EXPECT_EQ(readText(barcodes / "1002_.svg"), tp_barcode::BarcodeCode128().toSvg("")) << "empty F and J";
    EXPECT_EQ(std::filesystem::status(barcodes / "1001_WMS1.svg").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read | std::filesystem::perms::others_read);
    const auto root = EtikettenPdfBuider::buildTree(rows, barcodes, dir / "labels.pdf", "12");
    const auto& document = documentOf(root);
    // Two children come before the labels, so row 0 is child 2 and row 1 is child 3. The assertion
    // stops the test here if they are missing, before the lookups below would throw.
    ASSERT_EQ(document.children().size(), 4u);
    EXPECT_EQ(document.children().at(2)->children().size(), 20u);
    // Three fewer than the 20 of the full label, one for each part that needs a pick location or a
    // WMS code.
    EXPECT_EQ(document.children().at(3)->children().size(), 17u) << "no pick barcode, pick text or WMS barcode";

    // A row that ends after three columns has no EAN, pick or WMS column to read.
    const std::vector<EtikettenPdfBuider::Row> narrow = {{"1", "MON", "x"}};
    EXPECT_THROW(BarcodesBuilder::makeBarcodes(narrow, barcodes), std::out_of_range);
    // The digits 870000000002 weigh 8 + 7*3 + 2*3 = 35, so the check digit is 5, as in store
    // 1002's code above. Here it is 6, and the code is refused.
    const std::vector<EtikettenPdfBuider::Row> badEan = {
        {"9", "MON", "n", "8700000000026", "", "P", "a", "b", "c", "W"}};
    EXPECT_ANY_THROW(BarcodesBuilder::makeBarcodes(badEan, barcodes));
    // Slashes in a store number must not lead to another folder: the file stays directly in the
    // barcodes folder.
    EXPECT_EQ(BarcodesBuilder::barcodeFile(barcodes, "1/../x", "y").parent_path(), barcodes);
}

TEST(EtikettenPdfBuider, BarcodesStopAtTheFirstFailureInRowOrder) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    std::vector<EtikettenPdfBuider::Row> rows;
    // Row index is store number minus one, so rows[20] below is store 21.
    for (int store = 1; store <= 40; ++store) {
        const std::string n = std::to_string(store);
        rows.push_back({n, "MON", "n", "870000000001", "", "P" + n, "a", "b", "c", "W" + n});
    }
    rows[20][3] = "8700000000026";  // wrong check digit
    // A second bad row further down: the outcome has to be that of row 20, whichever of the two is
    // met first.
    rows[30][3] = "x";
    BarcodesBuilder::Written written;
    EXPECT_THROW(BarcodesBuilder::makeBarcodes(rows, barcodes, &written), tp_barcode::BarcodeException);
    // The labels before the failing row may be placed; from it on they fail the same way.
    EXPECT_NO_THROW(written.waitForRow(0));
    // Row 19 is the last one before the failure, row 20 the failing one: the pair pins the exact
    // boundary.
    EXPECT_NO_THROW(written.waitForRow(19));
    EXPECT_THROW(written.waitForRow(20), tp_barcode::BarcodeException);
    EXPECT_THROW(written.waitForRow(39), tp_barcode::BarcodeException);
    std::vector<std::string> expected;
    // Expects 20 complete rows of three files and the two Code 128 files of store 21, 62 names in
    // all. Nothing of stores 22 to 40 may remain.
    for (int store = 1; store <= 21; ++store) {
        const std::string n = std::to_string(store);
        expected.push_back(n + "_P" + n + ".svg");
        expected.push_back(n + "_W" + n + ".svg");
        if (store < 21) expected.push_back(n + "_870000000001.svg");
    }
    // Made in number order but compared in text order, where "10_" comes before "1_".
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folderNames(barcodes), expected) << "the rows before, and the Code 128 files of the failing row";
    // A failed step leaves the pick files as they were drawn.
    EXPECT_EQ(readText(barcodes / "1_P1.svg"), tp_barcode::BarcodeCode128().toSvg("P1"));
}

TEST(EtikettenPdfBuider, BarcodeNamesMetTwiceEndWithTheLastDrawing) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    // Store 5 twice (pick "X" and WMS "X" share a name), and store 6's pick equal to its EAN code.
    const std::vector<EtikettenPdfBuider::Row> rows = {
        {"5", "MON", "n", "870000000001", "", "X", "a", "b", "c", "X"},
        {"5", "MON", "n", "870000000001", "", "X", "a", "b", "c", "Y"},
        {"6", "MON", "n", "870000000001", "", "870000000001", "a", "b", "c", ""}};
    BarcodesBuilder::Written written;
    // Runs on another thread so that the wait below can happen while files are still being made.
    // The thread uses rows and written by reference. Both are declared earlier, and the future
    // waits for the thread when it is destroyed, so they outlive it.
    auto making = std::async(std::launch::async, [&] { BarcodesBuilder::makeBarcodes(rows, barcodes, &written); });
    // The first label's file is written last by the second row: the label waits for that.
    written.waitForRow(0);
    // Read before making.get() on purpose, so the file must already have its final content when
    // the wait returns. Three drawings share this name: the pick and WMS codes of row 0 and the
    // pick location of row 1.
    EXPECT_EQ(readText(barcodes / "5_X.svg"), withoutText(tp_barcode::BarcodeCode128().toSvg("X")));
    // Passes on an exception from the thread, and makes sure the files read below are finished.
    making.get();
    EXPECT_EQ(readText(barcodes / "5_Y.svg"), tp_barcode::BarcodeCode128().toSvg("Y"));
    // The EAN drawing written last, then cut like a pick location's file.
    EXPECT_EQ(readText(barcodes / "6_870000000001.svg"),
              withoutText(tp_barcode::BarcodeEan13().toSvg("870000000001")));
}

TEST(EtikettenPdfBuider, BarcodesRunAgainLeaveRightFilesUntouched) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    const std::vector<EtikettenPdfBuider::Row> rows = {
        {"7", "MON", "n", "870000000001", "", "P", "a", "b", "c", "W"}};
    BarcodesBuilder::makeBarcodes(rows, barcodes);
    // A file that was replaced by a new one has another inode number, while one left alone keeps
    // its own. This shows a rewrite even when the bytes are the same.
    const auto inode = [&](const char* name) {
        struct stat status {};
        ::stat((barcodes / name).c_str(), &status);
        return status.st_ino;
    };
    const auto pick = inode("7_P.svg"), ean = inode("7_870000000001.svg");
    const std::string wms = readText(barcodes / "7_W.svg");
    // One file changed by hand, one made private: both are written anew.
    dir.write("barcodes/7_W.svg", "<svg/>");
    // The content stays right and the mode alone is wrong, which must be enough to have the file
    // written again.
    std::filesystem::permissions(barcodes / "7_870000000001.svg", std::filesystem::perms::owner_read);
    BarcodesBuilder::makeBarcodes(rows, barcodes);
    EXPECT_EQ(inode("7_P.svg"), pick) << "already right";
    EXPECT_NE(inode("7_870000000001.svg"), ean);
    EXPECT_EQ(readText(barcodes / "7_W.svg"), wms);
    EXPECT_EQ(folderNames(barcodes).size(), 3u);
    // A folder that is missing fails on the first file.
    try {
        BarcodesBuilder::makeBarcodes(rows, dir / "missing");
        ADD_FAILURE() << "no failure";
    } catch (const std::system_error& e) {
        // The message has to name the file that failed. With a single row that is the pick
        // location's file, the first one written.
        EXPECT_NE(std::string(e.what()).find((dir / "missing" / "7_P.svg").string()), std::string::npos) << e.what();
    }
}

TEST(EtikettenPdfBuider, NewBarcodeFilesAreOrdinaryFilesWhateverTheUmask) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    const std::vector<EtikettenPdfBuider::Row> rows = {
        {"7", "MON", "n", "870000000001", "", "P", "a", "b", "c", "W"}};
    // This mask would turn mode 0644 into 0600. It holds for the whole process, so it is put back
    // straight after the call and before the checks.
    const mode_t before = ::umask(077);
    BarcodesBuilder::makeBarcodes(rows, barcodes);
    ::umask(before);
    for (const std::string& name : folderNames(barcodes)) {
        struct stat status {};
        ASSERT_EQ(::stat((barcodes / name).c_str(), &status), 0) << name;
        // Masks off the file type and keeps the permission bits together with the set-id and
        // sticky bits, which have to be zero.
        EXPECT_EQ(status.st_mode & 07777, 0644u) << name;
    }
    EXPECT_EQ(readText(barcodes / "7_W.svg"), tp_barcode::BarcodeCode128().toSvg("W"));
    EXPECT_EQ(folderNames(barcodes).size(), 3u) << "nothing left beside them";
}

// A barcode file shows under its own name only whole, a new one too: it is
// written beside and renamed, so a run killed mid-write leaves no half file.
TEST(EtikettenPdfBuider, NewBarcodeFilesAppearOnlyWhole) {
    TempDir dir;
    const auto barcodes = barcodesFolder(dir);
    // Non-blocking, so the read loop below ends when the queue is empty instead of waiting for
    // more events.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch has to be in place before the barcodes are made, as earlier events are not
    // reported.
    ASSERT_GE(::inotify_add_watch(watch, barcodes.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    BarcodesBuilder::makeBarcodes({{"7", "MON", "n", "870000000001", "", "P", "a", "b", "c", "W"},
                                   {"8", "TUE", "n", "870000000002", "", "Q", "a", "b", "c", "V"}},
                                  barcodes);
    std::vector<std::string> arrived;
    // The buffer is read as inotify_event structures and needs their alignment.
    alignas(inotify_event) char buffer[16384];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* at = buffer; at < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // The name field is present only when len is not zero.
            const std::string name = event->len ? event->name : "";
            // Names with a leading dot are the temporary files, which may be created and written
            // in place.
            if (!name.starts_with(".")) {
                EXPECT_TRUE(event->mask & IN_MOVED_TO) << name << " was written under its own name";
                arrived.push_back(name);
            }
            // Events differ in length: a fixed header followed by len bytes for the name and its
            // padding.
            at += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    std::sort(arrived.begin(), arrived.end());
    // Also shows that each name arrived once, since a second arrival would make this list longer
    // than the folder's.
    EXPECT_EQ(arrived, folderNames(barcodes));
    EXPECT_EQ(arrived.size(), 6u);
}

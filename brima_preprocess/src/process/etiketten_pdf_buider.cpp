/*
 * Turns the rows of the store workbook into barcode SVG files and one label PDF with a page per
 * row. The run reads and sorts the rows, starts the barcode writing as a separate task and hands
 * the player a tree builder and a hook that holds each page back until its files are on disk.
 * Writer and pages meet in a mutex-guarded progress object and in one shared naming function,
 * which must give both the same file name. Row order ties it together: sorted row r is page r and
 * owns barcode slots 3r to 3r+2.
 */
#include "process/etiketten_pdf_buider.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <exception>
#include <future>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <fcntl.h>
#include <unistd.h>

#include <pkg_core/parallel_for.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib_tokens/all_tokens.h>
#include <pkg_spreadsheet/spreadsheet.h>
#include <tp_barcode/barcode_code128.h>
#include <tp_barcode/barcode_ean13.h>

#include "constants/day_colors.h"
#include "services/text_util.h"

namespace fs = std::filesystem;
using namespace tokens;

namespace {

// Column letters as zero-based indexes into a row, so A is 0 and J is 9.
constexpr std::size_t A = 0, B = 1, D = 3, F = 5, G = 6, H = 7, I = 8, J = 9;

// Rank of a delivery day for sorting: MON gives 0 and nvt gives 5. The match is exact, so "mon" or
// an empty day gives -1 and sorts ahead of MON.
int dayPosition(const std::string& day) {
    static const std::array<const char*, 6> order = {"MON", "TUE", "WED", "THU", "FRI", "nvt"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (day == order[i]) return static_cast<int>(i);
    }
    return -1;
}

// Returns a reference into the row, valid only while the row lives. A row of 9 cells still answers
// for I (index 8) but throws for J (index 9).
const std::string& cell(const EtikettenPdfBuider::Row& row, std::size_t column) {
    if (column >= row.size()) {
        throw std::out_of_range("The store workbook needs the columns A to J; a row has only " +
                                std::to_string(row.size()) + " columns");
    }
    return row[column];
}

// The pick-location barcode is placed without its human-readable text: the first
// piece from "<text" to the first "/text>" after it.
void removeBarcodeText(std::string& svg) {
    const std::size_t start = svg.find("<text");
    if (start == std::string::npos) return;
    const std::size_t end = svg.find("/text>", start);
    if (end == std::string::npos) return;
    // The 6 is the length of "/text>", so the closing tag goes as well. An SVG without either
    // marker has already been left as it was.
    svg.erase(start, end + 6 - start);
}

// Positions are in points, 72 to the inch: 5.5 mm / 25.4 * 72 = 15.59.
constexpr double kLeft = 15.590551181102363;         // 5.5 mm
constexpr double kRight = 215.43307086614175;        // 76.0 mm
constexpr double kRuleRight = 216.00000000000003;    // 76.2 mm
constexpr double kFrameX = 23.244094488188978;       // 8.2 mm
constexpr double kTrimX = 23.504031496062996;        // 8.2917 mm, left edge of the trim box
constexpr double kFrameWidth = 184.25196850393704;   // 65 mm
constexpr double kSvgX = 53.85826771653544;          // 19 mm
constexpr double kSvgWidth = 124.7244094488189;      // 44 mm
constexpr double kSmallFrame = 14.173228346456694;   // 5 mm

TokenPtr band(double lly, double ury, const std::string& color) {
    return Rectangle::make(
        {.llx = kLeft, .lly = lly, .urx = kRight, .ury = ury, .children = {Fill::make({.color = color})}});
}

TokenPtr rule(double y) {
    return Line::make({.llx = kLeft,
                       .lly = y,
                       .urx = kRuleRight,
                       .ury = y,
                       .children = {Stroke::make({.color = "cmyk(0.0,0.0,0.0,1.0)"})}});
}

// The frames start a little left of the trim box; their text starts at its edge, so
// no glyph of a full line lands outside it.
TokenPtr frame(const std::string& name, double y, double height, const std::string& text,
               const std::string& options, const MapValue& textOptions = MapValue()) {
    // The text goes in as markup, so callers must escape cell values before wrapping them in tags.
    // The indent comes to 23.504 - 23.244, about 0.26 points.
    return Textframe::make({.name = name,
                            .x = kFrameX,
                            .y = y,
                            .width = kFrameWidth,
                            .height = height,
                            .indentLeft = kTrimX - kFrameX,
                            .textoptions = textOptions,
                            .options = options,
                            .children = {Cdata::make({.text = text})}});
}

TokenPtr svg(const std::string& value, const fs::path& file, double y, double height, const std::string& options) {
    return Svg::make({.name = "IMG_" + value,
                      .filename = file.string(),
                      .x = kSvgX,
                      .y = y,
                      .width = kSvgWidth,
                      .height = height,
                      .options = options});
}

// Used for writing the files and for placing them; a change here reaches both sides at once. Store
// 12 with value 345 gives the name 12_345.svg before it is made safe.
std::string barcodeName(const std::string& store, const std::string& value) {
    return safeFileName(store + "_" + value + ".svg");
}

// Draws every SVG in memory in parallel, then settles which slots are written and when each row is
// complete, then writes on the calling thread. A failed drawing does not stop the files ahead of
// it from being written; it is rethrown at the end.
void writeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const fs::path& barcodesFolder,
                   BarcodesBuilder::Written* progress) {
    // The files F, J, D of each row, in the order one by one would write them. Each
    // is drawn on its own first; only the files before the first failure are written.
    struct File {
        std::string name;
        std::string svg;
        std::exception_ptr failure;
    };
    constexpr std::array<std::size_t, 3> kColumns = {F, J, D};
    // Row r fills slots 3r (F), 3r+1 (J) and 3r+2 (D). Each slot is touched by a single thread, so
    // the drawing needs no lock.
    std::vector<File> files(3 * rows.size());
    parallelFor(rows.size(), parallelThreads(), [&](std::size_t r) {
        for (std::size_t k = 0; k < kColumns.size(); ++k) {
            File& file = files[3 * r + k];
            try {
                const std::string& value = cell(rows[r], kColumns[k]);
                file.name = barcodeName(cell(rows[r], A), value);
                file.svg = kColumns[k] == D ? tp_barcode::BarcodeEan13().toSvg(value)
                                            : tp_barcode::BarcodeCode128().toSvg(value);
            } catch (...) {
                // Kept with its slot instead of thrown, so the failure reported depends on row
                // order and not on which thread failed first.
                file.failure = std::current_exception();
            }
        }
    });
    // Ends as the index of the first failed slot, or files.size() when none failed. If J of row 1
    // fails, that is slot 4, and slots 0 to 3 are still written.
    std::size_t count = 0;
    while (count < files.size() && !files[count].failure) ++count;
    // A name met twice ends up with its last content.
    std::unordered_map<std::string_view, std::size_t> last;
    // The keys are views into files[i].name, so neither the names nor the vector may change while
    // this map is in use.
    for (std::size_t i = 0; i < count; ++i) last[files[i].name] = i;
    // After a failure the files that do get written keep their text.
    if (count == files.size()) {
        // Each pick location's file loses its text when its page is built: done here
        // instead, so the file is written once.
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Slot 3r is the F file, and the map leads from its name to the slot that really gets
            // written, which may belong to a later row.
            if (!rows[r][F].empty()) removeBarcodeText(files[last[files[3 * r].name]].svg);
        }
    }
    // written lists the slots to write, in order, and writtenAt gives a slot's position in that
    // list. For the names X, Y, X, slot 0 is skipped, written is {1, 2} and writtenAt[2] is 1.
    std::vector<std::size_t> written;
    std::vector<std::size_t> writtenAt(count);
    for (std::size_t i = 0; i < count; ++i) {
        if (last[files[i].name] != i) continue;
        writtenAt[i] = written.size();
        written.push_back(i);
    }
    if (progress) {
        // A label can be placed once its three files are written (as last named);
        // the labels of rows that failed never can.
        std::vector<std::size_t> writesBefore(rows.size(), static_cast<std::size_t>(-1));
        // Covers the rows whose three slots all lie before the first failure. With count 4, row 0
        // passes (2 < 4), while row 1 (5 < 4 is false) keeps the largest size_t, a count that is
        // not reached.
        for (std::size_t r = 0; 3 * r + 2 < count; ++r) {
            std::size_t needed = 0;
            // The + 1 turns a position into a number of finished writes: a file at position 5 is
            // there after 6. Going through the map matters for shared names, since the final
            // content may only arrive with a later row.
            for (std::size_t k = 0; k < 3; ++k) needed = std::max(needed, writtenAt[last[files[3 * r + k].name]] + 1);
            writesBefore[r] = needed;
        }
        // Announced before the first write, so that pages can go ahead while later files are still
        // being written.
        progress->start(std::move(writesBefore));
    }
    // O_PATH gives a handle that file names can be resolved against but that cannot read the
    // folder itself.
    const int folder = ::open(barcodesFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened matters only if there is something to write. With count 0,
    // either there are no rows and the call succeeds, or the first drawing error is rethrown
    // below. A count above 0 means written has at least one entry, so front() is valid.
    if (folder < 0 && count > 0) {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot write " + (barcodesFolder / files[written.front()].name).string());
    }
    try {
        // In order on this thread: the file system adds a folder's entries one at a
        // time, so more threads would only wait for each other.
        for (const std::size_t i : written) {
            replaceFileIfChangedIn(folder, files[i].name, files[i].svg, barcodesFolder.string() + "/" + files[i].name);
            // Counts a file whose bytes were already right too, since writesBefore counts every
            // entry of written.
            if (progress) progress->advance();
        }
    } catch (...) {
        // The descriptor is a plain int with no owner, so each way out has to close it.
        if (folder >= 0) ::close(folder);
        throw;
    }
    if (folder >= 0) ::close(folder);
    // Comes after the writes, so the files ahead of the failure are on disk when the caller sees
    // it.
    if (count < files.size()) std::rethrow_exception(files[count].failure);
}


}  // namespace

namespace BarcodesBuilder {

fs::path barcodeFile(const fs::path& barcodesFolder, const std::string& store, const std::string& value) {
    // Joined as text: operator/ would drop the folder in front of a name that begins with a slash.
    return fs::path(barcodesFolder.string() + "/" + barcodeName(store, value));
}

// Entry r is the number of advance calls after which row r may be placed. Until this call no row
// counts as ready.
void Written::start(std::vector<std::size_t> writesBefore) {
    std::lock_guard lock(mutex_);
    writesBefore_ = std::move(writesBefore);
    started_ = true;
    changed_.notify_all();
}

// To be called after the write itself, so that a waiter who sees the new count also finds the
// file.
void Written::advance() {
    std::lock_guard lock(mutex_);
    ++done_;
    changed_.notify_all();
}

// Null means a normal end. Either way it wakes waiters whose files will not come any more, even if
// start was never reached.
void Written::finish(std::exception_ptr failure) {
    std::lock_guard lock(mutex_);
    finished_ = true;
    failure_ = std::move(failure);
    changed_.notify_all();
}

void Written::waitForRow(std::size_t row) {
    std::unique_lock lock(mutex_);
    // The size check keeps a row number past the end from reading outside the vector; such a row
    // is never ready.
    const auto ready = [&] { return started_ && row < writesBefore_.size() && done_ >= writesBefore_[row]; };
    changed_.wait(lock, [&] { return ready() || finished_; });
    // Readiness goes before failure: if row 7 failed, a page for row 2 whose files are written
    // still goes ahead.
    if (ready()) return;
    if (failure_) std::rethrow_exception(failure_);
    // Reached when the writing ended without an error but did not cover this row, such as index 5
    // with only 5 rows, reported as label 6.
    throw std::logic_error("No barcode files were written for label " + std::to_string(row + 1));
}

void makeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const fs::path& barcodesFolder) {
    makeBarcodes(rows, barcodesFolder, nullptr);
}

void makeBarcodes(const std::vector<EtikettenPdfBuider::Row>& rows, const fs::path& barcodesFolder,
                  Written* written) {
    if (!written) return writeBarcodes(rows, barcodesFolder, nullptr);
    try {
        writeBarcodes(rows, barcodesFolder, written);
    } catch (...) {
        // Must happen before the exception leaves, or a page blocked in waitForRow would wait
        // forever. The waiter gets the same exception.
        written->finish(std::current_exception());
        throw;
    }
    written->finish(nullptr);
}

}  // namespace BarcodesBuilder


std::string EtikettenPdfBuider::sMacro() {
    // Each entry is a tag name and its options, and the tags in the text of buildTree must match
    // these names. The array size has to equal the number of entries, because spare places would
    // be null pointers that the join below reads.
    const std::array<const char*, 11> styles = {
        "filiaalnr {fontname=Arial fontsize=24 leading=12 encoding=unicode charref=true alignment=center}",
        "weeknummer {fontname=Arial fontsize=10 leading=24 encoding=unicode charref=true alignment=center}",
        "picklocatie {fontname=ArialBold fontsize=30 leading=30 encoding=unicode charref=true alignment=center}",
        "filiaaladr {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true alignment=center}",
        "dag {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true alignment=center "
        "fillcolor={cmyk 0 0 0 1}}",
        "dagbold {fontname=ArialBold fontsize=10 leading=12 encoding=unicode charref=true alignment=center}",
        "nextline\t\t\t{nextline}",
        "nbsp {fontname=Arial fontsize=10 leading=12 encoding=unicode charref=true alignment=center "
        "fillcolor={cmyk 0 0 0 0}}",
        "p {fontname=Arial fontsize=13 leading=18 encoding=unicode charref=true alignment=left}",
        "pean {fontsize=20 leading=24}",
        "b {fontname=ArialBold}",
    };
    std::string joined;
    for (const char* style : styles) {
        if (!joined.empty()) joined += ' ';
        joined += style;
    }
    return joined;
}

std::vector<EtikettenPdfBuider::Row> EtikettenPdfBuider::sortedRows(const std::vector<Row>& sheetRows) {
    // The min keeps an empty sheet from stepping past its end; it gives no rows, just like a sheet
    // with only a header.
    std::vector<Row> rows(sheetRows.begin() + std::min<std::size_t>(1, sheetRows.size()), sheetRows.end());
    // Stable, so rows with the same day and store keep their sheet order. Rows too short for A or
    // B are sorted as if those cells were empty, and fail only later in cell().
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        const std::string none;
        const int da = dayPosition(a.size() > B ? a[B] : none), db = dayPosition(b.size() > B ? b[B] : none);
        if (da != db) return da < db;
        // A text comparison puts store "10" before store "9".
        return (a.empty() ? none : a[A]) < (b.empty() ? none : b[A]);
    });
    return rows;
}

fs::path EtikettenPdfBuider::labelFile(const fs::path& labelsFolder, const std::string& weekNumber) {
    return fs::path(labelsFolder.string() + "/filiaal_stickers/" +
                    safeFileName("filiaal_stickers_week_" + weekNumber + ".pdf"));
}

// The rows must be the ones given to makeBarcodes, in the same order, because the page number is
// what picks the row to wait for.
std::shared_ptr<Pdflib> EtikettenPdfBuider::buildTree(const std::vector<Row>& rows, const fs::path& barcodesFolder,
                                                      const fs::path& labelFile, const std::string& weekNumber) {
    TokenList children = {
        Fonts::make({.children = {Loadfont::make({.name = "ArialBold",
                                                  .filename = "Arial Bold.ttf",
                                                  .encoding = "unicode",
                                                  .options = "embedding=true"})}}),
        Stylesheet::make({.children = {Cdata::make({.text = sMacro()})}}),
    };
    const std::string week = StringExtension::escapeMarkup(weekNumber);
    // The pages are independent: made on a few threads, kept in row order.
    std::vector<TokenPtr> pages(rows.size());
    parallelFor(rows.size(), parallelThreads(), [&](std::size_t r) {
        const Row& row = rows[r];
        const std::string& store = cell(row, A);
        const std::string color = dayColor(cell(row, B));
        const std::string& pick = cell(row, F);
        const std::string& wms = cell(row, J);
        TokenList page;
        // The layout runs from top to bottom while y counts up from the lower edge. This band ends
        // at 492.4 and the last one starts at 14.2, both outside the trim box (484.1 and 23.5), so
        // the day colour runs past the cut.
        page.push_back(band(469.13385826771656, 492.37795275590554, color));
        // Without a pick location the page has neither barcode nor text here, though makeBarcodes
        // still handles a file for the empty value.
        if (!pick.empty()) {
            // Slicing fills the box and cuts off what sticks out; anchored at the top, any excess
            // height is lost at the bottom.
            page.push_back(svg(pick, BarcodesBuilder::barcodeFile(barcodesFolder, store, pick), 413.85826771653547, 36.85039370078741,
                               "fitmethod=slice position={top center} showborder=false"));
            // A long pick location stays whole on one line: it shrinks to fit the frame,
            // on the baseline of the full size, clear of the barcode above.
            page.push_back(
                frame("TF_0", 369.3543307086615, 51.0236220472441,
                      "<picklocatie>" + StringExtension::escapeMarkup(pick) + "</picklocatie>",
                      "showborder=false fitmethod=auto minfontsize=5 firstlinedist=30",
                      MapValue("avoidbreak=true")));
        }
        page.push_back(rule(374.1732283464567));
        page.push_back(frame("TF_actiep", 356.3149606299213, kSmallFrame, "<dagbold>Actiepakket week</dagbold>",
                             "showborder=false"));
        page.push_back(frame("TF_1", 340.15748031496065, 28.34645669291339, "<weeknummer>" + week + "</weeknummer>",
                             "showborder=false "));
        page.push_back(rule(335.90551181102364));
        page.push_back(
            frame("TF_wn", 316.3464566929134, kSmallFrame, "<dagbold>Winkel nr.</dagbold>", "showborder=false"));
        page.push_back(frame("TF_2", 263.6220472440945, 42.51968503937008,
                             "<filiaalnr>" + StringExtension::escapeMarkup(store) + "</filiaalnr>", "showborder=false"));
        page.push_back(rule(281.1968503937008));
        page.push_back(frame("TF_3", 221.10236220472444, 49.60629921259843,
                             "<dagbold>Winkel adres</dagbold><nextline/><filiaaladr>" + StringExtension::escapeMarkup(cell(row, G)) +
                                 "<nextline/>" + StringExtension::escapeMarkup(cell(row, H)) + " " + StringExtension::escapeMarkup(cell(row, I)) +
                                 "</filiaaladr>",
                             "showborder=false"));
        page.push_back(rule(214.2992125984252));
        // The colon inside nbsp is printed in cmyk 0 0 0 0, so it leaves a gap before the day
        // without showing ink.
        page.push_back(frame("TF_4", 193.60629921259843, 23.811023622047248,
                             "<dagbold>Afleverdag:</dagbold><nbsp>:</nbsp><dag>" + StringExtension::escapeMarkup(cell(row, B)) +
                                 "</dag>",
                             "showborder=false verticalalign=center"));
        page.push_back(rule(190.7716535433071));
        page.push_back(frame("TF_ean", 172.91338582677167, kSmallFrame, "<dagbold>EAN</dagbold>", "showborder=false"));
        // Anchored at the bottom, unlike the pick location, so any excess height is cut from the
        // top and the lower edge stays whole.
        page.push_back(svg(cell(row, D), BarcodesBuilder::barcodeFile(barcodesFolder, store, cell(row, D)),
                           117.63779527559056, 48.18897637795276, "fitmethod=slice position={center bottom}"));
        page.push_back(rule(112.81889763779527));
        page.push_back(frame("TF_wms", 96.37795275590553, kSmallFrame, "<dagbold>WMS</dagbold>", "showborder=false"));
        if (!wms.empty()) {
            page.push_back(svg(wms, BarcodesBuilder::barcodeFile(barcodesFolder, store, wms), 42.51968503937008,
                               34.01574803149607, "fitmethod=slice position={center bottom}"));
        }
        page.push_back(band(14.173228346456694, 38.267716535433074, color));
        // The page is larger than the finished label: the trim box measures 184.25 by 460.63
        // points, which is 65 by 162.5 mm.
        pages[r] = Page::make(
            {.width = 232.44094488188978,
             .height = 507.4015748031497,
             .options = "topdown=false trimbox={23.504031496062996 23.504031496062996 207.75600000000003 "
                        "484.1339527559055} bleedbox={9.3308031496063 9.3308031496063 221.92922834645674 "
                        "498.3071811023622}",
             .children = std::move(page)});
    });
    // Pages go in after the fonts and the stylesheet, which their text relies on.
    children.insert(children.end(), std::make_move_iterator(pages.begin()), std::make_move_iterator(pages.end()));
    auto root = Pdflib::make({.gridsize = 28.34645669291339,
                              .comment = "Just a basic pdf generator",
                              .children = {Document::make({.filename = labelFile.string(), .children = std::move(children)})}});
    root->doValidate();
    return root;
}

void EtikettenPdfBuider::run(const fs::path& workbook, const fs::path& labelsFolder, const std::string& weekNumber,
                             const Play& play) {
    pkg_spreadsheet::Spreadsheet spreadsheet(workbook);
    spreadsheet.readSync();
    const std::vector<Row> rows = sortedRows(spreadsheet.getFirstSheet()->data);
    const fs::path barcodes(labelsFolder.string() + "/barcodes");
    // The barcode files are written while the tree is built, the engine gets ready
    // and the pages are played; each page waits for its own files. With no thread
    // to be had, they are all written when first waited for.
    BarcodesBuilder::Written progress;
    // The task holds rows, barcodes and progress by reference. They are declared before this
    // future and so destroyed after it, and a future from std::async waits for a running task when
    // its last copy goes.
    const std::shared_future<void> written =
        std::async(std::launch::async | std::launch::deferred,
                   [&] { BarcodesBuilder::makeBarcodes(rows, barcodes, &progress); })
            .share();
    const fs::path file = labelFile(labelsFolder, weekNumber);
    try {
        play(
            file, [&](const fs::path& writeTo) { return buildTree(rows, barcodes, writeTo, weekNumber); },
            [&](std::size_t page) {
                // A deferred task has no thread, so nobody would wake waitForRow. Calling get
                // writes all the files right here on the first page; after that the status is
                // ready and later pages skip this.
                if (written.wait_for(std::chrono::seconds(0)) == std::future_status::deferred) written.get();
                progress.waitForRow(page);
            });
    } catch (...) {
        // A barcode that failed fails the step, as it did before anything of the PDF was made.
        written.get();
        // Reached only when the barcodes succeeded, so the error passed on is the play's own.
        throw;
    }
    // Ends the task even if no page ever began, in which case a deferred one runs here.
    written.get();
}

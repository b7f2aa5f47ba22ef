/*
 * Generates sample input whose parts agree with each other: the store records are made first and
 * then feed both the workbook and the CSV order lines, so store numbers match unless a switch
 * breaks that. writeDemoProject drives the sequence: it creates the folders, makes the stores and
 * the workbook, gathers artwork and order lines in memory, adds the faulty lines, and then writes
 * the PDFs, the CSVs and run_args. Nothing is random; values derive from the store or artwork
 * index, so equal options give the same stores, lines and artwork. Failures surface as exceptions,
 * and files written before one stay in the folder.
 */
#include "demo_project.h"

#include <pkg_core/double_extension.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <xlsxwriter.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// A PDF unit is 1/72 inch and an inch is 25.4 mm, so the 3 mm bleed comes to about 8.5039 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kBleedMm = 3.0;

// PDF number syntax has no exponent form, so coordinates and sizes are written with a fixed four
// decimals.
std::string num(double value) { return DoubleExtension::toFixed(value, 4); }

// Takes two opposite corners, lower left first, not a corner with a width and height as the "re"
// operator does.
std::string box(double x1, double y1, double x2, double y2) {
    return "[" + num(x1) + " " + num(y1) + " " + num(x2) + " " + num(y2) + "]";
}

// Text drawn into the artwork is plain ASCII, so escaping the string syntax suffices.
std::string pdfString(const std::string& text) {
    std::string out = "(";
    for (char c : text) {
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out + ")";
}

void writeLatin1(const fs::path& file, const std::string& latin1) {
    // Binary mode keeps the CRLF line ends and the single-byte characters exactly as they are in
    // the string.
    std::ofstream out(file, std::ios::binary);
    out << latin1;
    // A failed open leaves the stream in an error state, so this one check covers that as well as
    // a failed write.
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

struct Store {
    std::string number;
    std::string day;
    std::string ean;
    std::string pick;
    std::string address1, address2, address3;
    std::string wms;
};

// Builds stores 1 to options.stores with numbers from 1001 upwards. A count of zero gives an empty
// list, which the callers have to cope with.
std::vector<Store> makeStores(const DemoProjectOptions& options) {
    static const std::array<const char*, 6> days = {"MON", "TUE", "WED", "THU", "FRI", "nvt"};
    static const std::array<const char*, 6> cities = {"Gouda",      "Delft",      "Enschede",
                                                      "Leeuwarden", "Maastricht", "Utrecht"};
    std::vector<Store> stores;
    for (int i = 1; i <= options.stores; ++i) {
        Store s;
        s.number = std::to_string(1000 + i);
        s.day = days[(i - 1) % days.size()];
        char digits[16];
        std::snprintf(digits, sizeof digits, "87%010d", i);
        s.ean = digits;
        // Half the workbook gives the check digit, the other half leaves it to the encoder.
        if (i % 2 == 0) s.ean += ean13CheckDigit(s.ean);
        // Store 2 is the first one that carries a thirteenth digit, so the change hits a check
        // digit and not a payload digit. Its EAN 8700000000025 becomes 8700000000026; a 9 would
        // wrap to 0 to stay a digit. With fewer than two stores the switch has no effect.
        if (options.badEan && i == 2) s.ean.back() = s.ean.back() == '9' ? '0' : s.ean.back() + 1;
        char pick[16];
        // Ten places to a group, both parts counted from 1: store 10 gets A-01-10 and store 11
        // gets A-02-01.
        std::snprintf(pick, sizeof pick, "A-%02d-%02d", (i - 1) / 10 + 1, (i - 1) % 10 + 1);
        s.pick = pick;
        s.address1 = "Dorpsstraat " + std::to_string(i);
        // The modulo binds before the addition, so the number stays within 1000 to 8999, always
        // four digits; store 6 gets "1042 AB".
        s.address2 = std::to_string(1000 + i * 7 % 8000) + " AB";
        s.address3 = cities[(i - 1) % cities.size()];
        s.wms = "WMS" + std::to_string(1000 + i);
        if (i == 1 && !options.pickLocation.empty()) s.pick = options.pickLocation;
        if (i == 1 && !options.address.empty()) s.address1 = options.address;
        stores.push_back(s);
    }
    return stores;
}

// Header in row 0, then one row per store. The column numbers below must stay in step with the
// order of the header array.
void writeWorkbook(const fs::path& file, const std::vector<Store>& stores) {
    lxw_workbook* workbook = workbook_new(file.c_str());
    if (!workbook) throw std::runtime_error("cannot create " + file.string());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Filialen");
    const std::array<const char*, 10> header = {"Filiaal", "Dag",     "Naam",   "EAN",   "Regio",
                                                "Picklocatie", "Adres", "Postcode", "Plaats", "WMS"};
    for (lxw_col_t c = 0; c < header.size(); ++c) worksheet_write_string(sheet, 0, c, header[c], nullptr);
    lxw_row_t row = 1;
    for (const Store& s : stores) {
        // Store numbers are numbers in the customer's workbook; codes are text.
        worksheet_write_number(sheet, row, 0, DoubleExtension::parseDouble(s.number).value_or(0), nullptr);
        worksheet_write_string(sheet, row, 1, s.day.c_str(), nullptr);
        worksheet_write_string(sheet, row, 2, ("Filiaal " + s.address3).c_str(), nullptr);
        worksheet_write_string(sheet, row, 3, s.ean.c_str(), nullptr);
        worksheet_write_string(sheet, row, 4, "West", nullptr);
        worksheet_write_string(sheet, row, 5, s.pick.c_str(), nullptr);
        worksheet_write_string(sheet, row, 6, s.address1.c_str(), nullptr);
        worksheet_write_string(sheet, row, 7, s.address2.c_str(), nullptr);
        worksheet_write_string(sheet, row, 8, s.address3.c_str(), nullptr);
        worksheet_write_string(sheet, row, 9, s.wms.c_str(), nullptr);
        ++row;
    }
    // libxlsxwriter assembles the file on closing, so an unwritable path shows up here. The call
    // also frees the workbook, which must not be used afterwards.
    if (workbook_close(workbook) != LXW_NO_ERROR) throw std::runtime_error("cannot write " + file.string());
}

// The size is that of the trimmed card; writeArtworkPdf adds the bleed. The folder must be one of
// those writeDemoProject creates.
struct Artwork {
    std::string folder;  // below "artwork"
    std::string name;
    double widthMm, heightMm;
    int pages;
};

using Line = std::pair<std::string, std::string>;  // store, identifier

// The byte E9 followed by a carriage return is not valid UTF-8, so a reader has to decode the
// result as Latin-1. With no lines the result is just the header.
std::string orderFile(const std::vector<Line>& lines) {
    // Latin-1 like the customer's exports, with a description column the job ignores.
    std::string text = "Filiaal;Artikel;Omschrijving\r\n";
    for (const auto& [store, identifier] : lines) {
        text += store + ";" + identifier + ";Actie caf\xE9\r\n";
    }
    return text;
}

}  // namespace

// Weights alternate 1 and 3 from the left. For 870000000002 the sum is 8 + 3*7 + 3*2 = 35, which
// gives 5. Fewer than twelve characters throw std::out_of_range, characters past the twelfth are
// ignored, and the caller must pass digits.
char ean13CheckDigit(const std::string& twelveDigits) {
    int sum = 0;
    for (std::size_t i = 0; i < 12; ++i) {
        int d = twelveDigits.at(i) - '0';
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    // The outer modulo turns 10 into 0 when the sum is already a multiple of ten.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Sizes are the trimmed card in millimetres. A card of 162 by 65 becomes a page of 168 by 71 mm,
// or 476.2205 by 201.2598 points.
void writeArtworkPdf(const fs::path& file, double widthMm, double heightMm, int pages,
                     const std::string& label) {
    QPDF pdf;
    pdf.emptyPDF();
    // An indirect object, so that the pages all refer to one font dictionary instead of each
    // holding a copy.
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    const double w = (widthMm + 2 * kBleedMm) * kPointsPerMm;
    const double h = (heightMm + 2 * kBleedMm) * kPointsPerMm;
    const double b = kBleedMm * kPointsPerMm;
    QPDFPageDocumentHelper pages_helper(pdf);
    for (int p = 1; p <= pages; ++p) {
        // Background over the bleed, a white card inside the trim, and the label.
        std::string content;
        // The first ink value rises with the page number, 0.1 on page 1 and 0.2 on page 2, so the
        // pages of one file differ in colour.
        content += num(0.1 * p) + " 0.6 0.2 0 k 0 0 " + num(w) + " " + num(h) + " re f\n";
        // The white area starts 4 points inside the trim on each side, which leaves a coloured
        // frame visible on the cut card.
        content += "0 0 0 0 k " + num(b + 4) + " " + num(b + 4) + " " + num(w - 2 * b - 8) + " " +
                   num(h - 2 * b - 8) + " re f\n";
        // The text is 14 points unless a quarter of the trim height is less, which happens below
        // 56 points.
        const double size = std::min(14.0, (h - 2 * b) / 4);
        content += "0 0 0 1 k BT /F1 " + num(size) + " Tf " + num(b + 10) + " " + num(h / 2) + " Td " +
                   pdfString(label + " p" + std::to_string(p)) + " Tj ET\n";
        QPDFObjectHandle page = pdf.makeIndirectObject(QPDFObjectHandle::parse(
            "<< /Type /Page /MediaBox " + box(0, 0, w, h) + " /BleedBox " + box(0, 0, w, h) +
            " /TrimBox " + box(b, b, w - b, h - b) + " >>"));
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
        // The false appends the page at the end, keeping the page order equal to the numbers in
        // the labels.
        pages_helper.addPage(QPDFPageObjectHelper(page), false);
    }
    QPDFWriter writer(pdf, file.c_str());
    // A fixed document ID, where qpdf would otherwise derive one that changes from run to run.
    writer.setStaticID(true);
    writer.setStreamDataMode(qpdf_s_compress);
    writer.write();
}

DemoProject writeDemoProject(const fs::path& folderIn, const DemoProjectOptions& options) {
    // The paths in run_args are built from this one, so making it absolute lets the job start from
    // another working directory.
    const fs::path folder = fs::absolute(folderIn);
    if (fs::exists(folder) && !fs::is_empty(folder)) {
        throw std::runtime_error("folder is not empty: " + folder.string());
    }
    const fs::path runbestanden = folder / "runbestanden";
    const fs::path artwork = folder / "artwork";
    // The PDF writer does not create directories, so each folder named in the artwork list has to
    // exist beforehand.
    for (const char* sub : {"type_1_2", "type_4", "type_5", "all_stores"}) {
        fs::create_directories(artwork / sub);
    }
    fs::create_directories(runbestanden);

    const std::vector<Store> stores = makeStores(options);
    if (!options.noWorkbook) writeWorkbook(folder / "filialen.xlsx", stores);

    // The suffix goes with the size: _1 and _5 are 162 by 65, _2 is 65 by 65 and _4 is 298 by 298.
    std::vector<Artwork> artworks = {
        {"type_1_2", "A100_1.pdf", 162, 65, 2}, {"type_1_2", "A200_2.pdf", 65, 65, 2},
        {"type_1_2", "A300_1.pdf", 162, 65, 1}, {"type_1_2", "R100_2.pdf", 65, 65, 1},
        {"type_4", "B100_4.pdf", 298, 298, 1},  {"type_5", "C100_5.pdf", 162, 65, 1},
        {"all_stores", "ALG100_1.pdf", 162, 65, 1}, {"all_stores", "ALG200_65x65.pdf", 65, 65, 1},
        {"all_stores", "ALG300_4.pdf", 298, 298, 1},
    };
    std::vector<Line> promoStore, promoActcard, promoOverview;
    for (std::size_t i = 0; i < stores.size(); ++i) {
        const std::string& store = stores[i].number;
        promoStore.push_back({store, "A100_1.pdf"});
        promoStore.push_back({store, "A200_2.pdf"});
        // The index counts from 0, so this picks stores 1001, 1003, 1005 and so on, and the stores
        // do not all order the same set.
        if (i % 2 == 0) promoStore.push_back({store, "A300_1.pdf"});
        promoActcard.push_back({store, "B100_4.pdf"});
        promoOverview.push_back({store, "C100_5.pdf"});
    }
    static const std::array<const char*, 4> types = {"1", "2", "4", "5"};
    // The types rotate, so k = 2 gives X5002_4.pdf, 298 by 298 in type_4, with its lines in the
    // action card file.
    for (int k = 0; k < options.extraArtwork; ++k) {
        const std::string type = types[k % types.size()];
        const std::string identifier = "X" + std::to_string(5000 + k);
        const bool wide = type == "1" || type == "5";
        const double w = type == "4" ? 298 : (wide ? 162 : 65);
        const double h = type == "4" ? 298 : 65;
        const std::string folderName = type == "4" ? "type_4" : (type == "5" ? "type_5" : "type_1_2");
        artworks.push_back({folderName, identifier + "_" + type + ".pdf", w, h, 1});
        auto& lines = type == "4" ? promoActcard : (type == "5" ? promoOverview : promoStore);
        // Five order lines per extra artwork, starting seven stores further each time. With 6
        // stores, k = 1 starts at index 1 and covers 1002 to 1006; with fewer than five stores
        // some repeat. The empty test also keeps the modulo from dividing by zero.
        for (int j = 0; j < 5 && !stores.empty(); ++j) {
            lines.push_back({stores[(k * 7 + j) % stores.size()].number, identifier + "_" + type + ".pdf"});
        }
    }
    // The number 9999 is absent from the workbook as long as fewer than 8999 stores are generated.
    if (options.missingStore) promoStore.push_back({"9999", "A100_1.pdf"});
    if (options.unmatchedArtwork) promoStore.push_back({stores.empty() ? "1001" : stores[0].number, "Z999_1.pdf"});

    for (const Artwork& a : artworks) {
        // Drops the four characters of ".pdf", so each name in the list must end in it.
        std::string label = a.name.substr(0, a.name.size() - 4);
        writeArtworkPdf(artwork / a.folder / a.name, a.widthMm, a.heightMm, a.pages, label);
    }

    const std::string week = options.weekNumber;
    DemoProject project;
    project.folder = folder;
    project.promoStoreFile = runbestanden / ("promo_store_wk" + week + ".csv");
    project.promoActcardFile = runbestanden / ("promo_actiekaarten_wk" + week + ".csv");
    project.promoOverviewFile = runbestanden / ("promo_overzicht_wk" + week + ".csv");
    writeLatin1(project.promoStoreFile, orderFile(promoStore));
    writeLatin1(project.promoActcardFile, orderFile(promoActcard));
    writeLatin1(project.promoOverviewFile, orderFile(promoOverview));
    // The second identifier lacks the .pdf that its artwork file has, so a reader of this file
    // meets both spellings. This file and mod_res.csv have fixed names and are not passed in the
    // run arguments.
    writeLatin1(runbestanden / "all_stores.csv",
                orderFile({{"ALL STORES", "ALG100_1.pdf"}, {"ALL STORES", "ALG200_65x65"},
                           {"ALL STORES", "ALG300_4.pdf"}}));
    writeLatin1(runbestanden / "mod_res.csv", orderFile({{"ALL STORES", "R100_2.pdf"}, {"ALL STORES", "C100_5.pdf"}}));

    project.runArguments = {
        "--promo-store-file=" + project.promoStoreFile.string(),
        "--promo-action-cards-file=" + project.promoActcardFile.string(),
        "--promo-overview-file=" + project.promoOverviewFile.string(),
        "--order-number=ORD-" + week,
        "--week-number=" + week,
        "--description=Demo week " + week,
        "--reserves=5",
    };
    // One option per line without quoting. The description contains spaces, so the file must be
    // split at line ends and not at blanks.
    std::ofstream args(folder / "run_args");
    for (const std::string& a : project.runArguments) args << a << "\n";
    if (!args) throw std::runtime_error("cannot write " + (folder / "run_args").string());
    return project;
}

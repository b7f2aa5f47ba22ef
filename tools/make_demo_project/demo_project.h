#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes a complete week's project folder: store workbook, order files and
// artwork PDFs with media, trim and bleed boxes. The switches make the faulty
// variants an operator meets in practice.
struct DemoProjectOptions {
    std::string weekNumber = "12";
    bool missingStore = false;       // an order line for a store the workbook lacks
    bool unmatchedArtwork = false;   // an order line whose artwork does not exist
    bool noWorkbook = false;         // no store workbook in the project root
    bool badEan = false;             // one store with a wrong EAN check digit
    int stores = 6;                  // stores in the workbook (and ordering)
    int extraArtwork = 0;            // additional artwork files, spread over the types
    std::string pickLocation;        // the first store's pick location, when not empty
    std::string address;             // the first store's street line, when not empty
};

struct DemoProject {
    std::filesystem::path folder;
    std::filesystem::path promoStoreFile;
    std::filesystem::path promoActcardFile;
    std::filesystem::path promoOverviewFile;
    // Command-line options that run the job on this project.
    std::vector<std::string> runArguments;
};

// Fails with std::runtime_error when the folder exists and is not empty.
DemoProject writeDemoProject(const std::filesystem::path& folder, const DemoProjectOptions& options);

// One artwork PDF: every page has the card's trim box and 3 mm of bleed around it.
void writeArtworkPdf(const std::filesystem::path& file, double widthMm, double heightMm, int pages,
                     const std::string& label);

// The EAN-13 check digit of twelve digits.
char ean13CheckDigit(const std::string& twelveDigits);

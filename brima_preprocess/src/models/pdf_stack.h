#pragma once

#include <string>
#include <vector>

#include "models/artwork_file.h"

// One print file: the cards of one size for one store, or one size of the
// all-stores or mod-res packages.
struct PdfStack {
    std::string key;
    std::string size;
    std::string day;
    std::vector<ArtworkFile> files;
    std::string reserves;
    std::string storeCount;

    // As named in the stack folder; the parts that come from the workbook, the
    // order files or the form cannot leave that folder.
    std::string outputFileName() const;
    std::string toString() const;
};

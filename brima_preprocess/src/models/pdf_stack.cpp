/*
 * Builds a stack's PDF file name from its key, size and day.
 */
#include "models/pdf_stack.h"

#include "services/text_util.h"

std::string PdfStack::outputFileName() const {
    const std::string marker = size == "298x298" ? "DZZB" : "EZ";
    std::string name = "STACK_" + key + "_" + size + "_" + marker;
    if (day != "NVT") {
        name += "_DIGITAAL.pdf";
    } else {
        // Both packages show how often to print. ALL_STORES, 298x298, day NVT and storeCount 120
        // give "STACK_ALL_STORES_298x298_DZZB_NVT_Algemeen_pakket_120x printen.pdf", before
        // safeFileName.
        std::string addition;
        if (key == "ALL_STORES") addition = "_Algemeen_pakket_" + storeCount + "x printen";
        if (key == "MOD_RES") addition = "_Algemeen_pakket_" + reserves + "x printen";
        name += "_NVT" + addition + ".pdf";
    }
    return safeFileName(name);
}

std::string PdfStack::toString() const {
    return "PdfStack(" + key + ", " + size + ", " + day + ", " + std::to_string(files.size()) + " files)";
}

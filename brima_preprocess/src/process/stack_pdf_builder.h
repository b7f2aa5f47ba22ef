#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <pkg_pdflib_tokens/pdflib.h>

#include "models/pdf_stack.h"
#include "models/store_info.h"

// Describes one stack PDF as a token tree: top sheet(s) framed in the day's
// colour, a separator before the first overview card, then the artwork pages.
class StackPdfBuilder {
public:
    struct Geometry {
        double widthMm;   // W
        double heightMm;  // H
    };
    static Geometry geometry(const std::string& size);

    // stacks folder + "/stacks_" + size + "_" + (allstores | reserves | day)
    static std::filesystem::path stackFolder(const std::filesystem::path& stacksFolder, const PdfStack& stack);

    // The validated tree of one stack written to file.
    static std::shared_ptr<tokens::Pdflib> buildTree(const std::string& description, const std::string& orderNumber,
                                                     const PdfStack& stack, const StoreInfo* store,
                                                     const std::string& weekNumber,
                                                     const std::filesystem::path& file);

    // Makes the folder, removes an older file of the name, builds the tree
    // and plays it; returns the file.
    static std::filesystem::path buildStack(const std::string& description, const std::string& orderNumber,
                                            const std::filesystem::path& stacksFolder, const PdfStack& stack,
                                            const StoreInfo* store, const std::string& weekNumber,
                                            const std::function<void(const std::shared_ptr<tokens::Pdflib>&, const std::filesystem::path&)>& play);
};

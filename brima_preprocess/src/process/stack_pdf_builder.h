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

    // Writes the stack PDF from the tree made for a file it chooses, then puts it in its place.
    using Play = std::function<void(const std::filesystem::path&,
                                    const std::function<std::shared_ptr<tokens::Pdflib>(const std::filesystem::path&)>&)>;

    // Makes the folder, then plays the stack's tree, which replaces an older
    // file of the name only once it is whole; returns the file.
    static std::filesystem::path buildStack(const std::string& description, const std::string& orderNumber,
                                            const std::filesystem::path& stacksFolder, const PdfStack& stack,
                                            const StoreInfo* store, const std::string& weekNumber, const Play& play);
};

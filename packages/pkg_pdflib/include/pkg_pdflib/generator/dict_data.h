#pragma once

// The engine handles and texts that the players of one output document share: resources
// recorded by name when their token plays and looked up by later tokens. The maps keep
// load order (a template text without a template name uses the first template loaded).

#include <pkg_pdflib/generator/insertion_ordered_map.h>
#include <pkg_pdflib/media_box.h>
#include <pkg_pdflib/pdf_media_info.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PdiBlock;

class DictData {
public:
    DictData() = default;

    // Back to the initial values at the end of a document. The base path is kept: it is
    // set once per script by the root, and later documents resolve their names against
    // it too. templatePage and mediaInfos are kept as well. No engine object is released.
    void clear();

    std::string basePath;
    int documentHandle = -1;
    MediaBox pageMediaBox{0, 0, 0, 0};
    int blockDictionary = -1;
    int masterPage = -1;
    int templatePage = -1;
    std::vector<int> pocaObjects;
    InsertionOrderedMap<std::string, int> pdiDocuments;
    InsertionOrderedMap<std::string, PdfMediaInfo> mediaInfos;
    InsertionOrderedMap<std::string, int> pdiPages;
    InsertionOrderedMap<std::string, int> masterPages;
    InsertionOrderedMap<std::string, int> templates;
    InsertionOrderedMap<int, int> templatePageDocuments;
    InsertionOrderedMap<std::string, int> spotColors;
    InsertionOrderedMap<std::string, int> images;
    InsertionOrderedMap<std::string, int> graphics;
    InsertionOrderedMap<std::string, int> fonts;
    InsertionOrderedMap<std::string, std::string> fontEncodings;
    InsertionOrderedMap<std::string, int> graphicsStates;
    InsertionOrderedMap<std::string, int> layers;
    InsertionOrderedMap<std::string, int> textflows;
    InsertionOrderedMap<std::string, InsertionOrderedMap<std::string, std::string>> templateFields;
    InsertionOrderedMap<std::string, InsertionOrderedMap<std::string, std::shared_ptr<PdiBlock>>> templateBlocks;
    std::string styleSheet;
    // The entries of styleSheet as the markup reader last read them: every text of the
    // document reads the same sheet, so it is read again only when the sheet changes.
    struct StyleSheetEntries {
        std::string sheet;
        std::shared_ptr<const std::map<std::string, std::string>> entries;
    };
    std::optional<StyleSheetEntries> styleSheetEntries;
    // A sheet the engine takes as written (no entry in CSS form), once found so.
    std::string engineReadySheet;
    // What each style entry text sets, as the markup reader read it (by field number).
    std::map<std::string, std::vector<std::pair<int, std::string>>, std::less<>> styleSettings;

    // Objects the template blocks point into (scan documents and pages), kept alive as
    // long as the blocks are.
    std::vector<std::shared_ptr<void>> keepAlive;
};

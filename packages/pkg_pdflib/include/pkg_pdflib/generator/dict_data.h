#pragma once

// The engine handles and texts that the players of one output document share: resources
// recorded by name when their token plays and looked up by later tokens.

#include <pkg_pdflib/media_box.h>
#include <pkg_pdflib/pdf_media_info.h>

#include <map>
#include <memory>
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
    std::map<std::string, int> pdiDocuments;
    std::map<std::string, PdfMediaInfo> mediaInfos;
    std::map<std::string, int> pdiPages;
    std::map<std::string, int> masterPages;
    std::map<std::string, int> templates;
    std::map<int, int> templatePageDocuments;
    std::map<std::string, int> spotColors;
    std::map<std::string, int> images;
    std::map<std::string, int> graphics;
    std::map<std::string, int> fonts;
    std::map<std::string, std::string> fontEncodings;
    std::map<std::string, int> graphicsStates;
    std::map<std::string, int> layers;
    std::map<std::string, int> textflows;
    std::map<std::string, std::map<std::string, std::string>> templateFields;
    std::map<std::string, std::map<std::string, std::shared_ptr<PdiBlock>>> templateBlocks;
    // Template names in load order: a template text without a template name uses the first.
    std::vector<std::string> templateOrder;
    std::string styleSheet;

    // Objects the template blocks point into (scan documents and pages), kept alive as
    // long as the blocks are.
    std::vector<std::shared_ptr<void>> keepAlive;
};

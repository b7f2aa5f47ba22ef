/*
 * Drops what one document has collected, such as handles, styles and loaded resources, so that the
 * next starts empty.
 */
#include <pkg_pdflib/generator/dict_data.h>

void DictData::clear() {
    // basePath stays: later documents of the same script resolve "./" names against it.
    styleSheet.clear();
    styleSheetEntries.reset();
    engineReadySheet.clear();
    styleSettings.clear();
    // -1 marks "no handle"; the master and template page queries test for it before asking the
    // engine.
    documentHandle = -1;
    blockDictionary = -1;
    masterPage = -1;
    pageMediaBox = MediaBox(0, 0, 0, 0);
    pocaObjects.clear();
    pdiDocuments.clear();
    pdiPages.clear();
    masterPages.clear();
    templates.clear();
    templatePageDocuments.clear();
    spotColors.clear();
    images.clear();
    graphics.clear();
    fonts.clear();
    fontEncodings.clear();
    graphicsStates.clear();
    layers.clear();
    textflows.clear();
    templateFields.clear();
    templateBlocks.clear();
    keepAlive.clear();
}

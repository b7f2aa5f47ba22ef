/*
 * Hands out the properties of one block on an imported PDF page as typed values: numbers, texts,
 * flags, enums and small structs. The private helpers readText and readNumber forward to the
 * underscore readers, whose answers stay in one map per kind of query. Reading fills those maps,
 * so the getters are not const and a const block offers little more than its index and page. A
 * property that is wanted after the document closes has to be read once while it is still open.
 */
#pragma once

#include <pkg_pdflib/block_props.h>
#include <pkg_pdflib/box_placement.h>
#include <pkg_pdflib_enums/enums.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class PdiPage;

// One block of an imported page. Every property is read through pCOS under
// "pages[<page>]/blocks[<index>]" + suffix, and every answer is kept, so that
// a block read while its document was open answers after it is closed.
class PdiBlock {
public:
    // Only stores its arguments: no pCOS query is made and index is not checked here. The page is
    // kept by address and not owned, so it must stay alive and in place while the block uses it.
    PdiBlock(long long index, PdiPage& page) : page_(&page), index_(index) {}

    // Built at the first call; the same object afterwards.
    const BlockDim& getBlockDim();
    // The reference points into the object held by blockProps_, so it must not be used after the
    // block is destroyed.
    const BlockProps& getBlockProps();

    long long index() const { return index_; }
    // Gives a modifiable page even from a const block, because only the pointer is const there.
    PdiPage& page() const { return *page_; }

    // Property getters, in the order the property map lists them.
    std::string getHorizontalTabPositionsPercentage();
    ColorSpace getFillColorSpace();
    std::string getExtraOptions();
    FitPosition getFitPosition();
    double getFillColorValue();
    std::string getDefaultImage();
    // Percentages come back as text and their counterparts as double, for example
    // getParagraphLeftIndentPercentage beside getParagraphLeftIndentValue, so a caller has to
    // convert before calculating with both.
    std::string getParagraphLeftIndentPercentage();
    std::string getSpreadLimitPercentage();
    long long getOrder();
    double getParagraphRightIndentValue();
    FontStyle getFontStyle();
    double getUnderlinePosition();
    OptionType getUnderlineWidthType();
    double getFirstLineDistanceValue();
    HorizontalFitPosition getHorizFitPosition();
    double getLastLineDistanceValue();
    std::string getCharacterSpacingPercentage();
    double getNoFitLimitValue();
    std::string getParagraphFirstIndentPercentage();
    long long getMaxLines();
    bool getContinueTextflow();
    std::string getStrokeColorName();
    std::string getAlignmentCharacter();
    double getStrokeColorValue();
    std::string getFontName();
    VerticalFitPosition getVertFitPosition();
    double getMinimumTracking();
    double getURY();
    std::string getShrinkLimitPercentage();
    double getWidth();
    double getUnderlineWidth();
    double getFontSize();
    std::string getType();
    BoxSize getSize();
    std::string getScriptFile();
    std::string getFillColorName();
    bool getStrikeout();
    AdjustMethod getAdjustMethod();
    OptionType getMaxLinesType();
    std::string getEncoding();
    bool getUnderline();
    double getRotation();
    std::string getHorizontalScalingPercentage();
    double getLeadingValue2();
    std::string getField();
    double getLLX();
    std::string getExtraOptions2();
    double getLeadingValue();
    double getCharacterSpacingValue();
    FirstLineDistance getFirstLineDistanceValueDescription();
    bool getEscapeSequence();
    double getWordSpacingValue();
    double getX();
    std::string getTabAlignmentCharacter();
    double getHeight();
    BlockSubType getSubType();
    BoxPosition getPosition();
    Alignment getAlignment();
    std::string getMinimumWordSpacingPercentage();
    TextRendering getTextRendering();
    std::string getNoFitLimitPercentage();
    std::string getLeadingPercentage();
    LastAlignment getLastAlignment();
    double getURX();
    bool getKerning();
    ColorSpace getStrokeColorSpace();
    std::string getMaximumWordSpacingPercentage();
    double getMinimumWordSpacingValue();
    double getShrinkLimitValue();
    std::vector<double> getFitPositionValues();
    std::string getParagraphRightIndentPercentage();
    BoxPlacement getPlacement();
    std::string getFitOrientationValue();
    BoxUseType getPDIuseBox();
    // Text although its name ends in Value, unlike getHorizontalTabSizeValue, which is a double.
    std::string getHorizontalTabPositionsValue();
    bool getFixedLeading();
    double getLLY();
    double getHorizFitPositionValue();
    bool getOverline();
    std::string getBlockClass();
    std::string getName();
    TabAlignment getTabAlignment();
    std::string getHorizontalTabSizePercentage();
    double getHorizontalTabSizeValue();
    double getY();
    double getSpreadLimitValue();
    double getTextRiseValue();
    std::vector<double> getBlockCoordinates();
    bool getTextflow();
    double getParagraphFirstIndentValue();
    std::string getPSExtraFields();
    FitOrientation getFitOrientation();
    double getHorizontalScalingValue();
    HorTabMethod getHorizontalTabMethod();
    std::string getWordSpacingPercentage();
    double getMaximumWordSpacingValue();
    double getMinHorizontalScalingValue();
    FitMethod getFitMethod();
    OptionType getUnderlinePositionType();
    double getItalicAngle();
    std::string getDefaultPDF();
    double getVertFitPositionValue();
    std::string getTextRisePercentage();
    std::string getMacroFile();
    double getParagraphLeftIndentValue();
    StampDirection getStampDirection();
    LastLineDistance getLastLineDistanceValueDescription();

    // Readers, each with its own cache of full paths.
    std::string _pcos_get_string(const std::string& suffix);
    // Numbers and texts are kept apart, so a path already read as text is still asked for again
    // when first read as a number.
    double _pcos_get_number(const std::string& suffix);
    std::string _pcos_get_type(const std::string& suffix);
    long long _pcos_get_length();

private:
    // Joins the block's prefix and the suffix, which brings its own slash: page 0, block 2 and
    // "/Name" give "pages[0]/blocks[2]/Name".
    std::string fullPath(const std::string& suffix) const;
    std::string readText(const std::string& suffix) { return _pcos_get_string(suffix); }
    double readNumber(const std::string& suffix) { return _pcos_get_number(suffix); }
    long long readWhole(const std::string& suffix);
    bool readFlag(const std::string& suffix);
    // Has no body in this header, so it can be instantiated only where its definition is visible;
    // being private, it serves the class's own getters.
    template <NamedEnum E>
    E readEnum(const std::string& suffix, E fallback, const char* alsoFallback = nullptr);
    ColorSpace readColorSpace(const std::string& colorSuffix);
    OptionType readOptionKind(const std::string& suffix, bool maxLines);

    PdiPage* page_;
    long long index_;
    std::map<std::string, double> numbers_;
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> types_;
    std::map<std::string, long long> lengths_;
    // Null until the matching getter is first called. The unique_ptr members also make a block
    // movable but not copyable.
    std::unique_ptr<BlockDim> blockDim_;
    std::unique_ptr<BlockProps> blockProps_;
};

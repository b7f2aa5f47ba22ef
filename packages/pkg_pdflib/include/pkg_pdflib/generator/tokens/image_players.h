#pragma once

// Placement of raster images, SVG drawings and PDF pages into a box on the page.

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/image.h>
#include <pkg_pdflib_tokens/pdf.h>
#include <pkg_pdflib_tokens/svg.h>

#include <string>

namespace players {

class Image : public PlayingToken<tokens::Image> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    std::string _getImageFilename() const;
};

class Svg : public PlayingToken<tokens::Svg> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    std::string _getSvgFilename() const;
};

class Pdf : public PlayingToken<tokens::Pdf> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    std::string _getPdfFilename() const;
};

}  // namespace players

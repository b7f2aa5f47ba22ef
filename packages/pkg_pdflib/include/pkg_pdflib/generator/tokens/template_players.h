/*
 * Fills template content into a page that is already open, so these tokens have to play between
 * the begin and end hooks of their Page. Templatepage and Templateblock do their work in onBegin,
 * while the image, PDF and text fillers also have an end hook that runs after their children.
 */
#pragma once

// Fillers of the current page's template page: the page itself, its PDF, image and
// text blocks, and text flows fitted into block rectangles.

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/templateblock.h>
#include <pkg_pdflib_tokens/templateimage.h>
#include <pkg_pdflib_tokens/templatepage.h>
#include <pkg_pdflib_tokens/templatepdf.h>
#include <pkg_pdflib_tokens/templatetext.h>

#include <string>

namespace players {

class Templatepage : public PlayingToken<tokens::Templatepage> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Templateblock : public PlayingToken<tokens::Templateblock> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    // Loadtemplate has its own method of this name, so a change to how template files are found
    // may be needed in both.
    std::string _getTemplateFilename() const;
};

class Templateimage : public PlayingToken<tokens::Templateimage> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    std::string _getImageFilename() const;
};

class Templatepdf : public PlayingToken<tokens::Templatepdf> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    std::string _getPdfFilename() const;
};

class Templatetext : public PlayingToken<tokens::Templatetext> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
};

}  // namespace players

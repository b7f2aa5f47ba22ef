/*
 * Registers the resources that later tokens refer to by name. The containers add no hooks, so
 * TokenPlayer::doPlay simply walks their children, and each definition does its work in onBegin.
 * Because play is depth-first and in order, a definition has to come ahead of the tokens that use
 * it.
 */
#pragma once

// Players of the resource definitions: each records one named resource of the document.

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/colors.h>
#include <pkg_pdflib_tokens/fonts.h>
#include <pkg_pdflib_tokens/graphicsstates.h>
#include <pkg_pdflib_tokens/layers.h>
#include <pkg_pdflib_tokens/loadfont.h>
#include <pkg_pdflib_tokens/loadmasterpage.h>
#include <pkg_pdflib_tokens/loadtemplate.h>
#include <pkg_pdflib_tokens/makegraphicsstate.h>
#include <pkg_pdflib_tokens/makelayer.h>
#include <pkg_pdflib_tokens/makespotcolor.h>
#include <pkg_pdflib_tokens/masterpages.h>
#include <pkg_pdflib_tokens/stylesheet.h>
#include <pkg_pdflib_tokens/templates.h>

#include <string>

namespace players {

// Containers: their children play in order.
using Colors = PlayingToken<tokens::Colors>;
using Fonts = PlayingToken<tokens::Fonts>;
using Graphicsstates = PlayingToken<tokens::Graphicsstates>;
using Layers = PlayingToken<tokens::Layers>;
using Masterpages = PlayingToken<tokens::Masterpages>;
using Templates = PlayingToken<tokens::Templates>;

class Loadfont : public PlayingToken<tokens::Loadfont> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    std::string _getFontFilename() const;
};

class Makespotcolor : public PlayingToken<tokens::Makespotcolor> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

// Defines a state; players::Graphicsstate is the separate token that applies one while drawing.
class Makegraphicsstate : public PlayingToken<tokens::Makegraphicsstate> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Makelayer : public PlayingToken<tokens::Makelayer> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Loadmasterpage : public PlayingToken<tokens::Loadmasterpage> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    // Under the ".pdf" rule a name such as "letter.indd" is looked for as "letter.pdf"; when that
    // cannot be found but "letter.indd" can, the name as written is used.
    std::string _getMasterFilename() const;
};

class Loadtemplate : public PlayingToken<tokens::Loadtemplate> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    std::string _getTemplateFilename() const;
};

class Stylesheet : public PlayingToken<tokens::Stylesheet> {
public:
    using PlayingToken::PlayingToken;
    // Runs before the children play, so text held in Cdata children has to be read from them
    // directly, which works because Cdata has no hooks of its own.
    void onBegin() override;
};

}  // namespace players

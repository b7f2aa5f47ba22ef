#pragma once

// Paint tokens: set the fill or stroke state of the shape they belong to and mark it.

#include <pkg_pdflib/generator/color_parser_mixin.h>
#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/fill.h>
#include <pkg_pdflib_tokens/stroke.h>

namespace players {

// The shape a paint token marks: its parent, else its grandparent, when that is a shape.
ITokenGraphics* paintTarget(const IToken& paint);

class Fill : public PlayingToken<tokens::Fill>, public ColorParserMixin {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Stroke : public PlayingToken<tokens::Stroke>, public ColorParserMixin {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

}  // namespace players

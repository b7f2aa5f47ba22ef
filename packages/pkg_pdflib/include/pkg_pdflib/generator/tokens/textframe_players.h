#pragma once

// Text frames and text flows place their CDATA text as an engine text flow; a Border
// draws a frame and a background over its parent's area.

#include <pkg_pdflib/generator/color_parser_mixin.h>
#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_interfaces/i_token_with_border.h>
#include <pkg_pdflib_tokens/border.h>
#include <pkg_pdflib_tokens/textflow.h>
#include <pkg_pdflib_tokens/textframe.h>

class ScriptableVariable;

namespace players {

class Textframe : public PlayingToken<tokens::Textframe> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
};

class Textflow : public PlayingToken<tokens::Textflow> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
};

class Border : public PlayingToken<tokens::Border>, public ColorParserMixin {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;

    // Paints the background over the frame's area in a state of its own; a text frame
    // asks for it before its text, so that the text stays on top. The border's own play
    // then draws only its sides.
    void paintFillBeneath(ITokenWithBorder& frame);

private:
    void fillArea(ScriptableVariable& values, double width, double height);
    bool fillPainted_ = false;
};

}  // namespace players

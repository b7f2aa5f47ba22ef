/*
 * Plays block definitions through two kinds of player: Blocks, which also carries the drawing
 * helpers, and one definition class per block type. All of them hook into TokenPlayer::doPlay, so
 * a begin hook runs before the children and the matching end hook after them. The four definition
 * classes come from a single template and differ only in model class and kind.
 */
#pragma once

// Block definitions written into the page through the engine's object containers, with
// optional visual aids for their layout.

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/blocks.h>
#include <pkg_pdflib_tokens/imageblock.h>
#include <pkg_pdflib_tokens/infoblock.h>
#include <pkg_pdflib_tokens/pdfblock.h>
#include <pkg_pdflib_tokens/textblock.h>

#include <array>
#include <string>

namespace players {

class Blocks : public PlayingToken<tokens::Blocks> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;

    using Box = std::array<double, 4>;
    void _doDrawPageBoxes();
    void _doDrawPageBox(const Box& box, const Box& page);
    void _doDrawLine(double x1, double y1, double x2, double y2);
    void _doDrawFitboxes(double fontsize);
    void _doDrawInfoboxes(double fontsize);
    void _doDrawTextboxes(double fontsize);
    void _doDrawImageboxes(double fontsize);
    void _doDrawFitBox(const Box& box, const std::string& label, double fontsize);
    void _doDrawBox(const Box& box);
    void _doDrawText(const std::string& text, double x, double y);

private:
    void drawOutlines(TokenType kind, double r, double g, double b, double fontsize);
};

enum class BlockKind { Image, Text, Pdf };

// The hooks are only declared here, so each Model and Kind pair aliased below needs an
// instantiation where they are defined; a new alias without one fails to link once it is used.
template <class Model, BlockKind Kind>
class BlockDefinition : public PlayingToken<Model> {
public:
    using PlayingToken<Model>::PlayingToken;
    void onBegin() override;
    void onEnd() override;

    // Holds -1 until something sets it. It is a member because begin and end are separate calls
    // with the children played in between.
    int dictionary = -1;
};

using Imageblock = BlockDefinition<tokens::Imageblock, BlockKind::Image>;
using Infoblock = BlockDefinition<tokens::Infoblock, BlockKind::Text>;
using Textblock = BlockDefinition<tokens::Textblock, BlockKind::Text>;
using Pdfblock = BlockDefinition<tokens::Pdfblock, BlockKind::Pdf>;

}  // namespace players

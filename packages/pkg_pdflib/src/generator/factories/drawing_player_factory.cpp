/*
 * Chooses the player class for a drawing token held in map form. The token type read from the map
 * selects one case, which passes the controller and the same map on to playerFromJson for that
 * class; a map of type Circle thus ends in playerFromJson<Circle>. Nothing is kept between calls,
 * and types without a case give a null result.
 */
#include <pkg_pdflib/generator/tokens/annotation_player.h>
#include <pkg_pdflib/generator/tokens/block_players.h>
#include <pkg_pdflib/generator/tokens/drawing_player_factory.h>
#include <pkg_pdflib/generator/tokens/drawing_state_players.h>
#include <pkg_pdflib/generator/tokens/fill_stroke_players.h>
#include <pkg_pdflib/generator/tokens/image_players.h>
#include <pkg_pdflib/generator/tokens/shape_players.h>
#include <pkg_pdflib/generator/tokens/template_players.h>
#include <pkg_pdflib/generator/tokens/textframe_players.h>
#include <pkg_pdflib_tokens/model_token_factory.h>

namespace players {

// The result is typed as the general TokenPtr, so the caller no longer sees the concrete player
// class. It must also be ready for null, which stands for a type that is not handled here.
TokenPtr drawingPlayerFromJson(ScriptController& c, const ValueMap& map) {
    // Label and template argument have to be kept in step by hand, as the compiler does not check
    // that they name the same thing. Bare class names are looked up in namespace players first.
    switch (tokenTypeOf(map)) {
        case TokenType::Arc:
            return playerFromJson<Arc>(c, map);
        case TokenType::Circle:
            return playerFromJson<Circle>(c, map);
        case TokenType::Ellipse:
            return playerFromJson<Ellipse>(c, map);
        case TokenType::Line:
            return playerFromJson<Line>(c, map);
        case TokenType::Path:
            return playerFromJson<Path>(c, map);
        case TokenType::Polygon:
            return playerFromJson<Polygon>(c, map);
        case TokenType::Polyline:
            return playerFromJson<Polyline>(c, map);
        case TokenType::Rectangle:
            return playerFromJson<Rectangle>(c, map);
        case TokenType::Shape:
            return playerFromJson<Shape>(c, map);
        case TokenType::Triangle:
            return playerFromJson<Triangle>(c, map);
        case TokenType::Strokefillcontext:
            return playerFromJson<Strokefillcontext>(c, map);
        case TokenType::Fill:
            return playerFromJson<Fill>(c, map);
        case TokenType::Stroke:
            return playerFromJson<Stroke>(c, map);
        case TokenType::Textframe:
            return playerFromJson<Textframe>(c, map);
        case TokenType::Textflow:
            return playerFromJson<Textflow>(c, map);
        case TokenType::Border:
            return playerFromJson<Border>(c, map);
        case TokenType::Save:
            return playerFromJson<Save>(c, map);
        case TokenType::Rotate:
            return playerFromJson<Rotate>(c, map);
        case TokenType::Scale:
            return playerFromJson<Scale>(c, map);
        case TokenType::Skew:
            return playerFromJson<Skew>(c, map);
        case TokenType::Translate:
            return playerFromJson<Translate>(c, map);
        case TokenType::Graphicsstate:
            return playerFromJson<Graphicsstate>(c, map);
        case TokenType::Layer:
            return playerFromJson<Layer>(c, map);
        // Every case has a class of its own, so Image, Svg and Pdf do not share a player, and
        // neither do their Template counterparts.
        case TokenType::Image:
            return playerFromJson<Image>(c, map);
        case TokenType::Svg:
            return playerFromJson<Svg>(c, map);
        case TokenType::Pdf:
            return playerFromJson<Pdf>(c, map);
        case TokenType::Templatepage:
            return playerFromJson<Templatepage>(c, map);
        case TokenType::Templateblock:
            return playerFromJson<Templateblock>(c, map);
        case TokenType::Templateimage:
            return playerFromJson<Templateimage>(c, map);
        case TokenType::Templatepdf:
            return playerFromJson<Templatepdf>(c, map);
        case TokenType::Templatetext:
            return playerFromJson<Templatetext>(c, map);
        case TokenType::Blocks:
            return playerFromJson<Blocks>(c, map);
        case TokenType::Imageblock:
            return playerFromJson<Imageblock>(c, map);
        case TokenType::Infoblock:
            return playerFromJson<Infoblock>(c, map);
        case TokenType::Textblock:
            return playerFromJson<Textblock>(c, map);
        case TokenType::Pdfblock:
            return playerFromJson<Pdfblock>(c, map);
        case TokenType::Annotation:
            return playerFromJson<Annotation>(c, map);
        // Because of this default, compilers usually give no warning about an enum value without a
        // case. A new drawing type that is not added above compiles and comes back as null.
        default:
            return nullptr;
    }
}

}  // namespace players

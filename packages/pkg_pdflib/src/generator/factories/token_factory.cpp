#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/token_factory.h>
#include <pkg_pdflib/generator/tokens/cdata.h>
#include <pkg_pdflib/generator/tokens/document.h>
#include <pkg_pdflib/generator/tokens/drawing_player_factory.h>
#include <pkg_pdflib/generator/tokens/mergepdf.h>
#include <pkg_pdflib/generator/tokens/page.h>
#include <pkg_pdflib/generator/tokens/pdflib.h>
#include <pkg_pdflib/generator/tokens/resources.h>
#include <pkg_pdflib_tokens/model_token_factory.h>

TokenPtr TokenFactory::fromJson(const ValueMap& map) {
    using namespace players;
    const TokenType type = tokenTypeOf(map);
    ScriptController& c = controller_;
    switch (type) {
        case TokenType::Pdflib:
            return playerFromJson<players::Pdflib>(c, map);
        case TokenType::Document:
            return playerFromJson<players::Document>(c, map);
        case TokenType::Page:
            return playerFromJson<players::Page>(c, map);
        case TokenType::Mergepdf:
            return playerFromJson<players::Mergepdf>(c, map);
        case TokenType::Colors:
            return playerFromJson<players::Colors>(c, map);
        case TokenType::Fonts:
            return playerFromJson<players::Fonts>(c, map);
        case TokenType::Graphicsstates:
            return playerFromJson<players::Graphicsstates>(c, map);
        case TokenType::Layers:
            return playerFromJson<players::Layers>(c, map);
        case TokenType::Masterpages:
            return playerFromJson<players::Masterpages>(c, map);
        case TokenType::Templates:
            return playerFromJson<players::Templates>(c, map);
        case TokenType::Loadfont:
            return playerFromJson<players::Loadfont>(c, map);
        case TokenType::Makespotcolor:
            return playerFromJson<players::Makespotcolor>(c, map);
        case TokenType::Makegraphicsstate:
            return playerFromJson<players::Makegraphicsstate>(c, map);
        case TokenType::Makelayer:
            return playerFromJson<players::Makelayer>(c, map);
        case TokenType::Loadmasterpage:
            return playerFromJson<players::Loadmasterpage>(c, map);
        case TokenType::Loadtemplate:
            return playerFromJson<players::Loadtemplate>(c, map);
        case TokenType::Stylesheet:
            return playerFromJson<players::Stylesheet>(c, map);
        case TokenType::CDATA:
            return playerFromJson<players::Cdata>(c, map);
        default:
            break;
    }
    // Every other type is a drawing, text, placement, template, block or annotation token.
    return drawingPlayerFromJson(c, map);
}

#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/page.h>

namespace players {

// One output page with its boxes, master page and template page.
class Page : public PlayingToken<tokens::Page> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
    void _doDrawGrid();
};

}  // namespace players

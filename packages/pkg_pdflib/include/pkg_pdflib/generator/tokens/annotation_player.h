#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/annotation.h>

namespace players {

// A text note or pop-up on the current page, made when its CDATA children have played.
class Annotation : public PlayingToken<tokens::Annotation> {
public:
    using PlayingToken::PlayingToken;
    void onEnd() override;
};

}  // namespace players

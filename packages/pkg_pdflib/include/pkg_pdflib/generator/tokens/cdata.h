#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/cdata.h>

namespace players {

// Text read by its parent; plays nothing itself.
using Cdata = PlayingToken<tokens::Cdata>;

}  // namespace players

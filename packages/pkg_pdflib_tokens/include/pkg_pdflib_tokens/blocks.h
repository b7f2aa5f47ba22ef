#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_BLOCKS_FIELDS(F, R, X, C)                      \
    F(bleed, Number, 0, 0, Always)                        \
    F(showgrid, Truth, false, false, Always)              \
    F(showlayout, Truth, false, false, Always)            \
    F(showpageboxes, Truth, false, false, Always)         \
    F(fontname, Text, "", "", Always)                     \
    F(fontsize, Number, 10, 10, Always)                   \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// The block container of one page and the settings of its visual aids.
class Blocks : public ModelToken<Blocks, IToken> {
    QV_TOKEN_BODY(Blocks, Blocks, QV_BLOCKS_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_MAKESPOTCOLOR_FIELDS(F, R, X, C) \
    F(name, Text, "", "", Always)           \
    F(c, Text, "", "", Always)              \
    F(m, Text, "", "", Always)              \
    F(y, Text, "", "", Always)              \
    F(k, Text, "", "", Always)              \
    F(spot, Text, "", "", Always)           \
    F(alpha, Number, 1, 1, Always)          \
    C()

namespace tokens {

// A named spot colour, from CMYK values or from an earlier spot colour.
class Makespotcolor : public ModelToken<Makespotcolor, IToken> {
    QV_TOKEN_BODY(Makespotcolor, Makespotcolor, QV_MAKESPOTCOLOR_FIELDS)
};

}  // namespace tokens

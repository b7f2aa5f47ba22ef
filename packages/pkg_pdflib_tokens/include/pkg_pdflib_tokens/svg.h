#pragma once

#include <pkg_pdflib_interfaces/i_token_with_border.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_SVG_FIELDS(F, R, X, C)              \
    R(name, Text, "", Always)                  \
    R(filename, Text, "", Always)              \
    R(x, Dynamic, QV_ABSENT, OmitAbsent)       \
    R(y, Dynamic, QV_ABSENT, OmitAbsent)       \
    R(width, Dynamic, QV_ABSENT, OmitAbsent)   \
    R(height, Dynamic, QV_ABSENT, OmitAbsent)  \
    F(rotate, Dynamic, 0.0, 0.0, Always)       \
    F(alpha, Dynamic, 1.0, 1.0, Always)        \
    R(options, Dynamic, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// An SVG drawing placed in a box.
class Svg : public ModelToken<Svg, ITokenWithBorder> {
    QV_TOKEN_BODY(Svg, Svg, QV_SVG_FIELDS)
};

}  // namespace tokens

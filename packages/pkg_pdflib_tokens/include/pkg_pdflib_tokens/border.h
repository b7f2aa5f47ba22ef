#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_BORDER_FIELDS(F, R, X, C)                                    \
    F(fillColor, Text, "", "", Always)                                  \
    F(fillAlpha, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)             \
    R(borderThickness, Dynamic, QV_ABSENT, OmitAbsent)                  \
    F(borderThicknessTop, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)    \
    F(borderThicknessBottom, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(borderThicknessLeft, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)   \
    F(borderThicknessRight, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(borderAlpha, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)           \
    F(borderAlphaTop, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)        \
    F(borderAlphaBottom, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(borderAlphaLeft, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)       \
    F(borderAlphaRight, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)      \
    R(borderColor, Text, "", Always)                                    \
    F(borderColorTop, Text, "", "", Always)                             \
    F(borderColorBottom, Text, "", "", Always)                          \
    F(borderColorLeft, Text, "", "", Always)                            \
    F(borderColorRight, Text, "", "", Always)                           \
    C()

namespace tokens {

// A frame drawn around its parent, with an optional fill of the inner area.
class Border : public ModelToken<Border, IToken> {
    QV_TOKEN_BODY(Border, Border, QV_BORDER_FIELDS)
};

}  // namespace tokens

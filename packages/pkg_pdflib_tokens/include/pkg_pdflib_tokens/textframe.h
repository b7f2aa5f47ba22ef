#pragma once

#include <pkg_pdflib_interfaces/i_token_with_border.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEXTFRAME_FIELDS(F, R, X, C)                                \
    R(name, Text, "", Always)                                          \
    R(x, Dynamic, QV_ABSENT, OmitAbsent)                               \
    R(y, Dynamic, QV_ABSENT, OmitAbsent)                               \
    R(width, Dynamic, QV_ABSENT, OmitAbsent)                           \
    R(height, Dynamic, QV_ABSENT, OmitAbsent)                          \
    F(rotate, Dynamic, 0.0, 0.0, Always)                               \
    F(fillColor, Text, "", "", Always)                                 \
    F(fillAlpha, Number, 0, 0, Always)                                 \
    F(indent, Number, 0, 0, Always)                                    \
    F(indentLeft, Number, 0, 0, Always)                                \
    F(indentTop, Number, 0, 0, Always)                                 \
    F(indentRight, Number, 0, 0, Always)                               \
    F(indentBottom, Number, 0, 0, Always)                              \
    F(flowtype, Text, "xhtml", "xhtml", Always)                        \
    F(textoptions, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)          \
    R(options, Dynamic, QV_ABSENT, OmitAbsent)                         \
    F(dumpVariables, OptTruth, std::nullopt, std::nullopt, OmitAbsent) \
    C()

namespace tokens {

// A text frame at a position with a size; its text comes from its CDATA children.
class Textframe : public ModelToken<Textframe, ITokenWithBorder> {
    QV_TOKEN_BODY(Textframe, Textframe, QV_TEXTFRAME_FIELDS)
};

}  // namespace tokens

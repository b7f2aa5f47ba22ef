#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEXTFLOW_FIELDS(F, R, X, C)             \
    R(name, Text, "", Always)                      \
    R(llx, Dynamic, QV_ABSENT, OmitAbsent)         \
    R(lly, Dynamic, QV_ABSENT, OmitAbsent)         \
    R(urx, Dynamic, QV_ABSENT, OmitAbsent)         \
    R(ury, Dynamic, QV_ABSENT, OmitAbsent)         \
    R(rotate, Dynamic, 0.0, Always)                \
    R(flowtype, Text, "xhtml", Always)             \
    R(textoptions, Dynamic, QV_ABSENT, OmitAbsent) \
    R(options, Dynamic, QV_ABSENT, OmitAbsent)     \
    C()

namespace tokens {

// A text flow fitted into the rectangle between two corners.
class Textflow : public ModelToken<Textflow, IToken> {
    QV_TOKEN_BODY(Textflow, Textflow, QV_TEXTFLOW_FIELDS)
};

}  // namespace tokens

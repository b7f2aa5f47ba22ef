#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_LOADFONT_FIELDS(F, R, X, C)                           \
    F(name, Text, "", "", Always)                                \
    F(filename, Text, "", "", Always)                            \
    F(encoding, Text, "unicode", "unicode", Always)              \
    F(options, Text, "embedding=true", "embedding=true", Always) \
    C()

namespace tokens {

// A font loaded from a font file under a name.
class Loadfont : public ModelToken<Loadfont, IToken> {
    QV_TOKEN_BODY(Loadfont, Loadfont, QV_LOADFONT_FIELDS)
};

}  // namespace tokens

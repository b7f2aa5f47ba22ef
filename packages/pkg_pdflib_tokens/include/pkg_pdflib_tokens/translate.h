#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TRANSLATE_FIELDS(F, R, X, C)              \
    F(tx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(ty, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// Moves the origin of the coordinate system.
class Translate : public ModelToken<Translate, IToken> {
    QV_TOKEN_BODY(Translate, Translate, QV_TRANSLATE_FIELDS)
};

}  // namespace tokens

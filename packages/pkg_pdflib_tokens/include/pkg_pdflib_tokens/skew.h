#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_SKEW_FIELDS(F, R, X, C)                   \
    F(sx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(sy, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// Skews the coordinate system.
class Skew : public ModelToken<Skew, IToken> {
    QV_TOKEN_BODY(Skew, Skew, QV_SKEW_FIELDS)
};

}  // namespace tokens

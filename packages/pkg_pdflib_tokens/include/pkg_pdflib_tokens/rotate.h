#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_ROTATE_FIELDS(F, R, X, C)                    \
    F(angle, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// Rotates the coordinate system.
class Rotate : public ModelToken<Rotate, IToken> {
    QV_TOKEN_BODY(Rotate, Rotate, QV_ROTATE_FIELDS)
};

}  // namespace tokens

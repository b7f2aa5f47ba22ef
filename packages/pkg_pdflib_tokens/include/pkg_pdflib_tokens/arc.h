#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_ARC_FIELDS(F, R, X, C)                            \
    F(x, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)          \
    F(y, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)          \
    F(radius, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(startAngle, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(endAngle, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)   \
    F(closed, Truth, false, false, Always)                   \
    C()

namespace tokens {

// An arc around a centre, optionally closed to a pie slice.
class Arc : public ModelToken<Arc, ITokenGraphics> {
    QV_TOKEN_BODY(Arc, Arc, QV_ARC_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token_graphics.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_PATH_FIELDS(F, R, X, C)                        \
    F(path, Text, "", "", Always)                         \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(clip, Truth, false, false, Always)                  \
    C()

namespace tokens {

// A path in SVG path syntax.
class Path : public ModelToken<Path, ITokenGraphics> {
    QV_TOKEN_BODY(Path, Path, QV_PATH_FIELDS)
};

}  // namespace tokens

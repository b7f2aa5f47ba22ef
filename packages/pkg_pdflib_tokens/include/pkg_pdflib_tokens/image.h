#pragma once

#include <pkg_pdflib_interfaces/i_token_with_border.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_IMAGE_FIELDS(F, R, X, C)                       \
    F(name, Text, "", "", Always)                         \
    F(filename, Text, "", "", Always)                     \
    F(x, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)       \
    F(y, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)       \
    F(width, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)   \
    F(height, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(rotate, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(alpha, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)   \
    F(scale, Dynamic, 1.0, 1.0, Always)                   \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A raster image file placed in a box.
class Image : public ModelToken<Image, ITokenWithBorder> {
    QV_TOKEN_BODY(Image, Image, QV_IMAGE_FIELDS)
};

}  // namespace tokens

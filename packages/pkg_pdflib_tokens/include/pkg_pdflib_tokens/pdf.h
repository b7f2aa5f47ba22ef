#pragma once

#include <pkg_pdflib_interfaces/i_token_with_border.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_PDF_FIELDS(F, R, X, C)                         \
    F(filename, Text, "", "", Always)                     \
    F(page, Whole, 1, 1, Always)                          \
    F(x, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)       \
    F(y, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)       \
    F(width, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)   \
    F(height, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)  \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(pdiusebox, Text, "", "", Always)                    \
    F(rotate, Dynamic, 0.0, 0.0, Always)                  \
    F(alpha, Dynamic, 1.0, 1.0, Always)                   \
    F(scale, Dynamic, 1.0, 1.0, Always)                   \
    C()

namespace tokens {

// One page of a PDF file placed in a box.
class Pdf : public ModelToken<Pdf, ITokenWithBorder> {
    QV_TOKEN_BODY(Pdf, Pdf, QV_PDF_FIELDS)
};

}  // namespace tokens

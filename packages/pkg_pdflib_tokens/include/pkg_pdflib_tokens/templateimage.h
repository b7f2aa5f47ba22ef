#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEMPLATEIMAGE_FIELDS(F, R, X, C)                  \
    F(name, Text, "", "", Always)                            \
    F(filename, Text, "", "", Always)                        \
    F(fitoptions, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(alpha, Dynamic, 1.0, 1.0, Always)                      \
    C()

namespace tokens {

// Fills an image block of the template page with an image file.
class Templateimage : public ModelToken<Templateimage, IToken> {
    QV_TOKEN_BODY(Templateimage, Templateimage, QV_TEMPLATEIMAGE_FIELDS)
};

}  // namespace tokens

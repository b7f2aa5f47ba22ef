#pragma once

#include <pkg_pdflib_enums/fit_orientation.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_IMAGEBLOCK_FIELDS(F, R, X, C)                                                     \
    F(name, Text, "", "", Always)                                                            \
    F(llx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(lly, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(urx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(ury, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(orientate, Enum<FitOrientation>, FitOrientation::north, FitOrientation::north, Always) \
    C()

namespace tokens {

// A block definition of the image kind.
class Imageblock : public ModelToken<Imageblock, IToken> {
    QV_TOKEN_BODY(Imageblock, Imageblock, QV_IMAGEBLOCK_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_enums/fit_orientation.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_PDFBLOCK_FIELDS(F, R, X, C)                                                       \
    F(row, Whole, 0, 0, Always)                                                              \
    F(column, Whole, 0, 0, Always)                                                           \
    F(name, Text, "", "", Always)                                                            \
    F(llx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(lly, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(urx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(ury, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                        \
    F(bleed, Number, 3, 3, Always)                                                           \
    F(orientate, Enum<FitOrientation>, FitOrientation::north, FitOrientation::north, Always) \
    F(fitboxrotate, Number, 0, 0, Always)                                                    \
    F(defaultpdfpage, Whole, 1, 1, Always)                                                   \
    C()

namespace tokens {

// A block definition of the PDF kind, named <blockname>_<blocknumber>.
class Pdfblock : public ModelToken<Pdfblock, IToken> {
    QV_TOKEN_BODY(Pdfblock, Pdfblock, QV_PDFBLOCK_FIELDS)
};

}  // namespace tokens

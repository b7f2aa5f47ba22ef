#pragma once

#include <pkg_pdflib_enums/page_orientation.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_MERGEPDF_FIELDS(F, R, X, C)                                                        \
    R(filename, Text, "", Always)                                                             \
    F(page, Whole, 0, 0, Always)                                                              \
    F(pages, Text, "", "", Always)                                                            \
    R(allpages, Truth, false, Always)                                                         \
    F(withAnnotations, Truth, false, false, Always)                                           \
    F(orientation, Enum<PageOrientation>, PageOrientation::unknown, PageOrientation::unknown, \
      Always)                                                                                 \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)                                     \
    R(mergeoptions, Dynamic, "adjustpage=true cloneboxes=true", Always)                       \
    C()

namespace tokens {

// Pages imported from an existing PDF file, each drawn with the children on top.
class Mergepdf : public ModelToken<Mergepdf, IToken> {
    QV_TOKEN_BODY(Mergepdf, Mergepdf, QV_MERGEPDF_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEMPLATETEXT_FIELDS(F, R, X, C)                    \
    F(templateName, Text, "", "", Always)                     \
    F(name, Text, "", "", Always)                             \
    F(flowtype, Text, "xhtml", "xhtml", Always)               \
    F(textoptions, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    C()                                                       \
    F(useBlock, Truth, false, false, Always)

namespace tokens {

// Fills a text block of the template page, or fits a text flow into a block rectangle.
class Templatetext : public ModelToken<Templatetext, IToken> {
    QV_TOKEN_BODY(Templatetext, Templatetext, QV_TEMPLATETEXT_FIELDS)
};

}  // namespace tokens

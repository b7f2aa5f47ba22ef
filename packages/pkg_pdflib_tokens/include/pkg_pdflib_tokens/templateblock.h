#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEMPLATEBLOCK_FIELDS(F, R, X, C)               \
    F(name, Text, "", "", Always)                         \
    F(filename, Text, "", "", Always)                     \
    F(page, Whole, 1, 1, Always)                          \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// Fills a PDF block of the template page with a page of its own PDF file.
class Templateblock : public ModelToken<Templateblock, IToken> {
    QV_TOKEN_BODY(Templateblock, Templateblock, QV_TEMPLATEBLOCK_FIELDS)
};

}  // namespace tokens

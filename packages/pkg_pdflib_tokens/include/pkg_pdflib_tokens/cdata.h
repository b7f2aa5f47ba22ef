#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_CDATA_FIELDS(F, R, X, C) X(text, Text, Always)

namespace tokens {

// A text for the parent token; it has no comment.
class Cdata : public ModelToken<Cdata, IToken> {
    QV_TOKEN_BODY(Cdata, CDATA, QV_CDATA_FIELDS)
};

}  // namespace tokens

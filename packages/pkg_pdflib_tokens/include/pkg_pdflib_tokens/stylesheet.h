#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_STYLESHEET_FIELDS(F, R, X, C) C()

namespace tokens {

// The document style sheet, made of the texts of its CDATA children.
class Stylesheet : public ModelToken<Stylesheet, IToken> {
    QV_TOKEN_BODY(Stylesheet, Stylesheet, QV_STYLESHEET_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_TEMPLATEPAGE_FIELDS(F, R, X, C) C()

namespace tokens {

// Places the template page of the enclosing page once more.
class Templatepage : public ModelToken<Templatepage, IToken> {
    QV_TOKEN_BODY(Templatepage, Templatepage, QV_TEMPLATEPAGE_FIELDS)
};

}  // namespace tokens

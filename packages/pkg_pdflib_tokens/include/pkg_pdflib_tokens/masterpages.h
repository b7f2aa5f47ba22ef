#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_MASTERPAGES_FIELDS(F, R, X, C) C()

namespace tokens {

// Container of the master-page sources.
class Masterpages : public ModelToken<Masterpages, IToken> {
    QV_TOKEN_BODY(Masterpages, Masterpages, QV_MASTERPAGES_FIELDS)
};

}  // namespace tokens

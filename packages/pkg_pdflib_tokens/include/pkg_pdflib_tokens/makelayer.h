#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_MAKELAYER_FIELDS(F, R, X, C)                   \
    F(name, Text, "", "", Always)                         \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A named layer made from an option list.
class Makelayer : public ModelToken<Makelayer, IToken> {
    QV_TOKEN_BODY(Makelayer, Makelayer, QV_MAKELAYER_FIELDS)
};

}  // namespace tokens

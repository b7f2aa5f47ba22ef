#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_LOADMASTERPAGE_FIELDS(F, R, X, C)              \
    F(name, Text, "", "", Always)                         \
    F(filename, Text, "", "", Always)                     \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A PDF file opened as a master-page source under a name.
class Loadmasterpage : public ModelToken<Loadmasterpage, IToken> {
    QV_TOKEN_BODY(Loadmasterpage, Loadmasterpage, QV_LOADMASTERPAGE_FIELDS)
};

}  // namespace tokens

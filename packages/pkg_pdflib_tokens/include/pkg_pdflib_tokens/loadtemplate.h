#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_LOADTEMPLATE_FIELDS(F, R, X, C)                \
    F(name, Text, "", "", Always)                         \
    F(filename, Text, "", "", Always)                     \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()

namespace tokens {

// A template PDF opened under a name, with its blocks.
class Loadtemplate : public ModelToken<Loadtemplate, IToken> {
    QV_TOKEN_BODY(Loadtemplate, Loadtemplate, QV_LOADTEMPLATE_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_SAVE_FIELDS(F, R, X, C) C()

namespace tokens {

// Saves the graphics state and restores it after its children.
class Save : public ModelToken<Save, IToken> {
    QV_TOKEN_BODY(Save, Save, QV_SAVE_FIELDS)
};

}  // namespace tokens

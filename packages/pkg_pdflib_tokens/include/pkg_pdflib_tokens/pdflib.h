#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_PDFLIB_FIELDS(F, R, X, C)         \
    F(logging, Truth, false, false, Always)  \
    F(basepath, Text, "", "", Always)        \
    F(searchpath, Text, "", "", Always)      \
    F(showgrid, Truth, false, false, Always) \
    F(gridsize, Number, 10, 10, Always)      \
    F(verbose, Truth, false, false, Always)  \
    C()

namespace tokens {

// Root of a script: run-wide settings of the engine log, base path, search paths, page grid and
// verbosity.
class Pdflib : public ModelToken<Pdflib, IToken> {
    QV_TOKEN_BODY(Pdflib, Pdflib, QV_PDFLIB_FIELDS)

    // Checks the whole tree below the root (allowed children, no token twice) and
    // returns the root for chaining. Throws TokenValidationError.
    Pdflib& doValidate();
    const Pdflib& doValidate() const;
};

}  // namespace tokens

#pragma once

// The check that a token tree holds only allowed children and no token twice. The same
// check serves the model tree the job builds and the playing tree the player rebuilds.

#include <pkg_pdflib_interfaces/i_token.h>

#include <stdexcept>
#include <unordered_set>

class TokenValidationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TokenValidation {
public:
    using Visited = std::unordered_set<const IToken*>;

    // Pre-order: a token's own children types are checked before any child is visited.
    // The visited set spans the whole check, so a token object met twice fails.
    static void validate(const IToken& token, const TokenList& children,
                         Visited* visited = nullptr);
};

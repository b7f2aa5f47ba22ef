#pragma once

// Builds model tokens from their map form (tests, tools, and any caller that wants a model
// tree back from a map). The player has its own factory for the playing classes; it can use
// tokenTypeOf for the "type" lookup and QV_TOKEN_CLASSES for its switch.

#include <pkg_pdflib_interfaces/i_token_factory.h>
#include <pkg_pdflib_tokens/model_token.h>

// The map's "type" as a token type: a missing or non-text "type" is a TokenTypeError, a name
// that is no member a TokenArgumentError ("No enum value with that name: ...").
TokenType tokenTypeOf(const ValueMap& map);

// A model token of that type from read (or copied) token data.
TokenPtr makeModelToken(TokenType type, TokenData data);

class ModelTokenFactory : public ITokenFactory {
public:
    TokenPtr fromJson(const ValueMap& map) override;

    // Reads a whole tree, the root chosen by its "type" like every other token. Takes
    // IToken::lock and puts a factory into the slot for the time of the reading, so it must
    // not be called from inside another conversion.
    static TokenPtr readTree(const ValueMap& map);
};

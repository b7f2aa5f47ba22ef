/*
 * Walks a token tree depth first and throws TokenValidationError at the first token met twice or
 * holding a child of a refused type.
 */
#include <pkg_pdflib_tokens/token_validation.h>

#include <algorithm>
#include <string>
#include <vector>

void TokenValidation::validate(const IToken& token, const TokenList& children, Visited* visited) {
    Visited own;
    // The outermost call lends its local set to the whole recursion, so nested calls must receive
    // the pointer.
    if (!visited) visited = &own;
    if (!visited->insert(&token).second) {
        throw TokenValidationError(
            toString(token.type()) +
            ": cycle detected in token graph. Token has already been visited (duplicate tokens "
            "are not allowed).");
    }
    // Distinct refused types in order of first appearance, so two bad children of one type are
    // named once, with the singular wording.
    std::vector<TokenType> refused;
    for (const TokenPtr& child : children) {
        const TokenType type = child->type();
        if (token.allowedChildren().contains(type)) continue;
        if (std::find(refused.begin(), refused.end(), type) == refused.end()) {
            refused.push_back(type);
        }
    }
    if (!refused.empty()) {
        std::string message = toString(token.type()) + ": {";
        for (std::size_t i = 0; i < refused.size(); ++i) {
            if (i) message += ", ";
            message += toString(refused[i]);
        }
        message +=
            refused.size() == 1 ? "} is not a valid child token." : "} are not valid child tokens.";
        throw TokenValidationError(message);
    }
    for (const TokenPtr& child : children) validate(*child, child->children(), visited);
}

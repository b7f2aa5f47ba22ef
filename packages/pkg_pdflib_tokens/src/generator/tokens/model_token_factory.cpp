/*
 * Chooses a token class from a map's type entry and builds it. fromJson resolves the type, then
 * dispatches to the readMap of that class, while makeModelToken dispatches the same way from ready
 * TokenData. Both switches are generated from QV_TOKEN_CLASSES, so that list decides which classes
 * can be built. readTree is the entry for a whole tree: it installs a factory for the nested
 * children under IToken's lock.
 */
#include <pkg_pdflib_tokens/all_tokens.h>
#include <pkg_pdflib_tokens/model_token_factory.h>

#include <mutex>

TokenType tokenTypeOf(const ValueMap& map) {
    const MapValue* type = map.find("type");
    if (!type || !type->isText()) {
        throw TokenTypeError("Token \"type\": expected a text, found " +
                             std::string(kindName(type ? type->kind() : MapValue::Kind::Absent)));
    }
    // Keeps the message but changes the exception type, so an unknown name is reported like other
    // bad arguments.
    try {
        return fromName<TokenType>(type->asText());
    } catch (const std::invalid_argument& e) {
        throw TokenArgumentError(e.what());
    }
}

TokenPtr makeModelToken(TokenType type, TokenData data) {
    switch (type) {
#define QV_MAKE_MODEL_TOKEN(Class, Member) \
    case TokenType::Member:                \
        return std::make_shared<tokens::Class>(std::move(data));
        QV_TOKEN_CLASSES(QV_MAKE_MODEL_TOKEN)
#undef QV_MAKE_MODEL_TOKEN
    }
    // Reached when the value matches no listed class, for instance an integer cast to TokenType.
    throw TokenArgumentError("Unknown token type " + std::to_string(static_cast<int>(type)));
}

TokenPtr ModelTokenFactory::fromJson(const ValueMap& map) {
    const TokenType type = tokenTypeOf(map);
    switch (type) {
#define QV_READ_MODEL_TOKEN(Class, Member) \
    case TokenType::Member:                \
        return std::make_shared<tokens::Class>(tokens::Class::readMap(map));
        QV_TOKEN_CLASSES(QV_READ_MODEL_TOKEN)
#undef QV_READ_MODEL_TOKEN
    }
    throw TokenArgumentError("Unknown token type " + std::to_string(static_cast<int>(type)));
}

TokenPtr ModelTokenFactory::readTree(const ValueMap& map) {
    // The order of these locals matters: they are destroyed in reverse, so the scope ends while
    // the factory still exists and the lock is still held.
    std::lock_guard guard(IToken::lock());
    ModelTokenFactory factory;
    IToken::FactoryScope scope(factory);
    return factory.fromJson(map);
}

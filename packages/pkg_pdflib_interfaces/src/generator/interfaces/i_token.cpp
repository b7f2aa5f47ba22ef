#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_interfaces/i_token_factory.h>

#include <atomic>
#include <stdexcept>

namespace {
std::atomic<ITokenFactory*> g_currentFactory{nullptr};
}

ValueList IToken::childrenToJson(const TokenList& tokens) {
    ValueList list;
    list.reserve(tokens.size());
    for (const TokenPtr& token : tokens) list.emplace_back(token->toJson());
    return list;
}

TokenList IToken::childrenFromJson(const ValueList& list) {
    TokenList tokens;
    for (const MapValue& entry : list) {
        if (!entry.isMap()) continue;
        ITokenFactory* factory = currentFactory();
        if (!factory)
            throw std::logic_error("No token factory: children are read only during a conversion");
        tokens.push_back(factory->fromJson(entry.asMap()));
    }
    return tokens;
}

ITokenFactory* IToken::currentFactory() { return g_currentFactory.load(); }

void IToken::setCurrentFactory(ITokenFactory* factory) { g_currentFactory.store(factory); }

FifoLock& IToken::lock() {
    static FifoLock lock;
    return lock;
}

/*
 * Converts lists of child tokens to and from their map form, spreading long lists over several
 * threads. Reading goes through one process-wide factory slot, which must be filled before a list
 * containing maps is read.
 */
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_interfaces/i_token_factory.h>

#include <pkg_core/parallel_for.h>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace {
// Atomic because conversion workers on other threads read the slot.
std::atomic<ITokenFactory*> g_currentFactory{nullptr};

// The order of the calls is open once the list is long, so convert must write only to the slot of
// its own index.
void eachChild(std::size_t count, const std::function<void(std::size_t)>& convert) {
    if (count >= IToken::kManyChildren) {
        parallelFor(count, parallelThreads(), convert);
    } else {
        for (std::size_t i = 0; i < count; ++i) convert(i);
    }
}

}  // namespace

ValueList IToken::childrenToJson(const TokenList& tokens) {
    ValueList list(tokens.size());
    eachChild(tokens.size(), [&](std::size_t i) { list[i] = tokens[i]->toJson(); });
    return list;
}

TokenList IToken::childrenFromJson(const ValueList& list) {
    TokenList read(list.size());
    eachChild(list.size(), [&](std::size_t i) {
        if (!list[i].isMap()) return;
        ITokenFactory* factory = currentFactory();
        if (!factory)
            throw std::logic_error("No token factory: children are read only during a conversion");
        read[i] = factory->fromJson(list[i].asMap());
    });
    TokenList tokens;
    tokens.reserve(read.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Compacts in list order. Testing the entry again, not the pointer, drops exactly the
        // slots that were skipped above.
        if (list[i].isMap()) tokens.push_back(std::move(read[i]));
    }
    return tokens;
}

ITokenFactory* IToken::currentFactory() { return g_currentFactory.load(); }

void IToken::setCurrentFactory(ITokenFactory* factory) { g_currentFactory.store(factory); }

FifoLock& IToken::lock() {
    static FifoLock lock;
    return lock;
}

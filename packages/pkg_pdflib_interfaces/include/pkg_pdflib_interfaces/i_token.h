#pragma once

// Common base of all script token classes: the model classes the job builds and the
// playing subclasses the player rebuilds from their map form.

#include <pkg_pdflib_enums/token_type.h>
#include <pkg_pdflib_interfaces/fifo_lock.h>
#include <pkg_pdflib_interfaces/map_value.h>
#include <pkg_pdflib_interfaces/token_type_set.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IToken;
class ITokenFactory;
using TokenPtr = std::shared_ptr<IToken>;
using TokenList = std::vector<TokenPtr>;

class IToken {
public:
    virtual ~IToken() = default;
    IToken(const IToken&) = delete;
    IToken& operator=(const IToken&) = delete;

    TokenType type() const { return type_; }
    const std::optional<std::string>& comment() const { return comment_; }

    // Children in playing order. Fixed after construction, except for players that take
    // over playing their own children (they empty the list through mutableChildren).
    const TokenList& children() const { return children_; }
    TokenList& mutableChildren() { return children_; }

    // The enclosing token while this one is played; nullptr otherwise. Not owned.
    IToken* parent() const { return parent_; }
    void setParent(IToken* parent) { parent_ = parent; }

    // The types validation accepts among the children; constant per class.
    virtual const TokenTypeSet& allowedChildren() const = 0;
    // The token and its whole subtree in map form.
    virtual ValueMap toJson() const = 0;
    // Deep copy: same class, same field values, children copied by their own copyWith,
    // same parent as this token. Playing classes refuse it ("not allowed").
    virtual TokenPtr copyWith() const = 0;

    // Children lists this long (the pages of a big document) are converted on several
    // threads; each child is converted on its own, and the list keeps its order.
    static constexpr std::size_t kManyChildren = 64;

    // The maps of the tokens, in order.
    static ValueList childrenToJson(const TokenList& tokens);
    // Rebuilds tokens from the map entries of the list through currentFactory(); entries
    // that are not maps are skipped. Throws std::logic_error outside a conversion.
    static TokenList childrenFromJson(const ValueList& list);

    // The factory of the conversion under way; nullptr outside one.
    static ITokenFactory* currentFactory();
    static void setCurrentFactory(ITokenFactory* factory);

    // Serialises the creation of script controllers and the conversion of model trees,
    // first come, first served. Not reentrant: a guarded step never asks for it again.
    static FifoLock& lock();

    // Puts a factory into the slot for one conversion and empties it again, also when
    // the conversion fails.
    class FactoryScope {
    public:
        explicit FactoryScope(ITokenFactory& factory) { setCurrentFactory(&factory); }
        ~FactoryScope() { setCurrentFactory(nullptr); }
        FactoryScope(const FactoryScope&) = delete;
        FactoryScope& operator=(const FactoryScope&) = delete;
    };

protected:
    IToken(TokenType type, std::optional<std::string> comment, TokenList children)
        : type_(type), comment_(std::move(comment)), children_(std::move(children)) {}

private:
    const TokenType type_;
    std::optional<std::string> comment_;
    TokenList children_;
    IToken* parent_ = nullptr;
};

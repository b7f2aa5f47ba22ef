#pragma once

// The shared machinery of the model token classes. Each class declares its fields once in
// an X-macro list; QV_TOKEN_BODY turns that list into the constructor arguments (with the
// constructor defaults), the typed accessors and the field indexes, and QV_TOKEN_DEFINE
// into the class's field table, which drives writing, reading and copying.

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/field_descriptor.h>
#include <pkg_pdflib_tokens/token_type_sets.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>

// Everything a token is made of apart from its type: the own field values in table order,
// the comment and the children. The map reader produces it; every token class (model and
// playing) can be constructed from it.
struct TokenData {
    FieldValues values;
    std::optional<std::string> comment;
    TokenList children;
};

// Writes the map form: "type", the own fields in table order with "comment" at its place,
// then "children".
ValueMap writeTokenMap(const TokenDescriptor& desc, const FieldValues& values,
                       const std::optional<std::string>& comment, const TokenList& children);

// Reads the map form with the reader defaults and the reader's kind rules. "type" is not
// looked at. Children are rebuilt through IToken::childrenFromJson, i.e. through the factory
// of the conversion under way.
TokenData readTokenData(const TokenDescriptor& desc, const ValueMap& map);

// Throws std::invalid_argument when the values do not match the class's field table.
void checkFieldCount(const TokenDescriptor& desc, const FieldValues& values);

// Copies of the children, each made by its own copyWith.
TokenList copyTokens(const TokenList& tokens);

// Base of the model classes. Interface is IToken, ITokenGraphics or ITokenWithBorder.
template <class Derived, class Interface = IToken>
class ModelToken : public Interface {
public:
    const TokenTypeSet& allowedChildren() const override {
        return Derived::descriptor().allowedChildren;
    }

    ValueMap toJson() const override {
        return writeTokenMap(Derived::descriptor(), values_, this->comment(), this->children());
    }

    TokenPtr copyWith() const override {
        auto copy = std::make_shared<Derived>(
            TokenData{values_, this->comment(), copyTokens(this->children())});
        copy->setParent(this->parent());
        return copy;
    }

    // The map reader of this class; a playing subclass constructs itself from the result.
    static TokenData readMap(const ValueMap& map) {
        return readTokenData(Derived::descriptor(), map);
    }

    // Own field values in table order (what the typed accessors read).
    const FieldValues& fieldValues() const { return values_; }

protected:
    explicit ModelToken(TokenData data)
        : Interface(Derived::kType, std::move(data.comment), std::move(data.children)),
          values_(std::move(data.values)) {
        checkFieldCount(Derived::descriptor(), values_);
    }

    const MapValue& fieldValue(std::size_t index) const { return values_[index]; }

private:
    FieldValues values_;
};

namespace model_token_detail {
template <class A>
std::optional<std::string> argsComment(A& args) {
    if constexpr (requires { args.comment; }) {
        return std::move(args.comment);
    } else {
        return std::nullopt;
    }
}
}  // namespace model_token_detail

// Marks a dynamic value (or list) that is absent.
#define QV_ABSENT MapValue()

// Field lists: LIST(F, R, X, C) with
//   F(name, Kind, constructorDefault, readerDefault, WriteRule)
//   R(name, Kind, readerDefault, WriteRule)   the constructor requires the value
//   X(name, Kind, WriteRule)                  constructor and reader both require it
//   C()                                       where "comment" sits (absent: no comment)
#define QV_TK_NONE(...)
#define QV_TK_IDX(n, ...) k_##n,
#define QV_TK_ARG_F(n, K, ctor, ...) typename kinds::K::Arg n = ctor;
#define QV_TK_ARG_R(n, K, ...) Required<typename kinds::K::Arg> n;
#define QV_TK_ARG_C() std::optional<std::string> comment = std::nullopt;
#define QV_TK_GET(n, K, ...) \
    typename kinds::K::Get n() const { return kinds::K::get(this->fieldValue(k_##n)); }
#define QV_TK_VAL(n, K, ...) kinds::K::toValue(unwrapArg(std::move(args.n))),

#define QV_TOKEN_BODY(Class, Member, LIST)                                                         \
public:                                                                                            \
    static constexpr TokenType kType = TokenType::Member;                                          \
    enum FieldIndex : std::size_t {                                                                \
        LIST(QV_TK_IDX, QV_TK_IDX, QV_TK_IDX, QV_TK_NONE) kFieldCount                              \
    };                                                                                             \
    struct Args {                                                                                  \
        LIST(QV_TK_ARG_F, QV_TK_ARG_R, QV_TK_ARG_R, QV_TK_ARG_C)                                   \
        TokenList children = {};                                                                   \
    };                                                                                             \
    explicit Class(Args args)                                                                      \
        : ModelToken(TokenData{FieldValues{LIST(QV_TK_VAL, QV_TK_VAL, QV_TK_VAL, QV_TK_NONE)},     \
                               model_token_detail::argsComment(args), std::move(args.children)}) { \
    }                                                                                              \
    explicit Class(TokenData data) : ModelToken(std::move(data)) {}                                \
    static std::shared_ptr<Class> make(Args args) {                                                \
        return std::make_shared<Class>(std::move(args));                                           \
    }                                                                                              \
    static const TokenDescriptor& descriptor();                                                    \
    LIST(QV_TK_GET, QV_TK_GET, QV_TK_GET, QV_TK_NONE)

#define QV_TK_DESC_F(n, K, ctor, reader, rule)                                \
    desc.fields.push_back(field_descriptor_detail::makeField<kinds::K>(       \
        #n, WriteRule::rule, kinds::K::toValue(kinds::K::Arg(reader)), false, \
        kinds::K::toValue(kinds::K::Arg(ctor)), false));
#define QV_TK_DESC_R(n, K, reader, rule)                                \
    desc.fields.push_back(field_descriptor_detail::makeField<kinds::K>( \
        #n, WriteRule::rule, kinds::K::toValue(kinds::K::Arg(reader)), false, MapValue(), true));
#define QV_TK_DESC_X(n, K, rule)                                        \
    desc.fields.push_back(field_descriptor_detail::makeField<kinds::K>( \
        #n, WriteRule::rule, MapValue(), true, MapValue(), true));
#define QV_TK_DESC_C()      \
    desc.hasComment = true; \
    desc.commentAt = desc.fields.size();

#define QV_TOKEN_DEFINE(Class, LIST, ALLOWED)                            \
    const TokenDescriptor& Class::descriptor() {                         \
        static const TokenDescriptor table = [] {                        \
            TokenDescriptor desc;                                        \
            desc.type = kType;                                           \
            desc.hasComment = false;                                     \
            LIST(QV_TK_DESC_F, QV_TK_DESC_R, QV_TK_DESC_X, QV_TK_DESC_C) \
            if (!desc.hasComment) desc.commentAt = desc.fields.size();   \
            desc.allowedChildren = ALLOWED;                              \
            return desc;                                                 \
        }();                                                             \
        return table;                                                    \
    }

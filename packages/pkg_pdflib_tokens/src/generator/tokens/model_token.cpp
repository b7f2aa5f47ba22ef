/*
 * Converts tokens to and from key/value maps, driven by a TokenDescriptor instead of code per
 * class. writeTokenMap walks the descriptor's fields and emits type, fields, comment and children.
 * readTokenData walks the same fields, fills gaps with reader defaults and sends present values
 * through readField, which checks and converts them by kind. Values are tied to their fields by
 * position alone, so a FieldValues list must stay parallel to desc.fields. A value of the wrong
 * kind mostly ends in TokenTypeError, an unsupported enumeration value in TokenArgumentError.
 */
#include <pkg_pdflib_tokens/model_token.h>

#include <cmath>
#include <limits>

namespace {

// Gives the start of an error message, for example: Page "masterpage".
std::string where(const TokenDescriptor& desc, std::string_view key) {
    return std::string(name(desc.type)) + " \"" + std::string(key) + "\"";
}

// Being noreturn, it lets the checks in readField fall through to their return without an else
// branch.
[[noreturn]] void wrongKind(const TokenDescriptor& desc, std::string_view key,
                            std::string_view wanted, const MapValue& found) {
    std::string message = where(desc, key) + ": expected " + std::string(wanted) + ", found " +
                          std::string(kindName(found.kind()));
    // An absent value has no content to quote, so its kind name is enough.
    if (!found.isAbsent()) message += " " + found.toString();
    throw TokenTypeError(message);
}

// Supplies the wording for a required field that is missing, where readField is not reached. The
// return after the switch covers a value outside the enumerators.
std::string_view wantedOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Text:
            return "a text";
        case FieldKind::Whole:
        case FieldKind::Number:
            return "a number";
        case FieldKind::Truth:
            return "a truth value";
        case FieldKind::Enumeration:
            return "an enumeration name";
        case FieldKind::Dynamic:
            return "a value";
        case FieldKind::List:
            return "a list";
    }
    return "a value";
}

std::string supportedValues(const FieldDescriptor& field) {
    std::string list;
    for (std::size_t i = 0; i < field.enumNames.size(); ++i) {
        if (i) list += ", ";
        list += field.enumNames[i];
    }
    return list;
}

// Expects a present value, since readTokenData handles absent ones first. Whole fields come back
// as integers and Number fields as doubles; the other kinds are checked where needed and returned
// unchanged.
MapValue readField(const TokenDescriptor& desc, const FieldDescriptor& field,
                   const MapValue& value) {
    switch (field.kind) {
        case FieldKind::Text:
            if (!value.isText()) wrongKind(desc, field.key, "a text", value);
            return value;
        case FieldKind::Whole: {
            // Integers skip the route through double, which could not hold every value above 2^53
            // exactly.
            if (value.isInt()) return value;
            if (!value.isDouble()) wrongKind(desc, field.key, "a number", value);
            // Truncated toward zero; a value with no whole-number form is refused rather
            // than turned into an arbitrary integer.
            const double truncated = std::trunc(value.asDouble());
            constexpr double kLimit = 9223372036854775808.0;  // 2^63
            // The accepted range is half-open because -2^63 fits in int64_t and 2^63 does not;
            // casting a double outside it is undefined behaviour. NaN would pass both comparisons,
            // so isfinite has to catch it.
            if (!std::isfinite(truncated) || truncated >= kLimit || truncated < -kLimit) {
                wrongKind(desc, field.key, "a number with a whole-number value", value);
            }
            return MapValue(static_cast<std::int64_t>(truncated));
        }
        case FieldKind::Number:
            if (!value.isNumber()) wrongKind(desc, field.key, "a number", value);
            // Widens integers, so a gridsize of 7 is stored and later written as 7.0.
            return MapValue(value.asNumber());
        case FieldKind::Truth:
            if (!value.isBool()) wrongKind(desc, field.key, "a truth value", value);
            return value;
        case FieldKind::Enumeration:
            // A value that is not text skips the search and ends in the same TokenArgumentError as
            // an unknown name. The comparison is exact, including case.
            if (value.isText()) {
                for (std::string_view member : field.enumNames) {
                    if (member == value.asText()) return value;
                }
            }
            throw TokenArgumentError(
                "`" + value.toString() +
                "` is not one of the supported values: " + supportedValues(field));
        // Taken as found: 100 stays an integer, and an expression such as "page_width - 10" stays
        // text.
        case FieldKind::Dynamic:
            return value;
        case FieldKind::List:
            if (!value.isList()) wrongKind(desc, field.key, "a list", value);
            return value;
    }
    return value;
}

}  // namespace

// Returns fields.size() when the key is unknown, so callers must compare the result with the size
// before indexing.
std::size_t TokenDescriptor::indexOf(std::string_view key) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].key == key) return i;
    }
    return fields.size();
}

// Needs one value per descriptor field, in descriptor order. The order in which keys are added
// here is the order they have in the written form.
ValueMap writeTokenMap(const TokenDescriptor& desc, const FieldValues& values,
                       const std::optional<std::string>& comment, const TokenList& children) {
    // The descriptor's keys are distinct and none of them is "type", "comment" or
    // "children", so each is added without looking for it first.
    ValueMap map;
    // The three extra places are for type, comment and children.
    map.reserve(desc.fields.size() + 3);
    map.add("type", MapValue(name(desc.type)));
    // A comment that is set but empty is still written; only an unset one is left out.
    auto putComment = [&] {
        if (desc.hasComment && comment) map.add("comment", MapValue(*comment));
    };
    for (std::size_t i = 0; i < desc.fields.size(); ++i) {
        // Placed ahead of the omit test below, so the comment is written even when the field at
        // this position is skipped. Annotation uses this to put its comment before annotationType.
        if (i == desc.commentAt) putComment();
        const FieldDescriptor& field = desc.fields[i];
        const MapValue& value = values.at(i);
        // Both conditions are needed: an absent value under any other write rule still gets its
        // key.
        if (field.write == WriteRule::OmitAbsent && value.isAbsent()) continue;
        map.add(std::string(field.key), value);
    }
    // A position at or past the field count means the comment follows the last field, which the
    // loop cannot reach. The two calls exclude each other, so the key is added at most once.
    if (desc.commentAt >= desc.fields.size()) putComment();
    map.add("children", MapValue(IToken::childrenToJson(children)));
    return map;
}

// Pushes exactly one value per field, whatever the map holds, which keeps the result parallel to
// the descriptor. Keys the descriptor does not list are not looked up and so get dropped.
TokenData readTokenData(const TokenDescriptor& desc, const ValueMap& map) {
    TokenData data;
    data.values.reserve(desc.fields.size());
    // A map written by writeTokenMap holds the keys in the descriptor's order.
    std::size_t next = 0;
    for (const FieldDescriptor& field : desc.fields) {
        // The position passed along is only a hint; keys in another order are found too.
        const MapValue* value = map.find(field.key, next);
        if (!value || value->isAbsent()) {
            // An explicit null counts as missing here, so it does not satisfy a required field.
            if (field.readerRequires) wrongKind(desc, field.key, wantedOf(field.kind), MapValue());
            // The default bypasses readField, so the descriptor must already hold it in the
            // field's own kind, such as 595.0 for a Page width.
            data.values.push_back(field.readerDefault);
            continue;
        }
        data.values.push_back(readField(desc, field, *value));
    }
    if (desc.hasComment) {
        const MapValue* comment = map.find("comment", next);
        // A null comment leaves data.comment as it was created, while an empty text is stored.
        if (comment && !comment->isAbsent()) {
            if (!comment->isText()) wrongKind(desc, "comment", "a text", *comment);
            data.comment = comment->asText();
        }
    }
    std::size_t last = map.size() - 1;  // where writeTokenMap puts the children
    const MapValue* children = map.find("children", last);
    if (children && !children->isAbsent()) {
        if (!children->isList()) wrongKind(desc, "children", "a list", *children);
        data.children = IToken::childrenFromJson(children->asList());
    }
    return data;
}

// Copies through each token's own copyWith, so the result keeps order and class and shares no
// token object with the source list.
TokenList copyTokens(const TokenList& tokens) {
    TokenList copies;
    copies.reserve(tokens.size());
    for (const TokenPtr& token : tokens) copies.push_back(token->copyWith());
    return copies;
}

// Protects the positional pairing of values and fields: one value too few or too many would shift
// or lose the meaning of the rest.
void checkFieldCount(const TokenDescriptor& desc, const FieldValues& values) {
    if (values.size() != desc.fields.size()) {
        throw std::invalid_argument(std::string(name(desc.type)) + " has " +
                                    std::to_string(desc.fields.size()) + " fields, given " +
                                    std::to_string(values.size()));
    }
}

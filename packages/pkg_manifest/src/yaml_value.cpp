/*
 * Reads a YAML document through libfyaml into a tree of YamlValue, and gives that tree lookup,
 * text, JSON and equality. YamlReader pulls events one at a time: scalars and aliases become
 * values at once, while lists and maps wait on a stack until their end event. Each finished value
 * goes into the collection on top of the stack, or becomes the document when the stack is empty.
 * Nodes and bytes are counted along the way against fixed limits, and failures leave as
 * std::runtime_error.
 */
#include "pkg_manifest/yaml_value.h"

#include <libfyaml.h>
#include <pkg_core/double_extension.h>
#include <pkg_core/string_extension.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

namespace {

// The manifest is a short text from the network: refuse anything far larger.
constexpr std::size_t kMaxTextBytes = 1 << 20;
constexpr std::size_t kMaxScalarBytes = 64 << 10;
constexpr std::size_t kMaxValueBytes = 4 << 20;  // all scalars, aliases expanded
constexpr std::size_t kMaxNodes = 100000;
constexpr std::size_t kMaxDepth = 500;

// The "!!" shorthand expands to this prefix, so "!!str" arrives as "tag:yaml.org,2002:str".
const std::string kCoreTag = "tag:yaml.org,2002:";

// Copies the text out, because tokens go away with their event. A missing token gives an empty
// string, which the anchor code reads as "no anchor".
std::string tokenText(fy_token* token) {
    std::size_t length = 0;
    const char* text = token ? fy_token_get_text(token, &length) : nullptr;
    return text ? std::string(text, length) : std::string();
}

bool isDigit(char c, int base) {
    if (base == 16) return std::isxdigit(static_cast<unsigned char>(c)) != 0;
    return c >= '0' && c < '0' + base;
}

// At least one digit of the base from `pos` to the end.
bool allDigits(std::string_view s, std::size_t pos, int base) {
    if (pos >= s.size()) return false;
    for (std::size_t i = pos; i < s.size(); ++i) {
        if (!isDigit(s[i], base)) return false;
    }
    return true;
}

// Returns 0 or 1, so callers can use it directly as the offset of the first digit.
std::size_t signLength(std::string_view s) {
    return !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
}

// [-+]? ( "." digits | digits ( "." digits? )? ) ( [eE] [-+]? digits )?
bool isReal(std::string_view s) {
    std::size_t i = signLength(s);
    std::size_t whole = 0;
    while (i < s.size() && isDigit(s[i], 10)) ++i, ++whole;
    std::size_t fraction = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i], 10)) ++i, ++fraction;
    }
    // Digits may be missing on one side of the dot but not on both: "1." and ".5" pass, "." does
    // not.
    if (whole == 0 && fraction == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        // An exponent mark needs at least one digit after it, so "1e" and "1e+" are not numbers.
        return allDigits(s, i, 10);
    }
    return i == s.size();
}

}  // namespace

// Builds typed values from the reader's events, with an explicit stack: the depth of the
// input never becomes depth of our own calls.
class YamlReader {
public:
    YamlValue read(std::string_view text) {
        // The size is checked before anything scans the text.
        if (text.size() > kMaxTextBytes)
            throw std::runtime_error("The YAML document is too large.");
        // YAML text is Unicode; the reader does not get to see stray bytes (it loops on
        // some of them).
        if (!StringExtension::isValidUtf8(text)) {
            throw std::runtime_error("The YAML text is not valid UTF-8.");
        }
        // The reader's messages are kept for the error, never printed.
        std::string report;
        fy_diag_cfg diagCfg;
        fy_diag_cfg_default(&diagCfg);
        diagCfg.fp = nullptr;
        diagCfg.output_fn = &YamlReader::collect;
        // The report is declared before diag and so outlives it, which this raw pointer needs.
        diagCfg.user = &report;
        // errorText looks for plain ": error: ", which colour codes would break up.
        diagCfg.colorize = false;
        std::unique_ptr<fy_diag, decltype(&fy_diag_destroy)> diag(fy_diag_create(&diagCfg),
                                                                  &fy_diag_destroy);
        fy_parse_cfg cfg{};
        cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET);
        cfg.diag = diag.get();
        // Declared after diag so that it is destroyed first, while the diag it uses still exists.
        std::unique_ptr<fy_parser, decltype(&fy_parser_destroy)> parser(fy_parser_create(&cfg),
                                                                        &fy_parser_destroy);
        // One test covers all three start-up steps; a failed diag has merely left cfg.diag null
        // until here. The parser reads the caller's text in place, so that text must live until
        // read returns.
        if (!diag || !parser || fy_parser_set_string(parser.get(), text.data(), text.size()) != 0) {
            throw std::runtime_error("The YAML reader could not be started.");
        }
        // An event must go back to the parser it came from, so the deleter carries that parser.
        // Each event is freed at the end of its loop pass, before the parser itself.
        struct EventFree {
            fy_parser* parser;
            void operator()(fy_event* e) const { fy_parser_event_free(parser, e); }
        };
        using Event = std::unique_ptr<fy_event, EventFree>;
        std::optional<YamlValue> document;
        int documents = 0;
        while (true) {
            Event event(fy_parser_parse(parser.get()), EventFree{parser.get()});
            if (!event) break;
            switch (event->type) {
                case FYET_DOCUMENT_START:
                    // Thrown as soon as a second document starts, so the first result is never
                    // overwritten.
                    if (++documents > 1) {
                        throw std::runtime_error("Only one YAML document was expected.");
                    }
                    break;
                case FYET_SCALAR:
                    add(scalar(event->scalar.tag, event->scalar.value), event->scalar.anchor,
                        document);
                    break;
                case FYET_ALIAS:
                    alias(event->alias.anchor, document);
                    break;
                case FYET_SEQUENCE_START:
                    open(YamlValue::Kind::list, event->sequence_start.anchor);
                    break;
                case FYET_MAPPING_START:
                    open(YamlValue::Kind::map, event->mapping_start.anchor);
                    break;
                case FYET_SEQUENCE_END:
                case FYET_MAPPING_END:
                    close(document);
                    break;
                default:
                    break;
            }
        }
        // The loop ends on a null event both at the end of the input and on a syntax error; this
        // check tells them apart and keeps a half-read document from being returned.
        if (fy_parser_get_stream_error(parser.get())) throw std::runtime_error(errorText(report));
        // Text that holds no document, such as an empty one, gives a null value.
        return document ? std::move(*document) : YamlValue();
    }

private:
    // A list or map whose end event has not come yet. For a map, key holds a key still waiting for
    // its value, and keys holds kind and text of those seen so far. The two counters are the
    // reader's totals from before it opened, from which close works out its size.
    struct Open {
        YamlValue value;
        std::optional<YamlValue> key;
        std::set<std::pair<int, std::string>> keys;
        std::string anchor;
        std::size_t nodesBefore = 0;
        std::size_t bytesBefore = 0;
    };
    // A finished value with its total size, nested values included, so that an alias can be
    // charged without walking the tree.
    struct Anchored {
        YamlValue value;
        std::size_t nodes = 0;
        std::size_t bytes = 0;
    };

    // Appends, since one report may arrive in several pieces.
    static void collect(fy_diag*, void* user, const char* text, std::size_t length) {
        static_cast<std::string*>(user)->append(text, length);
    }

    // "<input>:2:1: error: flow sequence without a closing bracket" and the source lines
    // become "Invalid YAML at line 2, column 1: flow sequence without a closing bracket".
    static std::string errorText(const std::string& report) {
        const std::string first = report.substr(0, report.find('\n'));
        const std::size_t marker = first.find(": error: ");
        if (marker == std::string::npos) return "Invalid YAML.";
        const std::string where = first.substr(0, marker);
        const std::size_t columnAt = where.rfind(':');
        // A colon at position 0 has nothing before it, and subtracting 1 would wrap around.
        const std::size_t lineAt = columnAt ? where.rfind(':', columnAt - 1) : std::string::npos;
        if (columnAt == std::string::npos || lineAt == std::string::npos) return "Invalid YAML.";
        return "Invalid YAML at line " + where.substr(lineAt + 1, columnAt - lineAt - 1) +
               ", column " + where.substr(columnAt + 1) + ": " + first.substr(marker + 9);
    }

    // The totals only grow during a read. The sums cannot overflow, as each amount added is itself
    // held down by the limits.
    void count(std::size_t nodes, std::size_t bytes) {
        nodes_ += nodes;
        bytes_ += bytes;
        if (nodes_ > kMaxNodes || bytes_ > kMaxValueBytes || stack_.size() > kMaxDepth) {
            throw std::runtime_error("The YAML document is too large.");
        }
    }

    void open(YamlValue::Kind kind, fy_token* anchor) {
        Open frame;
        frame.value.kind_ = kind;
        frame.anchor = tokenText(anchor);
        // Taken before count, so the collection's own node is part of its size: [a, b] comes to 3
        // nodes. The frame is pushed before count as well, so the depth check includes it.
        frame.nodesBefore = nodes_;
        frame.bytesBefore = bytes_;
        stack_.push_back(std::move(frame));
        count(1, 0);
    }

    void close(std::optional<YamlValue>& document) {
        // The frame must leave the stack first, or place would put the collection into itself.
        // remember copies the value and has to run before place, which takes it by move. Since the
        // anchor is recorded only now, an alias inside the collection cannot refer to the
        // collection itself.
        Open frame = std::move(stack_.back());
        stack_.pop_back();
        remember(frame.anchor, frame.value, nodes_ - frame.nodesBefore, bytes_ - frame.bytesBefore);
        place(std::move(frame.value), document);
    }

    void add(YamlValue value, fy_token* anchor, std::optional<YamlValue>& document) {
        // Read before the value is moved away below.
        const std::size_t bytes = value.text_.size();
        count(1, bytes);
        remember(tokenText(anchor), value, 1, bytes);
        place(std::move(value), document);
    }

    // An alias stands for a copy of its anchored value; the copies count as nodes, so
    // nested aliases cannot multiply a small text into a huge tree.
    void alias(fy_token* anchor, std::optional<YamlValue>& document) {
        const auto it = anchors_.find(tokenText(anchor));
        if (it == anchors_.end()) throw std::runtime_error("Unknown YAML alias.");
        // Charged before place receives its copy, so an oversized expansion is refused before it
        // is built. Two aliases to a list of 3 nodes add 6.
        count(it->second.nodes, it->second.bytes);
        place(it->second.value, document);
    }

    void remember(const std::string& anchor, const YamlValue& value, std::size_t nodes,
                  std::size_t bytes) {
        // A repeated anchor name replaces the earlier value, and later aliases get the new one.
        if (!anchor.empty()) anchors_[anchor] = Anchored{value, nodes, bytes};
    }

    // Puts a finished value where it belongs: the document if nothing is open, the end of an open
    // list, or the next half of a map entry. In a map, values arrive as key, value, key, value,
    // and parent.key tells which half is due.
    void place(YamlValue value, std::optional<YamlValue>& document) {
        if (stack_.empty()) {
            document = std::move(value);
            return;
        }
        Open& parent = stack_.back();
        if (parent.value.kind_ == YamlValue::Kind::list) {
            parent.value.items_.push_back(std::move(value));
        } else if (!parent.key) {
            // Keys are equal when kind and text agree after typing: 1 and 0x1 clash, as both are
            // the integer 1, while 1 and "1" may stand side by side.
            if (!parent.keys.emplace(static_cast<int>(value.kind()), value.textForm()).second) {
                throw std::runtime_error("Duplicate mapping key \"" + value.textForm() + "\".");
            }
            parent.key = std::move(value);
        } else {
            parent.value.entries_.push_back(YamlEntry{std::move(*parent.key), std::move(value)});
            // Moving out of the optional leaves it engaged; without the reset the next key would
            // be taken for a value.
            parent.key.reset();
        }
    }

    // Settles whether the text is typed or stays a string. Untagged quoted text stays a string, as
    // does text tagged "!!str" or with a tag outside the core prefix. Other core tags do not force
    // a type but open the way to resolvePlain even for quoted text, so !!int "5" gives the integer
    // 5, and !!int "five" remains a string.
    static YamlValue scalar(fy_token* tagToken, fy_token* valueToken) {
        std::string s = tokenText(valueToken);
        if (s.size() > kMaxScalarBytes) {
            throw std::runtime_error("A YAML scalar is longer than " +
                                     std::to_string(kMaxScalarBytes) + " bytes.");
        }
        // An empty plain scalar comes without a token.
        const bool plain = !valueToken || fy_token_scalar_style(valueToken) == FYSS_PLAIN;
        if (tagToken) {
            const std::string tag = tokenText(tagToken);
            if (tag == kCoreTag + "str" || tag.rfind(kCoreTag, 0) != 0) {
                return YamlValue::string(std::move(s));
            }
        } else if (!plain) {
            return YamlValue::string(std::move(s));
        }
        if (auto typed = resolvePlain(s)) return *typed;
        return YamlValue::string(std::move(s));
    }

    // Types a scalar by its spelling; no result means that it is an ordinary string. The value
    // starts as null, so the first case returns it untouched.
    static std::optional<YamlValue> resolvePlain(const std::string& s) {
        YamlValue v;
        if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return v;
        if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" ||
            s == "FALSE") {
            v.kind_ = YamlValue::Kind::boolean;
            v.boolean_ = s[0] == 't' || s[0] == 'T';
            return v;
        }
        // Parses the magnitude unsigned and applies the sign afterwards. The negative side reaches
        // one further: 9223372036854775808 is accepted only with a minus, and subtracting from 0
        // in unsigned arithmetic negates it without signed overflow.
        auto integer = [&](std::string_view digits, int base) -> std::optional<YamlValue> {
            bool negative = false;
            if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
                negative = digits[0] == '-';
                digits.remove_prefix(1);
            }
            std::uint64_t magnitude = 0;
            auto [end, ec] =
                std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
            if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
            const auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
            YamlValue out;
            out.kind_ = YamlValue::Kind::integer;
            out.integer_ = negative ? static_cast<std::int64_t>(0 - magnitude)
                                    : static_cast<std::int64_t>(magnitude);
            return out;
        };
        const std::string_view text(s);
        const bool decimal = allDigits(text, signLength(text), 10);
        // A decimal too large for 64 bits falls through and becomes a real, while a hexadecimal or
        // octal one ends as a string. A leading zero alone does not mean octal: 010 is ten.
        if (decimal) {
            if (auto i = integer(text, 10)) return i;
        } else if (text.rfind("0o", 0) == 0 && allDigits(text, 2, 8)) {
            if (auto i = integer(text.substr(2), 8)) return i;
        } else if (text.rfind("0x", 0) == 0 && allDigits(text, 2, 16)) {
            if (auto i = integer(text.substr(2), 16)) return i;
        }
        if (decimal || isReal(text)) {
            v.kind_ = YamlValue::Kind::real;
            DoubleExtension::readDouble(s, v.real_);
            return v;
        }
        // Infinity may carry a sign, but the not-a-number spellings below may not, so "-.nan"
        // stays a string.
        const std::string_view unsigned_ = text.substr(signLength(text));
        if (unsigned_ == ".inf" || unsigned_ == ".Inf" || unsigned_ == ".INF") {
            v.kind_ = YamlValue::Kind::real;
            v.real_ = s[0] == '-' ? -INFINITY : INFINITY;
            return v;
        }
        if (s == ".nan" || s == ".NaN" || s == ".NAN") {
            v.kind_ = YamlValue::Kind::real;
            v.real_ = NAN;
            return v;
        }
        return std::nullopt;
    }

    std::vector<Open> stack_;
    // Holds full copies until the read ends, as the originals have moved into the tree by then.
    std::map<std::string, Anchored> anchors_;
    std::size_t nodes_ = 0;
    std::size_t bytes_ = 0;
};

// Each call needs a fresh reader, because read does not reset its counters, stack or anchors.
YamlValue YamlValue::load(std::string_view text) { return YamlReader().read(text); }

YamlValue YamlValue::null() { return YamlValue(); }

YamlValue YamlValue::string(std::string text) {
    YamlValue v;
    v.kind_ = Kind::string;
    v.text_ = std::move(text);
    return v;
}

// Matches string keys only: a key written as the number 1 is not found by "1". A null pointer
// means that the key is absent, whereas a key with a null value gives a pointer to that value. The
// pointer refers into this map and lasts no longer than it.
const YamlValue* YamlValue::find(std::string_view key) const {
    for (const auto& e : entries_) {
        if (e.key.isString() && e.key.text() == key) return &e.value;
    }
    return nullptr;
}

std::string YamlValue::typeName() const {
    switch (kind_) {
        case Kind::null:
            return "null";
        case Kind::string:
            return "String";
        case Kind::integer:
            return "int";
        case Kind::real:
            return "double";
        case Kind::boolean:
            return "bool";
        case Kind::map:
            return "YamlMap";
        case Kind::list:
            return "YamlList";
    }
    return "null";
}

std::string yamlDoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string out(buffer, end);
    // to_chars gives the shortest text that reads back as the same value, which for 3.0 is "3";
    // the suffix keeps it distinct from an integer. Text with an exponent, such as "1e+30", is
    // left alone.
    if (out.find_first_of(".en") == std::string::npos) out += ".0";
    return out;
}

// A readable form, not YAML to be read back: strings are neither quoted nor escaped, so the string
// "1" and the integer 1 look alike. Nested values recurse, giving for example {a: [1, 2.0]}.
std::string YamlValue::textForm() const {
    switch (kind_) {
        case Kind::null:
            return "null";
        case Kind::string:
            return text_;
        case Kind::integer:
            return std::to_string(integer_);
        case Kind::real:
            return yamlDoubleText(real_);
        case Kind::boolean:
            return boolean_ ? "true" : "false";
        case Kind::map: {
            std::string out = "{";
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (i) out += ", ";
                out += entries_[i].key.textForm() + ": " + entries_[i].value.textForm();
            }
            return out + "}";
        }
        case Kind::list: {
            std::string out = "[";
            for (std::size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ", ";
                out += items_[i].textForm();
            }
            return out + "]";
        }
    }
    return "null";
}

nlohmann::ordered_json YamlValue::toJson() const {
    switch (kind_) {
        case Kind::null:
            return nullptr;
        case Kind::string:
            return text_;
        case Kind::integer:
            return integer_;
        case Kind::real:
            return real_;
        case Kind::boolean:
            return boolean_;
        case Kind::map: {
            // Created as an object explicitly, so an empty map becomes {} and not null; the same
            // goes for the array below.
            nlohmann::ordered_json out = nlohmann::ordered_json::object();
            // JSON member names are strings, so other keys go in by their text form: the key 1
            // becomes "1". Members keep the order of the document.
            for (const auto& e : entries_) out[e.key.textForm()] = e.value.toJson();
            return out;
        }
        case Kind::list: {
            nlohmann::ordered_json out = nlohmann::ordered_json::array();
            for (const auto& item : items_) out.push_back(item.toJson());
            return out;
        }
    }
    return nullptr;
}

// Kinds must match first, so the integer 1 differs from the real 1.0. Maps compare entry by entry
// in order, which makes {a: 1, b: 2} and {b: 2, a: 1} unequal. A not-a-number value is unequal
// even to itself, and so is a list or map that holds one.
bool operator==(const YamlValue& a, const YamlValue& b) {
    if (a.kind_ != b.kind_) return false;
    switch (a.kind_) {
        case YamlValue::Kind::null:
            return true;
        case YamlValue::Kind::string:
            return a.text_ == b.text_;
        case YamlValue::Kind::integer:
            return a.integer_ == b.integer_;
        case YamlValue::Kind::real:
            return a.real_ == b.real_;
        case YamlValue::Kind::boolean:
            return a.boolean_ == b.boolean_;
        case YamlValue::Kind::map:
            return a.entries_ == b.entries_;
        case YamlValue::Kind::list:
            return a.items_ == b.items_;
    }
    return false;
}

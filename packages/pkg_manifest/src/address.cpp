/*
 * Checks whether a text has the syntax of a URI reference and, if so, wraps the original text in
 * an Address. tryParse peels the text from the outside in: fragment, query, scheme, then
 * authority, and whatever is left is the path. The pieces are checked against their own character
 * sets. Nothing is decoded or normalised, so an accepted address keeps its exact spelling, and
 * relative paths and the empty text are accepted as well.
 */
#include "pkg_manifest/address.h"

#include <algorithm>
#include <cctype>

namespace {

bool isUnreserved(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' ||
           c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Every character is unreserved, a sub-delimiter, one of `extra`, or a complete %XX escape.
bool validPart(std::string_view s, std::string_view extra) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '%') {
            // Both hex digits must lie inside the part. In "a%2" the escape starts at index 1, and
            // 1 + 2 reaches the size 3, so it is refused before s[3] is read.
            if (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2])) return false;
            i += 2;
        } else if (!isUnreserved(c) && !isSubDelim(c) && extra.find(c) == extra.npos) {
            return false;
        }
    }
    return true;
}

bool validAuthority(std::string_view a) {
    // The last "@" ends the userinfo; an earlier one then fails validPart, which is not given "@"
    // as an extra character here.
    if (auto at = a.rfind('@'); at != a.npos) {
        if (!validPart(a.substr(0, at), ":")) return false;
        a = a.substr(at + 1);
    }
    std::string_view host = a, port;
    // A bracketed host is cut out first so that its own colons are not taken for the port
    // separator: [::1]:8080 gives the literal ::1 and the port 8080.
    if (!a.empty() && a.front() == '[') {
        const auto close = a.find(']');
        if (close == a.npos) return false;
        const std::string_view literal = a.substr(1, close - 1);
        if (literal.empty() || !std::all_of(literal.begin(), literal.end(), [](char c) {
                return isHex(c) || c == ':' || c == '.';
            })) {
            return false;
        }
        host = a.substr(0, close + 1);
        const std::string_view after = a.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            port = after.substr(1);
        }
    } else if (auto colon = a.rfind(':'); colon != a.npos) {
        host = a.substr(0, colon);
        port = a.substr(colon + 1);
        if (!validPart(host, "")) return false;
    } else if (!validPart(host, "")) {
        return false;
    }
    return std::all_of(port.begin(), port.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }) &&
           port.size() <= 5;
}

}  // namespace

std::optional<Address> Address::tryParse(std::string_view text) {
    std::string_view rest = text;
    // The fragment goes first because it may itself contain "?", which must not start a query.
    if (auto hash = rest.find('#'); hash != rest.npos) {
        if (!validPart(rest.substr(hash + 1), ":@/?")) return std::nullopt;
        rest = rest.substr(0, hash);
    }
    if (auto q = rest.find('?'); q != rest.npos) {
        if (!validPart(rest.substr(q + 1), ":@/?")) return std::nullopt;
        rest = rest.substr(0, q);
    }
    // A scheme is what precedes the first ":" when no "/" comes before it.
    const auto colon = rest.find(':');
    const auto slash = rest.find('/');
    // In "img/a:b" the slash at 3 precedes the colon at 5, so the text has no scheme and is
    // checked as a path.
    if (colon != rest.npos && (slash == rest.npos || colon < slash)) {
        const std::string_view scheme = rest.substr(0, colon);
        if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front())) ||
            !std::all_of(scheme.begin(), scheme.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' ||
                       c == '.';
            })) {
            return std::nullopt;
        }
        rest = rest.substr(colon + 1);
    }
    if (rest.substr(0, 2) == "//") {
        rest = rest.substr(2);
        const auto end = rest.find('/');
        if (!validAuthority(rest.substr(0, end))) return std::nullopt;
        rest = end == rest.npos ? std::string_view() : rest.substr(end);
    }
    if (!validPart(rest, ":@/")) return std::nullopt;
    return Address(std::string(text));
}

/*
 * Writes trace records whose text is a "Class.method" caller name, optionally followed by a
 * message in parentheses. The name comes from the compiler's function signature in
 * std::source_location, which callerNameFromSignature reduces by string cutting. Both logging
 * methods test the level first, so a disabled logger costs no parsing.
 */
#include <pkg_core/qv_tracer_mixin.h>

namespace {

// Drops balanced (...) , <...> and [...] groups: argument lists, template
// arguments and GCC's "[with T = ...]" notes.
std::string stripGroups(std::string_view s) {
    std::string out;
    int depth = 0;
    for (char c : s) {
        if (c == '(' || c == '<' || c == '[') {
            ++depth;
        } else if (c == ')' || c == '>' || c == ']') {
            // An unmatched closing bracket is dropped without letting the depth go negative, which
            // would suppress all later text.
            if (depth > 0) --depth;
        } else if (depth == 0) {
            out += c;
        }
    }
    return out;
}

}  // namespace

// For example "static void ns::Outer::method(int) const" loses its groups, then " const", then
// everything up to the last blank, leaving "ns::Outer::method" and finally "Outer.method".
std::string QVTracerMixin::callerNameFromSignature(std::string_view signature) {
    // Lambdas render as "...Outer::method()::<lambda()>": name the enclosing
    // method instead.
    if (const auto lambda = signature.find("::<lambda"); lambda != std::string_view::npos) {
        signature = signature.substr(0, lambda);
    }
    std::string plain = stripGroups(signature);
    // The qualified name is the last blank-separated word (after the return
    // type and qualifiers such as "static").
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '&' || plain.back() == '*')) {
        plain.pop_back();
    }
    for (std::string_view q : {" const", " volatile", " noexcept"}) {
        while (plain.size() >= q.size() &&
               plain.compare(plain.size() - q.size(), q.size(), q) == 0) {
            plain.erase(plain.size() - q.size());
        }
    }
    const auto blank = plain.rfind(' ');
    std::string qualified = blank == std::string::npos ? plain : plain.substr(blank + 1);
    // A pointer or reference sign written against the name, as in "*ns::f", belongs to the return
    // type.
    while (!qualified.empty() && (qualified.front() == '*' || qualified.front() == '&')) {
        qualified.erase(0, 1);
    }
    if (qualified.empty()) return "<unknown>";
    // Keep the class and the method, joined by a dot.
    const auto last = qualified.rfind("::");
    // A free function outside any namespace has no scope and is returned alone.
    if (last == std::string::npos) return qualified;
    const std::string method = qualified.substr(last + 2);
    const std::string scope = qualified.substr(0, last);
    const auto prev = scope.rfind("::");
    const std::string cls = prev == std::string::npos ? scope : scope.substr(prev + 2);
    if (method.empty() || cls.empty()) return "<unknown>";
    return cls + "." + method;
}

std::string QVTracerMixin::callerName(const std::source_location& where) {
    const char* f = where.function_name();
    if (!f || !*f) return "<unknown>";
    return callerNameFromSignature(f);
}

void QVTracerMixin::trace(logging::Logger& logger, std::optional<std::string_view> context,
                          std::optional<std::string_view> message, std::source_location caller) {
    if (!logger.isLoggable(logging::Level::INFO)) return;
    // A given context replaces the caller name entirely. An absent message adds no parentheses,
    // while an empty one adds "()".
    std::string text = context ? std::string(*context) : callerName(caller);
    if (message) {
        text += '(';
        text += *message;
        text += ')';
    }
    logger.log(logging::Level::INFO, text);
}

void QVTracerMixin::publish(logging::Logger& logger, const logging::Level& level,
                            std::string_view message, const std::source_location& caller) {
    if (!logger.isLoggable(level)) return;
    std::string text = callerName(caller);
    text += '(';
    text += message;
    text += ')';
    logger.log(level, text);
}

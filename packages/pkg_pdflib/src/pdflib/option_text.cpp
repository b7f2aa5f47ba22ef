/*
 * Braces text for option lists, escaping special characters: a{b becomes {a\{b}.
 */
#include <pkg_pdflib/option_text.h>

std::string bracedOptionText(std::string_view text) {
    std::string out = "{";
    for (char c : text) {
        if (c == '{' || c == '}' || c == '\\') out += '\\';
        out += c;
    }
    return out + "}";
}

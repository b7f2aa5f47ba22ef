#include <pkg_pdflib/option_text.h>

#include <vector>

std::string bracedOptionText(std::string_view text) {
    std::vector<bool> keep(text.size(), true);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            open.push_back(i);
        } else if (text[i] == '}') {
            if (open.empty()) {
                keep[i] = false;
            } else {
                open.pop_back();
            }
        }
    }
    for (std::size_t i : open) keep[i] = false;
    std::string out = "{";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (keep[i]) out += text[i];
    }
    return out + "}";
}

#include <pkg_core/file_extension.h>
#include <pkg_core/string_extension.h>
#include <pkg_pdflib/generator/script_controller.h>
#include <pkg_pdflib/generator/token_player.h>

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

DictData& TokenPlayer::dictData() const { return controller_.dictData(); }

PdflibWrapper& TokenPlayer::wrapper() const { return controller_.wrapper(); }

void TokenPlayer::playChild(IToken& child) {
    auto* player = dynamic_cast<TokenPlayer*>(&child);
    if (player == nullptr) {
        throw TokenTypeError(toString(child.type()) + " is not a playing token");
    }
    player->doPlay();
}

void TokenPlayer::doPlay() {
    onBegin();
    IToken& self = token();
    // Walk the list as it is now: a begin hook may have emptied it.
    for (std::size_t i = 0; i < self.children().size(); ++i) {
        const TokenPtr child = self.children()[i];
        child->setParent(&self);
        playChild(*child);
        child->setParent(nullptr);
    }
    onEnd();
}

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes decoded as UTF-8; absent when an escape is malformed or the bytes are
// not UTF-8. "+" stays.
std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    bool decoded = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexDigit(text[i + 1]);
        const int lo = hexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        decoded = true;
        i += 2;
    }
    if (decoded && !StringExtension::isValidUtf8(out)) return std::nullopt;
    return out;
}

std::map<std::string, std::string>& cleanFilenames() {
    static std::map<std::string, std::string> memo;
    return memo;
}

std::mutex& cleanFilenamesMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::string TokenPlayer::doCleanFilename(const std::string& name) {
    {
        std::lock_guard guard(cleanFilenamesMutex());
        if (auto it = cleanFilenames().find(name); it != cleanFilenames().end()) return it->second;
    }
    std::string text = name;
    if (const auto at = text.find('@'); at != std::string::npos) {
        const auto pos = [&](char c) {
            const auto p = text.find(c);
            return p == std::string::npos ? -1LL : static_cast<long long>(p);
        };
        const long long a = static_cast<long long>(at);
        if (a < std::max(pos('\\'), pos('/'))) text = text.substr(at + 1);
    }
    if (text.starts_with('\\')) StringExtension::replaceAll(text, "/", "\\");
    if (text.starts_with('\\') && text.find('$') != std::string::npos &&
        !text.starts_with("\\\\")) {
        text = "\\" + text;
    }
    const std::optional<std::string> decoded = percentDecode(text);
    if (!decoded) return text;
    text = *decoded;
    static const char* const escaped = "+%&,:;=?@<>#$";
    for (const char* c = escaped; *c != '\0'; ++c) {
        StringExtension::replaceAll(text, std::string("\\") + *c, std::string(1, *c));
    }
    std::lock_guard guard(cleanFilenamesMutex());
    cleanFilenames()[name] = text;
    return text;
}

std::string TokenPlayer::applyLeadingDot(const std::string& name, const std::string& basePath) {
    if (!name.starts_with('.') || basePath.empty()) return name;
    // Dropping only the first dot of "../x" would name a folder "<base>." beside the base.
    if (name == ".." || name.starts_with("../")) {
        return FileExtension::resolvedPath(FileExtension::withParent(name, basePath));
    }
    std::string rest = name.substr(1);
    if (rest.starts_with('/') && basePath.ends_with('/')) rest = rest.substr(1);
    return basePath + rest;
}

std::string forcePdfExtension(const std::string& name) {
    if (name.ends_with(".pdf")) return name;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return name + ".pdf";
    return name.substr(0, dot + 1) + "pdf";
}

std::string TokenPlayer::resolveResourceName(const std::string& name, bool forcePdf) const {
    const std::string based = applyLeadingDot(name, dictData().basePath);
    const std::string rewritten = doCleanFilename(forcePdf ? forcePdfExtension(based) : based);
    if (rewritten == based) return rewritten;
    // The rewriting (extension, percent escapes) must not lose a file that exists
    // under the name as written. Only the file system is asked, not the engine.
    std::error_code ec;
    if (std::filesystem::is_regular_file(rewritten, ec)) return rewritten;
    if (std::filesystem::is_regular_file(based, ec)) return based;
    return rewritten;
}

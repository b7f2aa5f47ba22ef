#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfe {

// One item of an option list. A bare key carries bare=true and no value; a
// macro reference "&name" carries key "&name".
struct OptionItem {
    std::string key;   // as written
    std::string value; // outer braces stripped, escapes kept for a nested parse
    bool bare = false;
    bool braced = false;
};

// Parsed option list: key=value, key {group}, bare keys; the later key wins.
// Messages name the calling function, given at parse time.
class OptionList {
public:
    OptionList() = default;
    static OptionList parse(std::string_view text, std::string_view function);

    const std::vector<OptionItem>& items() const { return items_; }
    const std::string& function() const { return function_; }
    bool empty() const { return items_.empty(); }

    const OptionItem* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }

    // Throws "Unknown option '<key>' in <function>" for the first other key.
    void allowOnly(std::initializer_list<std::string_view> keys) const;

    bool getBool(std::string_view key, bool fallback) const;
    double getNumber(std::string_view key, double fallback) const;
    int getInt(std::string_view key, int fallback) const;
    // "12" or "95%": the number and whether it was a percentage.
    std::pair<double, bool> getNumberOrPercent(std::string_view key, std::pair<double, bool> fallback) const;
    // Lower-cased keyword; one pair of braces around it is allowed.
    std::string getKeyword(std::string_view key, std::string_view fallback,
                           std::initializer_list<std::string_view> allowed = {}) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    std::optional<std::vector<double>> getNumberList(std::string_view key, size_t minCount,
                                                     size_t maxCount) const;
    std::vector<std::string> getStringList(std::string_view key) const;
    OptionList getNested(std::string_view key) const;

    [[noreturn]] void badValue(const OptionItem& item, std::string_view why = {}) const;

private:
    std::vector<OptionItem> items_;
    std::string function_;
};

// Splits at blanks outside braces; an item wholly inside one pair of braces
// loses them ("{a b} c" -> "a b", "c").
std::vector<std::string> splitListItems(std::string_view text);

// Text taken from braces: "\{", "\}" and "\\" become the character, other backslashes stay.
std::string unescapeBraced(std::string_view text);

// Strips one pair of braces enclosing the whole text, if there is one.
std::string_view stripBraces(std::string_view text);

// "name=value" with either side optionally braced; both come back unescaped.
bool splitResourceEntry(std::string_view entry, std::string& name, std::string& value);

} // namespace pdfe

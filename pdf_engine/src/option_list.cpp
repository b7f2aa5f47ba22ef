/*
 * Turns option-list text such as "key=value key {group} flag" into items and reads typed values
 * back out of them. parse walks the text once with a single cursor and keeps items in written
 * order, with escapes in braced values left undecoded. The typed getters look their key up with
 * find, hand back a fallback or an empty result when it is missing, and go through badValue when
 * the value has the wrong form. Brace matching is done in one place, skipGroup, which the parser,
 * the list splitter and the resource entry splitter share, so they agree on where a group ends.
 */
#include "option_list.h"

#include "engine_error.h"
#include "text_util.h"

namespace pdfe {
namespace {

bool escapable(char c) { return c == '{' || c == '}' || c == '\\'; }

// Inside braces "\{", "\}" and "\\" stand for the character; a lone backslash is literal.
bool escapedAt(std::string_view s, size_t i)
{
    // A backslash at the very end of the text has nothing to escape and counts as a literal.
    return s[i] == '\\' && i + 1 < s.size() && escapable(s[i + 1]);
}

std::string quoteForMessage(std::string_view text)
{
    constexpr size_t maxLen = 120;
    // Long option lists are cut to 120 bytes plus an ellipsis, so that a message stays readable.
    if (text.size() > maxLen)
        return std::string(text.substr(0, maxLen)) + "...";
    return std::string(text);
}

// Index just past the brace group starting at `open`, or npos when unbalanced.
size_t skipGroup(std::string_view s, size_t open)
{
    // The character at `open` must be the "{" itself, which takes the depth to 1. In "{a{b}c}" the
    // depth runs 1, 2, 1, 0 and the result is 7, the length of the text. An escaped pair is
    // stepped over whole, so its brace does not count.
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        if (escapedAt(s, i))
            ++i;
        else if (s[i] == '{')
            ++depth;
        else if (s[i] == '}' && --depth == 0)
            return i + 1;
    }
    return std::string_view::npos;
}

bool isDelimiter(char c) { return isBlank(c) || c == '{' || c == '}' || c == '='; }

} // namespace

std::string unescapeBraced(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Stepping onto the second character drops the backslash. That character is then copied
        // without being looked at again, so two backslashes before a brace give one backslash and
        // leave the brace as it is.
        if (escapedAt(text, i))
            ++i;
        out += text[i];
    }
    return out;
}

std::string_view stripBraces(std::string_view text)
{
    text = trim(text);
    // The group that opens first must also end last. "{a} {b}" starts and ends with braces, but
    // its first group ends at 3 of 7 characters, so it is left whole. Blanks just inside the
    // braces are kept, and the result is a view into the caller's text.
    if (text.size() >= 2 && text.front() == '{' && skipGroup(text, 0) == text.size())
        return text.substr(1, text.size() - 2);
    return text;
}

OptionList OptionList::parse(std::string_view text, std::string_view function)
{
    OptionList list;
    list.function_ = std::string(function);
    auto unbalanced = [&]() -> void {
        fail("Unbalanced braces in option list '" + quoteForMessage(text) + "' of " +
             std::string(function));
    };
    // `i` is the parsing position. Each branch below must move it past what it has consumed before
    // the item is stored.
    size_t i = 0;
    const size_t n = text.size();
    // A braced group from `open` (its "{") on: the text inside becomes the item's value.
    auto takeGroup = [&](OptionItem& item, size_t open) {
        size_t end = skipGroup(text, open);
        if (end == std::string_view::npos)
            unbalanced();
        // `end` lies one past the closing brace, so both braces account for the 2. In "k={ab}"
        // `open` is 2 and `end` is 6, which gives 2 characters from position 3.
        item.value = std::string(text.substr(open + 1, end - open - 2));
        item.braced = true;
        i = end;
    };
    while (true) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        if (text[i] == '{' || text[i] == '}' || text[i] == '=')
            fail("Syntax error in option list '" + quoteForMessage(text) + "' of " +
                 std::string(function) + " at '" + quoteForMessage(text.substr(i)) + "'");
        size_t keyStart = i;
        // The check above has ruled out a delimiter here, so the key has at least one character
        // and the loop always advances.
        while (i < n && !isDelimiter(text[i]))
            ++i;
        OptionItem item;
        item.key = std::string(text.substr(keyStart, i - keyStart));
        size_t j = i;
        while (j < n && isBlank(text[j]))
            ++j;
        // Blanks are allowed on both sides of the equals sign: "a = 1" reads like "a=1".
        if (j < n && text[j] == '=') {
            ++j;
            size_t k = j;
            while (k < n && isBlank(text[k]))
                ++k;
            if (k < n && text[k] == '{') {
                takeGroup(item, k);
            } else if (k < n && text[k] == '}') {
                unbalanced();
            } else {
                size_t end = k;
                // An unbraced value may contain "=", so "a=b=c" gives "b=c". It stops before a
                // brace: "a=b{c}" stores "b" and then fails on the "{" in the next round.
                while (end < n && !isBlank(text[end]) && text[end] != '{' && text[end] != '}')
                    ++end;
                std::string_view token = text.substr(k, end - k);
                // "fontname= encoding=unicode": the blank ends an empty value.
                if (k > j && token.find('=') != std::string_view::npos) {
                    // Going back to just after the "=" leaves this value empty and lets the next
                    // round read "encoding" as a key. Without a second "=", as in "a= b", the word
                    // after the blank is still the value.
                    i = j;
                } else {
                    item.value = std::string(token);
                    i = end;
                }
            }
        } else if (j < n && text[j] == '{') {
            takeGroup(item, j);
        } else if (j < n && text[j] == '}') {
            unbalanced();
        } else {
            // Bare is kept apart from an empty value: "a" is bare, "a=" is not.
            item.bare = true;
            i = j;
        }
        list.items_.push_back(std::move(item));
    }
    return list;
}

// Searching from the back makes the later of two equal keys win, while both stay in items(). The
// pointer refers into this list and is valid only while the list lives unchanged.
const OptionItem* OptionList::find(std::string_view key) const
{
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (equalsIgnoreCase(it->key, key))
            return &*it;
    return nullptr;
}

void OptionList::allowOnly(std::initializer_list<std::string_view> keys) const
{
    // Every item is checked, including an earlier duplicate that find would not return.
    for (const auto& item : items_) {
        bool known = false;
        for (auto k : keys)
            if (equalsIgnoreCase(item.key, k))
                known = true;
        if (!known)
            fail("Unknown option '" + item.key + "' in " + function_);
    }
}

void OptionList::badValue(const OptionItem& item, std::string_view why) const
{
    // A bare key is shown with an empty value, followed by the reason in parentheses when there is
    // one.
    std::string msg = "Bad value '" + quoteForMessage(item.bare ? "" : item.value) +
                      "' for option '" + item.key + "' in " + function_;
    if (!why.empty())
        msg += " (" + std::string(why) + ")";
    fail(msg);
}

bool OptionList::getBool(std::string_view key, bool fallback) const
{
    const OptionItem* item = find(key);
    if (!item)
        return fallback;
    // Naming the option alone switches it on, so "flag" and "flag=true" mean the same.
    if (item->bare)
        return true;
    std::string v = toLower(stripBraces(item->value));
    if (v == "true")
        return true;
    if (v == "false")
        return false;
    badValue(*item, "expected true or false");
}

double OptionList::getNumber(std::string_view key, double fallback) const
{
    const OptionItem* item = find(key);
    if (!item)
        return fallback;
    double v = 0;
    // The braces are taken off first, so "{12}" reads like "12".
    if (item->bare || !parseNumber(stripBraces(item->value), v))
        badValue(*item, "expected a number");
    return v;
}

std::pair<double, bool> OptionList::getNumberOrPercent(std::string_view key,
                                                      std::pair<double, bool> fallback) const
{
    const OptionItem* item = find(key);
    if (!item)
        return fallback;
    std::string_view text = item->bare ? std::string_view() : stripBraces(item->value);
    // The sign is removed before the number is parsed: "95%" gives 95 and true, "95" gives 95 and
    // false. What the percentage refers to is left to the caller.
    bool percent = !text.empty() && text.back() == '%';
    if (percent)
        text.remove_suffix(1);
    double v = 0;
    if (!parseNumber(text, v))
        badValue(*item, "expected a number or a percentage");
    return {v, percent};
}

int OptionList::getInt(std::string_view key, int fallback) const
{
    const OptionItem* item = find(key);
    if (!item)
        return fallback;
    int v = 0;
    if (item->bare || !parseInteger(stripBraces(item->value), v))
        badValue(*item, "expected an integer");
    return v;
}

std::string OptionList::getKeyword(std::string_view key, std::string_view fallback,
                                   std::initializer_list<std::string_view> allowed) const
{
    const OptionItem* item = find(key);
    if (!item)
        return std::string(fallback);
    // The value is lower-cased and then compared exactly, so the entries of `allowed` must be in
    // lower case. The fallback is returned as given, without being checked against them.
    std::string v = toLower(trim(stripBraces(item->value)));
    if (item->bare || v.empty())
        badValue(*item, "expected a keyword");
    // With no allowed words given, any keyword that is not empty is accepted.
    if (allowed.size() == 0)
        return v;
    for (auto a : allowed)
        if (v == a)
            return v;
    badValue(*item, "unknown keyword");
}

std::string OptionList::getString(std::string_view key, std::string_view fallback) const
{
    const OptionItem* item = find(key);
    if (!item)
        return std::string(fallback);
    if (item->bare)
        badValue(*item, "expected a text");
    // Escapes have a meaning only inside braces; in an unbraced value each backslash is kept as
    // written.
    return item->braced ? unescapeBraced(item->value) : item->value;
}

std::optional<std::vector<double>> OptionList::getNumberList(std::string_view key, size_t minCount,
                                                             size_t maxCount) const
{
    const OptionItem* item = find(key);
    // A missing option gives no list at all, which a caller can tell from an empty "{}". The
    // latter passes only when minCount is 0. An unbraced "a=3" counts as a list of one.
    if (!item)
        return std::nullopt;
    if (item->bare)
        badValue(*item, "expected a list of numbers");
    std::vector<double> values;
    for (const auto& part : splitListItems(item->value)) {
        double v = 0;
        if (!parseNumber(part, v))
            badValue(*item, "expected a list of numbers");
        values.push_back(v);
    }
    if (values.size() < minCount || values.size() > maxCount)
        badValue(*item, "wrong number of values");
    return values;
}

std::vector<std::string> OptionList::getStringList(std::string_view key) const
{
    const OptionItem* item = find(key);
    if (!item)
        return {};
    if (item->bare)
        badValue(*item, "expected a list");
    auto values = splitListItems(item->value);
    if (item->braced)
        for (auto& v : values)
            v = unescapeBraced(v);
    return values;
}

OptionList OptionList::getNested(std::string_view key) const
{
    const OptionItem* item = find(key);
    // A missing option reads as an empty list that still carries the function name for its
    // messages.
    if (!item)
        return OptionList::parse("", function_);
    if (item->bare)
        badValue(*item, "expected an option list");
    // The value still has its escapes, so the nested parse sees inner braces just as they were
    // written.
    return OptionList::parse(item->value, function_);
}

std::vector<std::string> splitListItems(std::string_view text)
{
    std::vector<std::string> out;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        size_t start = i;
        while (i < n && !isBlank(text[i])) {
            // A group inside a word is jumped over whole, so "a{b c}d" stays one item in spite of
            // its blank. stripBraces then leaves it alone, since the braces do not enclose all of
            // it.
            if (text[i] == '{') {
                size_t end = skipGroup(text, i);
                if (end == std::string_view::npos)
                    fail("Unbalanced braces in list '" + quoteForMessage(text) + "'");
                i = end;
            } else if (text[i] == '}') {
                fail("Unbalanced braces in list '" + quoteForMessage(text) + "'");
            } else {
                ++i;
            }
        }
        out.emplace_back(stripBraces(text.substr(start, i - start)));
    }
    return out;
}

// On a missing "=" or an unclosed name group it answers false and leaves both outputs untouched.
// An empty name also gives false, but only after both were assigned. An empty value is accepted.
bool splitResourceEntry(std::string_view entry, std::string& name, std::string& value)
{
    entry = trim(entry);
    size_t i = 0;
    if (!entry.empty() && entry[0] == '{') {
        // A braced name may contain "=": "{a=b}=c" gives the name "a=b" and the value "c". Without
        // braces the first "=" ends the name, and later ones belong to the value.
        i = skipGroup(entry, 0);
        if (i == std::string_view::npos)
            return false;
    } else {
        while (i < entry.size() && entry[i] != '=')
            ++i;
    }
    size_t eq = i;
    while (eq < entry.size() && isBlank(entry[eq]))
        ++eq;
    if (eq >= entry.size() || entry[eq] != '=')
        return false;
    name = unescapeBraced(stripBraces(entry.substr(0, i)));
    value = unescapeBraced(stripBraces(entry.substr(eq + 1)));
    return !name.empty();
}

} // namespace pdfe

#pragma once

// Outside texts (paths, names, annotation texts) as values in an engine option list.

#include <string>
#include <string_view>

// The text as one option value, in braces, so that blanks, "=" and ">" stay plain text;
// braces and backslashes get a backslash, so the engine takes the text exactly as given.
std::string bracedOptionText(std::string_view text);

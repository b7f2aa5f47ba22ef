#pragma once

// Outside texts (paths, names, annotation texts) as values in an engine option list.

#include <string>
#include <string_view>

// The text as one option value, in braces, so that blanks, "=", ">" and braces that pair
// up stay plain text. The option syntax has no escape character, so a brace without a
// partner cannot be passed at all: it is left out rather than ending the list early.
std::string bracedOptionText(std::string_view text);

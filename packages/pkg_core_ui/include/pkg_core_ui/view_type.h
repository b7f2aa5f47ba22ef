#pragma once

#include <optional>
#include <string>
#include <string_view>

// Ways of presenting a value; controls dispatch on the member's position.
enum class ViewType { form = 0, list = 1, tile = 2, orderLine = 3, table = 4, card = 5 };

std::string_view name(ViewType type);
// "ViewType.form"
std::string toString(ViewType type);
std::optional<ViewType> viewTypeFromName(std::string_view name);

/*
 * Gives the one error policy two texts: name() yields "throwException", keyword() yields
 * "exception", which fromName does not accept.
 */
#pragma once

#include <pkg_pdflib_enums/enum_table.h>

enum class ErrorPolicy {
    throwException,
};

template <>
struct EnumTable<ErrorPolicy> {
    static constexpr std::string_view typeName = "ErrorPolicy";
    static constexpr std::array<std::string_view, 1> names = {
        "throwException",
    };
};

// The engine's option keyword differs from the member name.
constexpr std::string_view keyword(ErrorPolicy policy) {
    switch (policy) {
        case ErrorPolicy::throwException:
            return "exception";
    }
    // Reached only by a value cast from outside the enumeration.
    return "exception";
}

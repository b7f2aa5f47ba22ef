#pragma once

// Code formatters; one instance per formatter type.

#include <pkg_local_services/standard_service.h>

#include <map>
#include <memory>
#include <string_view>

enum class JsFormatterType {
    astyle,
};

namespace js_formatter_type {
std::string_view name(JsFormatterType member);
// Exact, case-sensitive lookup; an unknown name throws std::invalid_argument.
JsFormatterType fromName(std::string_view memberName);
}  // namespace js_formatter_type

class JavascriptFormatterService final : public StandardService {
public:
    static JavascriptFormatterService& instance(JsFormatterType type = JsFormatterType::astyle);
    // Forgets the answers of every instance made so far.
    static void resetAll();

    JsFormatterType type() const { return type_; }

    // Only instance() can make one.
    class Key {
        friend class JavascriptFormatterService;
        Key() = default;
    };
    JavascriptFormatterService(Key, JsFormatterType type);

private:
    static std::map<JsFormatterType, std::unique_ptr<JavascriptFormatterService>>& instances();

    JsFormatterType type_;
};

/*
 * Keeps one formatter service per formatter type, created on first request and held in a map that
 * instance and resetAll share. The name functions translate between a type and its text.
 */
#include "pkg_local_services/javascript_formatter_service.h"

#include <array>
#include <stdexcept>
#include <string>

namespace js_formatter_type {

namespace {
// Indexed by enum value, so a new member needs its name at the matching position.
constexpr std::array<std::string_view, 1> kNames = {"astyle"};
}

std::string_view name(JsFormatterType member) {
    return kNames.at(static_cast<std::size_t>(member));
}

JsFormatterType fromName(std::string_view memberName) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == memberName) return static_cast<JsFormatterType>(i);
    }
    throw std::invalid_argument("No enum value with that name: \"" + std::string(memberName) +
                                "\"");
}

}  // namespace js_formatter_type

JavascriptFormatterService::JavascriptFormatterService(Key, JsFormatterType type)
    : StandardService(LocalService::javascriptFormatter), type_(type) {}

std::map<JsFormatterType, std::unique_ptr<JavascriptFormatterService>>&
JavascriptFormatterService::instances() {
    // Built on first use, so it is ready even when another static object asks for a service during
    // start-up.
    static std::map<JsFormatterType, std::unique_ptr<JavascriptFormatterService>> all;
    return all;
}

JavascriptFormatterService& JavascriptFormatterService::instance(JsFormatterType type) {
    auto& all = instances();
    auto it = all.find(type);
    if (it == all.end()) {
        it = all.emplace(type, std::make_unique<JavascriptFormatterService>(Key(), type)).first;
    }
    return *it->second;
}

void JavascriptFormatterService::resetAll() {
    // Types never requested have no entry and hold no cached state to clear.
    for (auto& [type, service] : instances()) service->reset();
}

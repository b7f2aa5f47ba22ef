#include "pkg_local_services/javascript_formatter_service.h"

#include <array>

namespace js_formatter_type {

std::string_view name(JsFormatterType member) {
    static constexpr std::array<std::string_view, 1> names = {"astyle"};
    return names.at(static_cast<std::size_t>(member));
}

}  // namespace js_formatter_type

JavascriptFormatterService::JavascriptFormatterService(Key, JsFormatterType type)
    : StandardService(LocalService::javascriptFormatter), type_(type) {}

std::map<JsFormatterType, std::unique_ptr<JavascriptFormatterService>>&
JavascriptFormatterService::instances() {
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
    for (auto& [type, service] : instances()) service->reset();
}

#pragma once

// JSON text <-> map form, for fixtures and tools. JSON integers become whole numbers and
// JSON numbers with a fraction or exponent become numbers, so "1.0" and "1" stay apart.

#include <pkg_pdflib_interfaces/map_value.h>

#include <nlohmann/json.hpp>

MapValue mapValueFromJson(const nlohmann::ordered_json& json);
// Throws TokenTypeError when the JSON is not an object.
ValueMap valueMapFromJson(const nlohmann::ordered_json& json);

// Throws TokenTypeError for a callback, which has no JSON form.
nlohmann::ordered_json mapValueToJson(const MapValue& value);
nlohmann::ordered_json valueMapToJson(const ValueMap& map);

/*
 * Gives the token tests readable failure output and short conversions between JSON text and value
 * maps, with readTree and toJson joined into one round trip.
 */
#pragma once

#include <pkg_pdflib_tokens/json_form.h>
#include <pkg_pdflib_tokens/model_token_factory.h>

#include <fstream>
#include <ostream>
#include <string>

inline void PrintTo(const MapValue& value, std::ostream* out) {
    *out << kindName(value.kind()) << " " << value.toString();
}
inline void PrintTo(const ValueMap& map, std::ostream* out) { *out << MapValue(map).toString(); }

inline ValueMap mapOf(const std::string& json) {
    return valueMapFromJson(nlohmann::ordered_json::parse(json));
}

inline std::string jsonOf(const ValueMap& map) { return valueMapToJson(map).dump(); }

// A missing file shows up as a parse exception, since the unopened stream gives the parser no
// input.
inline nlohmann::ordered_json loadFixture(const std::string& name) {
    std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/" + name);
    return nlohmann::ordered_json::parse(in);
}

// Reads a tree with the model factory and writes it back.
inline ValueMap rewrite(const ValueMap& map) { return ModelTokenFactory::readTree(map)->toJson(); }

/*
 * Builds the compound entries of a manifest from KeyValue and KeyList, so that each part carries
 * its key beside a value that may be unset. The list classes declare a toJson() that hides the one
 * in KeyList. Neither is virtual, so it must be called on the derived type; through a KeyList
 * reference the items would be written as a sorted list of texts.
 */
#pragma once

#include <string>

#include "pkg_manifest/key_value.h"

// An executable of the package: its name and script (the script may be unset).
class Executable : public KeyValue<std::string> {
public:
    // The name becomes the key and the script the value. As a required entry it counts as present
    // without a script, yet the inherited toJson() writes nothing until a value is set.
    explicit Executable(std::string name) : KeyValue(std::move(name), false) {}
};

// A platform the package supports; only its name matters.
class TargetPlatform : public KeyValue<std::string> {
public:
    explicit TargetPlatform(std::string name) : KeyValue(std::move(name), false) {}
};

class Screenshot {
public:
    KeyValue<std::string> description{"description", true};
    KeyValue<Address> path{"path", true};
    bool optional = true;

    bool isPresent() const;
    void toJson(ManifestMap& map) const;
    std::string toString() const { return description.toString() + ", " + path.toString(); }
};

class FontAsset {
public:
    KeyValue<Address> asset{"asset", true};
    KeyValue<std::string> style{"style", true};
    KeyValue<std::string> weight{"weight", true};
    bool optional = true;

    void toJson(ManifestMap& map) const;
    std::string toString() const;
};

class FontFamily {
public:
    KeyValue<std::string> family{"family", true};
    KeyList<FontAsset> fonts{"fonts", true};
    bool optional = true;

    void toJson(ManifestMap& map) const;
    std::string toString() const { return family.toString() + ", " + fonts.toString(); }
};

// An asset limited to some platforms.
class PlatformAsset {
public:
    KeyValue<std::string> path{"path", true};
    KeyList<std::string> platforms{"platforms", true};
    bool optional = true;

    // A path with an unset or empty platform list does not count as present.
    bool isPresent() const { return path.value.has_value() && !platforms.isEmpty(); }
    void toJson(ManifestMap& map) const;
    std::string toString() const { return "- " + path.toString() + "\n  " + platforms.toString(); }
};

class Executables : public KeyList<Executable> {
public:
    Executables() : KeyList("executables", true) {}
    void toJson(ManifestMap& map) const;
};

class Platforms : public KeyList<TargetPlatform> {
public:
    Platforms() : KeyList("platforms", true) {}
    void toJson(ManifestMap& map) const;
};

class Screenshots : public KeyList<Screenshot> {
public:
    Screenshots() : KeyList("screenshots", true) {}
    void toJson(ManifestMap& map) const;
};

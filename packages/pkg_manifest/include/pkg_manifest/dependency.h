#pragma once

#include <memory>
#include <string>

#include "pkg_manifest/key_value.h"

// One entry of a dependency section, named by the package it depends on.
class Dependency {
public:
    explicit Dependency(std::string name) : key(std::move(name)) {}
    virtual ~Dependency() = default;

    std::string key;
    bool optional = false;

    // Kind number, ": " and name; sections are written in this order.
    std::string sortKey() const { return std::to_string(kind()) + ": " + key; }
    virtual void toJson(ManifestMap& map) const = 0;
    std::string toString() const { return key + ": " + valueText(); }

protected:
    virtual int kind() const = 0;
    virtual std::string valueText() const = 0;
};

// From a package server: a version constraint and, optionally, the server's address.
class HostedDependency : public Dependency {
public:
    using Dependency::Dependency;
    std::optional<VersionConstraint> value;
    KeyValue<Address> hosted{"hosted", true};

    void toJson(ManifestMap& map) const override;

protected:
    int kind() const override { return 0; }
    std::string valueText() const override { return value ? value->toString() : "null"; }
};

// Provided by an SDK, named by `value`.
class SdkDependency : public Dependency {
public:
    using Dependency::Dependency;
    std::optional<std::string> value;

    void toJson(ManifestMap& map) const override;

protected:
    int kind() const override { return 1; }
    std::string valueText() const override { return value.value_or("null"); }
};

// A package in a local folder.
class PathDependency : public Dependency {
public:
    using Dependency::Dependency;
    std::optional<Address> value;

    void toJson(ManifestMap& map) const override;

protected:
    int kind() const override { return 2; }
    std::string valueText() const override { return value ? value->toString() : "null"; }
};

// A package in a git repository (`value` is its url).
class GitDependency : public Dependency {
public:
    using Dependency::Dependency;
    std::optional<Address> value;
    KeyValue<std::string> ref{"ref", true};
    KeyValue<std::string> path{"path", true};

    void toJson(ManifestMap& map) const override;

protected:
    int kind() const override { return 4; }
    std::string valueText() const override { return value ? value->toString() : "null"; }
};

// A dependency section; written as a map sorted by the entries' sort keys.
class DependencyList : public KeyList<std::shared_ptr<Dependency>> {
public:
    explicit DependencyList(std::string key) : KeyList(std::move(key), true) {}
    void toJson(ManifestMap& map) const;
};

struct Dependencies : DependencyList {
    Dependencies() : DependencyList("dependencies") {}
};
struct DevDependencies : DependencyList {
    DevDependencies() : DependencyList("dev_dependencies") {}
};
struct DependencyOverrides : DependencyList {
    DependencyOverrides() : DependencyList("dependency_overrides") {}
};
struct QVDependencies : DependencyList {
    QVDependencies() : DependencyList("qv_dependencies") {}
};
struct QVDevDependencies : DependencyList {
    QVDevDependencies() : DependencyList("qv_dev_dependencies") {}
};
struct QVDependencyOverrides : DependencyList {
    QVDependencyOverrides() : DependencyList("qv_dependency_overrides") {}
};

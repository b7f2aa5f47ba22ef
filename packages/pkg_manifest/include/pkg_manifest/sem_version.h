#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A text that is no valid version or version constraint.
class VersionFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// major.minor.patch with optional pre-release and build parts, ordered as semantic
// versions are: a pre-release comes before its release; build parts only break ties.
class SemVersion {
public:
    SemVersion() = default;
    SemVersion(std::uint64_t major, std::uint64_t minor, std::uint64_t patch);

    // Throws VersionFormatException for anything else than the form above.
    static SemVersion parse(std::string_view text);
    static std::optional<SemVersion> tryParse(std::string_view text);

    std::uint64_t major() const { return major_; }
    std::uint64_t minor() const { return minor_; }
    std::uint64_t patch() const { return patch_; }
    const std::vector<std::string>& preRelease() const { return preRelease_; }
    const std::vector<std::string>& build() const { return build_; }
    bool isPreRelease() const { return !preRelease_.empty(); }

    std::string toString() const;

    std::strong_ordering operator<=>(const SemVersion& other) const;
    bool operator==(const SemVersion& other) const { return (*this <=> other) == 0; }

private:
    std::uint64_t major_ = 0, minor_ = 0, patch_ = 0;
    std::vector<std::string> preRelease_;
    std::vector<std::string> build_;
};

// A constraint on versions: "any", one version, a caret form (^1.2.0) or a range made of
// comparisons (>=1.0.0 <2.0.0). Its text form is the normal spelling of that kind.
class VersionConstraint {
public:
    enum class Kind { any, empty, exact, caret, range };

    // Throws VersionFormatException.
    static VersionConstraint parse(std::string_view text);
    static VersionConstraint any();

    Kind kind() const { return kind_; }
    bool allows(const SemVersion& version) const;
    std::string toString() const;

    friend bool operator==(const VersionConstraint&, const VersionConstraint&) = default;

private:
    Kind kind_ = Kind::any;
    std::optional<SemVersion> min_, max_;
    bool includeMin_ = false, includeMax_ = false;
};

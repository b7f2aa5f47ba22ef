/*
 * Parses version texts, orders versions and tests them against constraints. SemVersion::parse cuts
 * the text into views and hands them to helpers that throw VersionFormatException with the whole
 * text quoted; tryParse turns that exception into an empty result. VersionConstraint::parse builds
 * on tryParse and settles on one kind, and allows and toString then read just the bounds that this
 * kind sets. Both rely on the ordering defined here, in which build identifiers count too.
 */
#include "pkg_manifest/sem_version.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

// The cast matters because isalnum is undefined for negative char values.
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; }

bool allDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

[[noreturn]] void failVersion(std::string_view text) {
    throw VersionFormatException("Could not parse version \"" + std::string(text) + "\".");
}

// Rejects an empty part, a sign and a value that overflows 64 bits. Leading zeros pass but are not
// kept: "01" becomes 1 and prints as "1".
std::uint64_t number(std::string_view part, std::string_view whole) {
    if (!allDigits(part)) failVersion(whole);
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (ec != std::errc() || end != part.data() + part.size()) failVersion(whole);
    return value;
}

// Splits at dots, so "beta.2" gives "beta" and "2". After a trailing dot, start equals the length,
// substr yields an empty view and the text is refused, as it is for "a..b".
std::vector<std::string> identifiers(std::string_view part, std::string_view whole) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = part.find('.', start);
        std::string_view id =
            part.substr(start, dot == std::string_view::npos ? part.npos : dot - start);
        if (id.empty() || !std::all_of(id.begin(), id.end(), isIdentifierChar)) failVersion(whole);
        out.emplace_back(id);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

// Numeric identifiers sort numerically and before alphanumeric ones.
std::strong_ordering compareIdentifiers(const std::vector<std::string>& a,
                                        const std::vector<std::string>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const bool an = allDigits(a[i]), bn = allDigits(b[i]);
        if (an && bn) {
            // Drops leading zeros and compares as text, so digit runs of any length work without
            // overflow. With the zeros gone, the longer run is the larger number: "007" against
            // "10" becomes "7" against "10", and one digit is less than two. An all-zero
            // identifier has no other digit to find, so min clamps npos to the size and leaves an
            // empty view.
            const std::string_view x =
                std::string_view(a[i]).substr(std::min(a[i].find_first_not_of('0'), a[i].size()));
            const std::string_view y =
                std::string_view(b[i]).substr(std::min(b[i].find_first_not_of('0'), b[i].size()));
            if (x.size() != y.size()) return x.size() <=> y.size();
            if (auto c = x.compare(y); c != 0) return c <=> 0;
        } else if (an != bn) {
            return an ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (auto c = a[i].compare(b[i]); c != 0) {
            return c <=> 0;
        }
    }
    // All shared identifiers are equal here, so the shorter list sorts first: beta before beta.1.
    return a.size() <=> b.size();
}

// An empty result marks the first part, which works because identifiers never yields an empty one.
std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '.';
        out += p;
    }
    return out;
}

// The result points into the caller's text and is valid only as long as that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Decides where a version ends inside a constraint. Spaces and comparison signs stop it, so
// ">=1.0.0<2.0.0" splits without a space.
bool isVersionChar(char c) { return isIdentifierChar(c) || c == '.' || c == '+'; }

}  // namespace

SemVersion::SemVersion(std::uint64_t major, std::uint64_t minor, std::uint64_t patch)
    : major_(major), minor_(minor), patch_(patch) {}

SemVersion SemVersion::parse(std::string_view text) {
    std::string_view rest = text;
    std::string_view buildPart, prePart;
    bool hasBuild = false, hasPre = false;
    // The build part must be cut off first, since it may contain a dash: "1.2.3+a-b" has build
    // "a-b" and no pre-release.
    if (auto plus = rest.find('+'); plus != rest.npos) {
        buildPart = rest.substr(plus + 1);
        rest = rest.substr(0, plus);
        hasBuild = true;
    }
    if (auto dash = rest.find('-'); dash != rest.npos) {
        prePart = rest.substr(dash + 1);
        rest = rest.substr(0, dash);
        hasPre = true;
    }
    const auto d1 = rest.find('.');
    if (d1 == rest.npos) failVersion(text);
    const auto d2 = rest.find('.', d1 + 1);
    if (d2 == rest.npos) failVersion(text);
    SemVersion v(number(rest.substr(0, d1), text), number(rest.substr(d1 + 1, d2 - d1 - 1), text),
                 number(rest.substr(d2 + 1), text));
    // The flags tell an absent part from an empty one: "1.2.3" is accepted, while "1.2.3-" reaches
    // identifiers with an empty view and fails.
    if (hasPre) v.preRelease_ = identifiers(prePart, text);
    if (hasBuild) v.build_ = identifiers(buildPart, text);
    return v;
}

std::optional<SemVersion> SemVersion::tryParse(std::string_view text) {
    try {
        return parse(text);
    } catch (const VersionFormatException&) {
        return std::nullopt;
    }
}

std::string SemVersion::toString() const {
    std::string out =
        std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
    if (!preRelease_.empty()) out += "-" + join(preRelease_);
    if (!build_.empty()) out += "+" + join(build_);
    return out;
}

// The numbers decide first, then the pre-release, then the build: 1.0.0-beta < 1.0.0 < 1.0.0+1.
std::strong_ordering SemVersion::operator<=>(const SemVersion& other) const {
    if (auto c = major_ <=> other.major_; c != 0) return c;
    if (auto c = minor_ <=> other.minor_; c != 0) return c;
    if (auto c = patch_ <=> other.patch_; c != 0) return c;
    // A pre-release comes before its release, so the empty list is the greater one here; for
    // builds below it is the lesser one.
    if (preRelease_.empty() != other.preRelease_.empty()) {
        return preRelease_.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
    }
    if (auto c = compareIdentifiers(preRelease_, other.preRelease_); c != 0) return c;
    if (build_.empty() != other.build_.empty()) {
        return build_.empty() ? std::strong_ordering::less : std::strong_ordering::greater;
    }
    return compareIdentifiers(build_, other.build_);
}

VersionConstraint VersionConstraint::any() { return VersionConstraint(); }

// Tries "any", a caret, a single version and then a run of comparisons. Messages quote the text as
// it was given, before trimming.
VersionConstraint VersionConstraint::parse(std::string_view original) {
    const std::string_view text = trim(original);
    auto fail = [&]() -> VersionFormatException {
        return VersionFormatException("Could not parse version constraint \"" +
                                      std::string(original) + "\".");
    };
    VersionConstraint c;
    if (text == "any") return c;
    if (!text.empty() && text.front() == '^') {
        auto v = SemVersion::tryParse(trim(text.substr(1)));
        if (!v) throw fail();
        // Only the lower bound is stored; allows works out the upper one.
        c.kind_ = Kind::caret;
        c.min_ = *v;
        c.includeMin_ = true;
        return c;
    }
    if (auto v = SemVersion::tryParse(text)) {
        c.kind_ = Kind::exact;
        c.min_ = c.max_ = *v;
        c.includeMin_ = c.includeMax_ = true;
        return c;
    }
    // A run of comparisons, each narrowing the range.
    c.kind_ = Kind::range;
    std::string_view rest = text;
    bool any = false;
    while (!(rest = trim(rest)).empty()) {
        std::string_view op;
        // The two-character signs must come first, or ">=" would match ">" and leave "=" in front
        // of the version.
        for (std::string_view candidate : {">=", "<=", ">", "<"}) {
            if (rest.substr(0, candidate.size()) == candidate) {
                op = candidate;
                break;
            }
        }
        if (op.empty()) throw fail();
        rest = trim(rest.substr(op.size()));
        std::size_t n = 0;
        while (n < rest.size() && isVersionChar(rest[n])) ++n;
        auto v = SemVersion::tryParse(rest.substr(0, n));
        if (!v) throw fail();
        rest = rest.substr(n);
        any = true;
        const bool inclusive = op.size() == 2;
        if (op[0] == '>') {
            // A bound is replaced only by a tighter one, and at equal versions the exclusive one
            // wins, so the order of comparisons does not matter: ">=1.0.0 >1.0.0" ends as
            // ">1.0.0".
            if (!c.min_ || *v > *c.min_ || (*v == *c.min_ && !inclusive)) {
                c.min_ = *v;
                c.includeMin_ = inclusive;
            }
        } else if (!c.max_ || *v < *c.max_ || (*v == *c.max_ && !inclusive)) {
            c.max_ = *v;
            c.includeMax_ = inclusive;
        }
    }
    // Blank text is an error, not a synonym for "any".
    if (!any) throw fail();
    // Contradictory bounds are no error but a constraint that allows nothing, such as ">=1.0.0
    // <1.0.0". Equal bounds survive only if both are inclusive, leaving a single version.
    if (c.min_ && c.max_ &&
        (*c.min_ > *c.max_ || (*c.min_ == *c.max_ && !(c.includeMin_ && c.includeMax_)))) {
        c.kind_ = Kind::empty;
    }
    return c;
}

bool VersionConstraint::allows(const SemVersion& v) const {
    switch (kind_) {
        case Kind::any:
            return true;
        case Kind::empty:
            return false;
        case Kind::exact:
            return v == *min_;
        case Kind::caret: {
            // The leftmost non-zero number may not change: ^1.2.3 stops below 2.0.0, ^0.2.3 below
            // 0.3.0 and ^0.0.3 below 0.0.4.
            SemVersion upper = min_->major() > 0   ? SemVersion(min_->major() + 1, 0, 0)
                               : min_->minor() > 0 ? SemVersion(0, min_->minor() + 1, 0)
                                                   : SemVersion(0, 0, min_->patch() + 1);
            return v >= *min_ && v < upper;
        }
        case Kind::range:
            if (min_ && (includeMin_ ? v < *min_ : v <= *min_)) return false;
            if (max_ && (includeMax_ ? v > *max_ : v >= *max_)) return false;
            return true;
    }
    return false;
}

// A range is written from its narrowed bounds, so ">=1.0.0 >=1.2.0" comes back as ">=1.2.0". The
// text "<empty>" is for display; parse refuses it.
std::string VersionConstraint::toString() const {
    switch (kind_) {
        case Kind::any:
            return "any";
        case Kind::empty:
            return "<empty>";
        case Kind::exact:
            return min_->toString();
        case Kind::caret:
            return "^" + min_->toString();
        case Kind::range: {
            std::string out;
            if (min_) out = (includeMin_ ? ">=" : ">") + min_->toString();
            if (max_)
                out += (out.empty() ? "" : " ") + std::string(includeMax_ ? "<=" : "<") +
                       max_->toString();
            return out.empty() ? "any" : out;
        }
    }
    return "any";
}

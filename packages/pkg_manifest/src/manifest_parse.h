/*
 * Declares the parser that turns YAML text into the fields of a QVManifest owned by the caller.
 * The private steps share one document, which they only read, and one set of consumed strings,
 * which they may add to. Steps that take a field argument can serve several keys of the same
 * shape; the others have only manifest_ to reach the result.
 */
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include "pkg_manifest/qv_manifest.h"

// A value of an unexpected YAML kind.
class ManifestFormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills a manifest from YAML text, one step per key, in a fixed order.
class ManifestParse {
public:
    // Keeps a reference, not a copy, so the manifest must outlive this object.
    explicit ManifestParse(QVManifest& manifest) : manifest_(manifest) {}

    // Never throws; see QVManifest::fromString.
    QVManifest& _parse(std::string_view text, std::ostream& errors);

    // Callers need no return after this call, since it cannot come back. It is static, so it works
    // without a manifest at hand.
    [[noreturn]] static void _throwUnexpectedYamlType(const std::string& key,
                                                      const YamlValue& found,
                                                      const std::string& expected,
                                                      const std::string& detail = {});

private:
    using Map = YamlValue;
    using Consumed = std::set<std::string>;

    void _parseName(const Map& doc, Consumed& consumed);
    void _parseVersion(const Map& doc, Consumed& consumed);
    void _parseDescription(const Map& doc, Consumed& consumed);
    void _parseEnvironment(const Map& doc, Consumed& consumed);
    void _parseAddress(KeyValue<Address>& field, const Map& doc, Consumed& consumed);
    void _parseAddressList(KeyList<Address>& field, const Map& doc, Consumed& consumed);
    void _parseTextList(KeyList<std::string>& field, const Map& doc, Consumed& consumed);
    void _parseDependencies(DependencyList& field, const Map& doc, Consumed& consumed);
    void _parseExecutables(const Map& doc, Consumed& consumed);
    void _parsePlatforms(const Map& doc, Consumed& consumed);
    void _parseScreenshots(const Map& doc, Consumed& consumed);
    void _parseStatus(const Map& doc, Consumed& consumed);
    void _parseWexel(const Map& doc, Consumed& consumed);
    void _parseMsixConfig(const Map& doc, Consumed& consumed);

    QVManifest& manifest_;
};

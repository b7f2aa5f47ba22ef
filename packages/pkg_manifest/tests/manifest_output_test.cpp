/*
 * Checks what a parsed manifest turns into on the way out: an ordered ManifestMap from toJson,
 * YAML text from toString, and file names from getInstallerFile. Input goes through
 * QVManifest::fromString, mainly by way of a local helper that also expects an empty error stream.
 * The results are compared by key order or by exact text. Several tests then read the written text
 * again and compare the two, so the parser and the writer have to agree on quoting and defaults.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pkg_manifest/qv_manifest.h"

namespace {

QVManifest read(const std::string& text) {
    std::ostringstream errors;
    QVManifest m = QVManifest::fromString(text, errors);
    // A failed expectation does not end the test, so the manifest is still returned and the
    // printed source text tells which input went wrong.
    EXPECT_EQ(errors.str(), "") << text;
    return m;
}

std::vector<std::string> keysOf(const ManifestMap& map) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : map.items()) keys.push_back(k);
    return keys;
}

}  // namespace

TEST(ManifestOutput, ThreeLinesRoundTripUnquoted) {
    QVManifest m = read("name: app\nversion: 1.2.3\ndescription: An app\n");
    EXPECT_EQ(keysOf(m.toJson()), (std::vector<std::string>{"name", "version", "description"}));
    EXPECT_EQ(m.toString(), "name: app\nversion: 1.2.3\ndescription: An app\n");
}

TEST(ManifestOutput, KeysComeInTheirFixedOrderWithUnknownKeysLast) {
    // The input starts with flavour and puts name near its end, so the expected order cannot come
    // from the order of the text.
    QVManifest m = read(
        "flavour: mint\n"
        "qv_before_get: [z, a]\n"
        "dependencies: {a: ^1.0.0}\n"
        "environment: {sdk: '>=3.0.0 <4.0.0'}\n"
        "funding: ['https://f.example']\n"
        "topics: [t]\n"
        "msix_config: {display_name: App, install_certificate: false}\n"
        "wexel: {generate: true}\n"
        "qv_status: beta\n"
        "qv_package_authors: [me]\n"
        "platforms: [linux]\n"
        "executables: {tool: main}\n"
        "name: n\n"
        "version: 1.0.0\n"
        "description: d\n"
        "homepage: https://home.example\n");
    EXPECT_EQ(keysOf(m.toJson()),
              (std::vector<std::string>{
                  "name", "version", "description", "homepage", "funding", "environment",
                  "executables", "platforms", "topics", "dependencies", "wexel", "msix_config",
                  "qv_package_authors", "qv_status", "qv_before_get", "flavour"}));
}

TEST(ManifestOutput, ListsSortedCommandsKept) {
    QVManifest m =
        read("topics: [c, a, b]\nqv_before_get: [c, a, b]\nplatforms: {web: , linux: }\n");
    // Topics and platform keys come out sorted, while qv_before_get keeps c, a, b because commands
    // run in sequence would change meaning if reordered.
    const ManifestMap map = m.toJson();
    EXPECT_EQ(map["topics"], ManifestMap({"a", "b", "c"}));
    EXPECT_EQ(map["qv_before_get"], ManifestMap({"c", "a", "b"}));
    EXPECT_EQ(keysOf(map["platforms"]), (std::vector<std::string>{"linux", "web"}));
}

TEST(ManifestOutput, DependenciesSortedByKindThenName) {
    // The kinds rank as hosted, sdk, path, git, and names sort only within a kind. That is why
    // abc, an sdk entry, follows bar and hosted although its name sorts first.
    QVManifest m = read(
        "dependencies:\n"
        "  foo: {path: ../foo}\n"
        "  bar: ^1.0.0\n"
        "  baz: {git: 'https://git.example/baz.git'}\n"
        "  qux: {git: {url: 'https://git.example/q.git', ref: v1}}\n"
        "  abc: {sdk: wexel}\n"
        "  hosted: {hosted: 'https://pkgs.example', version: ^2.0.0}\n");
    const ManifestMap deps = m.toJson()["dependencies"];
    EXPECT_EQ(keysOf(deps),
              (std::vector<std::string>{"bar", "hosted", "abc", "foo", "baz", "qux"}));
    EXPECT_EQ(deps["bar"], "^1.0.0");
    EXPECT_EQ(deps["foo"], ManifestMap({{"path", "../foo"}}));
    EXPECT_EQ(deps["baz"], ManifestMap({{"git", "https://git.example/baz.git"}}));
    // Comparing the dumped text also pins the order of the nested keys, url before ref.
    EXPECT_EQ(deps["qux"].dump(), R"({"git":{"url":"https://git.example/q.git","ref":"v1"}})");
    EXPECT_EQ(deps["hosted"].dump(), R"({"hosted":"https://pkgs.example","version":"^2.0.0"})");
    EXPECT_EQ(deps["abc"], ManifestMap({{"sdk", "wexel"}}));
}

TEST(ManifestOutput, YamlTextQuotingRules) {
    QVManifest m = read(
        "name: n\n"
        "version: 1.0.0-beta\n"
        "description: 'say \"hi\"'\n"
        "environment: {sdk: '>=3.0.0 <4.0.0', wexel: ^3.1.0}\n"
        "publish_to: none\n"
        "topics: [b, a]\n"
        "qv_status: 'true'\n"
        "flavour: {x: [1, 2.5, true, null]}\n");
    // Quotes appear where plain text would read back differently: a leading > starts a YAML block
    // scalar, and a bare true would become a bool. The description is quoted and its inner quotes
    // escaped. Numbers, true and null under flavour stay bare because they are typed values, and
    // that unknown list is not sorted.
    EXPECT_EQ(m.toString(),
              "name: n\n"
              "version: 1.0.0-beta\n"
              "description: \"say \\\"hi\\\"\"\n"
              "publish_to: none\n"
              "environment:\n"
              "  sdk: \">=3.0.0 <4.0.0\"\n"
              "  wexel: ^3.1.0\n"
              "topics:\n"
              "  - a\n"
              "  - b\n"
              "qv_status: \"true\"\n"
              "flavour:\n"
              "  x:\n"
              "    - 1\n"
              "    - 2.5\n"
              "    - true\n"
              "    - null\n");
    // What is written reads back to the same manifest.
    EXPECT_EQ(read(m.toString()).toJson(), m.toJson());
}

TEST(ManifestOutput, EmptyAndAbsentValuesAreLeftOut) {
    // The version key appears although the text has none, because a map without a version gets the
    // default 0.0.0. A msix_config holding just publisher_display_name is dropped whole.
    QVManifest m =
        read("name: n\npublish_to:\nenvironment: {}\nmsix_config: {publisher_display_name: P}\n");
    EXPECT_EQ(keysOf(m.toJson()), (std::vector<std::string>{"name", "version"}));

    // Plain assets and assets with platforms are parsed into separate lists, yet they are written
    // back as one assets list.
    QVManifest full = read(
        "screenshots:\n  - {description: d, path: a.png}\n  - {path: b.png}\n"
        "wexel:\n"
        "  assets: [a.png, {path: p, platforms: [web, linux]}]\n"
        "  fonts:\n    - family: F\n      fonts: [{asset: f.ttf, style: italic}]\n");
    const ManifestMap map = full.toJson();
    EXPECT_EQ(map["screenshots"].dump(),
              R"([{"description":"d","path":"a.png"},{"path":"b.png"}])");
    EXPECT_EQ(map["wexel"].dump(),
              R"({"assets":["a.png",{"path":"p","platforms":["linux","web"]}],)"
              R"("fonts":[{"family":"F","fonts":[{"asset":"f.ttf","style":"italic"}]}]})");
    EXPECT_EQ(read(full.toString()).toJson(), map);
}

TEST(InstallerNames, EachKindHasItsFileName) {
    // The apk and deb names turn my_tool into my-tool, while exe, msix and zip keep the
    // underscore. The dmg names use the description without its final dot.
    QVManifest m = read("name: my_tool\nversion: 1.4.2\ndescription: My Tool.\n");
    auto no = [] { return false; };
    auto yes = [] { return true; };
    EXPECT_EQ(m.getInstallerFile(InstallerType::apk, no), "my-tool_1.4.2.apk");
    EXPECT_EQ(m.getInstallerFile(InstallerType::deb, no), "my-tool_1.4.2_all.deb");
    EXPECT_EQ(m.getInstallerFile(InstallerType::dmg, no), "My Tool Installer-1.4.2.dmg");
    EXPECT_EQ(m.getInstallerFile(InstallerType::dmgAlt, yes),
              "My Tool Installer (arm64)-1.4.2.dmg");
    EXPECT_EQ(m.getInstallerFile(InstallerType::exe, no), "my_tool-1.4.2.exe");
    EXPECT_EQ(m.getInstallerFile(InstallerType::msix, no), "my_tool-1.4.2.0.msix");
    EXPECT_EQ(m.getInstallerFile(InstallerType::zip, no), "my_tool_1.4.2.zip");

    // A pre-release suffix stays in the deb and dmg names, but msix takes the three numbers plus a
    // fourth, giving 1.4.2.0. Just one trailing dot is removed, so "Tool.." becomes "Tool.".
    QVManifest beta = read("name: tool\nversion: 1.4.2-beta\ndescription: Tool..\n");
    EXPECT_EQ(beta.getInstallerFile(InstallerType::deb, no), "tool_1.4.2-beta_all.deb");
    EXPECT_EQ(beta.getInstallerFile(InstallerType::msix, no), "tool-1.4.2.0.msix");
    EXPECT_EQ(beta.getInstallerFile(InstallerType::dmg, no), "Tool. Installer-1.4.2-beta.dmg");

    QVManifest nameless = read("version: 1.0.0\n");
    EXPECT_THROW(nameless.getInstallerFile(InstallerType::deb, no), std::runtime_error);
    EXPECT_THROW(nameless.getInstallerFile(InstallerType::dmg, no), std::runtime_error);

    EXPECT_EQ(installer_type::fromPlatform(), InstallerType::deb);
    const std::pair<const char*, InstallerType> kinds[] = {{"mobile", InstallerType::apk},
                                                           {"console", InstallerType::exe},
                                                           {"desktop", InstallerType::deb},
                                                           {"web", InstallerType::zip},
                                                           {"tv", InstallerType::deb}};
    for (const auto& [kind, type] : kinds) EXPECT_EQ(installer_type::fromPlatform(kind), type);
    EXPECT_EQ(installer_type::label(InstallerType::deb), "Linux");
    // Pins the numeric value, so adding a kind ahead of zip in a way that shifts it fails here.
    EXPECT_EQ(static_cast<int>(InstallerType::zip), 6);
}

TEST(ManifestOutput, DoubleQuotedTextsReadBackUnchanged) {
    // Several of these change meaning when left unquoted: "a: b" looks like a map, "- x" like a
    // list, "true" is a bool and an empty scalar is null. The second read goes through toString,
    // which has to choose suitable quoting itself.
    for (std::string text :
         std::vector<std::string>{"plain", "a: b", "line\nbreak \"q\" \\ #x", "", "- x", "true",
                                  std::string("ctl\x01") + "\t"}) {
        std::ostringstream errors;
        QVManifest m = QVManifest::fromString("name: " + yamlDoubleQuoted(text) + "\n", errors);
        EXPECT_EQ(errors.str(), "");
        EXPECT_EQ(m.name.value, text);
        EXPECT_EQ(read(m.toString()).name.value, text);
    }
}

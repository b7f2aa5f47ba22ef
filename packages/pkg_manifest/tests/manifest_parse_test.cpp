/*
 * Checks how manifest text becomes a QVManifest: scalar typing, defaults, dependency kinds,
 * tolerated bad entries and the exact failure messages. Text goes through fromString, which
 * reports a failure on the error stream and still returns whatever it had read by then. The local
 * helpers therefore keep manifest and error text together and cut the message out of the latter.
 * Lower layers are also exercised directly, with YamlValue::load for typing and SemVersion and
 * VersionConstraint for version rules.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pkg_manifest/qv_manifest.h"

namespace {

// Keeps the partly filled manifest beside the error text, since tests of a failed read look at
// both.
struct Read {
    QVManifest manifest;
    std::string errors;
};

// Expects nothing about the errors itself, so callers can pass text that is meant to fail.
Read read(const std::string& text) {
    std::ostringstream errors;
    QVManifest m = QVManifest::fromString(text, errors);
    return {std::move(m), errors.str()};
}

// The failure text (second line of the error output), or "" when the read succeeded.
std::string failureOf(const Read& r) {
    if (r.errors.empty()) return "";
    // For ".\nBad.\n" the first newline is at 1, so the rest is "Bad.\n" and the result "Bad.".
    // With no newline, npos + 1 wraps to 0 and the whole text is returned.
    const auto first = r.errors.find('\n');
    std::string rest = r.errors.substr(first + 1);
    if (!rest.empty() && rest.back() == '\n') rest.pop_back();
    return rest;
}

}  // namespace

TEST(ManifestParse, ThreeLinesGiveNameVersionDescription) {
    Read r = read("name: app\nversion: 1.2.3\ndescription: An app\n");
    EXPECT_EQ(r.errors, "");
    EXPECT_EQ(r.manifest.name.value, "app");
    EXPECT_EQ(r.manifest.version.value->toString(), "1.2.3");
    EXPECT_EQ(r.manifest.description.value, "An app");
    EXPECT_TRUE(r.manifest.unparsed.empty());
}

TEST(ManifestParse, ScalarsAreTypedAsYamlTypesThem) {
    struct Case {
        const char* scalar;
        const char* type;
        const char* text;
    };
    // Quotes or a !!str tag force a String whatever the text looks like. Unquoted, 0x1F is 16 + 15
    // = 31 and 0o17 is 8 + 7 = 15, and the text form is normalised, so 1e3 gives 1000.0 and True
    // gives true. The word no stays a String, as in the YAML 1.2 core rules.
    const Case cases[] = {
        {"mint", "String", "mint"},
        {"'1.0'", "String", "1.0"},
        {"\"true\"", "String", "true"},
        {"1.0", "double", "1.0"},
        {"1e3", "double", "1000.0"},
        {"12", "int", "12"},
        {"0x1F", "int", "31"},
        {"0o17", "int", "15"},
        {"True", "bool", "true"},
        {"no", "String", "no"},
        {"~", "null", "null"},
        {"", "null", "null"},
        {"NULL", "null", "null"},
        {".inf", "double", "Infinity"},
        {"[a, 1]", "YamlList", "[a, 1]"},
        {"{a: 1}", "YamlMap", "{a: 1}"},
        {"1.2.3", "String", "1.2.3"},
        {"!!str 12", "String", "12"},
    };
    for (const auto& c : cases) {
        YamlValue doc = YamlValue::load(std::string("v: ") + c.scalar);
        const YamlValue* v = doc.find("v");
        // A fatal check, because the next lines dereference the pointer.
        ASSERT_NE(v, nullptr) << c.scalar;
        EXPECT_EQ(v->typeName(), c.type) << c.scalar;
        EXPECT_EQ(v->textForm(), c.text) << c.scalar;
    }
}

TEST(ManifestParse, VersionDefaultsAndTypeErrors) {
    // A null version and a missing one both give the default, as long as the document is a map.
    EXPECT_EQ(read("name: a\nversion:\n").manifest.version.value->toString(), "0.0.0");
    EXPECT_EQ(read("name: a\n").manifest.version.value->toString(), "0.0.0");

    // A version written as a number stops the parse after the name.
    Read r = read("name: a\nversion: 1.0\ndescription: d\nflavour: mint\n");
    // The failed step leaves version without a value, not even the default, and later steps do not
    // run. The unknown flavour key is therefore not collected either.
    EXPECT_EQ(r.manifest.name.value, "a");
    EXPECT_FALSE(r.manifest.version.value);
    EXPECT_FALSE(r.manifest.description.value);
    EXPECT_TRUE(r.manifest.unparsed.empty());
    // The error output opens with a line holding just a dot; the message follows on the second
    // line, which is what failureOf relies on.
    EXPECT_EQ(r.errors.substr(0, 2), ".\n");
    EXPECT_NE(failureOf(r).find("double"), std::string::npos);

    // Here the scalar is a String, so the type check passes and the version parser is the one that
    // refuses it.
    Read bad = read("name: a\nversion: 1.x\n");
    EXPECT_EQ(failureOf(bad), "Could not parse version \"1.x\".");

    // A document that is not a map is no error and reads nothing.
    for (const char* text : {"", "- a\n- b\n", "just text"}) {
        // The missing default tells a document that was not a map from a map without a version.
        Read none = read(text);
        EXPECT_EQ(none.errors, "") << text;
        EXPECT_FALSE(none.manifest.version.value) << text;
    }
    EXPECT_NE(failureOf(read("name: [unclosed\n")), "");
    EXPECT_NE(failureOf(read("name: a\nname: b\n")).find("Duplicate"), std::string::npos);
}

// The manifest text comes from the network: hostile text fails fast with a message.
TEST(ManifestParse, HostileTextIsRefusedWithoutExhaustingMemoryOrStack) {
    // Each letter from b to j lists the previous one ten times, so the nesting multiplies by ten
    // at every step. The list under a holds 10 scalars, b stands for 100 and j for 10 to the power
    // 10, all from less than a kilobyte of text. A limit on input bytes alone would not catch it.
    std::string laughs = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char c = 'b'; c <= 'j'; ++c) {
        laughs += std::string(1, c) + ": &" + c + " [";
        for (int i = 0; i < 10; ++i) laughs += std::string(i ? ", *" : "*") + char(c - 1);
        laughs += "]\n";
    }
    // The too large message covers several limits. The bracket case is about 20,000 bytes, shorter
    // than the 70,000 digit case that gets as far as the scalar limit, so its depth is what is
    // refused. The text of 2 << 20 letters also exceeds the scalar limit but is reported as a
    // document that is too large. The byte \xd3 opens a two-byte UTF-8 sequence that never
    // continues.
    const std::pair<std::string, std::string> cases[] = {
        {",", "Invalid YAML at line 1"},
        {"]", "Invalid YAML at line 1"},
        {"a: 1\n---\nb: 2\n", "Only one YAML document was expected."},
        {"v: " + std::string(70000, '7'), "A YAML scalar is longer than 65536 bytes."},
        {"v: " + std::string(10000, '[') + std::string(10000, ']'),
         "The YAML document is too large."},
        {"v: " + std::string(2 << 20, 'x'), "The YAML document is too large."},
        {laughs, "The YAML document is too large."},
        {"v: *nowhere\n", "Unknown YAML alias."},
        {"%n\xd3", "The YAML text is not valid UTF-8."},
    };
    for (const auto& [text, error] : cases) {
        // Only the start is compared, which leaves room for details after the fixed words, and the
        // label is cut to 40 characters to keep long inputs out of the log.
        const std::string failure = failureOf(read(text));
        EXPECT_EQ(failure.substr(0, error.size()), error) << text.substr(0, 40);
    }
    // Long digit runs are typed without a backtracking matcher.
    EXPECT_EQ(YamlValue::load("v: " + std::string(30000, '1')).find("v")->typeName(), "double");
    // Ordinary aliases still resolve; the limits do not ban them.
    EXPECT_EQ(YamlValue::load("v: &n 5\nw: *n\n").find("w")->textForm(), "5");
}

TEST(ManifestParse, WrongKindsGiveTheirFormatErrors) {
    // A message names the path to the bad value, what was expected and what was found, with []
    // standing for a list element of unstated index. Null is an error for topics and platforms,
    // while dev_dependencies and wexel list it as accepted.
    const std::pair<const char*, const char*> cases[] = {
        {"topics:\n", "Unsupported YAML for \"topics\": expected a YamlList but found null."},
        {"funding: x\n", "Unsupported YAML for \"funding\": expected a YamlList but found String."},
        {"environment: 3\n",
         "Unsupported YAML for \"environment\": expected a YamlMap but found int."},
        {"msix_config: []\n",
         "Unsupported YAML for \"msix_config\": expected a YamlMap but found YamlList."},
        {"executables: true\n",
         "Unsupported YAML for \"executables\": expected a YamlMap or YamlList but found bool."},
        {"platforms:\n",
         "Unsupported YAML for \"platforms\": expected a YamlMap or YamlList but found null."},
        {"dev_dependencies: [a]\n",
         "Unsupported YAML for \"dev_dependencies\": expected a YamlMap or null but found "
         "YamlList."},
        {"wexel: 1.5\n",
         "Unsupported YAML for \"wexel\": expected a YamlMap or null but found double."},
        {"qv_before_get: x\n",
         "Unsupported YAML for \"qv_before_get\": expected a YamlList but found String."},
        {"dependencies:\n  foo: 1\n",
         "Unsupported YAML for \"dependencies.foo\": expected a String or YamlMap but found int "
         "for a manifest dependency entry."},
        {"dependencies:\n  foo: {}\n",
         "Unsupported YAML for \"dependencies.foo\": expected a String or a dependency map but "
         "found YamlMap with hosted, path, sdk, git, or url entries."},
        {"qv_dependencies:\n  foo:\n    hosted: [x]\n",
         "Unsupported YAML for \"qv_dependencies.foo.hosted\": expected a String or YamlMap but "
         "found YamlList with a url and optional version."},
        {"dependencies:\n  foo:\n    git: 7\n",
         "Unsupported YAML for \"dependencies.foo.git\": expected a String or YamlMap but found "
         "int with url, ref, and optional path."},
        {"wexel:\n  assets: a\n",
         "Unsupported YAML for \"wexel.assets\": expected a YamlList but found String."},
        {"wexel:\n  fonts:\n    - {weight: 1}\n",
         "Unsupported YAML for \"wexel.fonts[]\": expected a YamlMap containing a family entry "
         "but found YamlMap."},
        {"wexel:\n  fonts:\n    - family: A\n      fonts: x\n",
         "Unsupported YAML for \"wexel.fonts[].fonts\": expected a YamlList but found String."},
        {"environment:\n  sdk: '>=x'\n", "Could not parse version constraint \">=x\"."},
    };
    for (const auto& [text, message] : cases) {
        EXPECT_EQ(failureOf(read(std::string("name: n\n") + text)), message) << text;
    }
}

TEST(ManifestParse, ParseStopsAtTheFailingStepKeepingEarlierSteps) {
    // The topics entry is null and fails. Sections handled before it keep their values, as nothing
    // is rolled back, while qv_status and the unknown key other are never stored.
    Read r = read(
        "name: n\n"
        "dependencies:\n  a: ^1.0.0\n"
        "executables:\n  tool: main\n"
        "platforms: [linux]\n"
        "false_secrets: [/secret]\n"
        "screenshots:\n  - {description: d, path: shot.png}\n"
        "topics:\n"
        "qv_status: late\n"
        "other: x\n");
    EXPECT_EQ(failureOf(r), "Unsupported YAML for \"topics\": expected a YamlList but found null.");
    EXPECT_TRUE(r.manifest.dependencies.isPresent());
    EXPECT_TRUE(r.manifest.executables.isPresent());
    EXPECT_TRUE(r.manifest.platforms.isPresent());
    EXPECT_TRUE(r.manifest.false_secrets.isPresent());
    EXPECT_TRUE(r.manifest.screenshots.isPresent());
    EXPECT_FALSE(r.manifest.qv_status.value);
    EXPECT_TRUE(r.manifest.unparsed.empty());
}

TEST(ManifestParse, UnknownKeysAndEmptySections) {
    // Unknown keys are kept in text order, but the entry with the integer key 1 is dropped without
    // an error. The empty wexel and dependencies sections are known keys, so they do not land in
    // unparsed.
    Read r = read("name: n\nflavour: mint\nwexel:\ndependencies:\n1: one\ncount: 3\n");
    EXPECT_EQ(r.errors, "");
    // Stops the test before the indexing below could run past the end.
    ASSERT_EQ(r.manifest.unparsed.size(), 2u);
    EXPECT_EQ(r.manifest.unparsed[0].first, "flavour");
    EXPECT_EQ(r.manifest.unparsed[0].second.text(), "mint");
    EXPECT_EQ(r.manifest.unparsed[1].first, "count");
    EXPECT_FALSE(r.manifest.wexel.isPresent());
    EXPECT_FALSE(r.manifest.dependencies.isPresent());

    // Entries with a null value are skipped, and a section left with none counts as not present.
    Read allEmpty = read("dependencies:\n  a:\n  b:\n");
    EXPECT_FALSE(allEmpty.manifest.dependencies.isPresent());
}

TEST(ManifestParse, DependencyKinds) {
    // Eleven entries are written and ten are stored, because skipped has no value. The rest keep
    // their text order, so ranged is at index 1 and gittext at index 9; sorting happens only on
    // output.
    Read r = read(
        "dependencies:\n"
        "  plain: ^1.2.0\n"
        "  skipped:\n"
        "  ranged: '>=1.0.0 <2.0.0'\n"
        "  server:\n    hosted: {url: 'https://pkgs.example', version: ^2.0.0}\n"
        "  server2:\n    hosted: https://pkgs.example\n    version: 1.0.0\n"
        "  nover:\n    hosted: https://pkgs.example\n"
        "  local:\n    path: ../local\n"
        "  both:\n    path: sub\n    url: https://git.example/r.git\n"
        "  sdkdep:\n    sdk: wexel\n"
        "  gitmap:\n    git: {url: 'https://git.example/g.git', ref: main}\n"
        "  gittext:\n    git: https://git.example/t.git\n    ref: v2\n");
    ASSERT_EQ(r.errors, "");
    const auto& deps = *r.manifest.dependencies.value;
    ASSERT_EQ(deps.size(), 10u);
    // Hands out a plain pointer for the casts below; the manifest in r still owns the dependency.
    auto as = [&](std::size_t i) { return deps[i].get(); };
    EXPECT_EQ(dynamic_cast<HostedDependency*>(as(0))->value->toString(), "^1.2.0");
    EXPECT_EQ(dynamic_cast<HostedDependency*>(as(1))->value->toString(), ">=1.0.0 <2.0.0");
    auto* server = dynamic_cast<HostedDependency*>(as(2));
    EXPECT_EQ(server->hosted.value->toString(), "https://pkgs.example");
    EXPECT_EQ(server->value->toString(), "^2.0.0");
    EXPECT_EQ(dynamic_cast<HostedDependency*>(as(3))->value->toString(), "1.0.0");
    // A hosted entry without a version accepts any version.
    EXPECT_EQ(dynamic_cast<HostedDependency*>(as(4))->value->toString(), "any");
    EXPECT_EQ(dynamic_cast<PathDependency*>(as(5))->value->toString(), "../local");
    // A path beside a url makes a git dependency whose path lies inside the repository, not a path
    // dependency.
    auto* both = dynamic_cast<GitDependency*>(as(6));
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->value->toString(), "https://git.example/r.git");
    EXPECT_EQ(both->path.value, "sub");
    EXPECT_EQ(dynamic_cast<SdkDependency*>(as(7))->value, "wexel");
    EXPECT_EQ(dynamic_cast<GitDependency*>(as(8))->ref.value, "main");
    // When git is plain text, ref is read from the key beside it instead of from a nested map.
    auto* gitText = dynamic_cast<GitDependency*>(as(9));
    ASSERT_NE(gitText, nullptr);
    EXPECT_EQ(gitText->ref.value, "v2");
}

TEST(ManifestParse, ListsDropWhatIsNotTextOrNoAddress) {
    // Unsuitable list entries vanish silently: 3 is not text, and the other two dropped funding
    // entries do not parse as addresses. The repository is treated the same way, since its port is
    // not a number.
    Read r = read(
        "funding: [3, 'https://fund.example', 'http://[bad', 'a b']\n"
        "topics: [c, 1, a]\n"
        "executables:\n  - {run: main}\n  - plain\n"
        "platforms:\n  - linux\n  - {windows: x}\n"
        "publish_to: none\n"
        "homepage: ''\n"
        "repository: 'http://host:port/'\n");
    ASSERT_EQ(r.errors, "");
    ASSERT_EQ(r.manifest.funding.value->size(), 1u);
    EXPECT_EQ((*r.manifest.funding.value)[0].toString(), "https://fund.example");
    // Parsing keeps the order c, a; the sorted form appears only in the output.
    EXPECT_EQ(*r.manifest.topics.value, (std::vector<std::string>{"c", "a"}));
    ASSERT_EQ(r.manifest.executables.value->size(), 1u);
    EXPECT_EQ((*r.manifest.executables.value)[0].key, "run");
    ASSERT_EQ(r.manifest.platforms.value->size(), 1u);
    EXPECT_EQ(r.manifest.publish_to.value->toString(), "none");
    // An empty homepage is stored as a value but does not count as present, so the two checks are
    // not interchangeable.
    EXPECT_TRUE(r.manifest.homepage.value);
    EXPECT_FALSE(r.manifest.homepage.isPresent());
    EXPECT_FALSE(r.manifest.repository.value);

    // Some malformed entries are errors rather than skipped: an empty executables map, a
    // screenshot without a path and a name that is a number.
    EXPECT_NE(failureOf(read("executables:\n  - {}\n")), "");
    EXPECT_NE(failureOf(read("screenshots:\n  - {description: no path}\n")), "");
    EXPECT_NE(failureOf(read("name: 12\n")).find("int"), std::string::npos);
}

TEST(ManifestParse, ToolkitSection) {
    Read r = read(
        "wexel:\n"
        "  uses-material-design: True\n"
        "  generate: yes\n"
        "  assets:\n"
        "    - assets/a.png\n"
        "    - {path: only/linux, platforms: [linux, 3]}\n"
        "    - {path: no/platforms}\n"
        "    - {path: empty, platforms: []}\n"
        "  fonts:\n"
        "    - family: Sans\n"
        "      fonts:\n"
        "        - {asset: fonts/s.ttf, weight: 700, style: italic}\n"
        "        - plain\n");
    ASSERT_EQ(r.errors, "");
    const Wexel& w = r.manifest.wexel;
    EXPECT_EQ(w.usesMaterialDesign.value, true);
    // The word yes is a String in this YAML typing, and anything but a real bool true would be the
    // wrong reason to switch the flag on, so the result is false.
    EXPECT_EQ(w.generate.value, false);
    // Of the four assets, the plain text lands in assets and only/linux in platformAssets. The two
    // maps with missing or empty platforms end up in neither list.
    EXPECT_EQ(w.assets.value->size(), 1u);
    ASSERT_EQ(w.platformAssets.value->size(), 1u);
    EXPECT_EQ(*(*w.platformAssets.value)[0].platforms.value, std::vector<std::string>{"linux"});
    const FontAsset& font = (*(*w.fonts.value)[0].fonts.value)[0];
    // The weight is kept as text although the YAML holds the int 700.
    EXPECT_EQ(font.weight.value, "700");
    EXPECT_EQ(font.style.value, "italic");
    EXPECT_EQ((*(*w.fonts.value)[0].fonts.value).size(), 1u);
}

TEST(SemanticVersions, OrderAndConstraints) {
    auto v = [](const char* t) { return SemVersion::parse(t); };
    // A pre-release ranks below its release but above earlier versions. Numeric parts compare as
    // numbers, so alpha.2 comes before alpha.10 and 0.9.99 before 0.10.0, and a numeric identifier
    // ranks below a word.
    EXPECT_LT(v("0.0.19"), v("0.0.20-beta"));
    EXPECT_LT(v("0.0.20-beta"), v("0.0.20"));
    EXPECT_LT(v("1.0.0-alpha.2"), v("1.0.0-alpha.10"));
    EXPECT_LT(v("1.0.0-2"), v("1.0.0-alpha"));
    EXPECT_LT(v("0.9.99"), v("0.10.0"));
    EXPECT_EQ(v("1.2.3"), v("1.2.3"));
    // Exactly three numbers are required, with no v prefix and no dash without an identifier after
    // it.
    for (const char* bad : {"1.0", "1.2.3.4", "v1.2.3", "1.2.x", "1.2.3-", "", "1..3"}) {
        EXPECT_FALSE(SemVersion::tryParse(bad)) << bad;
    }
    // The text form puts a single space between the bounds even when the input has none.
    const std::pair<const char*, const char*> forms[] = {
        {"any", "any"},
        {"^1.2.0", "^1.2.0"},
        {"1.2.3", "1.2.3"},
        {">=1.0.0 <2.0.0", ">=1.0.0 <2.0.0"},
        {">=1.0.0<2.0.0", ">=1.0.0 <2.0.0"},
        {">1.0.0", ">1.0.0"},
        {"<=3.0.0", "<=3.0.0"},
    };
    for (const auto& [text, form] : forms) {
        EXPECT_EQ(VersionConstraint::parse(text).toString(), form) << text;
    }
    // The caret on 1.2.0 allows versions up to, but not including, 2.0.0.
    EXPECT_TRUE(VersionConstraint::parse("^1.2.0").allows(v("1.9.0")));
    EXPECT_FALSE(VersionConstraint::parse("^1.2.0").allows(v("2.0.0")));
    EXPECT_THROW(VersionConstraint::parse("~1.0"), VersionFormatException);
}

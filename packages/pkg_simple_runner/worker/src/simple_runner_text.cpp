/*
 * Holds the longer texts of both catalogues, their shared instances and the choice of a catalogue
 * by language code. A lookup first replaces deprecated codes, then returns one of the two
 * instances or throws.
 */
#include "pkg_simple_runner/simple_runner_text.h"

#include <stdexcept>
#include <string>

const SimpleRunnerTextEn& SimpleRunnerTextEn::instance() {
    // Built on the first call, which the language makes safe across threads, and kept until the
    // program ends.
    static const SimpleRunnerTextEn text;
    return text;
}

const SimpleRunnerTextNl& SimpleRunnerTextNl::instance() {
    static const SimpleRunnerTextNl text;
    return text;
}

std::string SimpleRunnerTextEn::readyIn(std::string_view duration) const {
    // The view has to become a string first, since the two cannot be joined directly with +.
    return "Ready (" + std::string(duration) + ")";
}
std::string SimpleRunnerTextEn::processingAborted() const {
    return "Processing is aborted, output may be incomplete (or removed)!";
}
std::string SimpleRunnerTextEn::brewUpgradeNotice() const {
    return "Please consider updating your brew dependencies in a terminal with the `brew upgrade` command...";
}
std::string SimpleRunnerTextEn::sqlConnectorAddressInUse() const {
    return "Error: Cannot start SQL service connector. Address already in use.";
}

std::string SimpleRunnerTextNl::readyIn(std::string_view duration) const {
    return "Klaar (" + std::string(duration) + ")";
}
std::string SimpleRunnerTextNl::processingAborted() const {
    return "Verwerking is afgebroken, de uitvoer kan onvolledig zijn (of verwijderd)!";
}
std::string SimpleRunnerTextNl::brewUpgradeNotice() const {
    return "Overweeg het updaten van uw brew-afhankelijkheden door in een terminal het commando `brew upgrade` "
           "uit te voeren...";
}
std::string SimpleRunnerTextNl::sqlConnectorAddressInUse() const {
    return "Error: Kan de SQL service connector niet starten. Het adres is al in gebruik.";
}

// The match is exact: a full locale such as "en_US" or an upper-case "EN" throws, so callers pass
// the bare lower-case language code.
const SimpleRunnerText& SimpleRunnerText::forLanguage(std::string_view languageCode) {
    // Deprecated codes of the locale data map to their current ones first.
    std::string code(languageCode);
    if (code == "iw") code = "he";
    if (code == "in") code = "id";
    if (code == "ji") code = "yi";
    if (code == "en") return SimpleRunnerTextEn::instance();
    if (code == "nl") return SimpleRunnerTextNl::instance();
    // The message quotes the code as it was passed, not the mapped one: "iw" becomes "he", matches
    // neither catalogue, and is reported as "iw".
    throw std::invalid_argument(
        "SimpleRunnerText.delegate failed to load unsupported locale \"" + std::string(languageCode) +
        "\". The runner's text catalogue is generated for English (en) and Dutch (nl) only.");
}

/*
 * Turns the command line into a map from option to text and builds the usage listing from the same
 * set of options. The name in camel case is the single source of an option's spelling: arg()
 * derives the dashed form, which both the parser's lookup and the listing use. parseArguments goes
 * through the words once and throws at the first one it cannot accept, so a caller gets a complete
 * result or none. A new option needs its place in the enum, in kArguments and in name().
 */
#include "enums/arguments.h"

#include <pkg_core/string_extension.h>

std::string_view name(Arguments argument) {
    switch (argument) {
        case Arguments::help:
            return "help";
        case Arguments::version:
            return "version";
        case Arguments::withAutoRun:
            return "withAutoRun";
        case Arguments::promoStoreFile:
            return "promoStoreFile";
        case Arguments::promoActionCardsFile:
            return "promoActionCardsFile";
        case Arguments::promoOverviewFile:
            return "promoOverviewFile";
        case Arguments::orderNumber:
            return "orderNumber";
        case Arguments::weekNumber:
            return "weekNumber";
        case Arguments::description:
            return "description";
        case Arguments::reserves:
            return "reserves";
        case Arguments::skipMissingFiles:
            return "skipMissingFiles";
    }
    // Reached only for a value outside the enum. Without a default case, compilers can warn about
    // a member missing above.
    return "";
}

std::string arg(Arguments argument) { return StringExtension::camelCaseToDashCase(name(argument)); }

bool isFlag(Arguments argument) {
    return argument == Arguments::help || argument == Arguments::version ||
           argument == Arguments::withAutoRun;
}

// Only flags have a short form. The short branch of parseArguments relies on this, as it stores an
// empty value without asking isFlag.
std::optional<char> shortForm(Arguments argument) {
    if (argument == Arguments::help) return 'h';
    if (argument == Arguments::version) return 'v';
    return std::nullopt;
}

std::string helpText(Arguments argument) {
    switch (argument) {
        case Arguments::promoStoreFile:
            return "Promo store file";
        case Arguments::promoActionCardsFile:
            return "Promo action cards file";
        case Arguments::promoOverviewFile:
            return "Promo overview file";
        case Arguments::orderNumber:
            return "Order number";
        case Arguments::weekNumber:
            return "Week number";
        case Arguments::description:
            return "Omschrijving (topvel allstores)";
        case Arguments::reserves:
            return "Aantal Reserves pakketten";
        case Arguments::skipMissingFiles:
            return "Skip missing files";
        // Flags have no help text, and usage() then adds no padding after their names.
        default:
            return "";
    }
}

// Nothing means the option was not given; an empty string means a flag, or an option given as
// "--name=".
std::optional<std::string> ParsedArguments::operator[](Arguments argument) const {
    auto it = values.find(argument);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

namespace {
std::optional<Arguments> byLongName(std::string_view text) {
    for (Arguments a : kArguments) {
        if (arg(a) == text) return a;
    }
    return std::nullopt;
}

std::optional<Arguments> byShortName(char c) {
    for (Arguments a : kArguments) {
        // An empty optional never equals a character, so options without a short form are passed
        // over.
        if (shortForm(a) == c) return a;
    }
    return std::nullopt;
}
}  // namespace

ParsedArguments parseArguments(const std::vector<std::string>& arguments) {
    ParsedArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A bare "--" fails this test and the next one, so it is refused as an unexpected argument
        // and does not end the options.
        if (word.rfind("--", 0) == 0 && word.size() > 2) {
            // For "--week-number=12" the sign is at 13, so the name is the 11 characters from
            // position 2 and the value is "12".
            const std::size_t eq = word.find('=');
            const std::string optionName =
                word.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const auto option = byLongName(optionName);
            if (!option)
                throw ArgumentError("Could not find an option named \"--" + optionName + "\".");
            if (isFlag(*option)) {
                if (eq != std::string::npos) {
                    throw ArgumentError("Flag option \"--" + optionName +
                                        "\" should not be given a value.");
                }
                parsed.values[*option] = "";
            } else if (eq != std::string::npos) {
                // Only the first "=" splits the word, so the value may contain more of them or be
                // empty.
                parsed.values[*option] = word.substr(eq + 1);
            } else {
                if (i + 1 >= arguments.size()) {
                    throw ArgumentError("Missing argument for \"--" + optionName + "\".");
                }
                // The next word is taken as it stands, even if it starts with dashes, and the
                // increment keeps the loop from reading it as an option.
                parsed.values[*option] = arguments[++i];
            }
        } else if (word.size() > 1 && word[0] == '-' && word[1] != '-') {
            // Letters may be combined: "-hv" sets both help and version.
            for (char c : word.substr(1)) {
                const auto option = byShortName(c);
                if (!option)
                    throw ArgumentError("Could not find an option or flag \"-" + std::string(1, c) +
                                        "\".");
                parsed.values[*option] = "";
            }
        } else {
            throw ArgumentError("Unexpected argument \"" + word + "\".");
        }
    }
    return parsed;
}

std::string usage() {
    // The left column is collected first because the padding depends on its longest entry.
    std::vector<std::pair<std::string, std::string>> rows;
    std::size_t width = 0;
    for (Arguments a : kArguments) {
        const auto s = shortForm(a);
        std::string left =
            (s ? "-" + std::string(1, *s) + ", " : std::string("    ")) + "--" + arg(a);
        width = std::max(width, left.size());
        rows.emplace_back(std::move(left), helpText(a));
    }
    std::string text;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string line = rows[i].first;
        // Help texts start four columns past the longest name. With a longest entry of 29
        // characters, one of 17 gets 29 - 17 + 4 = 16 blanks, and both texts begin after column
        // 33.
        if (!rows[i].second.empty())
            line += std::string(width - line.size() + 4, ' ') + rows[i].second;
        // The last line has no newline; callers add their own.
        text += line + (i + 1 < rows.size() ? "\n" : "");
    }
    return text;
}

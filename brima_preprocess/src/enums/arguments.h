#pragma once

#include <array>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The program's command-line options; each name is the member's name in dash case.
enum class Arguments {
    help,
    version,
    withAutoRun,
    promoStoreFile,
    promoActionCardsFile,
    promoOverviewFile,
    orderNumber,
    weekNumber,
    description,
    reserves,
    skipMissingFiles,
};

inline constexpr std::array<Arguments, 11> kArguments{Arguments::help,
                                                      Arguments::version,
                                                      Arguments::withAutoRun,
                                                      Arguments::promoStoreFile,
                                                      Arguments::promoActionCardsFile,
                                                      Arguments::promoOverviewFile,
                                                      Arguments::orderNumber,
                                                      Arguments::weekNumber,
                                                      Arguments::description,
                                                      Arguments::reserves,
                                                      Arguments::skipMissingFiles};

std::string_view name(Arguments argument);
// "with-auto-run"
std::string arg(Arguments argument);
bool isFlag(Arguments argument);
std::optional<char> shortForm(Arguments argument);
std::string helpText(Arguments argument);

// The command line refused, with the reason naming the option.
class ArgumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ParsedArguments {
    std::map<Arguments, std::string> values;  // flags hold ""
    bool wasParsed(Arguments argument) const { return values.count(argument) > 0; }
    std::optional<std::string> operator[](Arguments argument) const;
};

// Flags take no value; options take one, after a blank or "=". The last of a repeated
// option wins. Throws ArgumentError for an unknown option, a missing value, a value given
// to a flag or a stray argument.
ParsedArguments parseArguments(const std::vector<std::string>& arguments);

// The usage listing in registration order.
std::string usage();

/*
 * Turns the command line into a DemoProjectOptions and a folder, then hands both to
 * writeDemoProject. Arguments are read from left to right and nothing is written until they have
 * all been accepted. Exceptions from parsing and from writing end in the same handler, which
 * prints the message and returns 1; a call without arguments returns 2.
 */
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>

#include "demo_project.h"

namespace {

void usage() {
    std::cout << "usage: make_demo_project FOLDER [--week-number N] [--stores N] [--extra-artwork N]\n"
                 "                         [--missing-store] [--unmatched-artwork] [--no-workbook]\n"
                 "                         [--bad-ean] [--pick-location TEXT] [--address TEXT]\n"
                 "Writes an example week's project into FOLDER (which must be new or empty) and\n"
                 "FOLDER/run_args, the program options that run the job on it.\n";
}

// Accepts zero and up. std::stoi stops at the first character it cannot use, so the length check
// is what rejects "12x". Text without a number, or one too large for int, makes std::stoi throw,
// which main catches too.
int toCount(const std::string& text) {
    std::size_t used = 0;
    int value = std::stoi(text, &used);
    if (used != text.size() || value < 0) throw std::invalid_argument("not a count: " + text);
    return value;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        usage();
        return 2;
    }
    DemoProjectOptions options;
    std::string folder;
    try {
        for (int i = 1; i < argc; ++i) {
            std::string arg = argv[i];
            // Captures i by reference and moves it on, so the loop does not read the value again
            // as an argument. The value is taken as it is, even when it starts with a dash.
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
                return argv[++i];
            };
            if (arg == "--help" || arg == "-h") {
                usage();
                return 0;
            } else if (arg == "--week-number") {
                options.weekNumber = value();
            } else if (arg == "--stores") {
                options.stores = toCount(value());
            } else if (arg == "--extra-artwork") {
                options.extraArtwork = toCount(value());
            } else if (arg == "--missing-store") {
                options.missingStore = true;
            } else if (arg == "--unmatched-artwork") {
                options.unmatchedArtwork = true;
            } else if (arg == "--no-workbook") {
                options.noWorkbook = true;
            } else if (arg == "--bad-ean") {
                options.badEan = true;
            } else if (arg == "--pick-location") {
                options.pickLocation = value();
            } else if (arg == "--address") {
                options.address = value();
            } else if (!arg.empty() && arg[0] == '-') {
                // This test comes before the folder branch; otherwise a mistyped switch would be
                // taken as the folder name.
                throw std::invalid_argument("unknown option " + arg);
            } else if (folder.empty()) {
                folder = arg;
            } else {
                throw std::invalid_argument("more than one folder given: " + arg);
            }
        }
        if (folder.empty()) throw std::invalid_argument("no folder given");
        DemoProject project = writeDemoProject(folder, options);
        std::cout << "Example project written to " << project.folder.string() << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "make_demo_project: " << e.what() << "\n";
        return 1;
    }
}

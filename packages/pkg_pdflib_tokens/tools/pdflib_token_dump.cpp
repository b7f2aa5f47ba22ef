// Reads a token tree from a JSON file (or standard input with "-"), checks it like the
// reader does, optionally validates it, and prints the map form the writer makes of it.

#include <pkg_pdflib_tokens/json_form.h>
#include <pkg_pdflib_tokens/model_token_factory.h>
#include <pkg_pdflib_tokens/token_validation.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

int usage() {
    std::cerr << "Usage: pdflib_token_dump [--validate] <file.json | ->\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool validate = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--validate") {
            validate = true;
        } else if (path.empty()) {
            path = arg;
        } else {
            return usage();
        }
    }
    if (path.empty()) return usage();
    try {
        nlohmann::ordered_json json;
        if (path == "-") {
            json = nlohmann::ordered_json::parse(std::cin);
        } else {
            std::ifstream in(path);
            if (!in) {
                std::cerr << "File not found: " << path << "\n";
                return 1;
            }
            json = nlohmann::ordered_json::parse(in);
        }
        const TokenPtr root = ModelTokenFactory::readTree(valueMapFromJson(json));
        if (validate) TokenValidation::validate(*root, root->children());
        std::cout << valueMapToJson(root->toJson()).dump(2) << "\n";
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}

// Plays a script in its map form (a JSON file) with the engine of the bundle it sits in,
// printing the runner's events and errors. Exit code 0 when every document was written.

#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib/pdflib_wrapper.h>
#include <pkg_pdflib_tokens/json_form.h>
#include <pkg_pdflib_tokens/model_token_factory.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Receives the engine's callbacks and prints them as they come. Errors reported here do not stop
// main or set the exit code; the files found afterwards decide that.
class PrintingRunner : public GeneratorRunner {
public:
    // File names in the order their documents ended, kept for the check on disk after the run.
    std::vector<std::string> written;

    void onControllerStartDocument() override { std::cout << "StartDocument\n"; }
    void onControllerEndDocument(const std::string& fileName) override {
        std::cout << "EndDocument " << fileName << "\n";
        written.push_back(fileName);
    }
    void onControllerStartPage() override { std::cout << "StartPage\n"; }
    void onControllerEndPage() override { std::cout << "EndPage\n"; }
    void onControllerError(const std::string& message) override {
        std::cout << "ControllerError " << message << "\n";
    }
    void onControllerWarning(const std::string& message) override {
        std::cout << "ControllerWarning " << message << "\n";
    }
    void onTaskError(const std::string& message) override {
        std::cout << "TaskError " << message << "\n";
    }
    void onTaskFileCreated(int index) override { std::cout << "FileCreated " << index << "\n"; }
    void onTaskProgressValue(int percent) override { std::cout << "Progress " << percent << "\n"; }
};

int usage() {
    std::cerr << "Usage: play_script <script.json>\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return usage();
    // Declared outside the try block because the count after it still needs both the runner and
    // the number of documents.
    PrintingRunner runner;
    std::size_t documents = 0;
    try {
        std::ifstream in(argv[1]);
        if (!in) {
            std::cerr << "File not found: " << argv[1] << "\n";
            return 1;
        }
        // JSON becomes a value map, then a token tree. The cast gives null when the root is of
        // another type, which is tested next.
        const auto root = std::dynamic_pointer_cast<tokens::Pdflib>(
            ModelTokenFactory::readTree(valueMapFromJson(nlohmann::ordered_json::parse(in))));
        if (!root) {
            std::cerr << "The script's root is not a Pdflib token\n";
            return 1;
        }
        root->doValidate();
        // Looks at the root's direct children only; this is the number of files the run is
        // expected to deliver.
        for (const TokenPtr& child : root->children()) {
            if (child->type() == TokenType::Document) ++documents;
        }
        PdflibWrapper wrapper;
        runner.run(wrapper, *root);
    } catch (const std::exception& e) {
        // Pushes out the buffered events first, so that they precede the error when both streams
        // go to the same place.
        std::cout.flush();
        std::cerr << "Failed: " << e.what() << "\n";
        return 1;
    }
    std::size_t found = 0;
    for (const std::string& file : runner.written) {
        std::error_code ec;
        // An end event alone does not count: the file must exist. The error_code form reports a
        // failed lookup as false instead of throwing.
        if (std::filesystem::is_regular_file(file, ec)) ++found;
    }
    std::cout << "Written " << found << " of " << documents << " documents\n";
    // A script without documents gives 0 of 0 and so returns 0.
    return found == documents ? 0 : 1;
}

#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <pkg_pdflib/generator/generator_runner.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include "vo/brima_preprocess_worker_parameters.h"

// A runner that keeps the errors the player reports while it goes on, so a
// document that lost a resource (an artwork file, a barcode, a font) fails
// as a whole instead of being left incomplete.
class CheckedGeneratorRunner : public GeneratorRunner {
public:
    void onControllerError(const std::string& message) override { errors_.push_back(message); }
    void onTaskError(const std::string& message) override { errors_.push_back(message); }

    // Plays the tree over a fresh engine instance, released whatever happens.
    // Reported errors remove the written file and fail the call.
    void play(const tokens::Pdflib& root, const std::filesystem::path& file);

protected:
    bool hasErrors() const { return !errors_.empty(); }

private:
    std::vector<std::string> errors_;
};

// The job's runner: tells the window the name of every finished stack PDF.
class MyGeneratorRunner : public CheckedGeneratorRunner {
public:
    explicit MyGeneratorRunner(std::shared_ptr<BrimaPreprocessWorkerParameters> parameters)
        : parameters_(std::move(parameters)) {}

    void onControllerEndDocument(const std::string& fileName) override;

private:
    std::shared_ptr<BrimaPreprocessWorkerParameters> parameters_;
};

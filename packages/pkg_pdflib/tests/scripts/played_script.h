#pragma once

// Fixture scripts in their map form (tests/data/scripts), played by the play_script tool
// of the bundle with the real engine, in a fresh folder that is the tool's working folder
// and so the scripts' base path.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "script_player/player_test_support.h"

namespace played_script {

namespace fs = std::filesystem;
using player_test::qpdfCheckPasses;
using player_test::quoted;
using player_test::Raster;
using player_test::runCommand;
using player_test::show;

struct Played {
    int status = -1;
    std::string output;  // events, errors and the summary line of the tool
};

class PlayedScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(tool())) GTEST_SKIP() << "play_script not built";
    }

    static fs::path tool() { return fs::path(QV_BUNDLE_DIR) / "play_script"; }

    // Copies the fixture into the folder and plays it there; env holds NAME=value pairs.
    Played play(const std::string& fixture, const std::vector<std::string>& env = {}) {
        const fs::path script = dir() / fs::path(fixture).filename();
        fs::copy_file(fs::path(PKG_PDFLIB_SCRIPTS_DIR) / fixture, script,
                      fs::copy_options::overwrite_existing);
        std::string command = "cd " + quoted(dir()) + " && env";
        for (const std::string& pair : env) command += " " + quoted(fs::path(pair));
        command += " " + quoted(tool()) + " " + quoted(script);
        Played played;
        played.output = runCommand(command, &played.status);
        return played;
    }

    // Plays the fixture and answers whether the tool wrote every document and the given
    // output passes qpdf --check; the failures are recorded either way.
    ::testing::AssertionResult playsToSoundPdf(const std::string& fixture,
                                               const std::vector<std::string>& env = {},
                                               const std::string& output = "out.pdf") {
        played = play(fixture, env);
        if (played.status != 0) {
            return ::testing::AssertionFailure() << "exit " << played.status << "\n"
                                                 << played.output;
        }
        std::string check;
        if (!qpdfCheckPasses(dir() / output, &check)) {
            return ::testing::AssertionFailure() << "qpdf --check " << output << ":\n" << check;
        }
        return ::testing::AssertionSuccess();
    }

    const fs::path& dir() const { return folder_.path(); }
    Played played;  // of the last play

private:
    player_test::TempFolder folder_;
};

// A PDF whose pages are given as the entries of their page dictionaries (beyond /Type,
// /Parent and /Contents); each page shows a blue square at 10 10.
inline void writePdf(const fs::path& file, const std::vector<std::string>& pageEntries) {
    std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (std::size_t i = 0; i < pageEntries.size(); ++i) {
        const std::size_t page = 3 + 2 * i;
        kids += std::to_string(page) + " 0 R ";
        const std::string content = "0 0 1 rg 10 10 20 20 re f";
        objects.push_back("<< /Type /Page /Parent 2 0 R " + pageEntries[i] + " /Contents " +
                          std::to_string(page + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" +
                          content + "\nendstream");
    }
    objects[1] =
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageEntries.size()) + " >>";
    player_test::writeFile(file, pdfFromObjects(objects));
}

// Artwork for the placement and template fixtures: art.pdf, a page that is one blue
// square; blue.png, the same page rendered by pdftoppm; red.svg, a red square.
inline void writeArtwork(const fs::path& dir) {
    writePdf(dir / "art.pdf", {"/MediaBox [10 10 30 30]"});
    runCommand("pdftoppm -png -r 72 -singlefile " + quoted(dir / "art.pdf") + " " +
               quoted(dir / "blue"));
    player_test::writeFile(dir / "red.svg",
                           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" "
                           "viewBox=\"0 0 40 40\"><rect x=\"0\" y=\"0\" width=\"40\" height=\"40\" "
                           "fill=\"#FF0000\"/></svg>");
}

enum class Colour { white, black, red, blue };

inline bool looksLike(const std::array<int, 3>& p, Colour colour) {
    const auto near = [&](int r, int g, int b) {
        return std::abs(p[0] - r) < 60 && std::abs(p[1] - g) < 60 && std::abs(p[2] - b) < 60;
    };
    switch (colour) {
        case Colour::white:
            return near(255, 255, 255);
        case Colour::black:
            return near(0, 0, 0);
        case Colour::red:
            return near(255, 0, 0);
        case Colour::blue:
            return near(0, 0, 255);
    }
    return false;
}

// A word of pdftotext -bbox: its box measured from the page's top, and its text.
struct Word {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};

inline std::vector<Word> wordsOf(const fs::path& pdf) {
    std::vector<Word> words;
    const std::string html = runCommand("pdftotext -bbox " + quoted(pdf) + " -");
    for (auto at = html.find("<word "); at != std::string::npos; at = html.find("<word ", at + 1)) {
        Word w;
        char text[128] = {0};
        if (std::sscanf(html.c_str() + at,
                        "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\">%127[^<]",
                        &w.xMin, &w.yMin, &w.xMax, &w.yMax, text) == 5) {
            w.text = text;
            words.push_back(w);
        }
    }
    return words;
}

// How many pixels of the word's box, sampled every half point, show the colour.
inline int pixelsOf(const Raster& raster, const Word& word, double pageHeight, Colour colour) {
    int count = 0;
    for (double x = word.xMin; x < word.xMax; x += 0.5) {
        for (double y = word.yMin; y < word.yMax; y += 0.5) {
            if (looksLike(raster.at(x, pageHeight - y), colour)) ++count;
        }
    }
    return count;
}

}  // namespace played_script

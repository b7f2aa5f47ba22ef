#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/document.h>

#include <string>

namespace players {

// One output PDF: begun in the engine at begin, written to an intermediate file in the
// target folder and moved into place whole at the end.
class Document : public PlayingToken<tokens::Document> {
public:
    using PlayingToken::PlayingToken;

    // Removes the unfinished intermediate file when playing fails.
    void doPlay() override;
    void onBegin() override;
    void onEnd() override;

    std::string _getDocumentFilename() const;
    // The token's intermediate name; without one, a hidden part file beside the final
    // file, so that the final name only ever holds a complete document.
    std::string _getIntermediateFilename() const;
    std::string _applyBasePath(const std::string& name) const;
    std::string _getTempDirname() const;

private:
    bool begun_ = false;
};

}  // namespace players

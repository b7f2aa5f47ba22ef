#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/pdflib.h>

#include <string>
#include <vector>

namespace players {

// The playing root: prepares the engine (log file, base path, search paths) and plays
// its documents one after the other, asking between them whether to stop.
class Pdflib : public PlayingToken<tokens::Pdflib> {
public:
    using PlayingToken::PlayingToken;
    static std::shared_ptr<Pdflib> fromJson(ScriptController& controller, const ValueMap& map) {
        return playerFromJson<Pdflib>(controller, map);
    }

    void doPlay() override;
    void onBegin() override;

    void _initLogging();
    void _initBasePath();
    void _initSearchPath();
    std::vector<std::string> _getSearchPaths();
};

}  // namespace players

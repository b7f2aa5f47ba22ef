#pragma once

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/mergepdf.h>

#include <string>

namespace players {

// One output page per selected page of an existing PDF, with the children drawn on each.
class Mergepdf : public PlayingToken<tokens::Mergepdf> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;

    std::string _getMergeFilename() const;
    void _doCopyTextAnnotation(int document, const std::string& annotsPath, int position);
};

}  // namespace players

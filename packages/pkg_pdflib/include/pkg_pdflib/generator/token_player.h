#pragma once

// The behaviour every playing token shares: depth-first playing with begin and end
// hooks, the link to the controller that plays it, and the cleaning of file names.

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

#include <memory>
#include <stdexcept>
#include <string>

class ScriptController;
class DictData;
class PdflibWrapper;

class TokenPlayer {
public:
    virtual ~TokenPlayer() = default;
    TokenPlayer(const TokenPlayer&) = delete;
    TokenPlayer& operator=(const TokenPlayer&) = delete;

    // onBegin, then each child (with this token as its parent while it plays), then
    // onEnd. A failure passes up at once; nothing is cleaned up.
    virtual void doPlay();
    virtual void onBegin() {}
    virtual void onEnd() {}

    // Network-path, escape and percent-decoding clean-up of a file name given in a
    // token; remembered for the whole process. Never fails.
    static std::string doCleanFilename(const std::string& name);

    // A name beginning with "." is taken relative to the base path.
    static std::string applyLeadingDot(const std::string& name, const std::string& basePath);

    // The file name a player looks for: the leading-dot rule, then the class's own
    // rewrite (forcePdf: the extension becomes ".pdf"), then doCleanFilename. When the
    // rewritten name cannot be found but the name as written can, the name as written
    // wins, so a file that exists is never lost to the rewriting.
    std::string resolveResourceName(const std::string& name, bool forcePdf) const;

    ScriptController& controller() const { return controller_; }
    DictData& dictData() const;
    PdflibWrapper& wrapper() const;

    virtual IToken& token() = 0;
    const IToken& token() const { return const_cast<TokenPlayer*>(this)->token(); }

protected:
    explicit TokenPlayer(ScriptController& controller) : controller_(controller) {}

    // Plays one child: must be a playing token.
    static void playChild(IToken& child);

private:
    ScriptController& controller_;
};

// The ".pdf" rule of the merge and master-page players: a name that does not end with
// ".pdf" gets that extension in place of its last one (or appended).
std::string forcePdfExtension(const std::string& name);

namespace players {

// A playing class: the model class of the same name plus the playing behaviour.
template <class Model>
class PlayingToken : public Model, public TokenPlayer {
public:
    PlayingToken(ScriptController& controller, TokenData data)
        : Model(std::move(data)), TokenPlayer(controller) {}

    TokenPtr copyWith() const override { throw std::logic_error("not allowed"); }
    IToken& token() override { return *this; }
};

}  // namespace players

// Builds a playing token of class P from its map form, linked to the controller.
template <class P>
std::shared_ptr<P> playerFromJson(ScriptController& controller, const ValueMap& map) {
    return std::make_shared<P>(controller, P::readMap(map));
}

/*
 * Changes the drawing state while the token tree plays. Rotate, Scale, Skew, Translate and
 * Graphicsstate act in onBegin alone and inherit the empty onEnd, so their effect does not stop
 * with their own children but carries on to later siblings. Save and Layer instead bracket their
 * children with a pair of hooks.
 */
#pragma once

// Saved states, coordinate changes, named graphics states and layers.

#include <pkg_pdflib/generator/token_player.h>
#include <pkg_pdflib_tokens/graphicsstate.h>
#include <pkg_pdflib_tokens/layer.h>
#include <pkg_pdflib_tokens/rotate.h>
#include <pkg_pdflib_tokens/save.h>
#include <pkg_pdflib_tokens/scale.h>
#include <pkg_pdflib_tokens/skew.h>
#include <pkg_pdflib_tokens/translate.h>

namespace players {

// The only one that undoes what its children change.
class Save : public PlayingToken<tokens::Save> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    // Not reached when a child throws: doPlay passes the failure up at once, so the state saved by
    // onBegin stays open.
    void onEnd() override;
};

class Rotate : public PlayingToken<tokens::Rotate> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Scale : public PlayingToken<tokens::Scale> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Skew : public PlayingToken<tokens::Skew> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Translate : public PlayingToken<tokens::Translate> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Graphicsstate : public PlayingToken<tokens::Graphicsstate> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
};

class Layer : public PlayingToken<tokens::Layer> {
public:
    using PlayingToken::PlayingToken;
    void onBegin() override;
    void onEnd() override;
};

}  // namespace players

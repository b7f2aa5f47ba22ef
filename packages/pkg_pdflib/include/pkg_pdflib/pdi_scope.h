#pragma once

#include <pkg_pdflib/pdi_document.h>

#include <optional>

class PdflibWrapper;

// Gives the engine a document context for importing when it has none: a
// placeholder document with one 1x1 page, begun by doOpen and ended by doClose.
class PdiScope {
public:
    explicit PdiScope(PdflibWrapper& wrapper) : wrapper_(wrapper) {}

    bool doOpen();
    void doClose();
    // A new, closed document on the same wrapper.
    PdiDocument getDocument() const { return PdiDocument(wrapper_); }

    // 0 for object scope (no document open); engines below 9 also report 1
    // for page scope; absent when the engine names another scope.
    static std::optional<double> getScope(PdflibWrapper& wrapper);

    // -1 closed, -2 open on the engine's own context, else the placeholder.
    int handle() const { return handle_; }

private:
    PdflibWrapper& wrapper_;
    int handle_ = -1;
};

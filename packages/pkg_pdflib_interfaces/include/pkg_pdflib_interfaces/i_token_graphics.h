#pragma once

#include <pkg_pdflib_interfaces/i_token.h>

// Base of the shape tokens. A Fill or Stroke child tells its shape, while playing, that
// the shape must be filled or stroked when it ends. The model keeps no paint flags, so
// these do nothing here; the playing shapes override them.
class ITokenGraphics : public IToken {
public:
    virtual void setMustFill(bool mustFill) {}
    virtual void setMustStroke(bool mustStroke) {}

protected:
    using IToken::IToken;
};

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>

// Base of the tokens that may hold a Border child; the Border reads its parent's size
// (dynamic values, unresolved).
class ITokenWithBorder : public IToken {
public:
    virtual const MapValue& width() const = 0;
    virtual const MapValue& height() const = 0;

protected:
    using IToken::IToken;
};

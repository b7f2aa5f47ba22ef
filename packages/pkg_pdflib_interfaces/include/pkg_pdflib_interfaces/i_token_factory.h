#pragma once

#include <pkg_pdflib_interfaces/i_token.h>

// Builds a token from its map form, choosing the class by the map's "type".
class ITokenFactory {
public:
    virtual ~ITokenFactory() = default;
    virtual TokenPtr fromJson(const ValueMap& map) = 0;
};

#pragma once

// Marker interface of text tokens; it has no operations.
class ITokenText {
public:
    virtual ~ITokenText() = default;
};

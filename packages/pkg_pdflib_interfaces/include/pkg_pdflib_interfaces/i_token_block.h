#pragma once

// Marker interface of block tokens; it has no operations.
class ITokenBlock {
public:
    virtual ~ITokenBlock() = default;
};

#pragma once

#include <string_view>

// Internationalisation helper kept by the locale model; called after every
// change of locale, before the model notifies its listeners again.
class IIntlHelper {
public:
    virtual ~IIntlHelper() = default;
    virtual void initialize(std::string_view localeName) = 0;
};

#pragma once

#include <string_view>

// The locale package's own catalogue; the program reads no message from it.
class PkgLocaleText {
public:
    virtual ~PkgLocaleText() = default;
    virtual bool isDutch() const = 0;
    // "en" or "nl" (deprecated language codes mapped first); any other language throws
    // std::invalid_argument naming the locale.
    static const PkgLocaleText& forLocale(std::string_view locale);
};

class PkgLocaleTextEn final : public PkgLocaleText {
public:
    bool isDutch() const override { return false; }
};

class PkgLocaleTextNl final : public PkgLocaleText {
public:
    bool isDutch() const override { return true; }
};

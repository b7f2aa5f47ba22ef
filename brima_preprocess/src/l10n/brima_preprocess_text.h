#pragma once

#include <string_view>

// The job's own catalogue; the program reads no message from it (the form's texts are
// fixed), but the application serves exactly its languages.
class BrimaPreprocessText {
public:
    virtual ~BrimaPreprocessText() = default;
    virtual bool isDutch() const = 0;
    // "en" or "nl" (deprecated codes mapped first); others throw std::invalid_argument
    // naming the locale.
    static const BrimaPreprocessText& forLocale(std::string_view locale);
    static bool supports(std::string_view language);
};

class BrimaPreprocessTextEn final : public BrimaPreprocessText {
public:
    bool isDutch() const override { return false; }
};

class BrimaPreprocessTextNl final : public BrimaPreprocessText {
public:
    bool isDutch() const override { return true; }
};

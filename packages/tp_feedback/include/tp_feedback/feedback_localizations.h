#pragma once

#include <QString>
#include <map>
#include <string>
#include <vector>

// The four texts of the feedback overlay in one language.
struct FeedbackLocalizations {
    const char* languageCode;
    // Class name of the language's texts ("EnFeedbackLocalizations").
    const char* className;
    QString draw;
    QString navigate;
    QString submitButtonText;
    QString feedbackDescriptionText;

    // The texts for the platform's locale (not the application's language), English
    // when the platform's language has none.
    static const FeedbackLocalizations& current();
};

// Loads the overlay's texts for a locale; every locale is accepted, English stands in for
// languages without texts.
class GlobalFeedbackLocalizationsDelegate {
public:
    // Always true; a language without texts first leaves a debug note.
    bool isSupported(const std::string& locale) const;
    const FeedbackLocalizations& load(const std::string& locale) const;
    bool shouldReload() const { return false; }
    std::string toString() const { return "DefaultFeedbackLocalizations.delegate(en_EN)"; }

    // The supported languages in the loader's order ("en", "de", ...).
    static const std::vector<FeedbackLocalizations>& all();
    // Language code of a locale name ("de_CH" -> "de", "iw" -> "he", "zh-Hans-CN" -> "zh").
    static std::string languageCode(const std::string& locale);
    // The platform's locale name ("en" without one).
    static std::string platformLocale();
};

/*
 * Supplies the overlay's texts in the language of the system. FeedbackLocalizations::current takes
 * the platform's locale, cuts it down to a language code and looks that up in a table built once;
 * an unknown language gets the English entry. Callers receive references into that table, so
 * nothing is copied and there is always a result.
 */
#include "tp_feedback/feedback_localizations.h"

#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>
#include <cctype>

// Debug output of the overlay; off unless switched on (the program prints no debug output).
Q_LOGGING_CATEGORY(lcFeedbackLocalizations, "tp_feedback.localizations", QtInfoMsg)

namespace {

std::vector<FeedbackLocalizations> makeTable() {
    auto t = [](const char* code, const char* cls, const char* draw, const char* navigate,
                const char* submit, const char* description) {
        return FeedbackLocalizations{code,
                                     cls,
                                     QString::fromUtf8(draw),
                                     QString::fromUtf8(navigate),
                                     QString::fromUtf8(submit),
                                     QString::fromUtf8(description)};
    };
    // English has to stay first, because load falls back to the front entry.
    return {
        t("en", "EnFeedbackLocalizations", "Draw", "Navigate", "Submit", "What's wrong?"),
        t("de", "DeFeedbackLocalizations", "Malen", "Navigieren", "Abschicken",
          "Was können wir besser machen?"),
        t("fr", "FrFeedbackLocalizations", "Dessiner", "Naviguer", "Envoyer",
          "Expliquez-nous votre problème"),
        t("ar", "ArFeedbackLocalizations", "ارسم", "إنتقال", "إرسال", "ما هي مشكلتك؟"),
        t("ru", "RuFeedbackLocalizations", "Рисование", "Навигация", "Отправить",
          "Опишите проблему"),
        t("sv", "SvFeedbackLocalizations", "Rita", "Navigera", "Skicka", "Vad är fel?"),
        t("uk", "UkFeedbackLocalizations", "Малювання", "Навігація", "Відправити",
          "Опишіть проблему"),
        t("tr", "TrFeedbackLocalizations", "Çiz", "Gezin", "Gönder", "Sorun nedir?"),
        t("zh", "ZhFeedbackLocalizations", "涂鸦", "导航", "提交", "敬请留下您宝贵的意见和建议："),
        t("pl", "PlFeedbackLocalizations", "Rysuj", "Nawiguj", "Wyślij", "Co poszło nie tak?"),
        t("pt", "PtFeedbackLocalizations", "Desenhar", "Navegar", "Enviar", "Qual o problema?"),
        t("ja", "JaFeedbackLocalizations", "描く", "ナビゲート", "送信", "何がありましたか？"),
        t("el", "ElFeedbackLocalizations", "Σχεδίαση", "Πλοήγηση", "Υποβολή",
          "Τι πρόβλημα υπάρχει;"),
        t("bg", "BgFeedbackLocalizations", "Нарисувай", "Навигиране", "Подчинение",
          "текст на описанието"),
        t("nl", "NlFeedbackLocalizations", "Tekenen", "Navigeren", "Verzenden", "Wat is er mis?"),
        t("es", "EsFeedbackLocalizations", "Dibujar", "Navegar", "Enviar", "¿Cuál es el problema?"),
        t("fa", "FaFeedbackLocalizations", "رسم", "پیمایش", "تایید", "چه مشکلی پیش آمده ؟"),
        t("bn", "BnFeedbackLocalizations", "আঁকুন", "নেভিগেট", "জমা দিন", "সমস্যার বিস্তারিত লিখুন"),
        t("he", "HeFeedbackLocalizations", "ציור", "ניווט", "שליחה", "מה הבעיה?"),
    };
}

// Matches the bare language code exactly and gives null when there is no entry; callers pass the
// result of languageCode, not a whole locale.
const FeedbackLocalizations* find(const std::string& language) {
    const auto& table = GlobalFeedbackLocalizationsDelegate::all();
    auto it = std::find_if(table.begin(), table.end(),
                           [&](const auto& entry) { return language == entry.languageCode; });
    return it == table.end() ? nullptr : &*it;
}

}  // namespace

const std::vector<FeedbackLocalizations>& GlobalFeedbackLocalizationsDelegate::all() {
    // Built on the first call and kept until the program ends, so references and pointers to its
    // entries stay valid. It must not change afterwards.
    static const std::vector<FeedbackLocalizations> table = makeTable();
    return table;
}

std::string GlobalFeedbackLocalizationsDelegate::languageCode(const std::string& locale) {
    // Drops region, encoding and modifier: "pt_BR.UTF-8" becomes "pt". Without a separator the
    // whole string is kept. Regions share one entry, so "zh_TW" gets the texts of "zh".
    std::string code = locale.substr(0, locale.find_first_of("_-.@"));
    // The character goes through unsigned char because tolower is undefined for negative values.
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Deprecated language codes and their current ones.
    static const std::map<std::string, std::string> replaced = {
        {"in", "id"}, {"iw", "he"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"}, {"tl", "fil"}};
    // "iw_IL" becomes "he" here and finds its entry. "in" becomes "id", which has none, and ends
    // up with English.
    if (auto it = replaced.find(code); it != replaced.end()) return it->second;
    return code;
}

std::string GlobalFeedbackLocalizationsDelegate::platformLocale() {
    // LANGUAGE/LC_ALL/LC_MESSAGES/LANG as the platform sees them.
    std::string name = QLocale::system().name().toStdString();
    // "C" names no language, so it counts as English, like an empty name.
    return name.empty() || name == "C" ? "en" : name;
}

// Returns true for every locale, as load has an answer for each; the lookup only decides whether
// the debug message is written.
bool GlobalFeedbackLocalizationsDelegate::isSupported(const std::string& locale) const {
    if (!find(languageCode(locale)))
        qCDebug(lcFeedbackLocalizations).noquote() << QString::fromStdString(
            "The locale " + locale + " is not supported, falling back to english translations");
    return true;
}

const FeedbackLocalizations& GlobalFeedbackLocalizationsDelegate::load(
    const std::string& locale) const {
    if (const auto* entry = find(languageCode(locale))) return *entry;
    return all().front();
}

// The card and the form call this in their constructors, so their texts are fixed when they are
// made.
const FeedbackLocalizations& FeedbackLocalizations::current() {
    GlobalFeedbackLocalizationsDelegate delegate;
    const std::string locale = GlobalFeedbackLocalizationsDelegate::platformLocale();
    delegate.isSupported(locale);
    return delegate.load(locale);
}

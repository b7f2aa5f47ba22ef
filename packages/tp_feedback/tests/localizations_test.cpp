/*
 * Checks the overlay's texts: the list of languages, the choice of language for a locale name, and
 * the texts a real process shows under a given platform locale. The last needs a fresh process for
 * each locale, so the test starts its own binary again with an environment variable that makes
 * main() print the texts and exit.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include "tp_feedback/feedback_localizations.h"

namespace {

TEST(FeedbackLocalizationsTest, LoaderHoldsTheNineteenLanguagesInOrder) {
    const char* order[] = {"en", "de", "fr", "ar", "ru", "sv", "uk", "tr", "zh", "pl",
                           "pt", "ja", "el", "bg", "nl", "es", "fa", "bn", "he"};
    const auto& all = GlobalFeedbackLocalizationsDelegate::all();
    // Must hold before the loop, which indexes both lists.
    ASSERT_EQ(all.size(), std::size(order));
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_STREQ(all[i].languageCode, order[i]);
    GlobalFeedbackLocalizationsDelegate delegate;
    EXPECT_FALSE(delegate.shouldReload());
    EXPECT_EQ(delegate.toString(), "DefaultFeedbackLocalizations.delegate(en_EN)");
}

// The region does not matter: de_CH gives German. Italian is not in the list and falls back to
// English, yet counts as supported. "iw", the older code for Hebrew, finds the Hebrew texts, and a
// name written with hyphens works too.
TEST(FeedbackLocalizationsTest, LocaleChoosesLanguageWithEnglishFallback) {
    struct Case {
        const char* locale;
        const char* draw;
        const char* navigate;
        const char* submit;
        const char* description;
    };
    const Case cases[] = {
        {"nl_NL", "Tekenen", "Navigeren", "Verzenden", "Wat is er mis?"},
        {"de_CH", "Malen", "Navigieren", "Abschicken", "Was können wir besser machen?"},
        {"it_IT", "Draw", "Navigate", "Submit", "What's wrong?"},
        {"pt_BR", "Desenhar", "Navegar", "Enviar", "Qual o problema?"},
        {"iw", "ציור", "ניווט", "שליחה", "מה הבעיה?"},
        {"zh-Hans-CN", "涂鸦", "导航", "提交", "敬请留下您宝贵的意见和建议："},
        {"en_US", "Draw", "Navigate", "Submit", "What's wrong?"},
    };
    GlobalFeedbackLocalizationsDelegate delegate;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_TRUE(delegate.isSupported(c.locale));
        const auto& texts = delegate.load(c.locale);
        EXPECT_EQ(texts.draw, QString::fromUtf8(c.draw));
        EXPECT_EQ(texts.navigate, QString::fromUtf8(c.navigate));
        EXPECT_EQ(texts.submitButtonText, QString::fromUtf8(c.submit));
        EXPECT_EQ(texts.feedbackDescriptionText, QString::fromUtf8(c.description));
    }
}

// The overlay follows the platform's locale: run this binary with a given locale and read
// the texts it shows.
TEST(FeedbackLocalizationsTest, OverlayTextsFollowThePlatformLocale) {
    struct Case {
        const char* lang;
        const char* expected;
        // When set, the child makes this its default QLocale. The expected texts must still follow
        // the platform locale, so en_US with nl_NL stays English.
        const char* appLanguage = nullptr;
    };
    const Case cases[] = {
        {"nl_NL.UTF-8", "Tekenen|Navigeren|Verzenden|Wat is er mis?"},
        {"de_CH.UTF-8", "Malen|Navigieren|Abschicken|Was können wir besser machen?"},
        {"it_IT.UTF-8", "Draw|Navigate|Submit|What's wrong?"},
        {"C", "Draw|Navigate|Submit|What's wrong?"},
        {"en_US.UTF-8", "Draw|Navigate|Submit|What's wrong?", "nl_NL"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Makes the child's main() print and return before it reaches the tests, so it does not
        // start children of its own.
        env.insert("QV_PRINT_FEEDBACK_TEXTS", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // LANGUAGE can take precedence over the locale variables when a language is chosen, so a
        // value from the developer's shell could change the result.
        env.remove("LANGUAGE");
        // LC_ALL overrides LANG and the single LC_ variables.
        env.insert("LC_ALL", c.lang);
        env.insert("LANG", c.lang);
        if (c.appLanguage) env.insert("QV_APP_LANGUAGE", c.appLanguage);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        ASSERT_TRUE(child.waitForFinished(30000));
        // trimmed() drops the newline that the child prints after the texts.
        EXPECT_EQ(QString::fromUtf8(child.readAllStandardOutput()).trimmed(),
                  QString::fromUtf8(c.expected));
    }
}

}  // namespace

#include <pkg_locale/qv_locale_model.h>

#include <stdexcept>

#include "l10n/brima_preprocess_text.h"
#include "window_harness.h"

// The loader: deprecated language codes replaced first, English and Dutch only.
TEST(JobTextCatalogue, LoaderServesEnglishAndDutchAndNamesAnyOtherLocale) {
    _BrimaPreprocessTextDelegate delegate;
    struct Case {
        const char* locale;
        bool supported;
        bool dutch;
    } cases[] = {
        {"en_US", true, false}, {"en", true, false}, {"nl_NL", true, true},
        {"nl-BE", true, true},  {"NL", true, true},  {"de_DE", false, false},
        {"iw_IL", false, false},  // Hebrew under its old code
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(delegate.isSupported(QString::fromLatin1(c.locale)), c.supported) << c.locale;
        if (c.supported) {
            EXPECT_EQ(delegate.load(QString::fromLatin1(c.locale))->isDutch(), c.dutch) << c.locale;
            continue;
        }
        try {
            delegate.load(QString::fromLatin1(c.locale));
            ADD_FAILURE() << "loaded " << c.locale;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("\"") + c.locale + "\""), std::string::npos)
                << e.what();
        }
    }
    EXPECT_EQ(delegate.type(), std::type_index(typeid(BrimaPreprocessText)));
    EXPECT_FALSE(delegate.shouldReload(_BrimaPreprocessTextDelegate()));
    EXPECT_FALSE(delegate.shouldReload(delegate));
}

// Handed over by the job's entry, the catalogue reaches every page of the window in the
// language the window is shown in, loaded once per language.
TEST(JobTextCatalogue, TheWindowFindsTheCatalogueOfItsLanguage) {
    const auto options = brimaPreprocessRunnerOptions(std::make_shared<BrimaPreprocessFormParametersProvider>(), false);
    ASSERT_EQ(options.localizations.size(), 1u);
    EXPECT_NE(dynamic_cast<const _BrimaPreprocessTextDelegate*>(options.localizations[0].get()), nullptr);

    JobWindow w([](std::shared_ptr<WorkerParameters>) {}, "nl_NL");
    const BrimaPreprocessText* dutch = &BrimaPreprocessText::of(w.form());
    EXPECT_TRUE(dutch->isDutch());
    EXPECT_TRUE(BrimaPreprocessText::of(w.runner()).isDutch());

    auto& locale = QVProvider<QVLocaleModel>::of(w.form());
    locale.setLocale("en_US");
    QApplication::processEvents();
    const BrimaPreprocessText* english = &BrimaPreprocessText::of(w.form());
    EXPECT_FALSE(english->isDutch());
    // A notice that keeps the language keeps the loaded catalogue.
    locale.notifyListeners();
    QApplication::processEvents();
    EXPECT_EQ(&BrimaPreprocessText::of(w.form()), english);
    locale.setLocale("nl_NL");
    QApplication::processEvents();
    EXPECT_TRUE(BrimaPreprocessText::of(w.form()).isDutch());
}

/*
 * Tests the choice of the starting locale, the model's notifications and the picker's look,
 * storage and keyboard handling. The fixture swaps the system locale lookup for a fixed answer,
 * and an in-memory application stands in for the cookie store. Part of the model's work is
 * finished by the event loop, so tests call settle() after a change before checking the final
 * state. The picker replaces its combo box when the country or the disabled state changes, so
 * combo() is asked again after such a step.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <map>

#include "pkg_core_ui/i_application.h"
#include "pkg_locale/pkg_locale_text.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_locale/qv_locale_picker.h"

namespace {
class FakeApplication : public IApplication {
public:
    std::map<QString, QString> cookies;
    // Makes reads throw; writes still succeed.
    bool fail = false;
    QString getCookie(const QString& key) override {
        if (fail) throw std::runtime_error("no store");
        return cookies.count(key) ? cookies[key] : QString();
    }
    void setCookie(const QString& key, const QString& value) override { cookies[key] = value; }
};

// Handlers may post further events while earlier ones are processed, so several rounds are run.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The default locale, system locale and lookup are shared by the whole process. The first two are
// reset before each test and the lookup is put back afterwards, so no test depends on the one
// before.
struct LocaleFixture : testing::Test {
    void SetUp() override {
        QVLocaleModel::defaultLocale().reset();
        QVLocaleModel::systemLocale() = "en_US";
        original_ = QVLocaleModel::systemLocaleLookup();
    }
    void TearDown() override { QVLocaleModel::systemLocaleLookup() = original_; }
    std::function<std::string()> original_;

    // Returns the locale a new model ends up with. No preference means the cookie is absent, and
    // an unreachable application is passed as null. The lookup is installed before initLocale()
    // runs, and the application is declared before the model so that it outlives it.
    std::string start(const std::string& system, std::optional<QString> preference,
                      bool reachable = true) {
        QVLocaleModel::systemLocaleLookup() = [system] { return system; };
        FakeApplication app;
        if (preference) app.cookies["userlocale"] = *preference;
        QVLocaleModel model(reachable ? &app : nullptr);
        model.initLocale();
        settle();
        return model.locale();
    }
};
}  // namespace

// The encoding after the dot, the modifier after the at sign and the script in the middle are
// dropped, and dashes become underscores. Names without a country stay as they are.
TEST(LocaleNames, SystemNamesAreReducedToLanguageAndCountry) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"en_US.UTF-8", "en_US"},
        {"nl_NL@euro", "nl_NL"},
        {"nl-Latn-NL", "nl_NL"},
        {"de_DE", "de_DE"},
        {"C", "C"},
        {"en", "en"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(QVLocaleModel::normalizeLocale(in), out) << in;
}

// A stored preference beats the system locale, and without one a supported system locale is used.
// An unsupported preference gives Dutch even on an en_US system, as does a missing application.
TEST_F(LocaleFixture, StartingLocale) {
    EXPECT_EQ(start("nl_NL.UTF-8", QStringLiteral("en_US")), "en_US");
    EXPECT_EQ(start("en_US.UTF-8", std::nullopt), "en_US");
    EXPECT_EQ(start("nl_NL", std::nullopt), "nl_NL");
    EXPECT_EQ(start("en_US", QStringLiteral("de_DE")), "nl_NL");
    EXPECT_EQ(start("de_DE.UTF-8", std::nullopt), "nl_NL");
    EXPECT_EQ(start("C", std::nullopt), "nl_NL");
    EXPECT_EQ(start("en_US", std::nullopt, false), "nl_NL");
}

TEST_F(LocaleFixture, PreferenceThatCannotBeReadFallsBackToDutch) {
    // An absent cookie would give en_US with this lookup, so a Dutch result shows that a failed
    // read is treated differently.
    QVLocaleModel::systemLocaleLookup() = [] { return std::string("en_US"); };
    FakeApplication app;
    app.fail = true;
    QVLocaleModel model(&app);
    model.initLocale();
    settle();
    EXPECT_EQ(model.locale(), "nl_NL");
}

TEST_F(LocaleFixture, SettingNotifiesTwiceAndOnlyOnChange) {
    QVLocaleModel model;
    model.setLocale("nl_NL");
    settle();
    int notified = 0;
    // Connected after the first change has settled, so its notifications are not counted.
    QObject::connect(&model, &QVChangeNotifier::changed, [&] { ++notified; });
    model.setLocale("en_US");
    // The first notification comes from within setLocale(), the second once the event loop has
    // run.
    EXPECT_EQ(notified, 1);
    settle();
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(model.language(), "en");
    EXPECT_EQ(model.country(), "US");
    model.setLocale("en_US");
    settle();
    EXPECT_EQ(notified, 2);
    // An unsupported locale is accepted by the call but has become Dutch by the time the events
    // are processed.
    model.setLocale("fr_FR");
    settle();
    EXPECT_EQ(model.locale(), "nl_NL");
}

TEST_F(LocaleFixture, PickerSwitchesAndStoresThePreference) {
    FakeApplication app;
    QVLocaleModel model(&app);
    model.setLocale("nl_NL");
    settle();
    QVLocalePicker picker(model, false, QStringLiteral("userlocale"));
    EXPECT_EQ(picker.combo()->currentText(), "Nederlands");
    // Calls the handler directly, as a pick in the list would.
    picker._ON_ValuePicked(QStringLiteral("US"));
    settle();
    EXPECT_EQ(model.locale(), "en_US");
    EXPECT_EQ(app.cookies["userlocale"], "en_US");
    EXPECT_EQ(picker.combo()->currentText(), "English");

    picker.setDisabledState(true);
    EXPECT_FALSE(picker.combo()->isEnabled());
    // The handler returns before touching the model when disabled, so no settling is needed.
    picker._ON_ValuePicked(QStringLiteral("NL"));
    EXPECT_EQ(model.locale(), "en_US");
}

TEST_F(LocaleFixture, PickerShowsTheFlagsWithTheLanguageNames) {
    FakeApplication app;
    QVLocaleModel model(&app);
    model.setLocale("en_US");
    settle();
    QVLocalePicker picker(model, false, QStringLiteral("userlocale"));
    QComboBox* combo = picker.combo();
    ASSERT_EQ(combo->count(), 2);
    // Netherlands first (the country list's order), whatever the active language.
    EXPECT_EQ(combo->itemText(0), "Nederlands");
    EXPECT_EQ(combo->itemText(1), "English");
    EXPECT_EQ(combo->currentText(), "English");
    EXPECT_FALSE(combo->itemIcon(0).isNull());

    // The package's flag pictures on a white ground with a 1-pixel margin.
    const QImage nl = QVLocalePicker::flag("NL").toImage();
    const QImage us = QVLocalePicker::flag("US").toImage();
    ASSERT_EQ(nl.size(), QSize(32, 22));
    EXPECT_EQ(QColor(nl.pixel(0, 0)), QColor(Qt::white));
    // The picture fills rows 1 to 20, so each of the three bands is almost 7 rows high; rows 3, 11
    // and 19 fall well inside the top, middle and bottom one.
    const QColor top(nl.pixel(16, 3)), middle(nl.pixel(16, 11)), bottom(nl.pixel(16, 19));
    EXPECT_GT(top.red(), 150);
    EXPECT_LT(top.blue(), 100);
    EXPECT_GT(middle.lightness(), 200);
    EXPECT_GT(bottom.blue(), 100);
    EXPECT_LT(bottom.red(), 100);
    // The stars' corner of the US flag is blue; its stripes are not the Dutch bands.
    const QColor canton(us.pixel(4, 3));
    EXPECT_GT(canton.blue(), canton.red());
    EXPECT_NE(us, nl);

    // A change of locale elsewhere makes a new dropdown that opens on it.
    model.setLocale("nl_NL");
    settle();
    // The pointer taken earlier refers to the replaced dropdown, so the picker is asked for the
    // current one.
    EXPECT_EQ(picker.combo()->currentText(), "Nederlands");
}

TEST_F(LocaleFixture, PickerTakesTabFocusWithARingAndOpensFromTheKeyboard) {
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        // The model is declared before the window, so the picker inside the window is destroyed
        // before the model it refers to.
        FakeApplication app;
        QVLocaleModel model(&app);
        model.setLocale("en_US");
        settle();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* input = new QLineEdit;
        auto* picker = new QVLocalePicker(model, false, QStringLiteral("userlocale"));
        layout->addWidget(input);
        layout->addWidget(picker);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The focus starts on the line edit, so that the first picture has no ring and one Tab
        // press moves on to the picker.
        input->setFocus(Qt::TabFocusReason);
        const QImage before = picker->grab().toImage();
        QTest::keyClick(input, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), picker->combo());
        const QImage focused = picker->grab().toImage();
        EXPECT_NE(before, focused);
        // The ring lies outside the dropdown, in the highlight colour.
        const QPoint corner = picker->combo()->geometry().topLeft();
        // Two pixels above the top edge is the first row the ring covers, since it starts one
        // pixel out. The middle of the edge avoids the rounded corners.
        const QPoint above(picker->combo()->geometry().center().x(), corner.y() - 2);
        EXPECT_EQ(focused.pixelColor(above).rgb(), picker->palette().color(QPalette::Highlight).rgb());
        EXPECT_NE(before.pixelColor(above).rgb(), focused.pixelColor(above).rgb());

        QTest::keyClick(picker->combo(), key);
        EXPECT_TRUE(picker->combo()->view()->isVisible()) << "key " << key;
        picker->combo()->hidePopup();
        settle();
    }
}

TEST_F(LocaleFixture, PickerDisabledDoesNotOpenFromTheKeyboard) {
    FakeApplication app;
    QVLocaleModel model(&app);
    model.setLocale("en_US");
    settle();
    QVLocalePicker picker(model, true, QStringLiteral("userlocale"));
    picker.show();
    // Return is handled by the picker's own event filter, which has its own check for the disabled
    // state.
    QTest::keyClick(picker.combo(), Qt::Key_Return);
    EXPECT_FALSE(picker.combo()->view()->isVisible());
}

// Unlike the model, the texts do not fall back to Dutch for an unsupported locale but throw.
TEST(LocaleText, OnlyEnglishAndDutch) {
    EXPECT_FALSE(PkgLocaleText::forLocale("en_US").isDutch());
    EXPECT_TRUE(PkgLocaleText::forLocale("nl_NL").isDutch());
    EXPECT_THROW(PkgLocaleText::forLocale("de_DE"), std::invalid_argument);
}

/*
 * Walks the keyboard focus through real windows with simulated keys and checks both where it lands
 * and whether it can be seen. Visibility is judged by grabbing a widget before and after a focus
 * change and comparing the images, so the scheme must be applied and the window active before the
 * first grab. Form gives a test a fresh window whose Tab order runs from a line edit over the
 * check box and the file selector to the start button. The scheme belongs to the whole
 * application, so the tests that switch it set the light one again at their end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include "pkg_core_ui/i_application.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_themes/qv_theme_model.h"
#include "pkg_widgets/qv_check_box.h"
#include "pkg_widgets/qv_filled_button.h"
#include "pkg_widgets/qv_icon_button.h"
#include "pkg_widgets/qv_log_viewer.h"
#include "pkg_widgets/qv_single_file_selector.h"
#include "pkg_widgets/qv_single_line_text_input.h"
#include "pkg_widgets/qv_border_container.h"

namespace {

// Cookies read as empty and writes are dropped, so no remembered file carries over from one Form
// to the next.
class NoCookies : public IApplication {
public:
    QString getCookie(const QString&) override { return {}; }
    void setCookie(const QString&, const QString&) override {}
};

// A window like the job form's tail: a text input, then the kit's buttons in order.
struct Form {
    std::unique_ptr<QVProvider<IApplication>> provider =
        qvProvideValue<IApplication>(std::make_shared<NoCookies>());
    QWidget* host = new QWidget;
    QLineEdit* input = new QLineEdit;
    std::vector<bool> checks;
    int starts = 0;
    QVCheckBox* check = nullptr;
    QVSingleFileSelector* selector = nullptr;
    QVFilledButton* start = nullptr;

    explicit Form(bool selectorDisabled = false, bool startDisabled = false) {
        // The check box and start callbacks capture this and write into the members, so the Form
        // must stay in place while its widgets can still call back.
        check = new QVCheckBox(false, [this](bool v) { checks.push_back(v); });
        QVSingleFileSelector::Options o;
        o.label = "Promo Store bestand";
        o.hint = "Selecteer promo-store*.csv";
        o.cookieKey = "brima_preprocess.run_file";
        o.disabled = selectorDisabled;
        selector = new QVSingleFileSelector(o);
        QVFilledButton::Options b;
        b.label = [] { return QString("Start"); };
        b.color = QColor(0x19, 0x87, 0x54);
        b.disabled = startDisabled;
        b.onPressed = [this] { ++starts; };
        start = new QVFilledButton(b);
        auto* layout = new QVBoxLayout(host);
        layout->addWidget(input);
        layout->addWidget(check);
        layout->addWidget(selector);
        layout->addWidget(start);
        provider->setChild(host);
        provider->resize(500, 300);
        provider->show();
        // The application has a focus widget only while one of its windows is active, so
        // activation has to be complete before the focus is set.
        QApplication::setActiveWindow(provider.get());
        // A fatal assertion can't be used in a constructor, so a failed wait is only recorded
        // here.
        EXPECT_TRUE(QTest::qWaitForWindowActive(provider.get()));
        // Puts the focus at the start of the chain; the first tab() then lands on the check box.
        input->setFocus(Qt::TabFocusReason);
    }
    // Sends the key to whatever holds the focus now, so repeated calls walk on from the last stop.
    // Something must have the focus, or there is no widget to send to.
    void tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
};

}  // namespace

TEST(KeyboardFocus, TabReachesEachButtonWhichShowsAMark) {
    QVThemeModel themes;
    for (const bool dark : {false, true}) {
        // Comes before the Form is built, so its widgets are created and first painted under the
        // scheme being tested.
        QVThemeData::applyToApplication(dark ? themes.dark() : themes.light());
        Form form;
        struct Stop {
            const char* what;
            QWidget* focused;
            QWidget* shown;
        };
        // The focus sits on an inner widget, while the mark is looked for on the outer one that is
        // grabbed. The order of the entries is the expected Tab order.
        const Stop stops[] = {
            {"check box", form.check->button(), form.check},
            {"file selector", form.selector->button()->face(), form.selector->button()},
            {"start", form.start->face(), form.start},
        };
        for (const Stop& stop : stops) {
            // Taken while the focus is still on the previous stop, so the two images of a stop
            // differ by its own focus.
            const QImage before = stop.shown->grab().toImage();
            form.tab();
            // Fatal, because the image comparison says nothing if the focus went elsewhere.
            ASSERT_EQ(QApplication::focusWidget(), stop.focused) << stop.what << " dark " << dark;
            const QImage focused = stop.shown->grab().toImage();
            EXPECT_NE(before, focused) << stop.what << " shows no focus, dark " << dark;
        }
        // Leaving takes the mark away again.
        const QImage focused = form.start->grab().toImage();
        form.input->setFocus(Qt::TabFocusReason);
        EXPECT_NE(form.start->grab().toImage(), focused);
    }
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

TEST(KeyboardFocus, ClickingDoesNotLeaveAMark) {
    Form form;
    const QImage before = form.check->grab().toImage();
    QTest::mouseClick(form.check->button(), Qt::LeftButton);
    EXPECT_EQ(form.checks, std::vector<bool>{true});
    // A click presses the button without giving it the focus, so no mark can remain from it.
    EXPECT_NE(QApplication::focusWidget(), form.check->button());
    // The hover circle aside, the check box looks as before.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.check->button(), &leave);
    // The callback only records the value and never calls setValue, so the box is still unchecked
    // and the images can be equal.
    EXPECT_EQ(form.check->grab().toImage(), before);
}

TEST(KeyboardActivation, SpaceEnterAndReturnPressTheFocusedButton) {
    // Return is the main key and Enter the one on the keypad; Qt reports them as different keys,
    // so both need handling. A new Form per key starts the counts at zero.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        Form form;
        form.tab();
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(form.checks, std::vector<bool>{true}) << "key " << key;
        // Two steps: from the check box over the file selector to the start button.
        form.tab();
        form.tab();
        ASSERT_EQ(QApplication::focusWidget(), form.start->face());
        QTest::keyClick(QApplication::focusWidget(), key);
        EXPECT_EQ(form.starts, 1) << "key " << key;
    }
}

TEST(KeyboardFocus, LockedControlsLeaveTheTabChainUntilUnlocked) {
    Form form(/*selectorDisabled=*/true, /*startDisabled=*/true);
    form.tab();
    EXPECT_EQ(QApplication::focusWidget(), form.check->button());
    form.tab();
    // Past the disabled selector and Start: back to the text input.
    EXPECT_EQ(QApplication::focusWidget(), form.input);
    form.start->setButtonDisabled(false);
    // From the line edit, the check box comes first and the start button second, since the file
    // selector is still disabled and is skipped.
    form.tab();
    form.tab();
    ASSERT_EQ(QApplication::focusWidget(), form.start->face());
    // Locking a button that holds the focus must also take the focus away from it.
    form.start->setButtonDisabled(true);
    EXPECT_NE(QApplication::focusWidget(), form.start->face());
    // Sent straight to the button, because the focus has left it; even a key that reaches it
    // directly must not start anything.
    QTest::keyClick(form.start->face(), Qt::Key_Space);
    EXPECT_EQ(form.starts, 0);
}

TEST(KeyboardFocus, TheLogPanelShowsAMarkWhenTabReachesIt) {
    QVLogViewerStore store;
    store.actions().add(QVLogInfo(ErrorSeverity::info, "Start"));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* input = new QLineEdit;
    auto* viewer = new QVLogViewer(store);
    layout->addWidget(input);
    layout->addWidget(viewer);
    window.resize(500, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    input->setFocus(Qt::TabFocusReason);
    const QImage before = viewer->grab().toImage();
    QTest::keyClick(input, Qt::Key_Tab);
    // The panel itself doesn't take the focus; its inner list view does.
    ASSERT_EQ(QApplication::focusWidget(), viewer->view());
    const QImage focused = viewer->grab().toImage();
    EXPECT_NE(focused, before);
    input->setFocus(Qt::TabFocusReason);
    // Only the panel is grabbed, so the line edit's own focus and cursor don't affect this exact
    // comparison.
    EXPECT_EQ(viewer->grab().toImage(), before);
}

TEST(KeyboardFocus, FocusedTextInputTakesTheGeneralBorderOnADarkScheme) {
    QVThemeModel themes;
    for (const bool dark : {false, true}) {
        QVThemeData::applyToApplication(dark ? themes.dark() : themes.light());
        const QColor primary = (dark ? themes.dark() : themes.light()).colorScheme.primary;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QVSingleLineTextInput::Options o;
        // With the same word for both, the caption reads the same whether or not the input holds
        // text.
        o.label = o.hint = "Weeknummer";
        auto* week = new QVSingleLineTextInput(o);
        auto* other = new QLineEdit;
        // Added first, so that Tab from this line edit leads to the week input below it.
        layout->addWidget(other);
        layout->addWidget(week);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        auto* frame = week->findChild<QVBorderContainer*>();
        ASSERT_NE(frame, nullptr);
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(frame->outlineColor(), primary) << "dark " << dark;
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), week->editor());
        // On the dark scheme the outline turns from the primary colour to a near white when
        // focused; on the light scheme it is the primary colour in both states.
        EXPECT_EQ(frame->outlineColor(), dark ? QColor(0xFA, 0xFA, 0xFA) : primary) << "dark " << dark;
        // The caption keeps its colour.
        EXPECT_EQ(frame->labelColor(), dark ? QColor(0xDC, 0xDC, 0xDC) : primary) << "dark " << dark;
        // The light scheme keeps one outline colour, so only the dark one has a change to look for
        // in the pixels.
        if (dark) {
            // Drawn: the outline's pixels change with the focus.
            const QImage focused = frame->grab().toImage();
            other->setFocus(Qt::TabFocusReason);
            EXPECT_NE(frame->grab().toImage(), focused);
        }
    }
    QVThemeData::applyToApplication(QVThemeData::materialLight());
}

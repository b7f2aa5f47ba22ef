// The footer's items, the feedback overlay around the window and the crash mail.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "pkg_about/qv_about.h"
#include "pkg_about/qv_build_version_text.h"
#include "pkg_about/qv_license_registry.h"
#include "pkg_about/qv_package_server_page.h"
#include "pkg_dark_mode/qv_dark_mode_model.h"
#include "pkg_feedback_mail/feedback_mail.h"
#include "pkg_locale/qv_locale_model.h"
#include "pkg_simple_runner/feedback_button.h"
#include "pkg_themes/qv_theme_model.h"
#include "pkg_widgets/qv_icon_button.h"
#include "runner_fixture.h"
#include "tp_feedback/better_feedback.h"

namespace {

// The mail tests compare what was handed to the sender with these same values, so a change here
// carries through to both sides of those checks.
const FeedbackData kAddresses{"runner@example.org", "support@example.org", {"a@example.org"}};

// Returns at once and never touches its parameters, because these tests look only at the window
// around the worker.
void idleWorker(std::shared_ptr<WorkerParameters>) {}

// Captures what the feedback button and the crash handler hand to the mail.
struct FakeMail {
    struct Feedback {
        MailSettings settings;
        std::string header;
        QString text;
        QByteArray screenshot;
    };
    struct Crash {
        MailSettings settings;
        std::string header;
        std::string failure;
        std::optional<std::string> stack;
    };
    std::vector<Feedback> feedback;
    std::vector<Crash> crashes;
    // Member initialisers run before the constructor body, so this copy holds the real senders
    // before they are replaced below. The destructor depends on that order.
    RunnerMailSenders saved = runnerMailSenders();

    // Both lambdas keep a pointer to this object, so it has to outlive every window that can still
    // send. Tests therefore declare it before the harness, which is then destroyed first.
    FakeMail() {
        runnerMailSenders().feedback = [this](QWidget*, MailSettings settings, QVBuildVersion,
                                              std::string header) -> FeedbackCallback {
            // Sending feedback takes two steps: the outer call receives settings and header, and
            // the callback it returns receives the user's remark later. Settings and header are
            // captured by value because the outer parameters are gone by then.
            return [this, settings, header](const UserFeedback& f) {
                feedback.push_back({settings, header, f.text, f.screenshot});
            };
        };
        runnerMailSenders().crash = [this](const MailSettings& settings, const QVBuildVersion&,
                                           const std::string& header, const std::string& failure,
                                           const std::optional<std::string>& stack, bool) {
            crashes.push_back({settings, header, failure, stack});
        };
    }
    // Puts the saved senders back, since they are shared by the whole process and a later test may
    // need the real ones.
    ~FakeMail() { runnerMailSenders() = saved; }
};

// Builds a runner with fixed addresses, build and revision, so tests can look for literal texts in
// the footer and the about dialog. Only the locale varies between callers.
std::unique_ptr<RunnerHarness> harness(const char* locale = "en_US") {
    return std::make_unique<RunnerHarness>(
        idleWorker, false, true, locale, [](SimpleRunnerOptions& options) {
            options.feedback = kAddresses;
            options.buildVersion.build = "Build 2026-10-30 - 05:00:26";
            options.buildVersion.revision = "Revision 50921";
        });
}

// Gives null when the window holds no overlay, so callers assert on the result before using it.
BetterFeedback* overlayOf(RunnerHarness& h) { return h.window->findChild<BetterFeedback*>(); }

// Types the remark and clicks the button as a user would, finding both widgets by object name. A
// failed ASSERT in here leaves only this helper; the calling test records the failure and carries
// on.
void submit(BetterFeedback& feedback, const QString& text) {
    auto* field = feedback.findChild<QPlainTextEdit*>("text_input_field");
    ASSERT_NE(field, nullptr);
    field->setPlainText(text);
    auto* button = feedback.findChild<QPushButton*>("submit_feedback_button");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

TEST(RunnerFooter, AboutAndPackagePageBottomLeftVersionLineBottomRight) {
    auto h = harness();
    SimpleRunnerPage* page = h->page();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->about(), nullptr);
    ASSERT_NE(page->feedbackButton(), nullptr);
    ASSERT_NE(page->versionText(), nullptr);
    auto* packagePage = page->footerLeft()->findChild<QVPackageServerPage*>();
    ASSERT_NE(packagePage, nullptr);

    const QVBuildVersion& version = QVProvider<QVBuildVersion>::of(page);
    // The expected line is computed from the version the page itself is provided with, while the
    // two checks after it pin literal parts of the text.
    EXPECT_EQ(page->versionText()->text(), QVBuildVersionText::lineOf(version));
    EXPECT_TRUE(page->versionText()->text().contains("Version 0.0.19"));
    EXPECT_TRUE(page->versionText()->text().contains("Revision 50921"));
    // One line in the corner, not wrapped up into the runner.
    auto* lineText = page->versionText()->findChild<QLabel*>("BuildVersionLine");
    ASSERT_NE(lineText, nullptr);
    // A wrapped text would need at least two line spacings. With a spacing of 15 pixels, for
    // example, the label has to stay below 30.
    EXPECT_LT(lineText->height(), 2 * lineText->fontMetrics().lineSpacing());

    // The corners of the window, in the order about, package page, feedback.
    const int width = h->window->width();
    const int height = h->window->height();
    // The items can have different parents, so their positions are translated to window
    // coordinates before they are compared.
    const auto rectOf = [&](QWidget* w) {
        return QRect(w->mapTo(h->window.get(), QPoint(0, 0)), w->size());
    };
    const QRect about = rectOf(page->about());
    const QRect link = rectOf(packagePage);
    const QRect button = rectOf(page->feedbackButton());
    const QRect line = rectOf(page->versionText());
    // In a window 800 wide, the first three items must end before x = 400, while the version line
    // starts after 400 and ends beyond 740. The strict comparisons between neighbours also rule
    // out overlap.
    EXPECT_LT(about.left(), 60);
    EXPECT_LT(about.right(), link.left());
    EXPECT_LT(link.right(), button.left());
    EXPECT_LT(button.right(), width / 2);
    EXPECT_GT(line.left(), width / 2);
    EXPECT_GT(line.right(), width - 60);
    for (const QRect& r : {about, link, button, line}) {
        EXPECT_GT(r.bottom(), height - 60);
        EXPECT_LE(r.bottom(), height);
    }

    // The about entry opens the dialog with the title, build and revision.
    QDialog* dialog = page->about()->_ON_Tap();
    auto* aboutDialog = qobject_cast<QVAboutDialog*>(dialog);
    ASSERT_NE(aboutDialog, nullptr);
    EXPECT_EQ(aboutDialog->applicationName(), "BRIMA - pre-process");
    EXPECT_TRUE(aboutDialog->applicationVersion().contains("Build 2026-10-30 - 05:00:26"));
    EXPECT_TRUE(aboutDialog->applicationVersion().contains("Revision 50921"));
    dialog->close();
}

TEST(RunnerLanguage, DutchSetUpShowsTheKitsAndQtsOwnTextsInDutch) {
    auto h = harness("nl_NL");
    SimpleRunnerPage* page = h->page();
    ASSERT_NE(page, nullptr);
    // Creates new dialogs on each call, so the second call, after the switch to English, reads the
    // texts in the language that applies by then.
    const auto qtTexts = [] {
        QFileDialog files;
        // The labels looked up below by name belong to Qt's own file dialog; a native one would
        // not provide them.
        files.setOption(QFileDialog::DontUseNativeDialog);
        QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Close);
        std::vector<std::string> texts;
        for (const QString& text : {files.findChild<QLabel*>("lookInLabel")->text(),
                                    files.findChild<QLabel*>("fileNameLabel")->text(),
                                    buttons.button(QDialogButtonBox::Cancel)->text(),
                                    buttons.button(QDialogButtonBox::Close)->text()}) {
            texts.push_back(text.toStdString());
        }
        return texts;
    };
    EXPECT_EQ(page->about()->tooltipText(), "Over BRIMA - pre-process");
    EXPECT_EQ(PkgWidgetsText::of(page->versionText()).versionInfoError(),
              "Kan versie informatie niet ophalen");
    EXPECT_EQ(qtTexts(),
              (std::vector<std::string>{"Zoeken in:", "Bestands&naam:", "Annuleren", "Sluiten"}));
    // A message handler is a plain function pointer, so its lambda cannot capture anything and can
    // reach only a static list. Being static, the list survives a repeated run of the test and has
    // to be cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { warnings << text; });
    QDialog* dialog = page->about()->_ON_Tap();
    // Restored directly after the dialog opens, so only messages from opening it are collected and
    // later ones take their usual route.
    qInstallMessageHandler(previous);
    EXPECT_EQ(dialog->windowTitle(), "Over BRIMA - pre-process");
    // Other messages are tolerated; only those mentioning the point size fail the test, and then
    // the full list is printed.
    EXPECT_TRUE(warnings.filter("Point size").isEmpty()) << warnings.join("\n").toStdString();
    dialog->close();

    // Picking English switches every catalogue back.
    QVProvider<QVLocaleModel>::of(page).setLocale("en_US");
    // Lets events queued by the language switch be delivered before the texts are read again.
    QApplication::processEvents();
    EXPECT_EQ(page->about()->tooltipText(), "About BRIMA - pre-process");
    EXPECT_EQ(qtTexts(), (std::vector<std::string>{"Look in:", "File &name:", "Cancel", "Close"}));
}

TEST(RunnerFooter, ProgramNoticeIsListedUnderItsPackageName) {
    // The registry is static and shared between tests, so it is emptied before and after to keep
    // entries from leaking either way.
    QVLicenseRegistry::reset();
    QVBuildVersion version;
    version.packageName = "brima_preprocess";
    version.build = "Build 2026-10-30 - 05:00:26";
    registerLicenseNotice(version);
    const auto entries = QVLicenseRegistry::entries();
    ASSERT_FALSE(entries.empty());
    // The notice registered last is expected at the end of the list, which the check above has
    // shown not to be empty.
    EXPECT_EQ(entries.back().packages, QStringList{"brima_preprocess"});
    EXPECT_TRUE(entries.back().text.startsWith("© 2026 "));
    QVLicenseRegistry::reset();
}

TEST(RunnerFeedback, ButtonOpensTheOverlayOverTheWindowAndMailsTheRemark) {
    FakeMail mail;
    auto h = harness();
    BetterFeedback* feedback = overlayOf(*h);
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->geometry(), h->window->rect());
    EXPECT_FALSE(feedback->controller().isVisible());

    QTest::mouseClick(h->page()->feedbackButton()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return feedback->controller().isVisible(); }));
    // Waiting for visibility comes first, because an overlay that has not started opening is not
    // animating either. The geometry below is compared only once the movement has ended.
    ASSERT_TRUE(waitUntil([&] { return !feedback->overlay()->animating(); }));
    EXPECT_TRUE(feedback->overlay()->isVisible());
    EXPECT_EQ(feedback->overlay()->geometry(), feedback->rect());

    // The line break in the remark shows that multi-line text arrives unchanged.
    submit(*feedback, "Stack 3 has\ntwo cover sheets");
    ASSERT_TRUE(waitUntil([&] { return !mail.feedback.empty(); }));
    const auto& sent = mail.feedback.front();
    EXPECT_EQ(sent.text, "Stack 3 has\ntwo cover sheets");
    // Checks only the PNG signature, not the picture. The hex escape ends after 89 because P is
    // not a hex digit.
    EXPECT_TRUE(sent.screenshot.startsWith("\x89PNG"));
    // The provided addresses win over the (empty) configured ones.
    EXPECT_EQ(sent.settings.sender, kAddresses.sender);
    EXPECT_EQ(sent.settings.recipient, kAddresses.recipient);
    EXPECT_EQ(sent.settings.copyRecipients, kAddresses.copyRecipients);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // "starts with". What follows the @ is left open.
    EXPECT_EQ(sent.header.rfind("brima_preprocess/0.0.19/ann@", 0), 0u) << sent.header;
    EXPECT_TRUE(waitUntil([&] { return !feedback->controller().isVisible(); }));
}

TEST(RunnerFeedback, WithoutAMailServerTheOperatorIsTold) {
    // No FakeMail is created here, so the remark goes through the real feedback sender.
    auto h = harness();
    BetterFeedback* feedback = overlayOf(*h);
    ASSERT_NE(feedback, nullptr);
    h->page()->feedbackButton()->_ON_Feedback();
    ASSERT_TRUE(waitUntil([&] { return !feedback->overlay()->animating(); }));
    submit(*feedback, "no server here");
    // Declared outside the lambda so that the label found by the last poll is still at hand for
    // the text check.
    QLabel* notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        notice = h->window->findChild<QLabel*>("feedback_notice");
        return notice != nullptr;
    }));
    EXPECT_EQ(notice->text(), QString::fromUtf8(kMailNotConfigured));
}

TEST(RunnerCrashMail, AMailThatDoesNotGoOutIsOneMoreLineOnStandardError) {
    // The real sender, to a port where nothing listens, as when the program is ending.
    MailSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 9;  // discard: closed on a test machine
    settings.sender = kAddresses.sender;
    settings.recipient = kAddresses.recipient;
    QVBuildVersion version;
    version.packageName = "brima_preprocess";
    testing::internal::CaptureStderr();
    runnerMailSenders().crash(settings, version, "header", "boom", std::nullopt, true);
    // Read straight after the call, so the sender must have written its line before it returns.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("Message not sent: ", 0), 0u) << err;
    // Together with the prefix check, a single newline shows that nothing but that one message was
    // written.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(RunnerFeedback, OverlayFollowsTheLightThemeAndTheDarkMode) {
    auto h = harness();
    BetterFeedback* feedback = overlayOf(*h);
    ASSERT_NE(feedback, nullptr);
    QVThemeModel themes;
    EXPECT_EQ(feedback->theme().colorScheme.primary, themes.light().colorScheme.primary);
    EXPECT_EQ(feedback->theme().colorScheme.surface, themes.light().colorScheme.surface);
    auto& mode = QVProvider<QVDarkModeModel>::of(h->page());
    // The starting mode is recorded rather than assumed. If it was light, the first toggle must
    // give the dark theme and the second must take it away again.
    const bool wasDark = mode.themeMode() == ThemeMode::dark;
    mode.toggleMode();
    QApplication::processEvents();
    EXPECT_EQ(feedback->theme() == FeedbackThemeData::dark(), !wasDark);
    mode.toggleMode();
    QApplication::processEvents();
    EXPECT_EQ(feedback->theme() == FeedbackThemeData::dark(), wasDark);
}

TEST(RunnerCrashMail, FailureTextReachesTheMailOnlyWhenAServerIsSet) {
    FakeMail mail;
    {
        auto h = harness();
        testing::internal::CaptureStderr();
        crashHandler("no server\nsecond", std::nullopt);
        // The failure text comes first, then the stack, printed as "null" when there is none, and
        // last the notice that no mail was sent.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "no server\nsecond\nnull\nMessage not sent: no mail server configured\n");
        EXPECT_TRUE(mail.crashes.empty());
    }
    // Set between the two scopes, so the first harness is already gone and the second is built
    // with a mail host configured.
    qputenv("QV_MAIL_HOST", "127.0.0.1");
    {
        auto h = harness();
        testing::internal::CaptureStderr();
        crashHandler("layout failed\nin row 3", std::string("frame 1\nframe 2"));
        // With a host set, the notice about an unsent message must be absent and the given stack
        // takes the place of "null".
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "layout failed\nin row 3\nframe 1\nframe 2\n");
        ASSERT_EQ(mail.crashes.size(), 1u);
        const auto& crash = mail.crashes.front();
        EXPECT_EQ(crash.failure, "layout failed\nin row 3");
        EXPECT_EQ(crash.stack, std::optional<std::string>("frame 1\nframe 2"));
        EXPECT_EQ(crash.settings.host, "127.0.0.1");
        EXPECT_EQ(crash.settings.recipient, kAddresses.recipient);
        EXPECT_EQ(crash.header.rfind("brima_preprocess/0.0.19/ann@", 0), 0u);
    }
    // Once the root is gone only the two lines remain.
    testing::internal::CaptureStderr();
    // The host is still set at this point, so the count staying at 1 is due to the closed window
    // and not to a missing server.
    crashHandler("after the window", std::nullopt);
    testing::internal::GetCapturedStderr();
    qunsetenv("QV_MAIL_HOST");
    EXPECT_EQ(mail.crashes.size(), 1u);
}

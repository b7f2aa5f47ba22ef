/*
 * Places the about box, the version line, the package page link and the version check in a real
 * widget tree and compares what they show with the build version provided above them. Window
 * builds that tree, UrlCapture takes the place of the desktop's opener, and HttpTestServer answers
 * the version check on loopback. The URL handler and the licence registry are shared by the whole
 * process, so a test that changes them puts them back. Checks run through Qt's event loop, so
 * spies are set up before the window is shown.
 */
#include <gtest/gtest.h>
#include <pkg_core/package_server.h>
#include <pkg_icons/qv_icon.h>
#include <pkg_state_management/qv_provider.h>
#include <pkg_themes/qv_theme_data.h>
#include <pkg_widgets/pkg_widgets_text.h>
#include <pkg_widgets/qv_tooltip.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "http_test_server.h"
#include "pkg_about/qv_about.h"
#include "pkg_about/qv_build_version_text.h"
#include "pkg_about/qv_license_registry.h"
#include "pkg_about/qv_package_server_page.h"
#include "pkg_about/qv_url_launcher.h"

namespace {

const QVBuildVersion kApp{"brima_preprocess", "Build 2026-10-30 - 05:00:26", "Revision 50921",
                          "Version 0.0.19"};

// A window whose content sits below a provided build version (and optionally texts).
struct Window {
    QWidget window;
    std::unique_ptr<QVProvider<QVBuildVersion>> version;
    std::unique_ptr<QVProvider<PkgWidgetsText>> texts;
    QWidget* content = nullptr;

    // Builds the chain window, version, texts, content, leaving out what was not given. With both
    // providers the layout gets version, the outermost; with only a catalogue it gets texts; with
    // neither, content goes straight into the layout.
    explicit Window(std::optional<QVBuildVersion> provided,
                    std::shared_ptr<PkgWidgetsText> catalogue = nullptr) {
        auto* layout = new QVBoxLayout(&window);
        QWidget* outer = nullptr;
        if (provided) {
            version = qvProvideValue(std::make_shared<QVBuildVersion>(*provided));
            outer = version.get();
        }
        if (catalogue) {
            texts = qvProvideValue(catalogue);
            if (outer) static_cast<QVProviderBase*>(outer)->setChild(texts.get());
            outer = outer ? outer : texts.get();
        }
        content = new QWidget;
        // Content goes below the innermost provider, so that a lookup upwards from a widget passes
        // both. This is null when neither was given.
        QVProviderBase* inner = texts ? static_cast<QVProviderBase*>(texts.get()) : version.get();
        if (inner) {
            inner->setChild(content);
            layout->addWidget(outer);
        } else {
            layout->addWidget(content);
        }
        new QVBoxLayout(content);
    }
    ~Window() {
        // The providers are owned here, not by the window.
        if (version) version->setParent(nullptr);
        if (texts) texts->setParent(nullptr);
        // Goes while both providers still exist: the members are destroyed only after this body,
        // so widgets below content do not outlive the values they were bound to.
        delete content;
        content = nullptr;
    }
    template <class W>
    W* add(W* widget) {
        content->layout()->addWidget(widget);
        return widget;
    }
};

// Records opened addresses instead of passing them to the desktop. The handler holds this object's
// address, so the destructor must put back an empty one; a later open() would otherwise append to
// a list that is gone. A second capture would replace the first one's handler, so use one at a
// time.
struct UrlCapture {
    QList<QUrl> opened;
    UrlCapture() {
        QVUrlLauncher::setHandler([this](const QUrl& url) { opened.append(url); });
    }
    ~UrlCapture() { QVUrlLauncher::setHandler({}); }
};

QByteArray latest(const char* version) {
    return QByteArray("{\"latest\":{\"manifest\":{\"name\":\"brima_preprocess\",\"version\":\"") +
           version + "\",\"description\":\"d\"}}}";
}

// The short delay lets a check start soon after its control is shown. Tests that look only at the
// text pass 60000, so that no check starts while they run.
QVPackageServerVersion::Settings checkSettings(const HttpTestServer& server, int delayMs = 20) {
    QVPackageServerVersion::Settings s;
    s.delayMs = delayMs;
    s.timeoutMs = 3000;
    s.baseUrl = server.baseUrl();
    s.userName = std::optional<QString>("op");
    s.hostName = "ws1";
    return s;
}

}  // namespace

TEST(AboutBox, ShowsNameBuildRevisionNoticeAndLicences) {
    // The registry outlives a test, so it is reset both before and after; the entry added below
    // could otherwise turn up in another test's licence page.
    QVLicenseRegistry::reset();
    QVLicenseRegistry::add({"brima_preprocess"}, "Copyright the maker. All rights reserved.");
    Window w(kApp);
    auto* about = w.add(new QVAbout("BRIMA - pre-process"));
    w.window.show();
    EXPECT_EQ(about->tooltipText(), "About BRIMA - pre-process");
    EXPECT_EQ(about->findChild<QVTooltip*>()->message(), "About BRIMA - pre-process");

    QSignalSpy closed(about, &QVAbout::closed);
    // The click returns while the dialog is still open, so the dialog is modal without holding the
    // caller in an event loop of its own.
    QTest::mouseClick(about, Qt::LeftButton);
    auto* dialog = w.window.findChild<QVAboutDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->applicationName(), "BRIMA - pre-process");
    // Joins only the build and revision texts; the version 0.0.19 is left out.
    EXPECT_EQ(dialog->applicationVersion(), "Build 2026-10-30 - 05:00:26, Revision 50921");
    EXPECT_EQ(dialog->notice(), "© 2026 Velmora");
    EXPECT_EQ(dialog->findChild<QLabel*>("AboutVersion")->text(), dialog->applicationVersion());

    EXPECT_EQ(dialog->windowTitle(), "About BRIMA - pre-process");
    dialog->findChild<QPushButton*>("ViewLicenses")->click();
    auto* page = dialog->findChild<QVLicensePage*>();
    ASSERT_NE(page, nullptr);
    // Only the first text was added by this test; the entries for Qt, libfyaml and flag-icons must
    // be there without it.
    for (const char* expected : {"brima_preprocess\nCopyright the maker.", "Qt\n", "libfyaml\nMIT",
                                 "flag-icons\nThe MIT License"}) {
        EXPECT_TRUE(page->licensesText().contains(expected)) << expected;
    }
    dialog->findChild<QPushButton*>("CloseAbout")->click();
    EXPECT_EQ(closed.count(), 1);
    QVLicenseRegistry::reset();
}

TEST(AboutBox, DefaultsWithoutBuildVersionAndDutchTexts) {
    Window w(std::nullopt, std::make_shared<PkgWidgetsTextNl>());
    auto* about = w.add(new QVAbout("BRIMA - pre-process"));
    EXPECT_EQ(about->tooltipText(), "Over BRIMA - pre-process");
    QDialog* dialog = about->_ON_Tap();
    auto* box = qobject_cast<QVAboutDialog*>(dialog);
    ASSERT_NE(box, nullptr);
    // With no build version above the widget the 1970 defaults stand in, and the notice takes its
    // year from them too.
    EXPECT_EQ(box->applicationVersion(), "Build 1970-01-01 - 00:00:00, Revision 0");
    EXPECT_EQ(box->notice(), "© 1970 Velmora");
    box->reject();

    EXPECT_EQ(buildYear("Build 2026-10-30 - 05:00:26"), "2026");
    EXPECT_EQ(buildYear("Build 1970-01-01 - 00:00:00"), "1970");
}

TEST(BuildVersionLine, ShowsBuildRevisionVersionAndFollowsTheProvidedValue) {
    HttpTestServer server([](const QByteArray&, const QByteArray&) {
        return HttpTestServer::Reply{200, "{}"};
    });
    Window w(kApp);
    auto* line = new QVBuildVersionText(checkSettings(server, 60000), w.content);
    w.add(line);
    EXPECT_EQ(line->text(), "Build 2026-10-30 - 05:00:26 • Revision 50921 • Version 0.0.19");
    QVBuildVersion next = kApp;
    next.version = "Version 0.0.20";
    w.version->setValue(std::make_shared<QVBuildVersion>(next));
    QTest::qWait(20);
    EXPECT_EQ(line->text(), "Build 2026-10-30 - 05:00:26 • Revision 50921 • Version 0.0.20");

    // Made apart and put in place later, as a footer builder may do.
    auto* later = new QVBuildVersionText(checkSettings(server, 60000), nullptr);
    // Without a parent there is no provider to find, so the defaults show until add() puts the
    // line below one. The text then changes at once, to the current 0.0.20 and not the 0.0.19 the
    // window began with.
    EXPECT_EQ(later->text(), "Build 1970-01-01 - 00:00:00 • Revision 0 • Version 0.0.0");
    w.add(later);
    EXPECT_EQ(later->text(), "Build 2026-10-30 - 05:00:26 • Revision 50921 • Version 0.0.20");

    Window bare(std::nullopt);
    auto* defaults = new QVBuildVersionText(checkSettings(server, 60000), bare.content);
    EXPECT_EQ(defaults->text(), "Build 1970-01-01 - 00:00:00 • Revision 0 • Version 0.0.0");
}

TEST(PackagePageLink, OpensThePackagePage) {
    UrlCapture urls;
    Window w(kApp);
    auto* link = w.add(new QVPackageServerPage);
    QTest::qWait(10);
    // mouseClick() aims at the centre of the widget, so an empty rect would make the click below
    // meaningless.
    ASSERT_FALSE(link->rect().isEmpty()) << link->width() << "x" << link->height();
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0].toString(),
              QString::fromStdString(kPackageServerUrl()) + "/packages/brima_preprocess");
    EXPECT_EQ(link->tooltipText(), "Velmora package server");
    EXPECT_EQ(link->iconColor(), QVThemeData::of(link).colorScheme.primary);
}

TEST(VersionCheckControl, ShowsTheBlinkingLinkAndOpensIt) {
    UrlCapture urls;
    HttpTestServer server([](const QByteArray&, const QByteArray& path) {
        // Only the package question names a newer version; the installer and record requests get
        // an empty object, which counts as success.
        if (path.startsWith("/api/packages/")) return HttpTestServer::Reply{200, latest("0.0.20")};
        return HttpTestServer::Reply{200, "{}"};
    });
    Window w(kApp);
    auto* control = w.add(new QVPackageServerVersion(checkSettings(server), nullptr));
    QSignalSpy finished(control, &QVPackageServerVersion::checkFinished);
    EXPECT_EQ(control->display(), QVPackageServerVersion::Display::nothing);
    w.window.show();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(server.requests().size(), 3);
    EXPECT_EQ(control->display(), QVPackageServerVersion::Display::link);
    EXPECT_EQ(control->linkLabel(), "Download 0.0.20");
    ASSERT_NE(control->shown(), nullptr);
    auto* link = control->shown()->findChild<QWidget*>("DownloadLink");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QTest::qWait(10);
    // Prints the size and visibility of the link and each of its parents, to show which level is
    // collapsed or hidden when the assertion below fails.
    for (QWidget* p = link; p; p = p->parentWidget())
        std::cerr << p->metaObject()->className() << " " << p->width() << "x" << p->height()
                  << " vis=" << p->isVisible() << " hint=" << p->sizeHint().width() << "\n";
    ASSERT_FALSE(link->rect().isEmpty()) << link->width() << "x" << link->height();
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0].toString(), server.baseUrl() + "/packages/brima_preprocess");
}

TEST(VersionCheckControl, ErrorIconWithTooltipAndDefaultsWithoutBuildVersion) {
    HttpTestServer server([](const QByteArray&, const QByteArray&) {
        return HttpTestServer::Reply{500, ""};
    });
    Window w(std::nullopt, std::make_shared<PkgWidgetsTextNl>());
    auto* control = w.add(new QVPackageServerVersion(checkSettings(server), nullptr));
    QSignalSpy finished(control, &QVPackageServerVersion::checkFinished);
    w.window.show();
    ASSERT_TRUE(finished.wait(5000));
    // With no build version the package is called unknown, and the failed first request ends the
    // check: no installer or record request follows.
    EXPECT_EQ(server.requests(), QList<QByteArray>{"GET /api/packages/unknown"});
    EXPECT_EQ(control->buildVersion().versionNumber(), "0.0.0");
    EXPECT_EQ(control->display(), QVPackageServerVersion::Display::error);
    auto* icon = qobject_cast<QVIcon*>(control->shown());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->icon(), QVIcons::error);
    EXPECT_EQ(icon->effectiveColor(), QColor(0xFFDC3545));
    EXPECT_EQ(icon->effectiveSize(), 18);
    EXPECT_EQ(icon->findChild<QVTooltip*>()->message(), "Kan versie informatie niet ophalen");
}

TEST(VersionCheckControl, NothingIsSentOrShownOnceItsWindowIsGone) {
    HttpTestServer server([](const QByteArray&, const QByteArray&) {
        return HttpTestServer::Reply{200, latest("0.0.20"), 300};
    });
    {
        // Gone within the delay: nothing is sent.
        Window w(kApp);
        // The check would start after 150 ms, but the window is gone at the end of this block; the
        // 400 ms wait that follows is long enough for a request to show up.
        w.add(new QVPackageServerVersion(checkSettings(server, 150), nullptr));
        w.window.show();
    }
    QTest::qWait(400);
    EXPECT_TRUE(server.requests().isEmpty());

    // No package server configured: no check at all.
    {
        Window w(kApp);
        QVPackageServerVersion::Settings placeholder = checkSettings(server, 10);
        placeholder.baseUrl = "https://packages.quadravision.example";
        auto* control = w.add(new QVPackageServerVersion(placeholder, nullptr));
        w.window.show();
        QTest::qWait(100);
        // Null means that no check was made at all, unlike a check that ran and found nothing
        // newer.
        EXPECT_EQ(control->check(), nullptr);
        EXPECT_EQ(control->display(), QVPackageServerVersion::Display::nothing);
    }
    EXPECT_FALSE(QVPackageServerVersion::isServerConfigured("http://pkgs.test:8080"));
    EXPECT_TRUE(QVPackageServerVersion::isServerConfigured("https://packages.example.com"));

    // Closed while the answer is under way: the answer is dropped, no record follows.
    Window w(kApp);
    auto* control = w.add(new QVPackageServerVersion(checkSettings(server), nullptr));
    QSignalSpy finished(control, &QVPackageServerVersion::checkFinished);
    w.window.show();
    // Closing must fall in the 300 ms in which the server holds its answer back, so the test waits
    // for the request to arrive instead of for a fixed time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 30000));
    w.window.close();
    // Longer than the 300 ms, so the answer would have come by now. The control still exists here;
    // closing its window is enough to end the check.
    QTest::qWait(700);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(control->display(), QVPackageServerVersion::Display::nothing);
}

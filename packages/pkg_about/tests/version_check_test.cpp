/*
 * Runs the version check against a local server and compares the requests it sends, in order, with
 * the outcome it reports. A full check asks for the package, then for the installer of a newer
 * version, and last puts a record of the running version; some answers end it early or skip the
 * installer. The table test goes through the footer's control and its provider, while the others
 * use PackageServerCheck directly, mostly by way of runCheck(). Answers arrive through the event
 * loop, so tests wait on a spy set up before the start.
 */
#include <gtest/gtest.h>
#include <pkg_state_management/qv_provider.h>

#include <QSignalSpy>
#include <QTest>

#include "http_test_server.h"
#include "pkg_about/package_server_check.h"
#include "pkg_about/qv_package_server_version.h"

namespace {

const QByteArray kPackage = "/api/packages/brima_preprocess";
// Underscores in the package name become hyphens in the installer's file name, but stay as they
// are in the directory.
const QByteArray kInstaller =
    "/api/installers/brima_preprocess/versions/0.0.20/brima-preprocess_0.0.20_all.deb";
// After the package come the running version, the user, the host and the platform; 0.0.19 is
// recorded even when 0.0.20 was found.
const QByteArray kRecord = "/api/record/brima_preprocess/0.0.19/op/ws1/linux";

// Both arguments are raw JSON, so the caller adds the quotes for text; this also allows a bare 20
// as version or null as name.
QByteArray latest(const QByteArray& version, const QByteArray& name = "\"brima_preprocess\"") {
    return "{\"latest\":{\"manifest\":{\"name\":" + name + ",\"version\":" + version +
           ",\"description\":\"Pre-process.\"}}}";
}

QVBuildVersion appVersion(const char* version = "Version 0.0.19") {
    return {"brima_preprocess", "Build 2026-10-30 - 05:00:26", "Revision 50921", version};
}

struct CheckRun {
    PackageServerCheck::Outcome outcome;
    QList<QByteArray> requests;
};

// One whole check against `server`; the answers of the three requests come from the table.
CheckRun runCheck(HttpTestServer& server, PackageServerCheck::Settings settings) {
    settings.baseUrl = server.baseUrl();
    PackageServerCheck check(std::move(settings));
    QSignalSpy finished(&check, &PackageServerCheck::finished);
    check.start();
    // ASSERT_TRUE cannot be used in a function that returns a value, so a timeout is reported here
    // and the run goes on with the outcome so far.
    EXPECT_TRUE(finished.wait(5000));
    return {check.outcome(), server.requests()};
}

PackageServerCheck::Settings defaults() {
    PackageServerCheck::Settings s;
    s.buildVersion = appVersion();
    s.userName = "op";
    s.hostName = "ws1";
    s.timeoutMs = 3000;
    return s;
}

}  // namespace

TEST(VersionCheck, EachServerAnswerGivesItsDisplayAndRecord) {
    // Also serves as the index into shown[] below, so the two orders must stay the same.
    enum Display { nothing, link, error };
    struct Case {
        const char* name;
        HttpTestServer::Reply package, installer, record;
        QList<QByteArray> requests;
        Display display;
        bool recordSent, recordFailed;
        // Last and with a default, so that rows can leave it out; one row gives a text without a
        // version number.
        const char* current = "Version 0.0.19";
    };
    const HttpTestServer::Reply ok{200, "{}"};
    const HttpTestServer::Reply newer{200, latest("\"0.0.20\"")};
    const QByteArray get = "GET ", put = "PUT ";
    // A failing package status, a newest or current version that cannot be read, or a newer
    // version without a name ends the check with an error and no record. A success answer that
    // names nothing newer shows nothing but is still recorded. For the package only 200 has its
    // body used: 203 with 0.0.20 gives no link. The installer is judged differently: 202 with an
    // empty body gives the link, while 404 or a 200 whose body is a list gives none. A failed
    // record shows an error only where there is no link.
    const Case cases[] = {
        {"newer with installer",
         newer,
         ok,
         ok,
         {get + kPackage, get + kInstaller, put + kRecord},
         link,
         true,
         false},
        {"package request fails", {500, "{}"}, ok, ok, {get + kPackage}, error, false, false},
        {"package not found", {404, ""}, ok, ok, {get + kPackage}, error, false, false},
        {"body is a list",
         {200, "[1, 2]"},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"body is no JSON",
         {200, "<html>"},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"other success status",
         {203, latest("\"0.0.20\"")},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"no content", {204, ""}, ok, ok, {get + kPackage, put + kRecord}, nothing, true, false},
        {"newest is no version",
         {200, latest("\"0.0.x\"")},
         ok,
         ok,
         {get + kPackage},
         error,
         false,
         false},
        {"newest is a number", {200, latest("20")}, ok, ok, {get + kPackage}, error, false, false},
        {"current is no version",
         newer,
         ok,
         ok,
         {get + "/api/packages/brima_preprocess"},
         error,
         false,
         false,
         "Version unknown"},
        {"newest equals current",
         {200, latest("\"0.0.19\"")},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"newest is older",
         {200, latest("\"0.0.18\"")},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"no newest at all",
         {200, "{\"name\":\"x\"}"},
         ok,
         ok,
         {get + kPackage, put + kRecord},
         nothing,
         true,
         false},
        {"manifest without name",
         {200, latest("\"0.0.20\"", "null")},
         ok,
         ok,
         {get + kPackage},
         error,
         false,
         false},
        {"installer missing",
         newer,
         {404, "{}"},
         ok,
         {get + kPackage, get + kInstaller, put + kRecord},
         nothing,
         true,
         false},
        {"installer answer no object",
         newer,
         {200, "[]"},
         ok,
         {get + kPackage, get + kInstaller, put + kRecord},
         nothing,
         true,
         false},
        {"installer other success",
         newer,
         {202, ""},
         ok,
         {get + kPackage, get + kInstaller, put + kRecord},
         link,
         true,
         false},
        {"record fails",
         {200, latest("\"0.0.19\"")},
         ok,
         {500, ""},
         {get + kPackage, put + kRecord},
         error,
         true,
         true},
        {"record fails after link",
         newer,
         ok,
         {503, ""},
         {get + kPackage, get + kInstaller, put + kRecord},
         link,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each row keeps its list of requests to that row alone.
        HttpTestServer server([&](const QByteArray&, const QByteArray& path) {
            if (path.startsWith("/api/packages/")) return c.package;
            if (path.startsWith("/api/installers/")) return c.installer;
            return c.record;
        });
        // The footer's control, below a provided build version.
        auto provider = qvProvideValue(std::make_shared<QVBuildVersion>(appVersion(c.current)));
        QVPackageServerVersion::Settings settings;
        settings.delayMs = 0;
        settings.timeoutMs = 3000;
        settings.baseUrl = server.baseUrl();
        settings.userName = std::optional<QString>("op");
        settings.hostName = "ws1";
        auto* control = new QVPackageServerVersion(settings, nullptr);
        provider->setChild(control);
        // Showing the provider starts the check, so the spy has to be there first.
        QSignalSpy finished(control, &QVPackageServerVersion::checkFinished);
        provider->show();
        ASSERT_TRUE(finished.wait(5000));
        const CheckRun run{control->check()->outcome(), server.requests()};
        EXPECT_EQ(run.requests, c.requests);
        const QVPackageServerVersion::Display shown[] = {QVPackageServerVersion::Display::nothing,
                                                         QVPackageServerVersion::Display::link,
                                                         QVPackageServerVersion::Display::error};
        EXPECT_EQ(control->display(), shown[c.display]);
        const bool hasLink = !run.outcome.linkAddress.isEmpty();
        EXPECT_EQ(hasLink, c.display == link);
        // A failed record counts as a failure even when the link stays: the last row displays the
        // link, yet failed is true.
        EXPECT_EQ(run.outcome.failed, c.display == error || c.recordFailed);
        EXPECT_EQ(run.outcome.recordSent, c.recordSent);
        EXPECT_EQ(run.outcome.recordFailed, c.recordFailed);
        if (hasLink) {
            EXPECT_EQ(run.outcome.linkAddress, server.baseUrl() + "/packages/brima_preprocess");
            EXPECT_EQ(run.outcome.linkLabel, "Download 0.0.20");
        }
    }
}

TEST(VersionCheck, PreReleaseIsNewerThanTheRelease) {
    HttpTestServer server([](const QByteArray&, const QByteArray& path) {
        if (path.startsWith("/api/packages/")) {
            return HttpTestServer::Reply{200, latest("\"0.0.20-beta\"")};
        }
        return HttpTestServer::Reply{200, "{}"};
    });
    // The app runs 0.0.19 and is offered 0.0.20-beta; the suffix must be kept in the label, the
    // directory and the file name.
    const CheckRun run = runCheck(server, defaults());
    EXPECT_EQ(run.outcome.linkLabel, "Download 0.0.20-beta");
    // value() gives an empty text when there was no second request, so the test fails instead of
    // reading past the list.
    EXPECT_EQ(run.requests.value(1),
              "GET /api/installers/brima_preprocess/versions/0.0.20-beta/"
              "brima-preprocess_0.0.20-beta_all.deb");
}

TEST(VersionCheck, ServerValuesNeitherBreakTheManifestNorTheAddress) {
    // A name that would add a YAML line and climb out of its path segment.
    HttpTestServer server([](const QByteArray&, const QByteArray& path) {
        if (path.startsWith("/api/packages/")) {
            // The doubled backslash leaves an escape for JSON to read, so the line break appears
            // only once the body is parsed.
            return HttpTestServer::Reply{200,
                                         latest("\"0.0.20\"", "\"../../admin\\nversion: 9.9.9\"")};
        }
        return HttpTestServer::Reply{200, "{}"};
    });
    const CheckRun run = runCheck(server, defaults());
    ASSERT_EQ(run.requests.size(), 3);
    // The directory takes the app's own package name; the server's name reaches only the file
    // name.
    const QByteArray prefix = "GET /api/installers/brima_preprocess/versions/0.0.20/";
    ASSERT_TRUE(run.requests[1].startsWith(prefix)) << run.requests[1].toStdString();
    const QByteArray file = run.requests[1].mid(prefix.size());
    // The slashes in the name must not survive as such, so that it stays one path segment, and the
    // version must remain 0.0.20 rather than the 9.9.9 carried in the name.
    EXPECT_FALSE(file.contains('/'));
    EXPECT_TRUE(file.endsWith("_0.0.20_all.deb")) << file.toStdString();
    EXPECT_FALSE(file.contains("9.9.9_all"));
}

TEST(VersionCheck, UserAndHostNamesAreEncodedInTheRecord) {
    struct Case {
        std::optional<QString> user;
        QString host;
        QByteArray record;
    };
    // No user and a user of .. both become --, since .. as a segment would mean the parent
    // directory. The characters /, ? and # become %2F, %3F and %23, as they would otherwise split
    // the path or end it; é goes as its two UTF-8 bytes, %C3%A9.
    const Case cases[] = {
        {std::nullopt, "ws1", "PUT /api/record/brima_preprocess/0.0.19/--/ws1/linux"},
        {"a b/c?d", "host#1",
         "PUT /api/record/brima_preprocess/0.0.19/a%20b%2Fc%3Fd/host%231/linux"},
        {"..", "é", "PUT /api/record/brima_preprocess/0.0.19/--/%C3%A9/linux"},
    };
    for (const Case& c : cases) {
        HttpTestServer server([](const QByteArray&, const QByteArray&) {
            return HttpTestServer::Reply{200, "{}"};
        });
        PackageServerCheck::Settings settings = defaults();
        settings.userName = c.user;
        settings.hostName = c.host;
        const CheckRun run = runCheck(server, settings);
        // An empty object names no newer version, so the installer is skipped and the second
        // request is the record.
        EXPECT_EQ(run.requests.value(1).toStdString(), c.record.toStdString());
    }
}

TEST(VersionCheck, NoServerOrNoAnswerInTimeFails) {
    HttpTestServer closed([](const QByteArray&, const QByteArray&) {
        return HttpTestServer::Reply{200, "{}"};
    });
    // Read before close(), after which the port is no longer known; the check then asks a port
    // where this server has stopped listening.
    const QString address = closed.baseUrl();
    closed.close();
    PackageServerCheck::Settings settings = defaults();
    settings.baseUrl = address;
    PackageServerCheck refused(settings);
    QSignalSpy refusedDone(&refused, &PackageServerCheck::finished);
    refused.start();
    ASSERT_TRUE(refusedDone.wait(5000));
    EXPECT_TRUE(refused.outcome().failed);
    EXPECT_FALSE(refused.outcome().recordSent);

    HttpTestServer silent([](const QByteArray&, const QByteArray&) {
        HttpTestServer::Reply r;
        r.hang = true;
        return r;
    });
    settings = defaults();
    // The server takes the request but never answers, so the timeout has to end this check; 300 ms
    // is well within the 5000 ms that runCheck() waits.
    settings.timeoutMs = 300;
    const CheckRun run = runCheck(silent, settings);
    EXPECT_TRUE(run.outcome.failed);
    EXPECT_FALSE(run.outcome.recordSent);

    // An address that is not http(s) is never asked.
    settings = defaults();
    settings.baseUrl = "file:///etc";
    PackageServerCheck local(settings);
    QSignalSpy localDone(&local, &PackageServerCheck::finished);
    local.start();
    // Read straight after start() with no wait: such an address is turned down within the call
    // itself.
    EXPECT_TRUE(local.outcome().failed);
}

TEST(VersionCheck, CancelledCheckDropsTheLateAnswer) {
    HttpTestServer server([](const QByteArray&, const QByteArray& path) {
        return HttpTestServer::Reply{200, latest("\"0.0.20\""), 300};
    });
    PackageServerCheck::Settings settings = defaults();
    settings.baseUrl = server.baseUrl();
    PackageServerCheck check(settings);
    QSignalSpy finished(&check, &PackageServerCheck::finished);
    check.start();
    // Cancelling must fall between the arrival of the request and its answer 300 ms later, so the
    // test waits for the request itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requests().size() == 1; }, 30000));
    check.cancel();
    // Twice the server's delay, so the late answer would have come by now. A cancelled check does
    // not signal finished either, and although 0.0.20 is newer, no installer request follows.
    QTest::qWait(600);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(check.outcome().linkAddress.isEmpty());
}

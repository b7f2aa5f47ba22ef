/*
 * Checks building, sending and configuring mail against the loopback server. Most tests build a
 * message, send it and compare both the returned result and the mail the server stored; the
 * failing ones also show that nothing was stored. The background tests have to run the event loop
 * themselves, because outcomes are queued to the main thread. The settings test writes to the
 * application's settings and to the environment and undoes both at its end.
 */
#include "mail_fixture.h"

#include <atomic>
#include <thread>

using namespace mail_fixture;

namespace {

TEST_F(MailTest, FeedbackMailArrivesOverStartTlsWithRemarkAndScreenshot) {
    SmtpServer server(dir_.path(), true);
    // Port 0 would mean that the server did not start; stopping here keeps that from looking like
    // a mail fault.
    ASSERT_GT(server.port(), 0);
    const UserFeedback feedback{QString::fromUtf8("The <b>stack</b> list is empty\nsecond line é"),
                                pngBytes()};

    const MailResult result =
        sendMail(settings(server.port()),
                 buildFeedbackMail(settings(server.port()), version(), kHeader, feedback));
    ASSERT_TRUE(result.sent) << result.report;
    EXPECT_EQ(result.message, "Thank you for your feedback!");

    const auto mail = server.received();
    ASSERT_TRUE(mail);
    EXPECT_TRUE((*mail)["tls"].toBool());
    EXPECT_EQ((*mail)["subject"].toString(), "[FEEDBACK] brima_preprocess 0.0.19");
    EXPECT_EQ((*mail)["from"].toString(), "brima_preprocess <runner@example.org>");
    EXPECT_EQ((*mail)["to"].toString(), "support@example.org");
    EXPECT_EQ((*mail)["cc"].toString(), "first@example.org, second@example.org");
    const QJsonArray rcpts = (*mail)["rcpts"].toArray();
    // One recipient and two copies. The envelope has to name all three, whatever the To and Cc
    // headers say.
    EXPECT_EQ(rcpts.size(), 3);

    // The remark keeps its line breaks in the plain body and stands as text in the HTML.
    EXPECT_EQ((*mail)["plain"].toString().toStdString(),
              kHeader + "\r\n\r\nThe <b>stack</b> list is empty\nsecond line é\r\n");
    const QString html = (*mail)["html"].toString();
    EXPECT_TRUE(html.startsWith(QString::fromStdString("<p>" + kHeader + "</p><p></p><p>")));
    // The remark is one paragraph in the HTML: its tags are escaped and its line break stays a
    // plain newline, unlike in the crash mail.
    EXPECT_TRUE(html.contains("The &lt;b&gt;stack&lt;/b&gt; list is empty\nsecond line é</p>"));
    EXPECT_TRUE(html.endsWith("<p><img src=\"cid:screenshot@1.0\" alt=\"screenshot\"/></p>"));

    const QJsonArray attachments = (*mail)["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    const QJsonObject png = attachments[0].toObject();
    EXPECT_EQ(png["filename"].toString(), "screenshot.png");
    EXPECT_EQ(png["content_type"].toString(), "image/png");
    EXPECT_EQ(png["content_id"].toString(), "<screenshot@1.0>");
    EXPECT_EQ(png["disposition"].toString(), "attachment");
    // Compares every byte, so a transfer that altered line ends or stopped at a NUL would show
    // here.
    EXPECT_EQ(QByteArray::fromHex(png["hex"].toString().toLatin1()), feedback.screenshot);
}

TEST_F(MailTest, EmptyRemarkStillSendsHeaderAndScreenshot) {
    SmtpServer server(dir_.path(), true);
    const UserFeedback feedback{QString(), pngBytes()};
    const MailResult result =
        sendMail(settings(server.port()),
                 buildFeedbackMail(settings(server.port()), version(), kHeader, feedback));
    ASSERT_TRUE(result.sent) << result.report;
    const auto mail = server.received();
    ASSERT_TRUE(mail);
    // The header is followed by two line ends, the empty remark and one more line end, which makes
    // three in a row.
    EXPECT_EQ((*mail)["plain"].toString().toStdString(), kHeader + "\r\n\r\n\r\n");
    EXPECT_EQ((*mail)["attachments"].toArray().size(), 1);
}

// Whatever goes wrong with the connection, no mail leaves and the operator reads why.
TEST_F(MailTest, UnsafeOrMissingServerSendsNothingAndTellsTheOperator) {
    struct Case {
        const char* name;
        bool starttls;
        const char* ca;
        const char* why;
    };
    const Case cases[] = {
        {"server without STARTTLS", false, "ca.pem", "STARTTLS"},
        {"certificate from an untrusted CA", true, "other.pem", "certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case has its own output file, so the check for a stored mail
        // concerns this case alone.
        SmtpServer server(dir_.path(), c.starttls);
        ASSERT_GT(server.port(), 0);
        const MailSettings s = settings(server.port(), c.ca);
        const MailResult result =
            sendMail(s, buildFeedbackMail(s, version(), kHeader, {"remark", pngBytes()}));
        EXPECT_FALSE(result.sent);
        EXPECT_FALSE(result.message.empty());
        // Ties the two texts together: the log line is the operator's text behind a fixed prefix.
        EXPECT_EQ(result.report, "Message not sent: " + result.message);
        EXPECT_FALSE(server.received()) << "a mail got through";
        EXPECT_NE(result.message.find(c.why), std::string::npos) << result.message;
    }
}

TEST_F(MailTest, RefusedConnectionIsReportedWithinTheTimeout) {
    // A port nobody listens on: take one from a server and stop it.
    int port = 0;
    {
        // The inner block ends the server's life. Its destructor waits for the process to end, so
        // nothing listens on the port when the send begins.
        SmtpServer server(dir_.path(), true);
        port = server.port();
    }
    MailSettings s = settings(port);
    // Reported at once, not after the time-out: waiting an hour would outlast the test's
    // own limit.
    s.timeoutSeconds = 3600;
    const MailResult result =
        sendMail(s, buildFeedbackMail(s, version(), kHeader, {"remark", pngBytes()}));
    EXPECT_FALSE(result.sent);
    EXPECT_FALSE(result.message.empty());
}

TEST_F(MailTest, ServerThatNeverAnswersTimesOut) {
    auto server = std::make_unique<SmtpServer>(dir_.path(), SmtpServer::Mode::silent);
    // Beside it, a send to the same server with the default time-out: the setting is what
    // ends the wait when the short one ends while the other still waits, however slowly
    // this machine runs both.
    const MailSettings patient = settings(server->port());
    ASSERT_GE(patient.timeoutSeconds, 10);
    // Written by the other thread and read by this one, hence atomic.
    std::atomic<bool> patientEnded{false};
    std::thread other([&] {
        // Its result is of no interest; just the time at which it ends counts.
        sendMail(patient, buildFeedbackMail(patient, version(), kHeader, {"remark", pngBytes()}));
        patientEnded = true;
    });
    MailSettings s = settings(server->port());
    s.timeoutSeconds = 1;
    QElapsedTimer timer;
    timer.start();
    const MailResult result =
        sendMail(s, buildFeedbackMail(s, version(), kHeader, {"remark", pngBytes()}));
    const qint64 took = timer.elapsed();
    // Has to be read before server.reset(), because closing the connections ends the patient send
    // and would set the flag.
    const bool patientWaits = !patientEnded;
    server.reset();  // its connections close: the other send ends now
    // The thread uses local variables by reference, so it must have ended before the test returns.
    // The checks that follow do not stop the test early either way.
    other.join();
    EXPECT_FALSE(result.sent);
    // curl words it by the phase it waited in: "... timeout" or "... timed out ...".
    EXPECT_TRUE(result.message.find("imeout") != std::string::npos ||
                result.message.find("timed out") != std::string::npos)
        << result.message;
    // timeoutSeconds is 1, so the wait must last at least 1000 ms. No upper bound is set, as a
    // slow machine could exceed it; the patient send serves as the measure instead.
    EXPECT_GE(took, 1000);  // a time-out never ends early
    EXPECT_TRUE(patientWaits) << "the default time-out ended the wait, not the setting";
}

TEST_F(MailTest, NothingIsTriedWithoutSettings) {
    struct Case {
        const char* name;
        void (*clear)(MailSettings&);
    };
    // Each case empties one of the three values configured() asks for and keeps the other two, so
    // each is shown to be needed by itself.
    const Case cases[] = {
        {"no host", [](MailSettings& s) { s.host.clear(); }},
        {"no sender", [](MailSettings& s) { s.sender.clear(); }},
        {"no recipient", [](MailSettings& s) { s.recipient.clear(); }},
    };
    // One server is enough for all cases, since none of them may reach it; the check after the
    // loop covers them together.
    SmtpServer server(dir_.path(), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailSettings s = settings(server.port());
        c.clear(s);
        const MailResult result =
            sendMail(s, buildFeedbackMail(s, version(), kHeader, {"remark", pngBytes()}));
        EXPECT_FALSE(result.sent);
        EXPECT_EQ(result.message, kMailNotConfigured);
    }
    EXPECT_FALSE(server.received());
}

TEST_F(MailTest, AddressesThatCouldInjectHeadersAreRefused) {
    SmtpServer server(dir_.path(), true);
    // Each address breaks the rules in its own way: the first has a line break that would add a
    // Bcc header, the second lacks the @, and the third closes the bracket to add another
    // recipient.
    const char* bad[] = {"runner@example.org\r\nBcc: x@example.org", "no-at-sign",
                         "a@example.org>, <b@example.org"};
    for (const char* address : bad) {
        SCOPED_TRACE(address);
        MailSettings s = settings(server.port());
        s.copyRecipients = {address};
        const MailResult result =
            sendMail(s, buildFeedbackMail(s, version(), kHeader, {"remark", pngBytes()}));
        EXPECT_FALSE(result.sent);
        // The word "copy" shows that the check of the copy recipients refused it; the sender and
        // recipient from settings() had passed before.
        EXPECT_EQ(result.message, "The copy mail address is not valid");
    }
    EXPECT_FALSE(server.received());
}

TEST_F(MailTest, CrashMailHasHeaderFailureAndStackAndNoAttachment) {
    SmtpServer server(dir_.path(), true);
    const MailSettings s = settings(server.port());
    const MailResult result = sendMail(
        s, buildCrashMail(s, version(), kHeader, "first\nsecond <x>\nthird", std::nullopt));
    ASSERT_TRUE(result.sent) << result.report;
    const auto mail = server.received();
    ASSERT_TRUE(mail);
    EXPECT_EQ((*mail)["subject"].toString(), "[FEEDBACK] brima_preprocess 0.0.19");
    // The failure's own line breaks stay "\n" in the plain body; just the joints between header,
    // failure and stack are "\r\n".
    EXPECT_EQ((*mail)["plain"].toString().toStdString(),
              kHeader + "\r\n\r\nfirst\nsecond <x>\nthird\r\nnull\r\n");
    EXPECT_EQ((*mail)["html"].toString().toStdString(),
              "<p>" + kHeader +
                  "</p><p></p><p>first</p>\n<p>second &lt;x&gt;</p>\n<p>third</p><p></p>"
                  "<p>null</p><p></p>");
    EXPECT_TRUE((*mail)["attachments"].toArray().isEmpty());
}

TEST_F(MailTest, BackgroundSendReportsOnTheMainThread) {
    SmtpServer server(dir_.path(), true);
    std::optional<MailResult> outcome;
    QThread* thread = nullptr;
    // A null context means that the callback runs without any check for a destroyed object. It
    // writes to locals by reference, so the loop below waits for it.
    sendFeedbackMail(settings(server.port()), version(), kHeader, {"remark", pngBytes()}, nullptr,
                     [&](const MailResult& r) {
                         outcome = r;
                         thread = QThread::currentThread();
                     });
    // The caller is not held up: the outcome comes later.
    EXPECT_FALSE(outcome);
    QElapsedTimer timer;
    timer.start();
    // The queued callback is delivered by processEvents. The loop ends as soon as it has run, or
    // after 20 seconds.
    while (!outcome && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->sent) << outcome->report;
    // The send ran on a pool thread; the callback must still see the application's thread, where
    // touching widgets is allowed.
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST_F(MailTest, BackgroundSendSkipsTheCallbackWhenItsContextIsGone) {
    SmtpServer server(dir_.path(), true);
    bool called = false;
    auto context = std::make_unique<QObject>();
    sendCrashMail(settings(server.port()), version(), kHeader, "failure", "stack", context.get(),
                  [&](const MailResult&) { called = true; });
    // Destroyed right after the send was started and before any event is processed, so the queued
    // callback is sure to find its guard null.
    context.reset();
    QElapsedTimer timer;
    timer.start();
    while (!server.received() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The mail must still arrive: a lost context silences the callback but does not cancel the
    // send.
    ASSERT_TRUE(server.received());
    // The server may have stored the mail before the worker has posted its result. The pause gives
    // the worker time, and the next line delivers the posted call, which must then skip the
    // callback.
    QThread::msleep(200);
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}

TEST(MailSettingsTest, EnvironmentOverridesSettings) {
    QSettings settings;
    settings.beginGroup("mail");
    settings.setValue("host", "mail.internal");
    settings.setValue("sender", "runner@internal");
    settings.setValue("recipient", "support@internal");
    settings.setValue("copyRecipients", QStringList{"a@internal", "b@internal"});
    settings.endGroup();
    // Writes the values to the store before load() reads them through a QSettings object of its
    // own.
    settings.sync();

    MailSettings loaded = MailSettings::load();
    EXPECT_TRUE(loaded.configured());
    EXPECT_EQ(loaded.host, "mail.internal");
    // No port was stored, so the default in MailSettings remains.
    EXPECT_EQ(loaded.port, 25);
    EXPECT_EQ(loaded.copyRecipients, (std::vector<std::string>{"a@internal", "b@internal"}));

    qputenv("QV_MAIL_HOST", "relay.example.org");
    qputenv("QV_MAIL_PORT", "2525");
    // The blank after the comma is deliberate: load() splits at the comma and has to trim each
    // address.
    qputenv("QV_MAIL_CC", "x@example.org, y@example.org");
    loaded = MailSettings::load();
    // Unset before the checks, so that a failing expectation cannot leave the variables behind for
    // the last load.
    qunsetenv("QV_MAIL_HOST");
    qunsetenv("QV_MAIL_PORT");
    qunsetenv("QV_MAIL_CC");
    EXPECT_EQ(loaded.host, "relay.example.org");
    EXPECT_EQ(loaded.port, 2525);
    EXPECT_EQ(loaded.copyRecipients, (std::vector<std::string>{"x@example.org", "y@example.org"}));
    // The sender had no variable, so its stored value remains: each value is overridden by itself,
    // not the group as a whole.
    EXPECT_EQ(loaded.sender, "runner@internal");

    // Removes the whole group, so that the stored values do not reach a later run, and shows that
    // nothing is built in: without settings the mail is unconfigured.
    QSettings().remove("mail");
    EXPECT_FALSE(MailSettings::load().configured());
}

}  // namespace

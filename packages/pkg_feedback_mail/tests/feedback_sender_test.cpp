/*
 * Drives the feedback button from the overlay to the notice, against a real loopback mail server.
 * Each test submits a drawn and typed remark through the real sender, then polls the notice,
 * because the mail goes out on a worker and its outcome comes back through the event loop. What
 * the server stored is then compared with what was submitted, or shown to be absent after a
 * failure.
 */
#include "pkg_feedback_mail/feedback_sender.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "mail_fixture.h"
#include "tp_feedback/better_feedback.h"
#include "tp_feedback/feedback_preview.h"

using namespace mail_fixture;

namespace {

// The whole road of the feedback button: overlay, drawing, submit, mail, notice.
class FeedbackSenderTest : public MailTest {
protected:
    void SetUp() override {
        MailTest::SetUp();
        auto* app = new QWidget;
        app->setAutoFillBackground(true);
        QPalette palette = app->palette();
        palette.setColor(QPalette::Window, Qt::white);
        app->setPalette(palette);
        auto* layout = new QVBoxLayout(app);
        button_ = new QPushButton("Feedback", app);
        layout->addWidget(button_, 0, Qt::AlignLeft | Qt::AlignBottom);
        window_ = std::make_unique<BetterFeedback>(app, FeedbackThemeData());
        window_->resize(1280, 720);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    // Opens the overlay from the button, draws a stroke, types and submits.
    void submitFeedback(const MailSettings& settings, const QString& text) {
        showFeedback(button_, makeFeedbackSender(button_, settings, version(), kHeader));
        // The transform is read after the opening animation has ended, so that the points computed
        // from it fit the layout the mouse events will meet.
        QTRY_VERIFY_WITH_TIMEOUT(!window_->overlay()->animating(), 5000);
        auto* preview = window_->overlay()->preview();
        const QTransform t = preview->contentTransform();
        // The stroke is given in content coordinates, (300, 200) to (900, 200), and mapped to the
        // preview. The pixel check in the first test relies on these numbers.
        const QPoint from = t.map(QPointF(300, 200)).toPoint(),
                     to = t.map(QPointF(900, 200)).toPoint();
        QTest::mousePress(preview, Qt::LeftButton, {}, from);
        // Built by hand to look like a move in the middle of a drag: no button triggers the event,
        // while the left one is held down.
        QMouseEvent move(QEvent::MouseMove, to, preview->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(preview, &move);
        QTest::mouseRelease(preview, Qt::LeftButton, {}, to);
        window_->findChild<QPlainTextEdit*>("text_input_field")->setPlainText(text);
        QTest::mouseClick(window_->findChild<QPushButton*>("submit_feedback_button"),
                          Qt::LeftButton);
    }

    QString noticeText() {
        // Looked up afresh on every call, since showMailNotice deletes the old label and makes a
        // new one; a kept pointer would dangle.
        auto* notice = window_->findChild<QLabel*>("feedback_notice");
        return notice ? notice->text() : QString();
    }

    std::unique_ptr<BetterFeedback> window_;
    QPushButton* button_ = nullptr;
};

TEST_F(FeedbackSenderTest, SubmittedFeedbackIsMailedAndThanked) {
    SmtpServer server(dir_.path(), true);
    submitFeedback(settings(server.port()), "Stacks are missing");
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QString("Thank you for your feedback!"), 15000);
    EXPECT_FALSE(window_->controller().isVisible());

    // Read after the thanks have appeared, which happens just when the send has succeeded.
    const auto mail = server.received();
    ASSERT_TRUE(mail);
    EXPECT_EQ((*mail)["subject"].toString(), "[FEEDBACK] brima_preprocess 0.0.19");
    EXPECT_TRUE((*mail)["plain"].toString().contains("Stacks are missing"));
    EXPECT_TRUE((*mail)["html"].toString().contains("<img src=\"cid:screenshot@1.0\""));
    const QJsonObject png = (*mail)["attachments"].toArray()[0].toObject();
    EXPECT_EQ(png["content_id"].toString(), "<screenshot@1.0>");
    QImage image;
    ASSERT_TRUE(image.loadFromData(QByteArray::fromHex(png["hex"].toString().toLatin1()), "PNG"));
    EXPECT_EQ(image.size(), QSize(3840, 2160));
    // The window is 1280 by 720 and the picture 3840 by 2160, a factor of 3. The middle of the
    // stroke, (600, 200), is therefore looked for at pixel (1800, 600) and must have the stroke's
    // colour.
    EXPECT_EQ(image.pixelColor(600 * 3, 200 * 3), QColor(0xF44336));
}

TEST_F(FeedbackSenderTest, OperatorReadsWhyNothingWasSent) {
    struct Case {
        const char* name;
        bool starttls;
        const char* ca;
        bool configured;
        QString expected;
    };
    // The expected texts differ from one case to the next. The notice of the previous case may
    // still be showing, and it cannot satisfy the wait of the next one.
    const Case cases[] = {
        {"server without STARTTLS", false, "ca.pem", true, "STARTTLS"},
        {"untrusted certificate", true, "other.pem", true, "certificate"},
        {"no settings", true, "ca.pem", false, kMailNotConfigured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SmtpServer server(dir_.path(), c.starttls);
        MailSettings s = settings(server.port(), c.ca);
        // Default settings have no host, sender or recipient, so sendMail returns before it opens
        // a connection, although a server is running.
        if (!c.configured) s = MailSettings{};
        submitFeedback(s, "remark");
        QTRY_VERIFY_WITH_TIMEOUT(noticeText().contains(c.expected), 15000);
        EXPECT_FALSE(server.received());
        // Only one notice at a time.
        EXPECT_EQ(window_->findChildren<QLabel*>("feedback_notice").size(), 1);
        // Let the overlay finish closing.
        QTRY_VERIFY_WITH_TIMEOUT(!window_->overlay()->displayed(), 5000);
    }
}

}  // namespace

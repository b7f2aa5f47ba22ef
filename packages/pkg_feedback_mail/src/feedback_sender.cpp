/*
 * Provides the send step of the feedback button and the notice that tells its outcome. The
 * callback keeps its own copies of settings, version and log header, starts a background mail for
 * each submission and hands the result's message to the notice. If the widget is gone by then, no
 * notice is shown.
 */
#include "pkg_feedback_mail/feedback_sender.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "pkg_core/logger.h"
#include "pkg_feedback_mail/feedback_mail.h"

void showMailNotice(QWidget* place, const QString& text, int milliseconds) {
    if (!place) return;
    QWidget* window = place->window();
    // Deleted at once rather than later, so a search by name finds just the new notice.
    delete window->findChild<QLabel*>("feedback_notice", Qt::FindDirectChildrenOnly);
    auto* notice = new QLabel(text, window);
    notice->setObjectName("feedback_notice");
    notice->setWordWrap(true);
    notice->setStyleSheet(
        "#feedback_notice { background: #323232; color: white; padding: 12px 16px; "
        "border-radius: 4px; }");
    notice->setMaximumWidth(std::max(200, window->width() - 48));
    notice->adjustSize();
    notice->move((window->width() - notice->width()) / 2, window->height() - notice->height() - 16);
    notice->show();
    notice->raise();
    QPointer<QLabel> guard(notice);
    // The notice is the timer's context: one that is replaced early takes its timer with it.
    QTimer::singleShot(milliseconds, notice, [guard] { delete guard.data(); });
}

FeedbackCallback makeFeedbackSender(QWidget* place, MailSettings settings, QVBuildVersion version,
                                    std::string logHeader) {
    QPointer<QWidget> notices(place);
    return [notices, settings = std::move(settings), version = std::move(version),
            logHeader = std::move(logHeader)](const UserFeedback& feedback) {
        sendFeedbackMail(settings, version, logHeader, feedback, notices.data(),
                         [notices](const MailResult& result) {
                             // Debug output: dropped like every log record of the program.
                             logging::Logger::get("FeedbackButton").fine(result.report);
                             showMailNotice(notices.data(), QString::fromStdString(result.message));
                         });
    };
}

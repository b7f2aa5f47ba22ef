#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "pkg_core/qv_build_version.h"
#include "pkg_feedback_mail/mail_settings.h"
#include "pkg_simple_runner/feedback_data.h"
#include "tp_feedback/feedback_controller.h"

class QVIconButton;

// The mail settings of the deployment with the provided addresses in place of the
// configured ones where they are set.
MailSettings runnerMailSettings(const FeedbackData& addresses);

// How the runner hands its mails over; tests put their own senders here.
struct RunnerMailSenders {
    // Makes the overlay's send step (mails the submission, tells the operator the outcome).
    std::function<FeedbackCallback(QWidget* place, MailSettings settings, QVBuildVersion version,
                                   std::string logHeader)>
        feedback;
    // Sends the crash mail; `ending` when the process ends right after, so the send must
    // finish first.
    std::function<void(const MailSettings& settings, const QVBuildVersion& version,
                       const std::string& logHeader, const std::string& failure,
                       const std::optional<std::string>& stackTrace, bool ending)>
        crash;
};
RunnerMailSenders& runnerMailSenders();

// Points the crash handler's mail at the deployment's server and these addresses; with no
// server or addresses configured nothing is tried.
void installCrashMail(const FeedbackData& addresses, const QVBuildVersion& version);

// The footer's bug icon: opens the feedback overlay around the window and mails what the
// operator submits. Usable while a run is busy.
class FeedbackButton : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackButton(QWidget* parent = nullptr);

    QVIconButton* button() const { return button_; }
    // Opens the overlay with the send step.
    void _ON_Feedback();

private:
    QVIconButton* button_;
};

#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "pkg_core/qv_build_version.h"
#include "pkg_feedback_mail/mail_settings.h"
#include "tp_feedback/feedback_controller.h"

// The short notice at the bottom of `place`'s window; replaces any notice shown before.
void showMailNotice(QWidget* place, const QString& text, int milliseconds = 15000);

// The send step of the feedback button: a callback for the feedback overlay that mails
// the submission in the background and tells the operator the outcome in a notice on
// `place`'s window ("Thank you for your feedback!" or the failure's text). With no mail
// settings nothing is tried and the notice says so.
FeedbackCallback makeFeedbackSender(QWidget* place, MailSettings settings, QVBuildVersion version,
                                    std::string logHeader);

#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "pkg_core/qv_build_version.h"
#include "pkg_feedback_mail/mail_settings.h"
#include "tp_feedback/user_feedback.h"

struct MailAttachment {
    std::string fileName;
    std::string contentType;
    // Without the angle brackets ("screenshot@1.0").
    std::string contentId;
    std::string data;
};

// One mail, ready to be sent.
struct MailMessage {
    std::string fromName;
    std::string from;
    std::string to;
    std::vector<std::string> cc;
    std::string subject;
    std::string plainText;
    std::string html;
    std::vector<MailAttachment> attachments;
};

struct MailResult {
    bool sent = false;
    // The text shown to the operator: the thank-you notice or the failure.
    std::string message;
    // The server's last reply or the client's failure detail, for the debug output.
    std::string report;
};

// "Thank you for your feedback!"
extern const char* const kFeedbackThanks;
// What the operator reads when no mail server or address is configured.
extern const char* const kMailNotConfigured;
// The report of a mail that was not sent for want of a server or an address.
extern const char* const kMailNotConfiguredReport;

// "[FEEDBACK] " + package name + " " + version number.
std::string feedbackMailSubject(const QVBuildVersion& version);

// The feedback mail: the header line, the remark and the screenshot as "screenshot.png"
// shown by the HTML body through its content id.
MailMessage buildFeedbackMail(const MailSettings& settings, const QVBuildVersion& version,
                              const std::string& logHeader, const UserFeedback& feedback);
// The crash mail: the header line, the failure and the stack trace ("null" when absent).
MailMessage buildCrashMail(const MailSettings& settings, const QVBuildVersion& version,
                           const std::string& logHeader, const std::string& failure,
                           const std::optional<std::string>& stackTrace);

// Sends on the calling thread over SMTP upgraded with STARTTLS, the server's certificate
// verified; never over an connection that was not upgraded. With no settings, nothing is
// tried.
MailResult sendMail(const MailSettings& settings, const MailMessage& message);

using MailCallback = std::function<void(const MailResult&)>;

// Builds and sends the mail off the calling thread. `done` runs on the application's main
// thread when the send has finished, unless `context` was given and is gone by then.
void sendFeedbackMail(const MailSettings& settings, const QVBuildVersion& version,
                      const std::string& logHeader, const UserFeedback& feedback, QObject* context,
                      MailCallback done);
void sendCrashMail(const MailSettings& settings, const QVBuildVersion& version,
                   const std::string& logHeader, const std::string& failure,
                   const std::optional<std::string>& stackTrace, QObject* context,
                   MailCallback done);

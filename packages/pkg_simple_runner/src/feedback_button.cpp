/*
 * Combines the loaded mail settings with the addresses an application supplies and uses them on
 * two paths: the button, which opens the feedback overlay with a sender, and the crash hook, which
 * mails a failure. Both take their sender from one process-wide pair of functions, so replacing an
 * entry there changes later sends.
 */
#include "pkg_simple_runner/feedback_button.h"

#include <QHBoxLayout>
#include <atomic>
#include <iostream>

#include "pkg_core/logger.h"
#include "pkg_feedback_mail/feedback_mail.h"
#include "pkg_feedback_mail/feedback_sender.h"
#include "pkg_icons/qv_icons.h"
#include "pkg_simple_runner/simple_runner.h"
#include "pkg_state_management/qv_provider.h"
#include "pkg_widgets/qv_icon_button.h"
#include "pkg_widgets/qv_tooltip.h"
#include "tp_feedback/better_feedback.h"

// An address given by the application wins over the loaded one, and an empty one leaves the loaded
// value: giving only a sender keeps the loaded recipients.
MailSettings runnerMailSettings(const FeedbackData& addresses) {
    MailSettings settings = MailSettings::load();
    if (!addresses.sender.empty()) settings.sender = addresses.sender;
    if (!addresses.recipient.empty()) settings.recipient = addresses.recipient;
    if (!addresses.copyRecipients.empty()) settings.copyRecipients = addresses.copyRecipients;
    return settings;
}

RunnerMailSenders& runnerMailSenders() {
    static RunnerMailSenders senders{
        makeFeedbackSender, [](const MailSettings& settings, const QVBuildVersion& version,
                               const std::string& logHeader, const std::string& failure,
                               const std::optional<std::string>& stackTrace, bool ending) {
            // A crash mail that does not go out is one more line beside the failure's own.
            const auto report = [](const MailResult& result) {
                if (!result.sent) std::cerr << result.report << std::endl;
            };
            if (ending) {
                // The process is about to end: a background send would die with it.
                report(sendMail(settings,
                                buildCrashMail(settings, version, logHeader, failure, stackTrace)));
                return;
            }
            sendCrashMail(settings, version, logHeader, failure, stackTrace, nullptr, report);
        }};
    return senders;
}

void installCrashMail(const FeedbackData& addresses, const QVBuildVersion& version) {
    // Settings and header are copied into the hook here, so a later change of the stored settings
    // does not reach it until the next install. The button, by contrast, loads them at each click.
    const MailSettings settings = runnerMailSettings(addresses);
    const std::string header = runnerLogHeader(version);
    crashMailHook() = [settings, version, header](const std::string& failure,
                                                  const std::optional<std::string>& stackTrace) {
        if (!settings.configured()) {
            std::cerr << kMailNotConfiguredReport << std::endl;
            return;
        }
        // The sender is looked up at the moment of the crash, so one replaced after the install is
        // still used, and an empty one means no mail.
        if (auto& send = runnerMailSenders().crash)
            send(settings, version, header, failure, stackTrace, crashEnding());
    };
}

FeedbackButton::FeedbackButton(QWidget* parent) : QWidget(parent) {
    setObjectName("FeedbackButton");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    button_ = new QVIconButton([this] { _ON_Feedback(); }, QVIcons::bugReport);
    new QVTooltip([] { return QStringLiteral("Feedback"); }, button_);
    layout->addWidget(button_);
}

void FeedbackButton::_ON_Feedback() {
    const QVBuildVersion& version = QVProvider<QVBuildVersion>::of(this);
    // The addresses are optional in the provider tree; without them an empty set leaves the loaded
    // settings as they are.
    const FeedbackData* addresses = QVProvider<FeedbackData>::maybeOf(this);
    MailSettings settings = runnerMailSettings(addresses ? *addresses : FeedbackData{});
    auto& makeSender = runnerMailSenders().feedback;
    if (!makeSender) return;
    showFeedback(this, makeSender(this, std::move(settings), version, runnerLogHeader(version)));
}

/*
 * Loads the mail settings and decides whether they suffice for a send. An environment variable
 * wins over the stored value, and surrounding blanks are trimmed from both. Loading does not fail
 * when nothing is set, so a sender has to ask configured() first.
 */
#include "pkg_feedback_mail/mail_settings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStringList>

namespace {

std::string setting(QSettings& settings, const char* key, const char* environment) {
    // A variable that is set but empty still counts, so it blanks the stored value.
    if (qEnvironmentVariableIsSet(environment))
        return qEnvironmentVariable(environment).trimmed().toStdString();
    return settings.value(key).toString().trimmed().toStdString();
}

}  // namespace

bool MailSettings::configured() const {
    return !host.empty() && !sender.empty() && !recipient.empty();
}

MailSettings MailSettings::load() {
    MailSettings result;
    QSettings settings;
    settings.beginGroup("mail");
    result.host = setting(settings, "host", "QV_MAIL_HOST");
    const std::string port = setting(settings, "port", "QV_MAIL_PORT");
    // Without a port the default of 25 stays. "2525" is taken as it is; "70000" or "abc" becomes
    // 0, which sendMail refuses.
    if (!port.empty()) {
        bool ok = false;
        const int value = QString::fromStdString(port).toInt(&ok);
        // A port that makes no sense leaves the mail unconfigured rather than guessed.
        result.port = ok && value > 0 && value < 65536 ? value : 0;
    }
    result.caFile = setting(settings, "caFile", "QV_MAIL_CA_FILE");
    result.sender = setting(settings, "sender", "QV_MAIL_SENDER");
    result.recipient = setting(settings, "recipient", "QV_MAIL_RECIPIENT");
    QStringList cc;
    if (qEnvironmentVariableIsSet("QV_MAIL_CC"))
        cc = qEnvironmentVariable("QV_MAIL_CC").split(',', Qt::SkipEmptyParts);
    else
        cc = settings.value("copyRecipients").toStringList();
    for (const QString& address : cc)
        if (!address.trimmed().isEmpty())
            result.copyRecipients.push_back(address.trimmed().toStdString());
    return result;
}

#pragma once

#include <string>
#include <vector>

// Where the feedback and crash mail go. Settings of the deployment: nothing is built in.
struct MailSettings {
    std::string host;
    int port = 25;
    // CA bundle that verifies the server's certificate; empty for the system's.
    std::string caFile;
    // Connecting and each server reply give up after this many seconds.
    long timeoutSeconds = 10;

    std::string sender;
    std::string recipient;
    std::vector<std::string> copyRecipients;

    // A server, a sender and a recipient are known.
    bool configured() const;

    // Read from the application's settings (group "mail": host, port, caFile, sender,
    // recipient, copyRecipients), each overridden by the environment (QV_MAIL_HOST,
    // QV_MAIL_PORT, QV_MAIL_CA_FILE, QV_MAIL_SENDER, QV_MAIL_RECIPIENT, QV_MAIL_CC with
    // comma-separated addresses).
    static MailSettings load();
};

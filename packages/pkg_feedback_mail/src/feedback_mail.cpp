/*
 * Builds feedback and crash mails and sends them over SMTP with libcurl, in the calling thread or
 * in the background. A builder turns settings, version and report text into a message with a plain
 * and an HTML body. The send step validates the settings, configures a curl handle, assembles
 * headers and MIME parts, and reports success or failure in a result instead of throwing. The
 * background senders build the message first, run the send on a worker and post the result to the
 * application's thread, where the context object is checked before the callback runs.
 */
#include "pkg_feedback_mail/feedback_mail.h"

#include <curl/curl.h>
#include <pkg_core/hand_off.h>
#include <pkg_core/string_extension.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QThreadPool>
#include <cctype>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

const char* const kFeedbackThanks = "Thank you for your feedback!";
const char* const kMailNotConfiguredReport = "Message not sent: no mail server configured";
const char* const kMailNotConfigured =
    "No mail server is set up for feedback; nothing was sent. Ask your administrator to set "
    "the mail server, sender and recipient.";

namespace {

// Breaks the text at "\n" and drops one "\r" before it, so "a\r\nb" gives "a" and "b". Empty text
// gives one empty line rather than none, and a final newline adds no further line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    if (lines.empty()) lines.emplace_back();
    return lines;
}

// Gives each line an escaped HTML paragraph of its own, because a bare newline in HTML shows as a
// space. Even an empty line adds its tags, so the test for a non-empty result puts a newline
// before every paragraph but the first.
std::string paragraphs(const std::string& text) {
    std::string out;
    for (const auto& line : splitLines(text)) {
        if (!out.empty()) out += "\n";
        out += "<p>" + StringExtension::escapeMarkup(line) + "</p>";
    }
    return out;
}

bool isAscii(const std::string& text) {
    // The loop variable is unsigned because plain char may be signed; a UTF-8 byte such as 0xC3
    // would then compare as negative and pass for ASCII.
    for (unsigned char c : text)
        if (c >= 0x80) return false;
    return true;
}

// A header value on one line, encoded when it is not plain ASCII.
std::string headerText(const std::string& text) {
    // Line breaks turn into spaces first, so a value cannot start a header line of its own. A
    // value with a non-ASCII byte is then encoded as a whole: "é" is the bytes C3 A9 and gives
    // "=?UTF-8?B?w6k=?=".
    std::string flat;
    for (char c : text) flat += (c == '\r' || c == '\n') ? ' ' : c;
    if (isAscii(flat)) return flat;
    return "=?UTF-8?B?" + QByteArray::fromStdString(flat).toBase64().toStdString() + "?=";
}

// Addresses come from settings; one that could smuggle in headers or recipients is refused.
void checkAddress(const std::string& address, const char* role) {
    const bool bad = address.empty() || address.find('@') == std::string::npos ||
                     address.find_first_of("\r\n<>,; \t\"") != std::string::npos;
    if (bad) throw std::runtime_error(std::string("The ") + role + " mail address is not valid");
}

// The host is pasted into the smtp URL, where a slash, "@" or "?" would change how the URL is
// read. Colons and square brackets are let through for IPv6 literals such as "[::1]". An empty
// host passes the loop; configured() has ruled it out before sendMail calls this.
void checkHost(const std::string& host, int port) {
    if (port <= 0 || port > 65535) throw std::runtime_error("The mail server port is not valid");
    for (char c : host) {
        const bool ok = std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' ||
                        c == ':' || c == '[' || c == ']';
        if (!ok) throw std::runtime_error("The mail server name is not valid");
    }
}

// With this and the two deleters below, an exception anywhere in sendMail's setup still releases
// what curl has allocated so far.
struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ListPtr = std::unique_ptr<curl_slist, ListDeleter>;

// curl_slist_append returns the head of the list, which for a non-empty list is the pointer
// already held. Releasing it before reset keeps reset from freeing the list it is about to store.
// On failure the old list is untouched and stays owned by `list`.
void append(ListPtr& list, const std::string& line) {
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (!next) throw std::runtime_error("Out of memory while building the mail");
    list.release();
    list.reset(next);
}

// Turns a curl error into an exception, so the long run of setup calls in sendMail stops at the
// first failure and is handled in one catch block.
void check(CURLcode code) {
    if (code != CURLE_OK) throw std::runtime_error(curl_easy_strerror(code));
}

// Adds one body to `mime`. curl copies the bytes, so the text may go away afterwards.
// Quoted-printable carries UTF-8 and long lines through servers that take just short 7-bit lines.
void textPart(curl_mime* mime, const std::string& text, const char* type) {
    curl_mimepart* part = curl_mime_addpart(mime);
    check(curl_mime_data(part, text.data(), text.size()));
    check(curl_mime_type(part, type));
    check(curl_mime_encoder(part, "quoted-printable"));
}

// Local time with its UTC offset; Qt writes this format with English day and month names whatever
// the locale, as a mail's Date header needs.
std::string rfc2822Date() {
    return QDateTime::currentDateTime().toString(Qt::RFC2822Date).toStdString();
}

}  // namespace

std::string feedbackMailSubject(const QVBuildVersion& version) {
    return "[FEEDBACK] " + version.packageName + " " + version.versionNumber();
}

namespace {

// The part both kinds of mail share, which is why a crash mail carries the "[FEEDBACK]" subject
// too.
MailMessage baseMessage(const MailSettings& settings, const QVBuildVersion& version) {
    MailMessage message;
    message.fromName = version.packageName;
    message.from = settings.sender;
    message.to = settings.recipient;
    message.cc = settings.copyRecipients;
    message.subject = feedbackMailSubject(version);
    return message;
}

}  // namespace

MailMessage buildFeedbackMail(const MailSettings& settings, const QVBuildVersion& version,
                              const std::string& logHeader, const UserFeedback& feedback) {
    MailMessage message = baseMessage(settings, version);
    const std::string text = feedback.text.toStdString();
    message.plainText = logHeader + "\r\n\r\n" + text + "\r\n";
    // The image is shown inline through its content id, so the id after "cid:" must equal the one
    // given to the attachment below. Header and remark are escaped, so markup typed by the
    // operator stands as text.
    message.html = "<p>" + StringExtension::escapeMarkup(logHeader) + "</p><p></p><p>" +
                   StringExtension::escapeMarkup(text) +
                   "</p><p></p><p><img src=\"cid:screenshot@1.0\" alt=\"screenshot\"/></p>";
    message.attachments.push_back(
        {"screenshot.png", "image/png", "screenshot@1.0", feedback.screenshot.toStdString()});
    return message;
}

MailMessage buildCrashMail(const MailSettings& settings, const QVBuildVersion& version,
                           const std::string& logHeader, const std::string& failure,
                           const std::optional<std::string>& stackTrace) {
    MailMessage message = baseMessage(settings, version);
    // A missing stack trace appears as the word "null" in both bodies, so the place of the stack
    // is never blank without a reason.
    const std::string stack = stackTrace.value_or("null");
    message.plainText = logHeader + "\r\n\r\n" + failure + "\r\n" + stack + "\r\n";
    message.html = "<p>" + StringExtension::escapeMarkup(logHeader) + "</p><p></p>" +
                   paragraphs(failure) + "<p></p>" + paragraphs(stack) + "<p></p>";
    return message;
}

// Blocks the calling thread until the server has answered or a time limit ends the wait. On every
// return path `message` holds the text for the operator and `report` the line for the log.
MailResult sendMail(const MailSettings& settings, const MailMessage& message) {
    MailResult result;
    if (!settings.configured()) {
        result.message = kMailNotConfigured;
        result.report = kMailNotConfiguredReport;
        return result;
    }
    try {
        // These checks come before any curl call, so a bad value ends in the catch block without a
        // connection being opened.
        checkHost(settings.host, settings.port);
        checkAddress(message.from, "sender");
        checkAddress(message.to, "recipient");
        for (const auto& cc : message.cc) checkAddress(cc, "copy");

        // Several sends may start at once on different threads. call_once lets one of them
        // initialise curl and makes the others wait for it before they create a handle.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
        if (!curl) throw std::runtime_error("The mail client could not be started");
        CURL* c = curl.get();
        // Starts empty, so that after a failed transfer errors[0] tells whether curl wrote a text
        // of its own.
        char errors[CURL_ERROR_SIZE] = {};

        const std::string url = "smtp://" + settings.host + ":" + std::to_string(settings.port);
        check(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
        check(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp"));
        check(curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errors));
        // Keeps curl from using signals for its time-outs, which do not work with sends on several
        // threads.
        check(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
        // STARTTLS before anything else, or no mail at all.
        check(curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)));
        check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
        // The value 2 demands that the certificate names the host in the URL; checking the issuer
        // alone would accept any certificate of a known CA.
        check(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
        if (!settings.caFile.empty())
            check(curl_easy_setopt(c, CURLOPT_CAINFO, settings.caFile.c_str()));
        check(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, settings.timeoutSeconds));
        check(curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings.timeoutSeconds));
        // A server that stops taking the message must not hold the send for ever.
        check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
        // Works with the limit of 1 byte per second above: a transfer slower than that for
        // timeoutSeconds, 10 by default, is ended.
        check(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, settings.timeoutSeconds));

        const std::string from = "<" + message.from + ">";
        check(curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str()));
        // This is the envelope, by which the server delivers; the To and Cc headers below are just
        // what the reader sees, so a copy recipient has to stand in both. curl keeps pointers to
        // such lists instead of copying them, so this one and `headers` must live until the
        // transfer has ended.
        ListPtr recipients;
        append(recipients, "<" + message.to + ">");
        for (const auto& cc : message.cc) append(recipients, "<" + cc + ">");
        check(curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get()));

        ListPtr headers;
        append(headers, "Date: " + rfc2822Date());
        append(headers, "From: \"" + headerText(message.fromName) + "\" <" + message.from + ">");
        append(headers, "To: <" + message.to + ">");
        if (!message.cc.empty()) {
            std::string line = "Cc: ";
            for (std::size_t i = 0; i < message.cc.size(); ++i)
                line += (i ? ", <" : "<") + message.cc[i] + ">";
            append(headers, line);
        }
        append(headers, "Subject: " + headerText(message.subject));
        append(headers, "MIME-Version: 1.0");
        check(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));

        // Plain text and HTML as alternatives; attachments beside them.
        std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(c));
        std::unique_ptr<curl_mime, MimeDeleter> alternative(curl_mime_init(c));
        if (!mime || !alternative)
            throw std::runtime_error("Out of memory while building the mail");
        // In multipart/alternative a mail reader prefers the last form it can show, so the plain
        // text goes first and the HTML second.
        textPart(alternative.get(), message.plainText, "text/plain; charset=utf-8");
        textPart(alternative.get(), message.html, "text/html; charset=utf-8");
        curl_mimepart* body = curl_mime_addpart(mime.get());
        // Ownership moves to the outer mime just when this call succeeds. If it throws,
        // `alternative` still frees its parts; after success the release below prevents a double
        // free.
        check(curl_mime_subparts(body, alternative.get()));
        alternative.release();  // owned by the outer mime from here
        check(curl_mime_type(body, "multipart/alternative"));
        // The 0 passed to curl_mime_headers leaves the header lists with the caller. They are kept
        // here so that they outlive the loop and the transfer.
        std::vector<ListPtr> partHeaders;
        for (const auto& attachment : message.attachments) {
            curl_mimepart* file = curl_mime_addpart(mime.get());
            check(curl_mime_data(file, attachment.data.data(), attachment.data.size()));
            check(curl_mime_type(file, attachment.contentType.c_str()));
            check(curl_mime_filename(file, attachment.fileName.c_str()));
            check(curl_mime_encoder(file, "base64"));
            ListPtr extra;
            append(extra, "Content-ID: <" + attachment.contentId + ">");
            append(extra,
                   "Content-Disposition: attachment; filename=\"" + attachment.fileName + "\"");
            check(curl_mime_headers(file, extra.get(), 0));
            partHeaders.push_back(std::move(extra));
        }
        check(curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get()));
        check(curl_easy_setopt(c, CURLOPT_UPLOAD, 1L));

        const CURLcode code = curl_easy_perform(c);
        if (code != CURLE_OK) {
            // curl's buffer is more specific than the general text for the code, but it can be
            // empty, and then the general text is used.
            const std::string detail = errors[0] ? errors : curl_easy_strerror(code);
            result.message = detail;
            result.report = "Message not sent: " + detail;
            return result;
        }
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        result.sent = true;
        result.message = kFeedbackThanks;
        result.report = "Message sent: " + std::to_string(reply);
    } catch (const std::exception& error) {
        result.sent = false;
        result.message = error.what();
        result.report = std::string("Message not sent: ") + error.what();
    }
    return result;
}

namespace {

// Takes everything by value, because the work goes on after the caller has returned. The QPointer
// is made here, so `context` must be alive at the call; it may be destroyed at any time after
// that.
void sendInBackground(MailSettings settings, MailMessage message, QObject* context,
                      MailCallback done) {
    // Remembers whether a context was given at all. A null guard alone could not tell "no context,
    // do call back" from "context destroyed, stay silent".
    const bool guarded = context != nullptr;
    QPointer<QObject> guard(context);
    auto work = [settings = std::move(settings), message = std::move(message), guarded, guard,
                 done = std::move(done)] {
        MailResult result = sendMail(settings, message);
        if (!done) return;
        QCoreApplication* app = QCoreApplication::instance();
        // With no application there is no event loop to post to, so the callback runs on the
        // worker thread.
        if (!app) {
            done(result);
            return;
        }
        // Back on the main thread; the context is checked there, where it lives.
        HandOffLock::post([&] {
            // The queued call runs when the application's thread next processes events; until then
            // no outcome is seen.
            QMetaObject::invokeMethod(app, HandOff([done, result, guarded, guard] {
                                          if (!guarded || guard) done(result);
                                      }),
                                      Qt::QueuedConnection);
        });
    };
    if (QCoreApplication::instance())
        HandOffLock::post([&] { QThreadPool::globalInstance()->start(HandOff(std::move(work))); });
    else
        std::thread(std::move(work)).detach();
}

}  // namespace

// The mail is built before this returns, so the header and the feedback passed by reference need
// not outlive the call. Just the sending happens later.
void sendFeedbackMail(const MailSettings& settings, const QVBuildVersion& version,
                      const std::string& logHeader, const UserFeedback& feedback, QObject* context,
                      MailCallback done) {
    sendInBackground(settings, buildFeedbackMail(settings, version, logHeader, feedback), context,
                     std::move(done));
}

void sendCrashMail(const MailSettings& settings, const QVBuildVersion& version,
                   const std::string& logHeader, const std::string& failure,
                   const std::optional<std::string>& stackTrace, QObject* context,
                   MailCallback done) {
    sendInBackground(settings, buildCrashMail(settings, version, logHeader, failure, stackTrace),
                     context, std::move(done));
}

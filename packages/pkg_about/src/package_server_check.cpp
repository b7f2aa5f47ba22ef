/*
 * Runs one update check as a chain of asynchronous requests: GET the package details, GET the
 * installer of a newer release, PUT a usage record. Each answer handler picks the next request, so
 * at most one is under way, and pending_ holds it. When there is nothing to offer the chain skips
 * ahead to the record; errors end it through fail(), except a failed installer request, which just
 * yields no link. Results gather in outcome_ and go out with finished(), unless cancel() stops the
 * chain first.
 */
#include "pkg_about/package_server_check.h"

#include <pkg_manifest/qv_manifest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <sstream>

Q_LOGGING_CATEGORY(lcPackageServerCheck, "QVPackageServerVersion")

PackageServerCheck::PackageServerCheck(Settings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

PackageServerCheck::~PackageServerCheck() { cancel(); }

QUrl PackageServerCheck::address(const QString& base, const QStringList& segments) {
    QString text = base;
    for (const QString& s : segments) {
        // A segment of dots alone would move up the path however it is escaped, so it is
        // sent as the text for an unknown value.
        const bool dots = !s.isEmpty() && s.count('.') == s.size();
        // The encoding escapes slashes too, so a value stays one path segment: "a/b" becomes
        // "a%2Fb", ".." becomes "--" and "1.2" is kept as it is.
        text += "/" + (dots ? QString("--") : QString::fromLatin1(QUrl::toPercentEncoding(s)));
    }
    // The text is already encoded, so it is parsed as such; strict mode rejects a malformed base
    // instead of repairing it.
    QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) {
        return QUrl();
    }
    return url;
}

// Does nothing while a check is running. If the address cannot be formed, failed() and finished()
// are emitted before this returns, so slots must be connected beforehand.
void PackageServerCheck::start() {
    if (running_) return;
    running_ = true;
    const QUrl url =
        address(settings_.baseUrl,
                {"api", "packages", QString::fromStdString(settings_.buildVersion.packageName)});
    if (url.isEmpty()) {
        fail("Cannot form the package address from " + settings_.baseUrl);
        return;
    }
    send("GET", url, &PackageServerCheck::onPackage);
}

void PackageServerCheck::cancel() {
    running_ = false;
    if (pending_) {
        // Disconnecting comes first because abort() emits finished() at once, which would run the
        // reply's lambda. That lambda would also have released the reply, so this has to do it
        // instead.
        pending_->disconnect(this);
        pending_->abort();
        pending_->deleteLater();
    }
    pending_ = nullptr;
}

void PackageServerCheck::send(const QByteArray& verb, const QUrl& url, Handler handler) {
    QNetworkRequest request(url);
    request.setTransferTimeout(settings_.timeoutMs);
    QNetworkReply* reply =
        verb == "PUT" ? network_.put(request, QByteArray()) : network_.get(request);
    pending_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        reply->deleteLater();
        // Cleared before the handler runs, since the handler may send the next request and store
        // its reply here.
        if (pending_ == reply) pending_ = nullptr;
        if (!running_) return;
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        // Success needs both no network error and a 2xx status. A 204 is therefore ok, and the
        // handlers single out 200 themselves.
        answer.ok = reply->error() == QNetworkReply::NoError && answer.status >= 200 &&
                    answer.status <= 299;
        answer.error = reply->error() != QNetworkReply::NoError
                           ? reply->errorString()
                           : QString("HTTP status %1").arg(answer.status);
        (this->*handler)(answer);
    });
}

namespace {

// Gives nothing for an empty body, broken JSON or a top level that is not an object, such as an
// array.
std::optional<QJsonObject> jsonObject(const QByteArray& body) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    return doc.object();
}

// The manifest line of one server value: a text is quoted, anything else left empty.
std::string manifestLine(const char* key, const QJsonValue& value) {
    std::string line = std::string(key) + ":";
    if (value.isString()) line += " " + yamlDoubleQuoted(value.toString().toStdString());
    return line + "\n";
}

}  // namespace

// Decides whether a newer release exists. Another 2xx status than 200, or a body that is no JSON
// object, counts as nothing to offer and goes straight to the record, while values of the wrong
// type fail the check. Running 1.2.0 with 1.3.0 on the server goes on to the installer request;
// with 1.2.0 on the server it goes to the record.
void PackageServerCheck::onPackage(const Answer& answer) {
    if (!answer.ok) return fail("Package request failed: " + answer.error);
    if (answer.status != 200) return sendRecord();
    const auto body = jsonObject(answer.body);
    if (!body) return sendRecord();

    const std::string currentText = settings_.buildVersion.versionNumber();
    const auto current = SemVersion::tryParse(currentText);
    if (!current) return fail("Not a version: " + QString::fromStdString(currentText));

    QJsonObject manifestObject;
    // Starts as the running version, so an answer without latest, manifest or version compares as
    // equal and leads to the record, not to an error.
    QString newestText = QString::fromStdString(currentText);
    const QJsonValue latest = body->value("latest");
    if (!latest.isUndefined()) {
        if (!latest.isObject()) return fail("The package answer's latest is no object");
        const QJsonValue manifest = latest.toObject().value("manifest");
        if (!manifest.isUndefined()) {
            if (!manifest.isObject()) return fail("The package answer's manifest is no object");
            manifestObject = manifest.toObject();
            const QJsonValue version = manifestObject.value("version");
            if (!version.isUndefined()) {
                if (!version.isString()) return fail("The newest version is no text");
                newestText = version.toString();
            }
        }
    }
    const auto newest = SemVersion::tryParse(newestText.toStdString());
    if (!newest) return fail("Not a version: " + newestText);
    if (!(*current < *newest)) return sendRecord();

    // Server values enter the manifest text only as quoted scalars.
    const std::string text = manifestLine("name", manifestObject.value("name")) +
                             manifestLine("version", manifestObject.value("version")) +
                             manifestLine("description", manifestObject.value("description"));
    std::ostringstream errors;
    const QVManifest manifest = QVManifest::fromString(text, errors);
    if (!manifest.name.value || !manifest.version.value) {
        return fail("The newest release has no name or version " +
                    QString::fromStdString(errors.str()));
    }
    std::string file;
    // This runs inside a slot, and Qt does not support exceptions leaving one, so a throw is
    // turned into a failed check here.
    try {
        file = manifest.getInstallerFile(installer_type::fromPlatform()).string();
    } catch (const std::exception& e) {
        return fail(QString::fromStdString(e.what()));
    }
    // Kept for the link's label, because onInstaller() receives just its own answer.
    newest_ = newestText;
    const QUrl url =
        address(settings_.baseUrl,
                {"api", "installers", QString::fromStdString(settings_.buildVersion.packageName),
                 "versions", newestText, QString::fromStdString(file)});
    if (url.isEmpty()) return fail("Cannot form the installer address");
    send("GET", url, &PackageServerCheck::onInstaller);
}

// Confirms that the newer release has an installer: a 200 with a JSON object, or another 2xx
// status, yields the link. The link leads to the package's page, not to the installer file. A
// failed request is merely logged, and in all these cases the record follows.
void PackageServerCheck::onInstaller(const Answer& answer) {
    if (!answer.ok) {
        qCDebug(lcPackageServerCheck) << "Installer request failed:" << answer.error;
    } else if (answer.status != 200 || jsonObject(answer.body)) {
        outcome_.linkAddress =
            address(settings_.baseUrl,
                    {"packages", QString::fromStdString(settings_.buildVersion.packageName)})
                .toString();
        outcome_.linkLabel = "Download " + newest_;
        emit linkFound(outcome_.linkAddress, outcome_.linkLabel);
    }
    sendRecord();
}

// Sends the usage record as a PUT with an empty body; package, version, user, host and platform
// travel in the path. An unknown user is sent as "--", which keeps the number of segments fixed.
void PackageServerCheck::sendRecord() {
    const QUrl url =
        address(settings_.baseUrl,
                {"api", "record", QString::fromStdString(settings_.buildVersion.packageName),
                 QString::fromStdString(settings_.buildVersion.versionNumber()),
                 settings_.userName.value_or("--"), settings_.hostName, "linux"});
    if (url.isEmpty()) return fail("Cannot form the record address");
    outcome_.recordSent = true;
    send("PUT", url, &PackageServerCheck::onRecord);
}

// A failed record fails the whole check, even when linkFound() has gone out already; outcome_ then
// carries both the link and the failure.
void PackageServerCheck::onRecord(const Answer& answer) {
    if (!answer.ok) {
        outcome_.recordFailed = true;
        return fail("Usage record failed: " + answer.error);
    }
    finish();
}

// Ends the chain: failed() is emitted first and finished() right after it, so callers should
// return without sending anything more.
void PackageServerCheck::fail(const QString& text) {
    qCDebug(lcPackageServerCheck) << text;
    outcome_.failed = true;
    outcome_.failure = text;
    emit failed(text);
    finish();
}

void PackageServerCheck::finish() {
    // Cleared before the signal, so that a slot calling start() is not turned away as if a check
    // were still running.
    running_ = false;
    emit finished(outcome_);
}

#pragma once

#include <pkg_core/qv_build_version.h>

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkReply;

// One check against the package server: the package's information, whether the newest
// release has an installer, then the usage record. Everything is asynchronous on the
// calling thread's event loop; `cancel` (or destruction) drops whatever is still under way.
class PackageServerCheck : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        // Set when a newer release with an installer was found.
        QString linkAddress;
        QString linkLabel;
        // The check failed; `failure` says why.
        bool failed = false;
        QString failure;
        // The usage record was sent, and whether sending it failed.
        bool recordSent = false;
        bool recordFailed = false;
    };

    struct Settings {
        QString baseUrl;  // without a trailing "/"
        QVBuildVersion buildVersion;
        std::optional<QString> userName;
        QString hostName;
        int timeoutMs = 15000;
    };

    explicit PackageServerCheck(Settings settings, QObject* parent = nullptr);
    ~PackageServerCheck() override;

    void start();
    // Stops listening; an answer still under way is dropped and nothing further is sent.
    void cancel();
    bool running() const { return running_; }
    const Outcome& outcome() const { return outcome_; }

    // base + "/api/packages/" + name and so on, every inserted value percent-encoded ("/"
    // included); a value of dots alone becomes "--". Empty for a base that is no http(s)
    // address.
    static QUrl address(const QString& base, const QStringList& segments);

signals:
    // The link was found (the record follows).
    void linkFound(const QString& address, const QString& label);
    void failed(const QString& text);
    void finished(const PackageServerCheck::Outcome& outcome);

private:
    struct Answer {
        bool ok = false;
        int status = 0;
        QByteArray body;
        QString error;
    };
    using Handler = void (PackageServerCheck::*)(const Answer&);

    void send(const QByteArray& verb, const QUrl& url, Handler handler);
    void onPackage(const Answer& answer);
    void onInstaller(const Answer& answer);
    void onRecord(const Answer& answer);
    void sendRecord();
    void fail(const QString& text);
    void finish();

    Settings settings_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> pending_;
    Outcome outcome_;
    QString newest_;
    bool running_ = false;
};

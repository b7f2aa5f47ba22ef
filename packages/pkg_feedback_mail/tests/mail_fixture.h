/*
 * Gives the mail tests a real SMTP server on the loopback address, with certificates to match.
 * Each test gets its own temporary folder, in which openssl first makes the certificates; a server
 * is then started as a child process that reads them from there and writes the mail it takes in to
 * a JSON file. Settings built from the server's port and one of the CA files lead the code under
 * test to it.
 */
#pragma once

// Loopback SMTP server with STARTTLS and certificates made at test time.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

#include "pkg_feedback_mail/feedback_mail.h"

namespace mail_fixture {

// The mails are expected to show "0.0.19", so the version text carries a "Version" prefix that
// versionNumber() has to leave out.
inline QVBuildVersion version() {
    QVBuildVersion v;
    v.packageName = "brima_preprocess";
    v.version = "Version 0.0.19";
    return v;
}

inline const std::string kHeader = "brima_preprocess/0.0.19/operator@workstation (linux)";

inline QByteArray pngBytes() {
    // A real PNG signature followed by arbitrary bytes, including ones that would break a
    // text transfer.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    // 7 and 256 have no common factor, so i * 7 % 256 runs through all 256 byte values before it
    // repeats. 3000 bytes hold eleven full rounds, with NUL, CR and LF among them.
    for (int i = 0; i < 3000; ++i) bytes.append(static_cast<char>(i * 7 % 256));
    return bytes;
}

// True when the program ended within 30 seconds with exit code 0. A program that cannot be started
// gives false as well, since there is nothing to wait for.
inline bool run(const QString& program, const QStringList& arguments, const QString& folder) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

// A CA and a server certificate for 127.0.0.1, made with openssl at test time, plus a
// second CA that never signed anything.
struct Certificates {
    explicit Certificates(const QString& dir) : dir(dir) {
        const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                "-nodes"};
        // The steps are chained with &&, so the first failure skips the rest and leaves `ok`
        // false. File names are relative, because run() works inside `dir`.
        ok = run("openssl",
                 QStringList{"req", "-x509"} + ec +
                     QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
                                 "/CN=Loopback Test CA"},
                 dir) &&
             run("openssl",
                 QStringList{"req", "-x509"} + ec +
                     QStringList{"-keyout", "other.key", "-out", "other.pem", "-days", "2", "-subj",
                                 "/CN=Unrelated CA"},
                 dir) &&
             run("openssl",
                 QStringList{"req"} + ec +
                     QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                                 "/CN=127.0.0.1"},
                 dir);
        QFile ext(dir + "/ext.cnf");
        ok = ok && ext.open(QIODevice::WriteOnly) &&
             ext.write(
                 "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                 "basicConstraints=CA:FALSE\n"
                 "extendedKeyUsage=serverAuth\n") > 0;
        // Closing writes the buffered text to disk; openssl reads the file in the next step.
        ext.close();
        ok = ok &&
             run("openssl",
                 {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                  "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "ext.cnf"},
                 dir);
    }
    QString dir;
    bool ok = false;
};

// The loopback SMTP server of tests/data, run with /usr/bin/python3.
class SmtpServer {
public:
    enum class Mode { starttls, plain, silent };
    SmtpServer(const QString& dir, bool starttls)
        : SmtpServer(dir, starttls ? Mode::starttls : Mode::plain) {}
    // The number makes the output file unique per server, so a test that starts several in one
    // folder cannot read an earlier server's mail.
    SmtpServer(const QString& dir, Mode mode)
        : out_(dir + QString("/received-%1.json").arg(++count_)) {
        QStringList arguments{QString(QV_TEST_DATA_DIR) + "/smtp_server.py", "--out", out_};
        if (mode == Mode::starttls)
            arguments << "--cert" << dir + "/server.pem"
                      << "--key" << dir + "/server.key";
        else
            arguments << (mode == Mode::silent ? "--silent" : "--no-starttls");
        process_.start("/usr/bin/python3", arguments);
        // The script's first output line is taken as its port. Without one within 15 seconds the
        // port stays 0, which tests can check before they send.
        if (process_.waitForReadyRead(15000))
            port_ = QString::fromUtf8(process_.readLine()).trimmed().toInt();
    }
    ~SmtpServer() {
        // Waiting after the kill makes sure the process has ended, and its port with it, when the
        // destructor returns.
        process_.kill();
        process_.waitForFinished(5000);
    }
    int port() const { return port_; }
    // The message the server took in, if any.
    std::optional<QJsonObject> received() const {
        // No file means that no message was stored, which is how the tests show that a failed send
        // delivered nothing.
        QFile file(out_);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    // Shared by all servers of the test program; it just has to differ from one to the next.
    static inline int count_ = 0;
    QString out_;
    QProcess process_;
    int port_ = 0;
};

class MailTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        certificates_ = std::make_unique<Certificates>(dir_.path());
        ASSERT_TRUE(certificates_->ok) << "openssl could not make the test certificates";
    }

    // "ca.pem" signed the server's certificate, so verification succeeds. "other.pem" is a valid
    // CA that did not sign it, which makes the send fail on trust alone.
    MailSettings settings(int port, const QString& ca = "ca.pem") const {
        MailSettings s;
        s.host = "127.0.0.1";
        s.port = port;
        s.caFile = (dir_.path() + "/" + ca).toStdString();
        s.sender = "runner@example.org";
        s.recipient = "support@example.org";
        s.copyRecipients = {"first@example.org", "second@example.org"};
        return s;
    }

    QTemporaryDir dir_;
    std::unique_ptr<Certificates> certificates_;
};

}  // namespace mail_fixture

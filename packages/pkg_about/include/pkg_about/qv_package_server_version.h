#pragma once

#include <pkg_core/qv_build_version.h>

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

#include "pkg_about/package_server_check.h"

class QHBoxLayout;

// Asks the package server once, 5 s after it is first shown, whether a newer release of the
// running application exists. Shows a blinking "Download <version>" link to the package's
// page when one with an installer does, a red error icon when the check failed, and nothing
// otherwise. Results that arrive after its window was closed or after it was destroyed are
// dropped.
class QVPackageServerVersion : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        int delayMs = 5000;
        int timeoutMs = 15000;
        // Unset: the package server's address of this build.
        std::optional<QString> baseUrl;
        // Unset: the operating system's.
        std::optional<std::optional<QString>> userName;
        std::optional<QString> hostName;
    };

    explicit QVPackageServerVersion(QWidget* parent = nullptr);
    QVPackageServerVersion(Settings settings, QWidget* parent);
    ~QVPackageServerVersion() override;

    enum class Display { nothing, link, error };
    Display display() const;
    QString linkAddress() const { return linkAddress_; }
    QString linkLabel() const { return linkLabel_; }
    bool failed() const { return failed_; }
    const QVBuildVersion& buildVersion() const { return buildVersion_; }
    // Null until the check has started.
    const PackageServerCheck* check() const { return check_.get(); }
    // False for an address under a reserved domain (.example, .invalid, .test), such as the
    // built-in placeholder: then no check runs at all.
    static bool isServerConfigured(const QString& baseUrl);
    // The element currently shown (link or icon), null when nothing is.
    QWidget* shown() const { return shown_; }

signals:
    void checkFinished(const PackageServerCheck::Outcome& outcome);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runCheck();
    void detach();
    void rebuild();

    Settings settings_;
    QVBuildVersion buildVersion_;
    QTimer delay_;
    std::unique_ptr<PackageServerCheck> check_;
    QPointer<QWidget> window_;
    bool started_ = false;
    bool detached_ = false;
    QString linkAddress_, linkLabel_;
    bool failed_ = false;
    QHBoxLayout* layout_;
    QWidget* shown_ = nullptr;
};

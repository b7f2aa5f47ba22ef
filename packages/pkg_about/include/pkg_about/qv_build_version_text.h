#pragma once

#include <pkg_core/qv_build_version.h>

#include <QWidget>
#include <memory>

#include "pkg_about/qv_package_server_version.h"

class QVText;
class QVViewBinding;

// One line "<build> • <revision> • <version>" in small grey text, followed by the version
// check. Follows the provided build version (the defaults while none is provided above it;
// it may be made before it is put in place).
class QVBuildVersionText : public QWidget {
    Q_OBJECT
public:
    explicit QVBuildVersionText(QWidget* parent = nullptr);
    QVBuildVersionText(QVPackageServerVersion::Settings checkSettings, QWidget* parent);
    ~QVBuildVersionText() override;

    QString text() const;
    QVPackageServerVersion* versionCheck() const { return check_; }

    static QString lineOf(const QVBuildVersion& version);

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Starts following the provided build version once one is above this line.
    void tryBind();

    QVText* text_;
    QVPackageServerVersion* check_;
    std::unique_ptr<QVViewBinding> binding_;
};

// What the runner's footer shows: the left corner's about entry and package page link, and
// the right corner's version line.
struct QVFooterItems {
    QWidget* about;
    QWidget* packagePage;
    QWidget* buildVersion;
};
// Made as children of `parent`, which must already sit below the application's providers.
QVFooterItems qvFooterItems(const QString& title, QWidget* parent);

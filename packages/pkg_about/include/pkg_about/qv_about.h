#pragma once

#include <pkg_core/qv_build_version.h>

#include <QDialog>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// The maker's logo as a button; a click opens the about dialog with the application's name,
// build, revision and legal notice, from which the licence page opens.
class QVAbout : public QWidget {
    Q_OBJECT
public:
    explicit QVAbout(QString title, QWidget* parent = nullptr);

    const QString& title() const { return title_; }
    // Opens the about dialog (window-modal) and returns it; `closed` follows when it closes.
    QDialog* _ON_Tap();
    QString tooltipText() const;

    // The logo at a width in pixels.
    static QPixmap logo(int width);

signals:
    void closed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString title_;
    QPointer<QDialog> dialog_;
};

// The year of a build text "Build 2026-10-30 - 05:00:26" (2026).
QString buildYear(const QString& buildText);

// The legal notice: "© <build year> " and the maker's name.
QString legalNotice(const QVBuildVersion& version);

// The about dialog: logo, name, "<build>, <revision>", legal notice, and the buttons
// "View licenses" and "Close".
class QVAboutDialog : public QDialog {
    Q_OBJECT
public:
    QVAboutDialog(QString name, const QVBuildVersion& version, QWidget* parent = nullptr);

    QString applicationName() const { return name_; }
    QString applicationVersion() const { return version_; }
    QString notice() const { return notice_; }
    // Opens the licence page over the dialog and returns it.
    QDialog* showLicenses();

private:
    QString name_, version_, notice_;
};

// The licence page: name, version, logo and legal notice above every registered notice.
class QVLicensePage : public QDialog {
    Q_OBJECT
public:
    QVLicensePage(const QString& name, const QString& version, const QString& notice,
                  QWidget* parent = nullptr);
    // The text shown for the notices, package names included.
    QString licensesText() const { return text_; }

private:
    QString text_;
};

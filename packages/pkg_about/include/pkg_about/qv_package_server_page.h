#pragma once

#include <QUrl>
#include <QWidget>

class QVIcon;

// An icon button that opens the application's page on the package server in the browser.
class QVPackageServerPage : public QWidget {
    Q_OBJECT
public:
    explicit QVPackageServerPage(QWidget* parent = nullptr);

    // base + "/packages/" + the provided package name (percent-encoded).
    QUrl pageAddress() const;
    void _ON_Click();
    QString tooltipText() const;
    QColor iconColor() const;

    static constexpr const char* kServerName = "Velmora package server";

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateColor();
    QVIcon* icon_;
};

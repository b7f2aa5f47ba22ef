#pragma once

#include <QPointer>
#include <QWidget>

class QStackedLayout;

// The root of a runner application: the waiting page first, the runner page once ready
// (after 1 s), theme and language applied.
class SimpleRunnerApp : public QWidget {
    Q_OBJECT
public:
    SimpleRunnerApp(QString title, QString initialRoute, QWidget* parent = nullptr);

    // Shows the waiting page and schedules the runner page; call once the app sits in the
    // provider tree.
    void start();
    bool ready() const { return ready_; }
    QWidget* currentPage() const { return page_; }
    // Replaces the current page by the runner page.
    void navigateTo();

private:
    void applyTheme();
    void showRoute(const QString& route);
    void checkBrew();

    QString title_;
    QString initialRoute_;
    bool ready_ = false;
    QStackedLayout* stack_;
    QPointer<QWidget> page_;
};

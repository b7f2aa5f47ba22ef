#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "pkg_simple_runner/event_bus.h"
#include "pkg_state_management/qv_change_notifier.h"

class QLabel;
class QProgressBar;
class QTimer;
class FeedbackButton;
class QVAbout;
class QVBuildVersionText;
class QVLocalePicker;
class WorkerRunner;

// Progress figures of the page; totals never go below 1.
class SimpleRunnerPageModel : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;
    int current() const { return current_; }
    int total() const { return total_; }
    int currentSecondary() const { return currentSecondary_; }
    int totalSecondary() const { return totalSecondary_; }
    const std::optional<QString>& message() const { return message_; }
    void setCurrent(int value);
    void setTotal(int value);

private:
    int current_ = 1;
    int total_ = 1;
    int currentSecondary_ = 1;
    int totalSecondary_ = 1;
    std::optional<QString> message_;
};

// Makes an extra view for the header or the footer; the job supplies none.
struct HeaderWidgetsBuilder {
    std::function<QWidget*(QWidget* context)> build;
};
struct FooterWidgetsBuilder {
    std::function<QWidget*(QWidget* context)> build;
};

// The route table: page builders by route name ("/runner", "/empty").
struct RouteTable {
    std::vector<std::pair<QString, std::function<QWidget*(QWidget* context)>>> routes;
    std::function<QWidget*(QWidget*)> find(const QString& name) const;
};

// The title badge: a circle in the application's own colour with the application icon.
class HeaderIcon : public QWidget {
    Q_OBJECT
public:
    explicit HeaderIcon(QString title, QWidget* parent = nullptr);
    // The colour of the title's first word (before " - ", else before the first blank).
    static QColor applicationColor(const QString& title);
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
};

// One progress bar of the panel: 358 x 10, rounded; no value when the total is below 1 or
// the current value negative.
class RunnerProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit RunnerProgressBar(QColor color, QWidget* parent = nullptr);
    void setProgress(int current, int total);
    // The fraction shown (clamped to 0..1), or nothing when indeterminate.
    std::optional<double> value() const { return value_; }
    QSize sizeHint() const override { return {358, 10}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    std::optional<double> value_;
    int phase_ = 0;
    QTimer* spin_;
};

// The panel shown over the page while a run is busy.
class WorkerProgress : public QWidget {
    Q_OBJECT
public:
    WorkerProgress(SimpleRunnerPageModel& model, QWidget* parent = nullptr);
    QLabel* primaryCounter() const { return primaryCounter_; }
    RunnerProgressBar* primaryBar() const { return primaryBar_; }
    QWidget* animationSlot() const { return animationSlot_; }
    // The primary container colour (else the primary) darkened by 30.
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void refresh();
    SimpleRunnerPageModel& model_;
    QWidget* animationSlot_;
    QLabel* messageLine_;
    QLabel* secondaryCounter_;
    RunnerProgressBar* secondaryBar_;
    RunnerProgressBar* primaryBar_;
    QLabel* primaryCounter_;
};

// The title row of both pages: the badge, a gap of 20 and the title.
std::vector<QWidget*> runnerTitleRow(const QString& title);

// The waiting page ("/empty").
class EmptyPage : public QWidget {
    Q_OBJECT
public:
    EmptyPage(const QString& title, QWidget* parent);
};

// The runner page ("/runner"): the job's form above the runner, the progress panel while
// busy, header and footer.
class SimpleRunnerPage : public QWidget {
    Q_OBJECT
public:
    using FormBuilder = std::function<QWidget*(QWidget* context)>;
    SimpleRunnerPage(const QString& title, const FormBuilder& form, QWidget* parent);
    ~SimpleRunnerPage() override;

    SimpleRunnerPageModel& model() { return model_; }
    WorkerRunner* runner() const { return runner_; }
    WorkerProgress* progress() const { return progress_; }
    QLabel* messageBar() const { return messageBar_; }
    QVLocalePicker* localePicker() const { return localePicker_; }
    // The bottom-left row: about entry, package page link, feedback button, the job's view.
    QWidget* footerLeft() const { return footerLeft_; }
    QVAbout* about() const { return about_; }
    FeedbackButton* feedbackButton() const { return feedbackButton_; }
    // The bottom-right build version line with the version check.
    QVBuildVersionText* versionText() const { return versionText_; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* event) override;

private:
    void applyTheme();
    void buildAppBar();
    void onBusy(bool busy);
    void showMessage(const QString& text, int milliseconds);
    void clearMessages();
    void placeOverlays();

    SimpleRunnerPageModel model_;
    QString title_;
    class QVBoxLayout* layout_ = nullptr;
    QPointer<QWidget> appBar_;
    QString themeKey_;
    std::vector<QVEventBus::Id> subscriptions_;
    QPointer<QVEventBus> bus_;
    WorkerRunner* runner_;
    WorkerProgress* progress_;
    QLabel* messageBar_;
    QTimer* messageTimer_;
    // The exit of an automatic run; a later ready message (a run whose end failed)
    // replaces the code and starts the wait again.
    QTimer* exitTimer_;
    int exitCode_ = 0;
    QVLocalePicker* localePicker_ = nullptr;
    QWidget* footerLeft_;
    QVAbout* about_ = nullptr;
    FeedbackButton* feedbackButton_ = nullptr;
    QVBuildVersionText* versionText_ = nullptr;
};

#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

// The tooltip's box: filled and clipped by itself, so it shows the same with or without a
// compositor (a translucent top-level window is black without one, and empty with one).
class QVTooltipBox : public QLabel {
    Q_OBJECT
public:
    QVTooltipBox();
    QColor fill() const { return fill_; }
    void setFill(const QColor& fill);
    // Longer texts (a deep path has no blanks to break at) wrap anywhere within this width.
    void setMaximumTextWidth(int width);
    QSize sizeHint() const override;

    static constexpr int kRadius = 5;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textRect(int width) const;

    QColor fill_;
    int maximumTextWidth_ = QWIDGETSIZE_MAX;
};

// Explains a control: after the pointer rests on it for 500 ms a tooltip with the message
// opens (padding 12 by 8, rounded 5, on the scheme's onSurfaceVariant, in the theme's tooltip
// text size), and the pointer shows the help cursor. An empty message adds nothing.
class QVTooltip : public QObject {
    Q_OBJECT
public:
    using Message = std::function<QString()>;

    // Attaches to `child` (which owns the tooltip from then on).
    QVTooltip(Message message, QWidget* child);
    ~QVTooltip() override;

    QString message() const { return message_ ? message_() : QString(); }
    bool active() const { return active_; }
    QVTooltipBox* popup() const { return popup_; }
    // Calls the message again (it is a function of the owner's state).
    void refresh();

    static constexpr int kWaitMs = 500;

signals:
    void shown(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPopup(const QString& text);

    Message message_;
    QWidget* child_;
    QTimer wait_;
    bool active_ = false;
    QPointer<QVTooltipBox> popup_;
};

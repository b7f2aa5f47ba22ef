#pragma once

#include <QColor>
#include <QWidget>
#include <vector>

// The bar at the top of a page: a title row at the left (not centred, no back arrow) and
// the action items at the right. Each item sees the ambient theme with the bar's foreground
// as icon colour and only a button extension (sizes unset, flags true) among its extensions.
class QVAppBar : public QWidget {
    Q_OBJECT
public:
    QVAppBar(std::vector<QWidget*> title, std::vector<QWidget*> actions = {},
             QWidget* parent = nullptr);

    static constexpr int kHeight = 56;
    QSize sizeHint() const override;

    QColor backgroundColor() const;
    QColor foregroundColor() const;
    // The wrappers that carry the items' theme, one per action.
    const std::vector<QWidget*>& actionWrappers() const { return actionWrappers_; }
    bool hasActions() const { return !actionWrappers_.empty(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void applyForeground();

    std::vector<QWidget*> actionWrappers_;
};

// The thin vertical line between header items: 20 wide, a 1-wide line with 10 left out at
// the top and the bottom.
class QVAppBarActionsDivider : public QWidget {
    Q_OBJECT
public:
    explicit QVAppBarActionsDivider(QWidget* parent = nullptr);
    QColor lineColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

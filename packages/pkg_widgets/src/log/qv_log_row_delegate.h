#pragma once

#include <QAbstractItemDelegate>
#include <QFont>
#include <QMargins>
#include <vector>

class QListView;
class QTextLayout;

// Paints one log row: the time in a 170 wide column, then the message wrapped in the
// width less 230. The panel's padding is part of the rows: every row is inset left and
// right, the first row also at the top and the last one at the bottom. Message heights are
// remembered per entry for the current width, so laying out a long log again after an
// entry is added costs a lookup per row.
class QVLogRowDelegate : public QAbstractItemDelegate {
    Q_OBJECT
public:
    QVLogRowDelegate(QListView* view, QMargins padding, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Within the row's rectangle `row`.
    QRect timeRect(const QRect& row, const QModelIndex& index) const;
    QRect messageRect(const QRect& row, const QModelIndex& index) const;

    void setBaseFont(const QFont& base);
    void forgetHeights();

private:
    int messageWidth() const;
    int messageHeight(const QModelIndex& index) const;
    int layOut(QTextLayout& layout, const QModelIndex& index, int width) const;
    bool fitsOneLine(const QString& text, bool bold, int width) const;
    int topInset(const QModelIndex& index) const;
    int bottomInset(const QModelIndex& index) const;

    QListView* view_;
    QMargins padding_;
    QFont font_;
    QFont boldFont_;
    int lineSpacing_ = 0;
    // Advance of a printable ASCII character, normal and bold; 0 when the font is not
    // evenly spaced.
    double advance_ = 0;
    double boldAdvance_ = 0;
    mutable std::vector<int> heights_;
    mutable int heightsWidth_ = -1;
};

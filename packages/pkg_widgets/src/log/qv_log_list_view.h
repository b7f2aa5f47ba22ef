#pragma once

#include <QListView>

// The log panel's list: copying puts the selected entries on the clipboard as the run log
// writes them (time, two blanks, message), one line each, oldest first. While it has the
// keyboard focus from Tab a ring in the highlight colour runs inside its edge (a click that
// selects entries leaves none).
class QVLogListView : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;

    QString selectedText() const;

signals:
    void fontChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool tabbedIn_ = false;
};

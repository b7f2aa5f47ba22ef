#pragma once

#include <QListView>

// The log panel's list: copying puts the selected entries on the clipboard as the run log
// writes them (time, two blanks, message), one line each, oldest first.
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
};

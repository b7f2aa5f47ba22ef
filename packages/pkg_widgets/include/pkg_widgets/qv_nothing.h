#pragma once

#include <QWidget>

// An empty control that takes no room.
class QVNothing : public QWidget {
    Q_OBJECT
public:
    explicit QVNothing(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(0, 0); }
};

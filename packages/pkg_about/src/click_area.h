/*
 * Wraps a widget so that a left-button release inside the frame runs a stored callback.
 */
#pragma once

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWidget>
#include <functional>

// A clickable frame around one child, with the hand cursor.
class ClickArea : public QWidget {
public:
    ClickArea(QWidget* child, std::function<void()> onClick, QWidget* parent = nullptr)
        : QWidget(parent), onClick_(std::move(onClick)) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(child);
        setCursor(Qt::PointingHandCursor);
    }

    void click() {
        if (onClick_) onClick_();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Qt keeps sending the mouse to the widget that was pressed, so the release can lie
        // outside the frame; such a click is dropped.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            click();
        }
    }

private:
    std::function<void()> onClick_;
};

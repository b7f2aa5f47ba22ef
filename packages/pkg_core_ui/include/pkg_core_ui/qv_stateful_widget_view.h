#pragma once

#include <QWidget>

// The view half of a controller/view pair: the controller owns the state and builds the
// view, the view reads the controller it belongs to.
template <class Controller>
class QVStatefulWidgetView : public QWidget {
public:
    explicit QVStatefulWidgetView(Controller& state, QWidget* parent = nullptr)
        : QWidget(parent), state(state) {}

    // The controller's current configuration.
    Controller& widget() const { return state; }

protected:
    Controller& state;
};

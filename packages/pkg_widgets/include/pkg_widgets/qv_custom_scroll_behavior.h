#pragma once

class QAbstractScrollArea;

// The window's scroll behaviour: besides the wheel and the scrollbar, a view scrolls when
// dragged with a finger, the mouse or a trackpad.
class QVCustomScrollBehavior {
public:
    static void install(QAbstractScrollArea* area);
    static bool installed(const QAbstractScrollArea* area);
};

#pragma once

#include "pkg_state_management/qv_change_notifier.h"

// Shared state of the page frames. Nothing sets these flags yet; every scaffold refreshes
// when the model notifies.
class QVScaffoldModel : public QVChangeNotifier {
    Q_OBJECT
public:
    using QVChangeNotifier::QVChangeNotifier;

    bool drawerOpen = false;
    bool endDrawerOpen = false;
    bool bottomSheetShown = false;
    bool floatingButtonShown = false;
};

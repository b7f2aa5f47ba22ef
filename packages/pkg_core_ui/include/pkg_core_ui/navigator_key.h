#pragma once

#include <QPointer>
#include <QWidget>

// The widget that shows the application's pages, for code that runs outside any page. The
// application shell sets it; it reads null before that and after the widget is gone.
QPointer<QWidget>& navigatorKey();

#pragma once

#include <QUrl>
#include <functional>

// Opens addresses in the browser; tests put a handler of their own in its place.
class QVUrlLauncher {
public:
    using Handler = std::function<void(const QUrl&)>;
    static void open(const QUrl& url);
    // An empty handler restores the browser.
    static void setHandler(Handler handler);
};

/*
 * Keeps a process-wide registry of back callbacks and watches the application's events while it
 * holds entries. The first add mounts an event filter on the application object and removing the
 * last entry takes it off again. The filter turns a back press into didPopRoute, whose answer
 * decides whether the event stops there or travels on to its widget.
 */
#include "tp_feedback/back_button_interceptor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <algorithm>
#include <limits>
#include <memory>

namespace {

// Sees the back key and the mouse's back button anywhere in the application.
class BackObserver : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        bool back = false;
        if (event->type() == QEvent::KeyPress)
            back = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Back;
        else if (event->type() == QEvent::MouseButtonPress)
            back = static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        if (!back) return false;
        // An unhandled press travels up the parents and passes here once per widget; only
        // its first delivery counts.
        const auto stamp = static_cast<QInputEvent*>(event)->timestamp();
        // The stored pointer is only compared, not followed, as the event may be long gone. The
        // timestamp tells a new press from an old one whose address was reused.
        if (event == lastEvent_ && stamp == lastStamp_) return false;
        lastEvent_ = event;
        lastStamp_ = stamp;
        // True swallows the event, so the widget under it doesn't see the press.
        return BackButtonInterceptor::didPopRoute();
    }

private:
    const QEvent* lastEvent_ = nullptr;
    quint64 lastStamp_ = 0;
};

std::unique_ptr<BackObserver>& observer() {
    static std::unique_ptr<BackObserver> instance;
    return instance;
}

void mount() {
    if (observer() || !QCoreApplication::instance()) return;
    observer() = std::make_unique<BackObserver>();
    QCoreApplication::instance()->installEventFilter(observer().get());
}

void unmount() {
    if (!observer()) return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(observer().get());
    observer().reset();
}

}  // namespace

std::map<double, std::vector<BackButtonInterceptor::Entry>>& BackButtonInterceptor::callbacks() {
    static std::map<double, std::vector<Entry>> map;
    return map;
}

void BackButtonInterceptor::add(const void* owner, Callback callback, std::optional<int> priority) {
    auto& map = callbacks();
    if (map.empty()) mount();
    // Infinity sorts after every int, so priorities 5, none and 1 are asked as 1, 5, none.
    const double key =
        priority ? static_cast<double>(*priority) : std::numeric_limits<double>::infinity();
    // Callbacks of equal priority keep the order in which they were added.
    map[key].push_back({owner, std::move(callback)});
}

void BackButtonInterceptor::remove(const void* owner) {
    auto& map = callbacks();
    for (auto& [key, list] : map) {
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Entry& e) { return e.owner == owner; });
        // First means first in asking order: an owner added without priority and then with 2 loses
        // the entry with 2.
        if (it != list.end()) {
            list.erase(it);
            break;
        }
    }
    // Emptied lists must go, because add and remove take an empty map as the sign that no callback
    // is left.
    std::erase_if(map, [](const auto& item) { return item.second.empty(); });
    if (map.empty()) unmount();
}

bool BackButtonInterceptor::didPopRoute() {
    // A callback may add or remove registrations: ask a copy.
    std::vector<Callback> ordered;
    for (const auto& [key, list] : callbacks())
        for (const auto& entry : list) ordered.push_back(entry.callback);
    // Callbacks after the one that handles the request are not asked.
    for (const auto& callback : ordered)
        if (callback()) return true;
    return false;
}

bool BackButtonInterceptor::mounted() { return observer() != nullptr; }

std::size_t BackButtonInterceptor::callbackCount() {
    std::size_t n = 0;
    // Several callbacks can share a priority, so the map's own size would count too few.
    for (const auto& [key, list] : callbacks()) n += list.size();
    return n;
}

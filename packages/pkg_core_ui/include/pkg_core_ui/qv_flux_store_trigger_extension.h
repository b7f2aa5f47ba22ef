#pragma once

#include <type_traits>
#include <utility>

#include "pkg_ui_flux/qv_action.h"
#include "pkg_ui_flux/qv_store.h"

namespace QVFluxStoreTriggerExtension {

// Binds an action to a store operation: each firing runs `handler` with the payload and
// then announces the change, in the same turn.
template <class T, class Handler>
QVActionSubscription triggerOnActionV2(QVStore& store, QVAction<T>& action, Handler handler) {
    if constexpr (std::is_void_v<T>) {
        return action.listen([&store, handler = std::move(handler)] {
            handler();
            store.trigger();
        });
    } else {
        return action.listen([&store, handler = std::move(handler)](const T& payload) {
            handler(payload);
            store.trigger();
        });
    }
}

}  // namespace QVFluxStoreTriggerExtension

#pragma once

#include <functional>

// Queues a callback; every callback queued during one stretch of synchronous work runs
// together, in order, in one later turn of the event loop. A callback that throws is
// logged and the next one still runs.
void futureWrapper(std::function<void()> callback);

// Number of callbacks waiting for the next drain (for diagnostics and tests).
int futureWrapperPending();

#pragma once

// Base of every local service: a presence test that may throw the service's
// install hint.

#include <pkg_core/qv_tracer_mixin.h>

#include <string_view>

class AbstractService : public QVTracerMixin {
public:
    virtual ~AbstractService() = default;

    // True when the service is usable. Throws LocalServiceNotPresentException
    // with the install hint when the tool is found missing.
    virtual bool isPresent() = 0;

    // Forgets every answer found so far (the tool environment changed).
    virtual void reset() = 0;

protected:
    AbstractService() = default;
    AbstractService(const AbstractService&) = delete;
    AbstractService& operator=(const AbstractService&) = delete;

    enum class Presence { untested, present, absent };

    // Operations beyond the presence test need a present service: throws
    // "<className> is not initialized." or "<className> is not available.".
    static void requirePresent(Presence presence, std::string_view className);
};

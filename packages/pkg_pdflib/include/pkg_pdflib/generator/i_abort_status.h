#pragma once

// Asked between documents whether the run is to stop.
class IAbortStatus {
public:
    virtual ~IAbortStatus() = default;
    virtual bool abort() = 0;
};

class IAbortStatusProvider {
public:
    virtual ~IAbortStatusProvider() = default;
    virtual void addAbortProvider(IAbortStatus& provider) = 0;
};

#pragma once

// Base of a store: a model that announces its own changes. trigger() puts
// the store into its change stream on a later turn of the event loop; the
// stream passes through the transformer given at construction (the log
// store uses a 100 ms QVThrottler) and may be listened to any number of
// times. Changes triggered while nobody listens are dropped, so a store
// nobody follows does not pile them up.

#include <pkg_rate_limit/qv_stream.h>

#include <memory>

class QVStore {
public:
    using Transformer = QVStreamTransformer<QVStore*>;

    // Changes pass unchanged.
    QVStore();
    // withTransformer: changes pass through the given transformer.
    explicit QVStore(std::shared_ptr<Transformer> transformer);
    virtual ~QVStore();

    QVStore(const QVStore&) = delete;
    QVStore& operator=(const QVStore&) = delete;

    void trigger();

    // The broadcast change stream.
    std::shared_ptr<QVStream<QVStore*>> changes() const;

private:
    struct Internals;
    std::shared_ptr<Internals> internals_;
};

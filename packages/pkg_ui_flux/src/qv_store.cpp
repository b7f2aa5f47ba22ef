/*
 * Turns trigger() calls into change events for any number of listeners. An accepted call queues a
 * microtask that adds the store's pointer to a controller; from there it passes the optional
 * transformer and reaches a fan-out stream, which hands it to the entries in its listener map.
 * Subscriptions hold only an id and a weak pointer to that stream, so they may outlive the store.
 * Nothing here locks the shared map, so triggering, listening and delivery belong on one thread.
 */
#include <pkg_ui_flux/qv_microtask.h>
#include <pkg_ui_flux/qv_store.h>

#include <cstdint>
#include <deque>
#include <map>

namespace {

// Fans one source stream out to any number of listeners. The source is
// listened to when the first listener comes and kept afterwards.
class BroadcastStream : public QVStream<QVStore*>,
                        public std::enable_shared_from_this<BroadcastStream> {
public:
    explicit BroadcastStream(std::shared_ptr<QVStream<QVStore*>> source)
        : source_(std::move(source)) {}

    bool hasListeners() const { return !listeners_.empty(); }

    std::shared_ptr<QVStreamSubscription> listen(QVStreamListener<QVStore*> listener) override {
        const auto id = nextId_++;
        listeners_.emplace(id, Entry{std::move(listener), 0, {}});
        // The entry is already in the map here, so events the source sends from within listen()
        // reach it. Later listeners share this one source subscription.
        if (!sourceSubscription_ && !done_) {
            // The stream owns the source subscription, so strong captures in these callbacks could
            // form a cycle that outlives the store.
            std::weak_ptr<BroadcastStream> weak = weak_from_this();
            QVStreamListener<QVStore*> in;
            in.onData = [weak](QVStore* const& store) {
                if (auto self = weak.lock())
                    self->forEach([store](Entry& e) {
                        e.deliver([store](auto& l) {
                            if (l.onData) l.onData(store);
                        });
                    });
            };
            in.onError = [weak](std::exception_ptr error) {
                if (auto self = weak.lock())
                    self->forEach([error](Entry& e) {
                        e.deliver([error](auto& l) {
                            if (l.onError) l.onError(error);
                        });
                    });
            };
            in.onDone = [weak] {
                if (auto self = weak.lock()) {
                    self->done_ = true;
                    self->forEach([](Entry& e) {
                        e.deliver([](auto& l) {
                            if (l.onDone) l.onDone();
                        });
                    });
                }
            };
            sourceSubscription_ = source_->listen(std::move(in));
        }
        return std::make_shared<Subscription>(weak_from_this(), id);
    }

private:
    // A listener with its pause count and held events; data, errors and done share one queue,
    // which keeps their order.
    struct Entry {
        QVStreamListener<QVStore*> listener;
        int paused;
        std::deque<std::function<void(QVStreamListener<QVStore*>&)>> held;

        template <class F>
        void deliver(F f) {
            if (paused > 0) {
                held.emplace_back(std::move(f));
            } else {
                f(listener);
            }
        }
    };

    // Looks its entry up by id at every use, so calls do nothing once the entry or stream is gone.
    // Destroying it cancels, so callers must keep it to go on listening.
    class Subscription : public QVStreamSubscription {
    public:
        Subscription(std::weak_ptr<BroadcastStream> s, std::uint64_t id)
            : stream_(std::move(s)), id_(id) {}
        ~Subscription() override { cancel(); }
        void pause() override {
            if (Entry* e = entry()) ++e->paused;
        }
        // Pauses nest: after two pauses the first resume only lowers the count to 1, the second
        // reaches 0 and replays.
        void resume() override {
            Entry* e = entry();
            if (!e || e->paused == 0 || --e->paused > 0) return;
            // Queue and listener are taken out first: a replayed callback may cancel this
            // subscription, which erases the entry behind e.
            auto held = std::move(e->held);
            e->held.clear();
            auto listener = e->listener;
            for (auto& f : held) f(listener);
        }
        void cancel() override {
            if (auto s = stream_.lock()) s->listeners_.erase(id_);
            stream_.reset();
        }
        bool isPaused() const override {
            const Entry* e = const_cast<Subscription*>(this)->entry();
            return e && e->paused > 0;
        }

    private:
        Entry* entry() {
            auto s = stream_.lock();
            if (!s) return nullptr;
            auto it = s->listeners_.find(id_);
            return it == s->listeners_.end() ? nullptr : &it->second;
        }
        std::weak_ptr<BroadcastStream> stream_;
        std::uint64_t id_;
    };

    template <class F>
    void forEach(F f) {
        auto self = shared_from_this();
        // Listeners may cancel themselves while being called: walk a copy of ids.
        std::vector<std::uint64_t> ids;
        for (const auto& [id, e] : listeners_) ids.push_back(id);
        for (auto id : ids) {
            // Looking each id up again skips listeners cancelled earlier in the round; those added
            // during it are not in ids and wait for the next event.
            if (auto it = listeners_.find(id); it != listeners_.end()) f(it->second);
        }
    }

    std::shared_ptr<QVStream<QVStore*>> source_;
    std::shared_ptr<QVStreamSubscription> sourceSubscription_;
    std::map<std::uint64_t, Entry> listeners_;
    std::uint64_t nextId_ = 1;
    bool done_ = false;
};

}  // namespace

// Owned by the store, while changes() hands out only the stream, so a failed weak lock in
// trigger() means the store is gone.
struct QVStore::Internals {
    std::shared_ptr<QVStreamController<QVStore*>> controller =
        QVStreamController<QVStore*>::create();
    std::shared_ptr<BroadcastStream> changes;
};

QVStore::QVStore() : QVStore(nullptr) {}

QVStore::QVStore(std::shared_ptr<Transformer> transformer)
    : internals_(std::make_shared<Internals>()) {
    auto source = internals_->controller->stream();
    if (transformer) source = transformer->bind(std::move(source));
    internals_->changes = std::make_shared<BroadcastStream>(std::move(source));
}

QVStore::~QVStore() = default;

void QVStore::trigger() {
    // Listeners are checked at the call, not at delivery: with one present, another that joins
    // before the queued task runs also gets this change.
    if (!internals_->changes->hasListeners()) return;
    std::weak_ptr<Internals> weak = internals_;
    QVStore* self = this;
    qvPostMicrotask([weak, self] {
        // A store destroyed meanwhile announces nothing.
        if (auto internals = weak.lock()) internals->controller->add(self);
    });
}

std::shared_ptr<QVStream<QVStore*>> QVStore::changes() const { return internals_->changes; }

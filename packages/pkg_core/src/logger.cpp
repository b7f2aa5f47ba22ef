/*
 * Loggers arranged in a tree by their dotted names, with the root named "". LoggerRegistry creates
 * each logger on first use and owns it from then on. A message is checked once against the level
 * of the logger it was given to, then its record is passed to the handlers of that logger and of
 * every ancestor up to the root. Handler ids, record numbers and the handler count are shared by
 * all loggers.
 */
#include <pkg_core/logger.h>

#include <cstdio>
#include <map>

namespace logging {

namespace {

// Marks a logger without a level of its own, so no real level may have this value.
constexpr int kInherit = -1;

std::atomic<std::uint64_t> g_nextHandlerId{1};
std::atomic<std::uint64_t> g_nextSequence{0};
// Handlers attached to any logger: with none, a record would reach no one.
std::atomic<std::size_t> g_handlerCount{0};

// Gives back the predefined level with that value. Any other value is kept but named "LEVEL",
// which is also how a custom level appears in records.
Level levelFromValue(int value) {
    for (const Level* l :
         {&Level::ALL, &Level::FINEST, &Level::FINER, &Level::FINE, &Level::CONFIG, &Level::INFO,
          &Level::WARNING, &Level::SEVERE, &Level::SHOUT, &Level::OFF}) {
        if (l->value == value) return *l;
    }
    return Level{"LEVEL", value};
}

}  // namespace

// Holds all loggers by full name. Nothing is ever removed and each logger sits behind its own
// pointer, so references handed out and parent pointers stay valid as the map grows.
class LoggerRegistry {
public:
    static LoggerRegistry& get() {
        // Never destroyed: loggers may still be used from static destructors
        // of other files. The union keeps the member's destructor from running.
        union Holder {
            LoggerRegistry registry;
            Holder() : registry() {}
            ~Holder() {}
        };
        static Holder holder;
        return holder.registry;
    }

    Logger& logger(std::string_view name) {
        std::lock_guard lock(mutex_);
        return loggerLocked(std::string(name));
    }

private:
    LoggerRegistry() {
        auto root = std::unique_ptr<Logger>(new Logger("", nullptr));
        // The root gets a real level, so the search for an inherited one ends here at the latest.
        root->ownLevel_.store(Level::INFO.value);
        loggers_.emplace("", std::move(root));
    }

    // Needs mutex_ held, and calls itself rather than logger() because locking the mutex twice
    // would be undefined. Parents are made first: asking for "a.b.c" creates "a", then "a.b", then
    // "a.b.c".
    Logger& loggerLocked(const std::string& name) {
        if (auto it = loggers_.find(name); it != loggers_.end()) return *it->second;
        const auto dot = name.rfind('.');
        Logger& parent =
            dot == std::string::npos ? *loggers_.at("") : loggerLocked(name.substr(0, dot));
        auto logger = std::unique_ptr<Logger>(new Logger(name, &parent));
        Logger& ref = *logger;
        loggers_.emplace(name, std::move(logger));
        return ref;
    }

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Logger>, std::less<>> loggers_;
};

Logger& Logger::get(std::string_view name) { return LoggerRegistry::get().logger(name); }

Logger& Logger::root() { return get(""); }

Logger::Logger(std::string fullName, Logger* parent)
    : fullName_(std::move(fullName)), parent_(parent), ownLevel_(kInherit) {
    const auto dot = fullName_.rfind('.');
    name_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
}

// The nearest level set on the way up to the root applies, so changing a parent takes effect at
// once for children that have none.
int Logger::levelValue() const {
    for (const Logger* l = this; l; l = l->parent_) {
        const int v = l->ownLevel_.load(std::memory_order_relaxed);
        if (v != kInherit) return v;
    }
    return Level::INFO.value;
}

Level Logger::level() const { return levelFromValue(levelValue()); }

void Logger::setLevel(std::optional<Level> level) {
    // The root has no parent to inherit from, so clearing its level is ignored.
    if (!level && !parent_) return;
    ownLevel_.store(level ? level->value : kInherit);
}

void Logger::log(const Level& level, std::string_view message) {
    if (!isLoggable(level)) return;
    publish(level, std::string(message));
}

// Does not check the level; log() has done so before calling.
void Logger::publish(const Level& level, std::string message) {
    if (g_handlerCount.load() == 0) {
        // Numbered all the same, so records seen later number as they would have.
        g_nextSequence.fetch_add(1);
        return;
    }
    LogRecord record{levelFromValue(level.value), std::move(message), fullName_,
                     std::chrono::system_clock::now(), g_nextSequence.fetch_add(1)};
    // The levels of the ancestors are not consulted, only their handlers.
    for (Logger* l = this; l; l = l->parent_) {
        std::vector<std::shared_ptr<const RecordHandler>> handlers;
        {
            std::lock_guard lock(l->handlersMutex_);
            handlers.reserve(l->handlers_.size());
            // Copying the shared pointers keeps a handler alive through its call even if it is
            // removed meanwhile. A removed handler may therefore still receive a record already on
            // its way.
            for (const auto& [id, h] : l->handlers_) handlers.push_back(h);
        }
        // Called without the lock so a handler may log or remove itself.
        for (const auto& h : handlers) (*h)(record);
    }
}

std::uint64_t Logger::addHandler(RecordHandler handler) {
    // Ids start at 1 and are unique across all loggers.
    const auto id = g_nextHandlerId.fetch_add(1);
    std::lock_guard lock(handlersMutex_);
    handlers_.emplace_back(id, std::make_shared<const RecordHandler>(std::move(handler)));
    ++g_handlerCount;
    return id;
}

void Logger::removeHandler(std::uint64_t id) {
    std::lock_guard lock(handlersMutex_);
    // Subtracts the number really erased, so an id unknown to this logger leaves the count right.
    g_handlerCount -= std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
}

// The handler sits on the root, so the returned id must be given to the root's removeHandler.
std::uint64_t attachStderrHandler(Level minimum) {
    return Logger::root().addHandler([minimum](const LogRecord& r) {
        if (r.level < minimum) return;
        // The level name is printed by its length, so it needs no terminating zero.
        std::fprintf(stderr, "%.*s %s: %s\n", static_cast<int>(r.level.name.size()),
                     r.level.name.data(), r.loggerName.c_str(), r.message.c_str());
    });
}

}  // namespace logging

#pragma once

// A small hierarchical logging facility: named loggers ("a.b" is a child of
// "a", every logger is a descendant of the root ""), numeric levels, and
// record handlers. Records published on a logger are delivered to the
// handlers of that logger and then of each ancestor up to the root.
//
// A logger without an own level takes its parent's; the root starts at INFO.
// Thread-safe: loggers live for the whole process and may be used from the
// window thread and the worker at once.

#include <atomic>
#include <chrono>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace logging {

struct Level {
    std::string_view name;
    int value = 0;

    static const Level ALL;      // 0
    static const Level FINEST;   // 300
    static const Level FINER;    // 400
    static const Level FINE;     // 500
    static const Level CONFIG;   // 700
    static const Level INFO;     // 800
    static const Level WARNING;  // 900
    static const Level SEVERE;   // 1000
    static const Level SHOUT;    // 1200
    static const Level OFF;      // 2000

    friend bool operator==(const Level& a, const Level& b) { return a.value == b.value; }
    friend auto operator<=>(const Level& a, const Level& b) { return a.value <=> b.value; }
};

// Constant-initialised, so usable from any static initialiser.
inline constexpr Level Level::ALL{"ALL", 0};
inline constexpr Level Level::FINEST{"FINEST", 300};
inline constexpr Level Level::FINER{"FINER", 400};
inline constexpr Level Level::FINE{"FINE", 500};
inline constexpr Level Level::CONFIG{"CONFIG", 700};
inline constexpr Level Level::INFO{"INFO", 800};
inline constexpr Level Level::WARNING{"WARNING", 900};
inline constexpr Level Level::SEVERE{"SEVERE", 1000};
inline constexpr Level Level::SHOUT{"SHOUT", 1200};
inline constexpr Level Level::OFF{"OFF", 2000};

struct LogRecord {
    Level level;
    std::string message;
    std::string loggerName;  // full dotted name, "" for the root
    std::chrono::system_clock::time_point time;
    std::uint64_t sequenceNumber = 0;
};

using RecordHandler = std::function<void(const LogRecord&)>;

class Logger {
public:
    // The logger of that dotted name, created on first use; "" is the root.
    static Logger& get(std::string_view name);
    static Logger& root();

    const std::string& fullName() const { return fullName_; }
    // Last part of the dotted name.
    const std::string& name() const { return name_; }
    Logger* parent() const { return parent_; }

    // The effective level: the own level, else the nearest ancestor's.
    Level level() const;
    // Sets the own level; std::nullopt makes the logger inherit again
    // (the root cannot inherit and keeps its level).
    void setLevel(std::optional<Level> level);

    bool isLoggable(const Level& level) const { return level.value >= levelValue(); }

    void log(const Level& level, std::string_view message);

    // Lazy form: makeMessage is called only when the record is published.
    template <class F>
    requires std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::string>
    void log(const Level& level, F&& makeMessage) {
        if (!isLoggable(level)) return;
        publish(level, std::string(makeMessage()));
    }

    void finest(std::string_view m) { log(Level::FINEST, m); }
    void finer(std::string_view m) { log(Level::FINER, m); }
    void fine(std::string_view m) { log(Level::FINE, m); }
    void config(std::string_view m) { log(Level::CONFIG, m); }
    void info(std::string_view m) { log(Level::INFO, m); }
    void warning(std::string_view m) { log(Level::WARNING, m); }
    void severe(std::string_view m) { log(Level::SEVERE, m); }
    void shout(std::string_view m) { log(Level::SHOUT, m); }

    // Adds a handler for records of this logger and its descendants; the id
    // removes it again.
    std::uint64_t addHandler(RecordHandler handler);
    void removeHandler(std::uint64_t id);

    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

private:
    friend class LoggerRegistry;
    Logger(std::string fullName, Logger* parent);
    int levelValue() const;
    void publish(const Level& level, std::string message);

    std::string fullName_;
    std::string name_;
    Logger* parent_;
    std::atomic<int> ownLevel_;  // -1 while inherited
    mutable std::mutex handlersMutex_;
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const RecordHandler>>> handlers_;
};

// Adds a handler for the lifetime of this object (tests capture with it).
class ScopedRecordHandler {
public:
    ScopedRecordHandler(Logger& logger, RecordHandler handler)
        : logger_(logger), id_(logger.addHandler(std::move(handler))) {}
    ~ScopedRecordHandler() { logger_.removeHandler(id_); }
    ScopedRecordHandler(const ScopedRecordHandler&) = delete;
    ScopedRecordHandler& operator=(const ScopedRecordHandler&) = delete;

private:
    Logger& logger_;
    std::uint64_t id_;
};

// Writes every record reaching the root to standard error as
// "LEVEL logger: message"; returns the handler id.
std::uint64_t attachStderrHandler(Level minimum = Level::INFO);

}  // namespace logging

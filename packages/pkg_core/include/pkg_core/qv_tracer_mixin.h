#pragma once

// Per-class tracing. A class derives from QVTracerMixin, keeps one logger
// named after itself and passes it to every call:
//
//   class PdflibWrapper : QVTracerMixin {
//     logging::Logger& _logger = logging::Logger::get("PdflibWrapper");
//     void set_option(const std::string& o) { trace(_logger, "set_option", o); }
//   };
//
// Every call first asks the logger whether it would publish at the call's
// level; when not, it returns before any text is built. The message may be
// given as a callable returning the text, which is then only called when the
// record is published. Without a context the caller's name ("Class.method",
// taken from the call site, "<unknown>" when it cannot be read) is used.

#include <pkg_core/logger.h>

#include <concepts>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>

template <class F>
concept QVTextSource =
    std::invocable<F&> && std::convertible_to<std::invoke_result_t<F&>, std::string>;

class QVTracerMixin {
public:
    // INFO: context, or context + "(" + message + ")".
    static void trace(logging::Logger& logger,
                      std::optional<std::string_view> context = std::nullopt,
                      std::optional<std::string_view> message = std::nullopt,
                      std::source_location caller = std::source_location::current());

    template <QVTextSource F>
    static void trace(logging::Logger& logger, std::optional<std::string_view> context, F&& message,
                      std::source_location caller = std::source_location::current()) {
        if (!logger.isLoggable(logging::Level::INFO)) return;
        const std::string text(message());
        trace(logger, context, std::optional<std::string_view>(text), caller);
    }

    // INFO / FINEST / SEVERE: caller's name + "(" + message + ")".
    static void info(logging::Logger& logger, std::string_view message,
                     std::source_location caller = std::source_location::current()) {
        publish(logger, logging::Level::INFO, message, caller);
    }
    static void finest(logging::Logger& logger, std::string_view message,
                       std::source_location caller = std::source_location::current()) {
        publish(logger, logging::Level::FINEST, message, caller);
    }
    static void error(logging::Logger& logger, std::string_view message,
                      std::source_location caller = std::source_location::current()) {
        publish(logger, logging::Level::SEVERE, message, caller);
    }

    template <QVTextSource F>
    static void info(logging::Logger& logger, F&& message,
                     std::source_location caller = std::source_location::current()) {
        publishLazy(logger, logging::Level::INFO, message, caller);
    }
    template <QVTextSource F>
    static void finest(logging::Logger& logger, F&& message,
                       std::source_location caller = std::source_location::current()) {
        publishLazy(logger, logging::Level::FINEST, message, caller);
    }
    template <QVTextSource F>
    static void error(logging::Logger& logger, F&& message,
                      std::source_location caller = std::source_location::current()) {
        publishLazy(logger, logging::Level::SEVERE, message, caller);
    }

    // "Class.method" of a call site; "<unknown>" when it cannot be told.
    static std::string callerName(const std::source_location& where);
    // The same from a compiler's function signature text.
    static std::string callerNameFromSignature(std::string_view signature);

private:
    static void publish(logging::Logger& logger, const logging::Level& level,
                        std::string_view message, const std::source_location& caller);
    template <class F>
    static void publishLazy(logging::Logger& logger, const logging::Level& level, F& message,
                            const std::source_location& caller) {
        if (!logger.isLoggable(level)) return;
        const std::string text(message());
        publish(logger, level, text, caller);
    }
};

/*
 * Carries messages from worker code to a listener or into a recording, and turns failures into
 * messages. The helpers at the end build a record and hand it to whichever port they are given. A
 * listener port runs its listener on the sending thread and keeps a list of the threads inside it,
 * which close() uses to wait for calls under way. The mutex guards that list, the closed flag and
 * the listener, but is not held while the listener runs.
 */
#include "pkg_simple_runner/worker_protocol.h"

bool ListenerPort::send(WorkerMessage message) {
    Listener listener;
    {
        std::lock_guard lock(mutex_);
        if (closed_ || !listener_) return false;
        // The call uses a copy, because close() may clear listener_ from inside the listener while
        // it is still executing.
        listener = listener_;
        // Registered under the same lock as the closed check, so close() either sees this call in
        // the list or makes it return false.
        callers_.push_back(std::this_thread::get_id());
    }
    // A destructor does the sign-off so that it also happens when the listener throws; a leftover
    // entry would make close() on another thread wait forever.
    struct CallEnd {
        ListenerPort& port;
        ~CallEnd() {
            std::lock_guard lock(port.mutex_);
            // Removes a single entry. A listener that sends to its own port again has its thread
            // in the list once per nested call, and each call takes out one.
            port.callers_.erase(std::find(port.callers_.begin(), port.callers_.end(), std::this_thread::get_id()));
            port.callEnded_.notify_all();
        }
    } end{*this};
    // Called without the lock, so the listener can send to this port or close it without
    // deadlocking.
    listener(message);
    return true;
}

void ListenerPort::close() {
    std::unique_lock lock(mutex_);
    // Set before the wait: from here on no new call can enter, so the list can only shrink.
    closed_ = true;
    // Calls of other threads may still use what the listener holds: wait for them.
    const std::thread::id self = std::this_thread::get_id();
    // The wait releases the mutex, which lets finishing calls sign off. Entries of the closing
    // thread are ignored, since a listener closing its own port would otherwise wait for itself.
    // With an empty list it returns at once.
    callEnded_.wait(lock, [&] {
        return std::all_of(callers_.begin(), callers_.end(), [&](std::thread::id id) { return id == self; });
    });
    listener_ = nullptr;
}

// Turns true as soon as close() has begun, possibly while it is still waiting for calls to finish.
bool ListenerPort::isClosed() const {
    std::lock_guard lock(mutex_);
    return closed_;
}

bool RecordingPort::send(WorkerMessage message) {
    std::lock_guard lock(mutex_);
    messages_.push_back(std::move(message));
    return true;
}

std::vector<WorkerMessage> RecordingPort::messages() const {
    std::lock_guard lock(mutex_);
    return messages_;
}

std::vector<std::string> RecordingPort::transcript() const {
    std::vector<std::string> lines;
    // Loops over the copy that messages() returns, so the lock is not held while the lines are
    // built.
    for (const WorkerMessage& message : messages()) {
        std::visit(
            [&](const auto& m) {
                using T = std::decay_t<decltype(m)>;
                if constexpr (std::is_same_v<T, std::string>) {
                    lines.push_back(m);
                } else if constexpr (std::is_same_v<T, QVLogInfo>) {
                    lines.push_back(std::string(name(m.severity())) + (m.bold() ? " (bold)" : "") +
                                    ": " + m.message());
                } else if constexpr (std::is_same_v<T, BreadCrumbItem>) {
                    lines.push_back("crumb: " + m.content);
                } else if constexpr (std::is_same_v<T, ProgressEvent>) {
                    // The secondary flag is not shown, so both kinds of progress read alike in a
                    // transcript.
                    lines.push_back("progress: " + std::to_string(m.current) + "/" +
                                    std::to_string(m.total));
                } else if constexpr (std::is_same_v<T, RegisterEvent>) {
                    lines.push_back("register");
                } else if constexpr (std::is_same_v<T, ExceptionEvent>) {
                    lines.push_back("exception: " + m.message);
                } else if constexpr (std::is_same_v<T, ClearEvent>) {
                    lines.push_back("clear");
                } else if constexpr (std::is_same_v<T, AbortEvent>) {
                    lines.push_back("abort");
                } else {
                    lines.push_back("object");
                }
            },
            message);
    }
    return lines;
}

// The text after the last break is always added, even if empty: "a\r\nb\n" gives "a", "b" and "",
// and an empty text gives one empty line.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The type of a stored failure can only be found by throwing it again and catching it. A thrown
// int, for instance, ends up as "Unknown failure".
std::string failureText(std::exception_ptr failure) {
    // Must come first, as rethrowing a null pointer is undefined behaviour.
    if (!failure) return "null";
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "null";
    } catch (...) {
        return "Unknown failure";
    }
}

namespace MessagePortExtension {

// Like the other helpers here, it ignores the result of send(), so a message to a closed port is
// dropped silently.
void sendProgress(MessagePort& port, int current, int total) {
    port.send(ProgressEvent{current, total, false});
}

void sendError(MessagePort& port, std::string message, bool bold) {
    port.send(QVLogInfo(ErrorSeverity::error, std::move(message), bold));
}

void sendWarning(MessagePort& port, std::string message, bool bold) {
    port.send(QVLogInfo(ErrorSeverity::warning, std::move(message), bold));
}

void sendBreadCrumb(MessagePort& port, std::string text) {
    port.send(BreadCrumbItem{std::move(text)});
}

void sendException(MessagePort& port, std::exception_ptr failure,
                   const std::vector<std::string>& stackTrace) {
    bool isException = false;
    // A null failure skips the rethrow, counts as no exception and is sent as the error line
    // "null".
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception&) {
            isException = true;
        } catch (...) {
        }
    }
    const std::string text = failureText(failure);
    if (isException) {
        // The text stays whole, line breaks included, and the stack lines travel beside it in the
        // same message.
        port.send(ExceptionEvent{text, stackTrace});
        return;
    }
    for (const std::string& line : splitLines(text)) sendError(port, line);
    for (const std::string& line : stackTrace) sendError(port, line);
}

}  // namespace MessagePortExtension

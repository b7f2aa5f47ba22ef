#pragma once

#include <algorithm>
#include <any>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "pkg_core_ui/qv_log_info.h"
#include "pkg_simple_runner/simple_runner_text.h"

// Records that cross between the window and the worker. Every message is a
// value copy; the only shared handles are message ports.

struct ProgressEvent {
    int current = 0;
    int total = 0;
    bool secondary = false;
    friend bool operator==(const ProgressEvent&, const ProgressEvent&) = default;
};

// A breadcrumb made on the worker: a plain text label.
struct BreadCrumbItem {
    std::string content;
    friend bool operator==(const BreadCrumbItem&, const BreadCrumbItem&) = default;
};

class MessagePort;

// The worker's abort port, announced as its first message of a run.
struct RegisterEvent {
    std::shared_ptr<MessagePort> messagePort;
};

// A failure that crossed from the worker with its text and stack lines.
struct ExceptionEvent {
    std::string message;
    std::vector<std::string> stackTrace;
};

struct ClearEvent {};
struct AbortEvent {};

// A plain text line, a log entry, a breadcrumb, progress, a registration, an
// exception, clear, abort, or any other object (passed on unchanged).
using WorkerMessage = std::variant<std::string, QVLogInfo, BreadCrumbItem, ProgressEvent,
                                   RegisterEvent, ExceptionEvent, ClearEvent, AbortEvent, std::any>;

// The sending end of a port. Sends keep their order per port and may come
// from any thread. A send returns false when the port was closed and the
// message reached nobody.
class MessagePort {
public:
    virtual ~MessagePort() = default;
    virtual bool send(WorkerMessage message) = 0;
};

// A receiving port that hands each message to a listener on the sender's
// thread, until it is closed; later messages reach nobody. Once close() has
// returned, no call of the listener is under way (but the one that closes the
// port from inside the listener), so the owner may go away with what the
// listener holds.
class ListenerPort final : public MessagePort {
public:
    using Listener = std::function<void(const WorkerMessage&)>;
    explicit ListenerPort(Listener listener) : listener_(std::move(listener)) {}
    bool send(WorkerMessage message) override;
    void close();
    bool isClosed() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable callEnded_;
    std::vector<std::thread::id> callers_;  // threads inside the listener
    Listener listener_;
    bool closed_ = false;
};

// Keeps every message it is sent; for tests and transcripts.
class RecordingPort final : public MessagePort {
public:
    bool send(WorkerMessage message) override;
    std::vector<WorkerMessage> messages() const;
    // Text lines and log entries as "text", "error: ...", "warning: ...",
    // breadcrumbs as "crumb: ...", progress as "progress: n/m", registration as
    // "register"; the transcript tests compare against.
    std::vector<std::string> transcript() const;

private:
    mutable std::mutex mutex_;
    std::vector<WorkerMessage> messages_;
};

// The base record copied into the worker for one run; applications extend it.
struct WorkerParameters {
    std::shared_ptr<MessagePort> messagePort;
    const SimpleRunnerText* text = &SimpleRunnerTextEn::instance();
    virtual ~WorkerParameters() = default;
};

// Runs inside the worker; returns when the run is over.
using WorkerCallback = std::function<void(std::shared_ptr<WorkerParameters>)>;

// Send operations that worker code uses on a port.
namespace MessagePortExtension {
void sendProgress(MessagePort& port, int current, int total);
void sendError(MessagePort& port, std::string message, bool bold = false);
void sendWarning(MessagePort& port, std::string message, bool bold = false);
void sendBreadCrumb(MessagePort& port, std::string text);
// An exception crosses as one ExceptionEvent with whatever stack lines there are (C++
// exceptions carry none of their own), so the window shows it as a headline and a toast;
// a thrown value that is no exception goes as its text lines and then the stack lines,
// each an error entry.
void sendException(MessagePort& port, std::exception_ptr failure,
                   const std::vector<std::string>& stackTrace = {});
}  // namespace MessagePortExtension

// The text form of any thrown value.
std::string failureText(std::exception_ptr failure);
// Split at "\n" (a "\r\n" pair counts as one break).
std::vector<std::string> splitLines(std::string_view text);

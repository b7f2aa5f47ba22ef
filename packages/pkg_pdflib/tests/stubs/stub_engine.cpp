// A stand-in engine library for the binding's tests. It records every call
// ("PDF_set_option(\"a=b\")") and answers from settings the test makes through
// qvstub_set:
//   "throw:<function>"  -> that function throws StubEngineError(<value>)
//   "ret:<function>"    -> the result of that function (number or text)
//   "null:<function>"   -> a text result is the null address
//   "option:<key>"      -> PDF_get_option answer (default -1)
//   "string:<index>"    -> PDF_get_string answer (default "")
//   "parameter:<key>"   -> PDF_get_parameter answer (default "")
//   "pcos:<path>"       -> pCOS answer for that path ("null" for unset type: paths)
// Built once per engine version; STUB_MAJOR selects the functions it exports.

#include <pkg_pdflib/engine_functions.h>

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// C linkage gives the plain names that dlsym looks up, and default visibility exports them even in
// a build that hides symbols.
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

#if STUB_MAJOR < 10
// The two ranges overlap at 9: major 8 has only the older functions, 9 has both sets, 10 only the
// newer ones.
#define STUB_HAS_OLDER 1
#else
#define STUB_HAS_OLDER 0
#endif
#if STUB_MAJOR >= 9
#define STUB_HAS_NEWER 1
#else
#define STUB_HAS_NEWER 0
#endif

class StubEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// State of one engine instance: counters number the results of each int function by name, text
// backs the last text result, and errmsg holds the message of the last forced error.
struct PDF_s {
    std::map<std::string, int> counters;
    std::string text;
    std::string errmsg;
};

namespace {

std::vector<std::string> g_calls;
std::map<std::string, std::string> g_settings;
std::string g_joined;
int g_live = 0;

// Null means not set, which differs from a setting with an empty value. The pointer leads into the
// map and is void once the settings are cleared.
const std::string* setting(const std::string& key) {
    auto it = g_settings.find(key);
    return it == g_settings.end() ? nullptr : &it->second;
}

std::string format(const char* v) { return v == nullptr ? "NULL" : "\"" + std::string(v) + "\""; }
std::string format(int v) { return std::to_string(v); }
// Only whether an address was passed is recorded, since its value would differ from run to run.
[[maybe_unused]] std::string format(int* v) { return v == nullptr ? "NULL" : "&int"; }
// to_chars writes the shortest text that reads back as the same number, so 20.0 is recorded as 20
// and 20.5 as 20.5. It adds no terminator, hence the end pointer.
std::string format(double v) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// The fold runs from left to right, so the arguments keep their order: "PDF_moveto" with 10.0 and
// 20.5 gives PDF_moveto(10, 20.5).
template <class... A>
std::string describe(const char* name, A... args) {
    std::string text = std::string(name) + "(";
    bool first = true;
    ((text += (first ? "" : ", ") + format(args), first = false), ...);
    return text + ")";
}

// First text argument, the key of most settings.
template <class... A>
std::string firstText(A... args) {
    std::string result;
    bool found = false;
    [[maybe_unused]] auto pick = [&](auto v) {
        if constexpr (std::is_same_v<decltype(v), const char*>) {
            // A null text is passed over, so the next text argument counts as the first.
            if (!found && v != nullptr) {
                result = v;
                found = true;
            }
        }
    };
    (pick(args), ...);
    return result;
}

// pCOS path: the last text argument of the query functions.
template <class... A>
std::string lastText(A... args) {
    std::string result;
    [[maybe_unused]] auto pick = [&](auto v) {
        if constexpr (std::is_same_v<decltype(v), const char*>) {
            if (v != nullptr) result = v;
        }
    };
    (pick(args), ...);
    return result;
}

template <class... A>
int* lengthOut(A... args) {
    int* out = nullptr;
    [[maybe_unused]] auto pick = [&](auto v) {
        if constexpr (std::is_same_v<decltype(v), int*>) out = v;
    };
    (pick(args), ...);
    return out;
}

// Keeps a text result alive after the call returns. The pointer holds until the next text result
// of the same instance or its deletion; calls without an instance share one slot.
const char* keep(PDF_s* p, std::string text) {
    static std::string shared;
    std::string& slot = p != nullptr ? p->text : shared;
    slot = std::move(text);
    return slot.c_str();
}

// Common body of the stubbed functions. The call is recorded first, so one that is made to throw
// still shows in the record; then a throw setting is honoured, and last the return type R selects
// how the answer is found.
template <class R, class... A>
R stubCall(PDF_s* p, const char* name, A... args) {
    const std::string fn(name);
    g_calls.push_back(describe(name, args...));
    if (const std::string* message = setting("throw:" + fn)) {
        // Kept so that PDF_get_errmsg can report it after the throw.
        if (p != nullptr) p->errmsg = *message;
        throw StubEngineError(*message);
    }
    if constexpr (std::is_same_v<R, PDF_s*>) {
        ++g_live;
        // Ownership passes to the caller until PDF_delete takes the instance back.
        return std::make_unique<PDF_s>().release();
    } else if constexpr (std::is_void_v<R>) {
        // Deleting null leaves the live count as it is.
        if (fn == "PDF_delete" && p != nullptr) {
            --g_live;
            std::unique_ptr<PDF_s> owned(p);
        }
    } else if constexpr (std::is_same_v<R, int>) {
        // The version comes from the build; a "ret:" setting does not change it.
        if (fn == "PDF_get_majorversion") return STUB_MAJOR;
        if (fn == "PDF_get_minorversion") return 0;
        if (const std::string* value = setting("ret:" + fn)) return std::stoi(*value);
        // Without a setting, each function counts up per instance: 0 on the first call, then 1, 2.
        // A call answered by a "ret:" setting does not advance the counter.
        return p != nullptr ? p->counters[fn]++ : 0;
    } else if constexpr (std::is_same_v<R, double>) {
        if (fn == "PDF_get_option") {
            const std::string* value = setting("option:" + firstText(args...));
            return value != nullptr ? std::stod(*value) : -1.0;
        }
        if (fn == "PDF_pcos_get_number" || fn == "PDF_get_pdi_value") {
            const std::string* value = setting("pcos:" + firstText(args...));
            return value != nullptr ? std::stod(*value) : 0.0;
        }
        const std::string* value = setting("ret:" + fn);
        return value != nullptr ? std::stod(*value) : 0.0;
    } else {
        if (setting("null:" + fn) != nullptr) return nullptr;
        if (fn == "PDF_get_errmsg") return keep(p, p != nullptr ? p->errmsg : "");
        if (fn == "PDF_get_string") {
            int index = 0;
            [[maybe_unused]] auto pick = [&](auto v) {
                if constexpr (std::is_same_v<decltype(v), int>) index = v;
            };
            (pick(args), ...);
            const std::string* value = setting("string:" + std::to_string(index));
            return keep(p, value != nullptr ? *value : "");
        }
        if (fn == "PDF_get_parameter") {
            const std::string* value = setting("parameter:" + firstText(args...));
            return keep(p, value != nullptr ? *value : "");
        }
        if (fn == "PDF_pcos_get_string" || fn == "PDF_get_pdi_parameter") {
            // The two functions carry the path in different places: one as its last text argument,
            // the other as its first.
            const std::string path =
                fn == "PDF_pcos_get_string" ? lastText(args...) : firstText(args...);
            const std::string* value = setting("pcos:" + path);
            // With nothing set, "type:/Root" answers "null" and "/Root" answers an empty text.
            std::string answer = value != nullptr            ? *value
                                 : path.starts_with("type:") ? "null"
                                                             : "";
            // The size has to be taken before the answer is moved away.
            if (int* length = lengthOut(args...)) *length = static_cast<int>(answer.size());
            return keep(p, std::move(answer));
        }
        const std::string* value = setting("ret:" + fn);
        // "_stop" is what PDFlib's fitting functions return once everything is placed, so a caller
        // looping until then ends after one round.
        return keep(p, value != nullptr ? *value : "_stop");
    }
}

}  // namespace

// The joined text is rebuilt on each call, so a pointer from an earlier call must not be used any
// more.
STUB_EXPORT const char* qvstub_calls() {
    g_joined.clear();
    for (const std::string& call : g_calls) g_joined += call + "\n";
    return g_joined.c_str();
}

// The live count stays, because instances created before the clear still exist and will be deleted
// later.
STUB_EXPORT void qvstub_clear() {
    g_calls.clear();
    g_settings.clear();
}

STUB_EXPORT void qvstub_set(const char* key, const char* value) { g_settings[key] = value; }

STUB_EXPORT int qvstub_live() { return g_live; }

#include "stub_engine_functions.inc"

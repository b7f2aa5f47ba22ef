// A stand-in PLOP library for the binding's tests: records every call and
// answers pCOS queries from "pcos:<path>" settings (qvplop_set). Document
// handles start at 100 so that routing through PLOP shows in the answers.

#include <pkg_pdflib/engine_functions.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

// Each instance numbers its own documents and backs its own last text answer.
struct PLOP_s {
    int nextDocument = 100;
    std::string text;
};

namespace {
// These belong to this library alone; the engine stub has its own record and settings.
std::vector<std::string> g_calls;
std::map<std::string, std::string> g_settings;
std::string g_joined;
int g_live = 0;

void record(std::string call) { g_calls.push_back(std::move(call)); }
// Keeps a null argument (NULL) distinct from an empty one (a pair of quotes) in the record.
std::string quoted(const char* text) {
    return text == nullptr ? "NULL" : "\"" + std::string(text) + "\"";
}
}  // namespace

STUB_EXPORT PLOP_s* PLOP_new() {
    record("PLOP_new()");
    ++g_live;
    // The caller owns the instance until it hands it to PLOP_delete.
    return std::make_unique<PLOP_s>().release();
}

STUB_EXPORT void PLOP_delete(PLOP_s* p) {
    record("PLOP_delete()");
    --g_live;
    std::unique_ptr<PLOP_s> owned(p);
}

// Opens no file and succeeds for whatever name it gets: the first document of an instance is 100,
// the next 101.
STUB_EXPORT int PLOP_open_document(PLOP_s* p, const char* filename, int length,
                                   const char* optlist) {
    record("PLOP_open_document(" + quoted(filename) + ", " + std::to_string(length) + ", " +
           quoted(optlist) + ")");
    return p->nextDocument++;
}

// The number is only recorded; closing does not free it for reuse.
STUB_EXPORT void PLOP_close_document(PLOP_s*, int doc, const char* optlist) {
    record("PLOP_close_document(" + std::to_string(doc) + ", " + quoted(optlist) + ")");
}

// An unset path answers 0; a set value must read as a number, or stod throws.
STUB_EXPORT double PLOP_pcos_get_number(PLOP_s*, int doc, const char* path) {
    record("PLOP_pcos_get_number(" + std::to_string(doc) + ", " + quoted(path) + ")");
    auto it = g_settings.find("pcos:" + std::string(path));
    return it == g_settings.end() ? 0.0 : std::stod(it->second);
}

// The answer ignores the document number, so one setting serves all documents. The pointer holds
// until the next text query on the same instance.
STUB_EXPORT const char* PLOP_pcos_get_string(PLOP_s* p, int doc, const char* path) {
    record("PLOP_pcos_get_string(" + std::to_string(doc) + ", " + quoted(path) + ")");
    auto it = g_settings.find("pcos:" + std::string(path));
    p->text = it != g_settings.end()                   ? it->second
              : std::string(path).starts_with("type:") ? "null"
                                                       : "";
    return p->text.c_str();
}

// Gives one call per line; the text is overwritten by the next qvplop_calls.
STUB_EXPORT const char* qvplop_calls() {
    g_joined.clear();
    for (const std::string& call : g_calls) g_joined += call + "\n";
    return g_joined.c_str();
}

// Leaves the live count and the document numbers of existing instances untouched.
STUB_EXPORT void qvplop_clear() {
    g_calls.clear();
    g_settings.clear();
}

STUB_EXPORT void qvplop_set(const char* key, const char* value) { g_settings[key] = value; }

STUB_EXPORT int qvplop_live() { return g_live; }

/*
 * Turns one table of C signatures into a class whose members are function pointers, bound to a
 * shared library at run time. The table is expanded twice: once to declare a null pointer for each
 * entry, and once in the constructor to look up the symbol of the same name. Construction either
 * binds the whole table or throws, so callers need no null checks before a call. The pointers lead
 * into the loaded library, so they and the PDF contexts made through them are usable only while
 * the EngineApi object lives.
 */
#pragma once

// Loads the engine library the way the binding does (dlopen + dlsym) and
// offers its C functions.

#include <dlfcn.h>

#include <stdexcept>
#include <string>

// Left incomplete on purpose of the interface: callers can hold and pass a PDF*, but cannot
// create, copy or inspect one themselves. Contexts come from PDF_new and go back through
// PDF_delete.
struct PDF_s;
using PDF = PDF_s;

// Each entry is X(return type, name, parameter list). The parameter list keeps its own parentheses
// so that its commas stay within one macro argument. The name serves as both member name and
// exported symbol, so it must match the library's unmangled name exactly. To add a function, add
// one line here; declaration and lookup follow from it. Every line but the last needs its
// backslash, or the table ends early. Several int results are handles for later calls, and 0 can
// be a valid one: the first PDF_create_gstate yields 0, which PDF_set_gstate accepts.
#define PDFE_FUNCTIONS(X)                                                                                   \
    X(PDF*, PDF_new, (void))                                                                                 \
    X(void, PDF_delete, (PDF*))                                                                              \
    X(void, PDF_set_option, (PDF*, const char*))                                                             \
    X(double, PDF_get_option, (PDF*, const char*, const char*))                                              \
    X(const char*, PDF_get_string, (PDF*, int, const char*))                                                 \
    X(const char*, PDF_get_errmsg, (PDF*))                                                                   \
    X(int, PDF_begin_document, (PDF*, const char*, int, const char*))                                        \
    X(void, PDF_end_document, (PDF*, const char*))                                                           \
    X(void, PDF_set_info, (PDF*, const char*, const char*))                                                  \
    X(void, PDF_begin_page_ext, (PDF*, double, double, const char*))                                         \
    X(void, PDF_end_page_ext, (PDF*, const char*))                                                           \
    X(void, PDF_save, (PDF*))                                                                                \
    X(void, PDF_restore, (PDF*))                                                                             \
    X(void, PDF_translate, (PDF*, double, double))                                                           \
    X(void, PDF_rotate, (PDF*, double))                                                                      \
    X(void, PDF_scale, (PDF*, double, double))                                                               \
    X(void, PDF_skew, (PDF*, double, double))                                                                \
    X(void, PDF_setlinewidth, (PDF*, double))                                                                \
    X(void, PDF_set_graphics_option, (PDF*, const char*))                                                    \
    X(int, PDF_create_gstate, (PDF*, const char*))                                                           \
    X(void, PDF_set_gstate, (PDF*, int))                                                                     \
    X(void, PDF_moveto, (PDF*, double, double))                                                              \
    X(void, PDF_lineto, (PDF*, double, double))                                                              \
    X(void, PDF_arc, (PDF*, double, double, double, double, double))                                         \
    X(void, PDF_arcn, (PDF*, double, double, double, double, double))                                        \
    X(void, PDF_circle, (PDF*, double, double, double))                                                      \
    X(void, PDF_ellipse, (PDF*, double, double, double, double))                                             \
    X(void, PDF_closepath, (PDF*))                                                                           \
    X(void, PDF_fill, (PDF*))                                                                                \
    X(void, PDF_stroke, (PDF*))                                                                              \
    X(void, PDF_fill_stroke, (PDF*))                                                                         \
    X(void, PDF_closepath_stroke, (PDF*))                                                                    \
    X(void, PDF_clip, (PDF*))                                                                                \
    X(int, PDF_add_path_point, (PDF*, int, double, double, const char*, const char*))                        \
    X(void, PDF_draw_path, (PDF*, int, double, double, const char*))                                         \
    X(void, PDF_delete_path, (PDF*, int))                                                                    \
    X(void, PDF_setcolor, (PDF*, const char*, const char*, double, double, double, double))                  \
    X(int, PDF_makespotcolor, (PDF*, const char*, int))                                                      \
    X(int, PDF_define_layer, (PDF*, const char*, int, const char*))                                          \
    X(void, PDF_begin_layer, (PDF*, int))                                                                    \
    X(void, PDF_end_layer, (PDF*))                                                                           \
    X(int, PDF_load_font, (PDF*, const char*, int, const char*, const char*))                                \
    X(void, PDF_setfont, (PDF*, int, double))                                                                \
    X(double, PDF_info_font, (PDF*, int, const char*, const char*))                                          \
    X(void, PDF_show_xy, (PDF*, const char*, double, double))                                                \
    X(int, PDF_create_textflow, (PDF*, const char*, int, const char*))                                       \
    X(const char*, PDF_fit_textflow, (PDF*, int, double, double, double, double, const char*))               \
    X(double, PDF_info_textflow, (PDF*, int, const char*))                                                   \
    X(int, PDF_load_image, (PDF*, const char*, const char*, int, const char*))                               \
    X(void, PDF_fit_image, (PDF*, int, double, double, const char*))                                         \
    X(double, PDF_info_image, (PDF*, int, const char*, const char*))                                         \
    X(double, PDF_info_matchbox, (PDF*, const char*, int, int, const char*))                                 \
    X(int, PDF_load_graphics, (PDF*, const char*, const char*, int, const char*))                            \
    X(void, PDF_fit_graphics, (PDF*, int, double, double, const char*))                                      \
    X(int, PDF_open_pdi_document, (PDF*, const char*, int, const char*))                                     \
    X(void, PDF_close_pdi_document, (PDF*, int))                                                             \
    X(int, PDF_open_pdi_page, (PDF*, int, int, const char*))                                                 \
    X(void, PDF_close_pdi_page, (PDF*, int))                                                                 \
    X(void, PDF_fit_pdi_page, (PDF*, int, double, double, const char*))                                      \
    X(double, PDF_info_pdi_page, (PDF*, int, const char*, const char*))                                      \
    X(double, PDF_pcos_get_number, (PDF*, int, const char*))                                                 \
    X(const char*, PDF_pcos_get_string, (PDF*, int, const char*))                                            \
    X(int, PDF_fill_textblock, (PDF*, int, const char*, const char*, int, const char*))                      \
    X(int, PDF_fill_imageblock, (PDF*, int, const char*, int, const char*))                                  \
    X(int, PDF_fill_pdfblock, (PDF*, int, const char*, int, const char*))                                    \
    X(int, PDF_poca_new, (PDF*, const char*))                                                                \
    X(void, PDF_poca_insert, (PDF*, int, const char*))                                                       \
    X(void, PDF_poca_delete, (PDF*, int, const char*))                                                       \
    X(void, PDF_create_annotation, (PDF*, double, double, double, double, const char*, const char*))

class EngineApi {
public:
    // PDFE_ENGINE_PATH must be defined as a string when this header is compiled. A path without a
    // slash goes through the loader's search directories instead of naming one file. Don't pass
    // null: dlopen then answers with the running program itself, and the trouble shows up only as
    // a missing symbol.
    explicit EngineApi(const char* path = PDFE_ENGINE_PATH)
    {
        // RTLD_NOW resolves the library's own undefined functions at once, so a missing dependency
        // fails here and not at some later call. RTLD_LOCAL keeps its symbols from satisfying
        // those of libraries loaded afterwards; the tests reach them through dlsym.
        handle_ = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
        // dlerror describes the most recent failure and clears it when read, so it has to be asked
        // before any other dl call.
        if (!handle_)
            throw std::runtime_error(std::string("dlopen failed: ") + ::dlerror());
// For PDF_scale the cast becomes void(*)(PDF*, double, double) and #name becomes "PDF_scale".
// dlsym gives a bare void*, so nothing compares the table's signature with the library's: a wrong
// parameter type still compiles and loads, then breaks at the call.
#define PDFE_LOAD(ret, name, args)                                                                          \
    name = reinterpret_cast<ret(*) args>(::dlsym(handle_, #name));                                           \
    if (!name)                                                                                               \
        throw std::runtime_error("missing symbol " #name);
        // Lookups run in table order and the first absent name throws, so a library lacking just
        // one listed function is refused even by tests that never call it.
        PDFE_FUNCTIONS(PDFE_LOAD)
#undef PDFE_LOAD
    }
    // Once the library is unloaded the pointers dangle, so delete every PDF context before this
    // object goes.
    ~EngineApi()
    {
        if (handle_)
            ::dlclose(handle_);
    }
    // A copy would share handle_ and close it a second time. Declaring these also keeps the
    // compiler from supplying moves, so the object stays where it was built.
    EngineApi(const EngineApi&) = delete;
    EngineApi& operator=(const EngineApi&) = delete;

// PDF_save, for instance, becomes void(*PDF_save)(PDF*) = nullptr. These are data members, not
// methods, so a call such as api->PDF_save(p) still passes the context itself.
#define PDFE_DECLARE(ret, name, args) ret(*name) args = nullptr;
    // This expansion has to stay in the public section, since callers use the pointers directly.
    PDFE_FUNCTIONS(PDFE_DECLARE)
#undef PDFE_DECLARE

private:
    // Owned: the one reference taken by dlopen, given back in the destructor.
    void* handle_ = nullptr;
};

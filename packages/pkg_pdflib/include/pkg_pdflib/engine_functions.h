/*
 * Keeps the engine's C interface as data: two tables take a macro X and apply it to each of their
 * rows. The code that expands a table defines X first, to make of a row what it needs, such as a
 * pointer member, a lookup by name or a function body. PDF_s and PLOP_s are only declared, because
 * the signatures pass them as pointers and need no layout. A table produces no code until it is
 * expanded, so a mistake in a row shows up where it is expanded, and a changed row changes
 * everything generated from it.
 */
#pragma once

// The engine's C functions, one row each: name, the binding sets that offer it
// and its C signature. Every binding set and the stub engines of the tests are
// generated from this one table.
//
// Groups: COMMON is offered by every set, OLDER only by the 8.0.2 and 9.0.2
// sets, NEWER only by the 9.0.2 and version-10 sets.

struct PDF_s;

// X gets three arguments per row; the commas of a signature sit inside its parentheses and do not
// split it. For PDF_clip the third is the function type void(PDF_s*), which needs an alias or
// std::add_pointer_t to become a pointer. The group decides who may call: PDF_get_parameter is
// OLDER and PDF_get_option NEWER, so only the 9.0.2 set has both, and code for all sets must
// choose. PDF_setlinewidth is COMMON while PDF_setlinecap is OLDER. Rows are in alphabetical
// order. Each line but the last ends in a backslash, and a // comment inside would swallow the
// rows after it.
#define QV_PDF_FUNCTIONS(X)                                                                     \
    X(PDF_add_path_point, COMMON, int(PDF_s*, int, double, double, const char*, const char*))   \
    X(PDF_arc, COMMON, void(PDF_s*, double, double, double, double, double))                    \
    X(PDF_arcn, COMMON, void(PDF_s*, double, double, double, double, double))                   \
    X(PDF_begin_document, COMMON, int(PDF_s*, const char*, int, const char*))                   \
    X(PDF_begin_layer, COMMON, void(PDF_s*, int))                                               \
    X(PDF_begin_page_ext, COMMON, void(PDF_s*, double, double, const char*))                    \
    X(PDF_circle, COMMON, void(PDF_s*, double, double, double))                                 \
    X(PDF_clip, COMMON, void(PDF_s*))                                                           \
    X(PDF_close_pdi_document, COMMON, void(PDF_s*, int))                                        \
    X(PDF_close_pdi_page, COMMON, void(PDF_s*, int))                                            \
    X(PDF_closepath, COMMON, void(PDF_s*))                                                      \
    X(PDF_closepath_stroke, COMMON, void(PDF_s*))                                               \
    X(PDF_create_annotation, COMMON,                                                            \
      void(PDF_s*, double, double, double, double, const char*, const char*))                   \
    X(PDF_create_gstate, COMMON, int(PDF_s*, const char*))                                      \
    X(PDF_create_textflow, COMMON, int(PDF_s*, const char*, int, const char*))                  \
    X(PDF_define_layer, COMMON, int(PDF_s*, const char*, int, const char*))                     \
    X(PDF_delete, COMMON, void(PDF_s*))                                                         \
    X(PDF_delete_path, COMMON, void(PDF_s*, int))                                               \
    X(PDF_draw_path, COMMON, void(PDF_s*, int, double, double, const char*))                    \
    X(PDF_ellipse, COMMON, void(PDF_s*, double, double, double, double))                        \
    X(PDF_end_document, COMMON, void(PDF_s*, const char*))                                      \
    X(PDF_end_layer, COMMON, void(PDF_s*))                                                      \
    X(PDF_end_page_ext, COMMON, void(PDF_s*, const char*))                                      \
    X(PDF_fill, COMMON, void(PDF_s*))                                                           \
    X(PDF_fill_imageblock, COMMON, int(PDF_s*, int, const char*, int, const char*))             \
    X(PDF_fill_pdfblock, COMMON, int(PDF_s*, int, const char*, int, const char*))               \
    X(PDF_fill_stroke, COMMON, void(PDF_s*))                                                    \
    X(PDF_fill_textblock, COMMON, int(PDF_s*, int, const char*, const char*, int, const char*)) \
    X(PDF_fit_graphics, NEWER, void(PDF_s*, int, double, double, const char*))                  \
    X(PDF_fit_image, COMMON, void(PDF_s*, int, double, double, const char*))                    \
    X(PDF_fit_pdi_page, COMMON, void(PDF_s*, int, double, double, const char*))                 \
    X(PDF_fit_textflow, COMMON,                                                                 \
      const char*(PDF_s*, int, double, double, double, double, const char*))                    \
    X(PDF_get_errmsg, COMMON, const char*(PDF_s*))                                              \
    X(PDF_get_majorversion, OLDER, int())                                                       \
    X(PDF_get_minorversion, OLDER, int())                                                       \
    X(PDF_get_option, NEWER, double(PDF_s*, const char*, const char*))                          \
    X(PDF_get_parameter, OLDER, const char*(PDF_s*, const char*, double))                       \
    X(PDF_get_pdi_parameter, OLDER, const char*(PDF_s*, const char*, int, int, int, int*))      \
    X(PDF_get_pdi_value, OLDER, double(PDF_s*, const char*, int, int, int))                     \
    X(PDF_get_string, NEWER, const char*(PDF_s*, int, const char*))                             \
    X(PDF_info_font, COMMON, double(PDF_s*, int, const char*, const char*))                     \
    X(PDF_info_image, COMMON, double(PDF_s*, int, const char*, const char*))                    \
    X(PDF_info_matchbox, COMMON, double(PDF_s*, const char*, int, int, const char*))            \
    X(PDF_info_pdi_page, COMMON, double(PDF_s*, int, const char*, const char*))                 \
    X(PDF_info_textflow, COMMON, double(PDF_s*, int, const char*))                              \
    X(PDF_lineto, COMMON, void(PDF_s*, double, double))                                         \
    X(PDF_load_font, COMMON, int(PDF_s*, const char*, int, const char*, const char*))           \
    X(PDF_load_graphics, NEWER, int(PDF_s*, const char*, const char*, int, const char*))        \
    X(PDF_load_image, COMMON, int(PDF_s*, const char*, const char*, int, const char*))          \
    X(PDF_makespotcolor, COMMON, int(PDF_s*, const char*, int))                                 \
    X(PDF_moveto, COMMON, void(PDF_s*, double, double))                                         \
    X(PDF_new, COMMON, PDF_s*())                                                                \
    X(PDF_open_pdi_document, COMMON, int(PDF_s*, const char*, int, const char*))                \
    X(PDF_open_pdi_page, COMMON, int(PDF_s*, int, int, const char*))                            \
    X(PDF_pcos_get_number, COMMON, double(PDF_s*, int, const char*))                            \
    X(PDF_pcos_get_string, COMMON, const char*(PDF_s*, int, const char*))                       \
    X(PDF_poca_delete, NEWER, void(PDF_s*, int, const char*))                                   \
    X(PDF_poca_insert, NEWER, void(PDF_s*, int, const char*))                                   \
    X(PDF_poca_new, NEWER, int(PDF_s*, const char*))                                            \
    X(PDF_restore, COMMON, void(PDF_s*))                                                        \
    X(PDF_rotate, COMMON, void(PDF_s*, double))                                                 \
    X(PDF_save, COMMON, void(PDF_s*))                                                           \
    X(PDF_scale, COMMON, void(PDF_s*, double, double))                                          \
    X(PDF_set_graphics_option, NEWER, void(PDF_s*, const char*))                                \
    X(PDF_set_gstate, COMMON, void(PDF_s*, int))                                                \
    X(PDF_set_info, COMMON, void(PDF_s*, const char*, const char*))                             \
    X(PDF_set_option, COMMON, void(PDF_s*, const char*))                                        \
    X(PDF_set_parameter, OLDER, void(PDF_s*, const char*, const char*))                         \
    X(PDF_setcolor, COMMON,                                                                     \
      void(PDF_s*, const char*, const char*, double, double, double, double))                   \
    X(PDF_setfont, COMMON, void(PDF_s*, int, double))                                           \
    X(PDF_setlinecap, OLDER, void(PDF_s*, int))                                                 \
    X(PDF_setlinejoin, OLDER, void(PDF_s*, int))                                                \
    X(PDF_setlinewidth, COMMON, void(PDF_s*, double))                                           \
    X(PDF_setmiterlimit, OLDER, void(PDF_s*, double))                                           \
    X(PDF_show_xy, COMMON, void(PDF_s*, const char*, double, double))                           \
    X(PDF_skew, COMMON, void(PDF_s*, double, double))                                           \
    X(PDF_stroke, COMMON, void(PDF_s*))                                                         \
    X(PDF_translate, COMMON, void(PDF_s*, double, double))

// PLOP, the pCOS companion library used below engine version 10.
struct PLOP_s;

// X gets two arguments here, name and signature, with no group, so a three-argument X written for
// the table above does not fit. Rows follow each other without a separator, so X must bring its
// own semicolon or comma. The handle from PLOP_new goes first into each other call and ends with
// PLOP_delete; the int from PLOP_open_document names the document in the pCOS calls and in
// PLOP_close_document. The two pCOS rows have the same shape as PDF_pcos_get_number and
// PDF_pcos_get_string, with PLOP_s in place of PDF_s. A signature must match the library's
// exactly, since a call through a wrong function type is undefined behaviour.
#define QV_PLOP_FUNCTIONS(X)                                           \
    X(PLOP_new, PLOP_s*())                                             \
    X(PLOP_delete, void(PLOP_s*))                                      \
    X(PLOP_open_document, int(PLOP_s*, const char*, int, const char*)) \
    X(PLOP_close_document, void(PLOP_s*, int, const char*))            \
    X(PLOP_pcos_get_number, double(PLOP_s*, int, const char*))         \
    X(PLOP_pcos_get_string, const char*(PLOP_s*, int, const char*))

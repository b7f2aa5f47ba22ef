#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_PAGE_FIELDS(F, R, X, C)              \
    R(width, Dynamic, 595.0, Always)            \
    R(height, Dynamic, 842.0, Always)           \
    F(master, Text, "", "", Always)             \
    F(masterpage, Whole, 1, 1, Always)          \
    F(masterpages, Text, "", "", Always)        \
    F(template_, Text, "", "", Always)          \
    F(templatepage, Whole, 1, 1, Always)        \
    R(options, Dynamic, "topdown=true", Always) \
    F(mediabox, Text, "", "", Always)           \
    F(cropbox, Text, "", "", Always)            \
    F(trimbox, Text, "", "", Always)            \
    F(bleedbox, Text, "", "", Always)           \
    F(artbox, Text, "", "", Always)             \
    C()

namespace tokens {

// One output page.
class Page : public ModelToken<Page, IToken> {
    QV_TOKEN_BODY(Page, Page, QV_PAGE_FIELDS)
};

}  // namespace tokens

#pragma once

#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_DOCUMENT_FIELDS(F, R, X, C)                                                        \
    R(filename, Text, "", Always)                                                             \
    F(intermediate, Text, "", "", Always)                                                     \
    F(tempdirname, Text, "", "", Always)                                                      \
    F(options, Text,                                                                          \
      "compatibility=1.7 optimize=true linearize=true objectstreams={other} openmode=layers", \
      "optimize=true linearize=true objectstreams={other}", Always)                           \
    F(author, Text, "Velmora BV", "", Always)                                                 \
    F(title, Text, "", "", Always)                                                            \
    F(subject, Text, "", "", Always)                                                          \
    F(imposition, Text, "", "", Always)                                                       \
    F(metadata, Text, "", "", Always)                                                         \
    F(filenamecomposer, Text, "", "", Always)                                                 \
    C()

namespace tokens {

// One output PDF file.
class Document : public ModelToken<Document, IToken> {
    QV_TOKEN_BODY(Document, Document, QV_DOCUMENT_FIELDS)
};

}  // namespace tokens

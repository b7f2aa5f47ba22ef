#pragma once

#include <pkg_pdflib_enums/annotation_type.h>
#include <pkg_pdflib_interfaces/i_token.h>
#include <pkg_pdflib_tokens/model_token.h>

// Fields, in writer order: F(name, kind, constructor default, reader default, writer rule),
// R(...) when the constructor requires the value, X(...) when the reader requires it too,
// C() where "comment" goes.
#define QV_ANNOTATION_FIELDS(F, R, X, C)                  \
    F(llx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(lly, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(urx, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(ury, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent)     \
    F(name, Text, "annot_0", "annot_0", Always)           \
    F(title, Text, "", "", Always)                        \
    F(options, Dynamic, QV_ABSENT, QV_ABSENT, OmitAbsent) \
    C()                                                   \
    F(annotationType, Enum<AnnotationType>, AnnotationType::Text, AnnotationType::Text, Always)

namespace tokens {

// A PDF annotation in a rectangle of the current page; its contents come from its CDATA children.
class Annotation : public ModelToken<Annotation, IToken> {
    QV_TOKEN_BODY(Annotation, Annotation, QV_ANNOTATION_FIELDS)
};

}  // namespace tokens

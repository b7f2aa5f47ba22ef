/*
 * Turns an annotation token into one create_annotation call. The work is done in onEnd, which
 * reads the corners and options, joins the token's CDATA with newlines and builds the option list
 * its type needs.
 */
#include <pkg_pdflib/generator/text_preparation.h>
#include <pkg_pdflib/generator/tokens/annotation_player.h>
#include <pkg_pdflib/option_text.h>

#include <stdexcept>

#include "drawing_support.h"

namespace players {

void Annotation::onEnd() {
    ScriptableVariable values(controller());
    const double x1 = values.getDouble(llx());
    const double y1 = values.getDouble(lly());
    const double x2 = values.getDouble(urx());
    const double y2 = values.getDouble(ury());
    const std::string extra = values.getOptions(options());
    const std::string contents = text_preparation::joinCdata(*this, "\n");

    std::string optionList;
    switch (annotationType()) {
        case AnnotationType::Text:
            // The token's own options come last in the list, after the braced texts.
            optionList = "contents=" + bracedOptionText(contents) +
                         " name=" + bracedOptionText(name()) +
                         " title=" + bracedOptionText(title()) + " " + extra;
            break;
        case AnnotationType::Popup:
            // A popup passes on neither contents nor title.
            optionList = "name=" + bracedOptionText(name()) + " " + extra;
            break;
        default:
            throw std::runtime_error("Unhandled annotation type " + toString(annotationType()));
    }
    // The leading :: picks the free function; inside the class the member name() would hide it.
    wrapper().create_annotation(x1, y1, x2, y2, std::string(::name(annotationType())), optionList);
}

}  // namespace players

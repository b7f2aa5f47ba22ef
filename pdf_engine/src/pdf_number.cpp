/*
 * Parses reals from their stored text and leaves other objects to qpdf.
 */
#include "pdf_number.h"

#include "text_util.h"

namespace pdfe {

double numericValue(QPDFObjectHandle object)
{
    if (!object.isReal())
        return object.getNumericValue();
    double v = 0;
    // Text that does not parse yields 0.
    return parseNumber(trim(object.getRealValue()), v) ? v : 0;
}

} // namespace pdfe

#pragma once

#include <qpdf/QPDFObjectHandle.hh>

namespace pdfe {

// A number object's value. qpdf reads reals with atof, which follows the
// process locale: under a Dutch locale 595.276 would read as 595.
double numericValue(QPDFObjectHandle object);

} // namespace pdfe

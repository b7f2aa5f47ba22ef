// Text flows: inline option lists, macros, line breaking, fitting into boxes.
#include "instance.h"

namespace pdfe {

int Instance::createTextflow(std::string_view, std::string_view) { notImplemented(); }
const char* Instance::fitTextflow(int, double, double, double, double, std::string_view) { notImplemented(); }
double Instance::infoTextflow(int, std::string_view) { notImplemented(); }

} // namespace pdfe

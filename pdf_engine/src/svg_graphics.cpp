// Vector graphics files (SVG) placed as form XObjects.
#include "instance.h"

namespace pdfe {

int Instance::loadGraphics(std::string_view, std::string_view, std::string_view) { notImplemented(); }
void Instance::fitGraphics(int, double, double, std::string_view) { notImplemented(); }

} // namespace pdfe

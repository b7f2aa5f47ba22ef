// Raster images (PNG, JPEG) and matchboxes.
#include "instance.h"

namespace pdfe {

int Instance::loadImage(std::string_view, std::string_view, std::string_view) { notImplemented(); }
void Instance::fitImage(int, double, double, std::string_view) { notImplemented(); }
double Instance::infoImage(int, std::string_view, std::string_view) { notImplemented(); }
double Instance::infoMatchbox(std::string_view, int, std::string_view) { notImplemented(); }

} // namespace pdfe

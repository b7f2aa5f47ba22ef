// Fonts and single text lines (load_font, setfont, info_font, show_xy).
#include "instance.h"

namespace pdfe {

int Instance::loadFont(std::string_view, std::string_view, std::string_view) { notImplemented(); }
void Instance::setFont(int, double) { notImplemented(); }
double Instance::infoFont(int, std::string_view, std::string_view) { notImplemented(); }
void Instance::showXY(std::string_view, double, double) { notImplemented(); }

} // namespace pdfe

// Filling the blocks of an imported page.
#include "instance.h"

namespace pdfe {

int Instance::fillTextblock(int, std::string_view, std::string_view, std::string_view) { notImplemented(); }
int Instance::fillImageblock(int, std::string_view, int, std::string_view) { notImplemented(); }
int Instance::fillPdfblock(int, std::string_view, int, std::string_view) { notImplemented(); }

} // namespace pdfe

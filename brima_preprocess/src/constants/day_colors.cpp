/*
 * Picks a fixed CMYK text for a day code by exact, case-sensitive comparison, so "mon" gets the
 * fallback colour.
 */
#include "constants/day_colors.h"

std::string dayColor(const std::string& day) {
    if (day == "MON") return "cmyk(1.0, 0.0, 1.0, 0.0)";
    if (day == "TUE") return "cmyk(0.0, 0.55, 1.0, 0.0)";
    if (day == "WED") return "cmyk(0.0, 1.0, 0.0, 0.0)";
    if (day == "THU") return "cmyk(1.0, 1.0, 0.0, 0.0)";
    if (day == "FRI") return "cmyk(1.0, 0.0, 0.0, 0.0)";
    return "cmyk(0.0, 0.1, 0.3, 0.0)";
}

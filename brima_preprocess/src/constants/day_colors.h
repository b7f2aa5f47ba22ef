#pragma once

#include <string>

// The colour of a delivery day, in the player's colour notation; any day
// outside MON..FRI takes the "nvt" colour.
std::string dayColor(const std::string& day);

inline constexpr double kPointsPerMm = 2.834645669291339;

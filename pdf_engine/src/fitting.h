#pragma once

#include "geometry.h"
#include "option_list.h"

#include <optional>
#include <string>

namespace pdfe {

// The fitting rules shared by fit_image, fit_graphics and fit_pdi_page.
struct FitOptions {
    std::optional<std::pair<double, double>> boxSize;
    std::string method = "nofit"; // nofit clip meet slice entire auto
    double posH = 0, posV = 0;     // percentages
    int orientate = 0;             // counter-clockwise degrees: 0, 90, 180, 270
    double scaleX = 1, scaleY = 1;
    bool showBorder = false;
};

// Reads boxsize, fitmethod, position, orientate, scale, showborder when present.
FitOptions readFitOptions(const OptionList& opts);

// Parses "{top center}", "{50 0}", "{0}".
bool parsePosition(std::string_view text, double& h, double& v);

struct FitResult {
    Matrix objectToUser; // object space (0,0)-(w0,h0) -> user space at the reference point (0,0)
    double width = 0, height = 0; // placed size
    bool clip = false;
    double boxWidth = 0, boxHeight = 0;
};

FitResult computeFit(double w0, double h0, const FitOptions& fit);

} // namespace pdfe

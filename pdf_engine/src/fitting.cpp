/*
 * Works out how an object of a given size is placed: turned, scaled, moved within an optional box
 * and perhaps clipped to it. readFitOptions turns an option list into a FitOptions, using
 * parsePosition for the position, and computeFit turns that struct into a matrix, the placed size
 * and the clip decision. Nothing is kept between calls and nothing is drawn here.
 */
#include "fitting.h"

#include "option_list.h"
#include "text_util.h"

#include <algorithm>

namespace pdfe {

// Writes h and v only on success. For {top center}, top sets vv to 100 and the counted center
// fills the open horizontal axis with 50, giving h 50 and v 100.
bool parsePosition(std::string_view text, double& h, double& v)
{
    auto items = splitListItems(stripBraces(text));
    if (items.empty() || items.size() > 2)
        return false;
    std::optional<double> hh, vv;
    int centers = 0;
    std::vector<double> numbers;
    for (const auto& raw : items) {
        std::string item = toLower(raw);
        double n = 0;
        if (item == "left")
            hh = 0;
        else if (item == "right")
            hh = 100;
        else if (item == "bottom")
            vv = 0;
        else if (item == "top")
            vv = 100;
        else if (item == "center")
            ++centers;
        else if (parseNumber(item, n))
            numbers.push_back(n);
        else
            return false;
    }
    if (!numbers.empty()) {
        // Numbers and keywords don't mix; a single number serves both axes.
        if (hh || vv || centers)
            return false;
        h = numbers[0];
        v = numbers.size() > 1 ? numbers[1] : numbers[0];
        return true;
    }
    if (centers > 0) {
        if (!hh)
            hh = 50;
        if (!vv)
            vv = 50;
    }
    h = hh.value_or(0);
    v = vv.value_or(0);
    return true;
}

FitOptions readFitOptions(const OptionList& opts)
{
    FitOptions fit;
    if (auto box = opts.getNumberList("boxsize", 2, 2))
        fit.boxSize = std::make_pair((*box)[0], (*box)[1]);
    fit.method = opts.getKeyword("fitmethod", "nofit", {"nofit", "clip", "meet", "slice", "entire", "auto"});
    if (const OptionItem* item = opts.find("position")) {
        if (item->bare || !parsePosition(item->value, fit.posH, fit.posV))
            opts.badValue(*item, "expected a position such as {center bottom}");
    }
    std::string o = opts.getKeyword("orientate", "north", {"north", "east", "south", "west"});
    fit.orientate = o == "west" ? 90 : o == "south" ? 180 : o == "east" ? 270 : 0;
    if (auto s = opts.getNumberList("scale", 1, 2)) {
        fit.scaleX = (*s)[0];
        fit.scaleY = s->size() > 1 ? (*s)[1] : (*s)[0];
        if (fit.scaleX == 0 || fit.scaleY == 0)
            opts.badValue(*opts.find("scale"), "must not be 0");
    }
    fit.showBorder = opts.getBool("showborder", false);
    return fit;
}

FitResult computeFit(double w0, double h0, const FitOptions& fit)
{
    // Turn first: the object then spans (0,0)-(ow,oh).
    Matrix orient;
    double ow = w0, oh = h0;
    switch (fit.orientate) {
    case 90: // top points left
        // Maps (x, y) to (h0 - y, x); the shift by h0 brings the turned object back to the origin.
        // A 100 by 50 object then spans 50 by 100.
        orient = {0, 1, -1, 0, h0, 0};
        std::swap(ow, oh);
        break;
    case 180:
        orient = {-1, 0, 0, -1, w0, h0};
        break;
    case 270: // top points right
        orient = {0, -1, 1, 0, 0, w0};
        std::swap(ow, oh);
        break;
    default:
        break;
    }
    double bw = fit.boxSize ? fit.boxSize->first : 0;
    double bh = fit.boxSize ? fit.boxSize->second : 0;
    double sx = fit.scaleX, sy = fit.scaleY;
    std::string method = fit.method;
    bool hasBox = fit.boxSize && bw > 0 && bh > 0 && ow > 0 && oh > 0;
    // auto shrinks an object that overflows the box but doesn't enlarge a smaller one.
    if (method == "auto")
        method = hasBox && (ow > bw || oh > bh) ? "meet" : "nofit";
    if (hasBox) {
        if (method == "meet")
            sx = sy = std::min(bw / ow, bh / oh);
        else if (method == "slice")
            sx = sy = std::max(bw / ow, bh / oh);
        else if (method == "entire") {
            sx = bw / ow;
            sy = bh / oh;
        }
    }
    FitResult r;
    r.width = ow * sx;
    r.height = oh * sy;
    // A 100 wide object in a 200 wide box at 50 percent moves right by 50. Without a box bw is 0,
    // so it moves left by 50 and its middle sits on the reference point.
    double offX = (bw - r.width) * fit.posH / 100;
    double offY = (bh - r.height) * fit.posV / 100;
    r.objectToUser = orient * Matrix::scaling(sx, sy) * Matrix::translation(offX, offY);
    r.clip = fit.boxSize && (method == "clip" || method == "slice");
    r.boxWidth = bw;
    r.boxHeight = bh;
    return r;
}

} // namespace pdfe

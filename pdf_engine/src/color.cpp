#include "color.h"

#include "engine_error.h"
#include "option_list.h"
#include "text_util.h"

namespace pdfe {

Color parseColor(std::string_view text, const std::string& what,
                 const std::function<int(const std::string&)>& spotByName,
                 const std::function<bool(int)>& spotExists)
{
    auto items = splitListItems(stripBraces(text));
    auto bad = [&](const std::string& why) -> void {
        fail("Bad colour '" + std::string(text) + "' for " + what + " (" + why + ")");
    };
    if (items.empty())
        bad("empty");
    std::string space = toLower(items[0]);
    std::vector<double> nums;
    auto numbersFrom = [&](size_t first) {
        for (size_t i = first; i < items.size(); ++i) {
            double v = 0;
            if (!parseNumber(items[i], v))
                bad("not a number: '" + items[i] + "'");
            if (v < 0 || v > 1)
                bad("component out of range 0..1");
            nums.push_back(v);
        }
    };
    Color color;
    if (space == "gray" || space == "rgb" || space == "cmyk") {
        numbersFrom(1);
        size_t want = space == "gray" ? 1 : space == "rgb" ? 3 : 4;
        if (nums.size() != want)
            bad("expected " + std::to_string(want) + " components");
        color.space = space == "gray"  ? ColorSpaceKind::Gray
                      : space == "rgb" ? ColorSpaceKind::RGB
                                       : ColorSpaceKind::CMYK;
        for (size_t i = 0; i < want; ++i)
            color.c[i] = nums[i];
        return color;
    }
    if (space == "spotname" || space == "spot") {
        if (items.size() != 3)
            bad("expected a spot colour and a tint");
        int handle = -1;
        if (space == "spotname") {
            handle = spotByName(unescapeBraced(items[1]));
            if (handle < 0)
                bad("spot colour '" + items[1] + "' was not made with PDF_makespotcolor");
        } else if (!parseInteger(items[1], handle) || !spotExists(handle)) {
            bad("invalid spot colour handle");
        }
        numbersFrom(2);
        color.space = ColorSpaceKind::Spot;
        color.spot = handle;
        color.c[0] = nums[0];
        return color;
    }
    bad("unsupported colour space '" + items[0] + "'");
    return color;
}

} // namespace pdfe

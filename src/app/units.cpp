// Arithmetic on the sizes that the user gives.

#include "app/units.h"

#include <cmath>

#include "base/tag_list.h"
#include "picture/geometry.h"

namespace qv {
namespace {

// Converts sizes by way of inches, so that a new unit needs one branch in ToInches and one in
// FromInches instead of a formula for each pair. The other functions stand alone: they round,
// measure a rotated box, write numbers as text and convert resolution tags in place.
constexpr double kInchesPerCentimetre = 0.39370078740157477;
constexpr double kCentimetresPerInch = 2.54;
constexpr double kSmallestExtent = 0.01;

double ToInches(const std::string& unit, double value, double resolution, double base) {
    if (unit == "IN")
        return value;
    if (unit == "CM")
        return value * kInchesPerCentimetre;
    // Without a resolution the value passes through unchanged, which avoids a division by 0.
    if (unit == "PIX")
        return resolution > 0 ? value / resolution : value;
    return unit == "MULT" ? base * value : 0;
}

double FromInches(const std::string& unit, double value, double resolution, double base) {
    if (unit == "IN")
        return value;
    if (unit == "CM")
        return value * kCentimetresPerInch;
    if (unit == "PIX")
        return resolution * value;
    if (unit == "MULT")
        return base > 0 ? value / base : 1;
    return 0;
}

double ZeroIfTiny(double extent) {
    // At a right angle the computed cosine is tiny rather than 0; this removes what it leaves of
    // an extent.
    return std::abs(extent) < kSmallestExtent ? 0 : extent;
}

}  // namespace

double UnitConvert(std::string_view from, std::string_view to, double value, double resolution, double base) {
    // Upper case makes the unit names case-insensitive. 2.54 CM to PIX at 300 dots per inch is 1
    // inch, then 300.
    return FromInches(StrUpr(to), ToInches(StrUpr(from), value, resolution, base), resolution, base);
}

double RoundToStep(double value, double step) {
    const double steps = step == 0 ? 1 : 1 / step;
    // Halves go up. With a step of 0.25, 1.3 becomes floor(5.7) / 4 = 1.25.
    return std::floor(value * steps + 0.5) / steps;
}

BoxSize RotatedExtents(double degrees, BoxSize size) {
    const double angle = RotationRadians(degrees);
    const double sine = std::abs(std::sin(angle));
    const double cosine = std::abs(std::cos(angle));
    return {ZeroIfTiny(sine * size.height + cosine * size.width), ZeroIfTiny(cosine * size.height + sine * size.width)};
}

std::string RealToText(double value) {
    std::string text = std::to_string(value);
    if (const std::size_t point = text.find_first_of(".,"); point != std::string::npos) {
        text[point] = '.';  // Whatever the desktop's locale.
        const std::size_t last = text.find_last_not_of('0');
        // 2.500000 becomes 2.5; in 3.000000 the last character other than 0 is the point, which
        // goes too, leaving 3.
        text.erase(last == point ? point : last + 1);
    }
    return text;
}

std::string TitleFormat(std::string_view title, std::string_view text) {
    return Concat(text, " - ", title);
}

void TagResToDpi(TagList& tags, std::string_view prefix) {
    for (const char* name : {"HR", "VR"}) {
        const std::string key = Concat(prefix, name);
        if (const int value = TagGetInt(tags, key); value > 0)
            TagSetInt(tags, key, DotsPerInch(value));
    }
}

// The sum is its own inverse.
void TagResFromDpi(TagList& tags, std::string_view prefix) {
    TagResToDpi(tags, prefix);
}

}  // namespace qv

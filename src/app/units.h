// Sizes as the user gives them: units, rounding, rotation and their text.

#pragma once

#include <string>
#include <string_view>

namespace qv {

struct TagList;

// The units are IN, CM, PIX (at `resolution` dots per inch) and MULT (of `base` inches). Any other gives 0.
double UnitConvert(std::string_view from, std::string_view to, double value, double resolution, double base);

// To the nearest multiple of `step`, or of 1 when that is 0.
double RoundToStep(double value, double step);

struct BoxSize {
    double width = 0;
    double height = 0;
};

// Of the upright box around a rotated one.
BoxSize RotatedExtents(double degrees, BoxSize size);

// Up to six decimals, without trailing zeros.
std::string RealToText(double value);

std::string TitleFormat(std::string_view title, std::string_view text);

// They turn the tags <prefix>HR and <prefix>VR from a pixel pitch into dots per inch, and back.
void TagResToDpi(TagList& tags, std::string_view prefix);
void TagResFromDpi(TagList& tags, std::string_view prefix);

}  // namespace qv

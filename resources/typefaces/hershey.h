// Stroke glyphs in the units of the Hershey data: capitals are 21 high, small letters 14.

#pragma once

#include <map>
#include <string>
#include <vector>

namespace qv {

constexpr double kHersheyCapHeight = 21;

// x runs from the middle of the character, y upwards from the baseline.
struct StrokePoint {
    double x = 0;
    double y = 0;
};

using Stroke = std::vector<StrokePoint>;
using StrokeGlyph = std::vector<Stroke>;

// A glyph with the room it takes on the line: from `left` to `right` about its middle.
struct StrokeCharacter {
    StrokeGlyph strokes;
    double left = 0;
    double right = 0;
};

using StrokeFont = std::map<int, StrokeCharacter>;  // By character code.

// The ASCII characters of a .jhf file; none when it cannot be read.
StrokeFont ReadHersheyFont(const std::string& path);

// Adds the upper half of code page 1252, built from the font's ASCII characters.
void AddAnsiCharacters(StrokeFont& font);

}  // namespace qv

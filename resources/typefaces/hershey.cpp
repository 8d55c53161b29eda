// Reads Hershey fonts: one glyph a line, each coordinate a letter counted from 'R'.

#include "hershey.h"

#include <fstream>
#include <string_view>

namespace qv {
namespace {

// Reads one line for each character from ' ' to '~' and decodes its letter pairs into margins and
// strokes, with y turned to run upwards from the baseline.
constexpr std::size_t kMarginsColumn = 8;  // After the number and the count.
constexpr std::size_t kFirstVertexColumn = kMarginsColumn + 2;
constexpr char kZero = 'R';
constexpr int kBaseline = 9;
constexpr std::string_view kPenUp = " R";

double Coordinate(char letter) {
    return static_cast<double>(letter - kZero);
}

StrokeCharacter ParseCharacter(std::string_view line) {
    if (line.size() < kFirstVertexColumn)
        return {};
    StrokeCharacter character{
        .strokes = {}, .left = Coordinate(line[kMarginsColumn]), .right = Coordinate(line[kMarginsColumn + 1])};
    StrokeGlyph& glyph = character.strokes;
    bool penIsUp = true;
    // A single letter left at the end of the line is ignored.
    for (std::size_t column = kFirstVertexColumn; column + 1 < line.size(); column += 2) {
        const std::string_view vertex = line.substr(column, 2);
        if (vertex == kPenUp) {
            penIsUp = true;
            continue;
        }
        // Opens a stroke only when a vertex follows, so repeated or final pen-up pairs leave no
        // empty strokes.
        if (penIsUp)
            glyph.emplace_back();
        penIsUp = false;
        // Data rows count downwards: 'F' is -12 and becomes 21, the top of a capital, while '[' is
        // 9 and becomes 0.
        glyph.back().push_back({Coordinate(vertex[0]), kBaseline - Coordinate(vertex[1])});
    }
    return character;
}

}  // namespace

StrokeFont ReadHersheyFont(const std::string& path) {
    StrokeFont font;
    std::ifstream file{path};
    std::string line;
    // A file that ends early leaves the remaining codes out of the font.
    for (int code = ' '; code <= '~' && std::getline(file, line); ++code)
        font[code] = ParseCharacter(line);
    return font;
}

}  // namespace qv

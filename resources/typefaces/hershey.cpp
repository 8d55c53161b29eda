// Reads Hershey fonts: one glyph a line, each coordinate a letter counted from 'R'.

#include "hershey.h"

#include <fstream>
#include <string_view>

namespace qv {
namespace {

constexpr std::size_t kFirstVertexColumn = 10;  // After the number, the count and the margins.
constexpr char kZero = 'R';
constexpr int kBaseline = 9;
constexpr std::string_view kPenUp = " R";

StrokeGlyph ParseGlyph(std::string_view line) {
    StrokeGlyph glyph;
    bool penIsUp = true;
    for (std::size_t column = kFirstVertexColumn; column + 1 < line.size(); column += 2) {
        const std::string_view vertex = line.substr(column, 2);
        if (vertex == kPenUp) {
            penIsUp = true;
            continue;
        }
        if (penIsUp)
            glyph.emplace_back();
        penIsUp = false;
        glyph.back().push_back(
            {static_cast<double>(vertex[0] - kZero), static_cast<double>(kBaseline - (vertex[1] - kZero))});
    }
    return glyph;
}

}  // namespace

StrokeFont ReadHersheyFont(const std::string& path) {
    StrokeFont font;
    std::ifstream file{path};
    std::string line;
    for (int code = ' '; code <= '~' && std::getline(file, line); ++code)
        font[code] = ParseGlyph(line);
    return font;
}

}  // namespace qv

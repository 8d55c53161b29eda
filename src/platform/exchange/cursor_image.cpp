// The arrow cursor.

#include "platform/exchange/cursor_image.h"

#include <string_view>

namespace qv {
namespace {

// clang-format off
constexpr std::string_view kArrow[] = {
    "#",
    "##",
    "#.#",
    "#..#",
    "#...#",
    "#....#",
    "#.....#",
    "#......#",
    "#.......#",
    "#........#",
    "#.....#####",
    "#..#..#",
    "#.# #..#",
    "##  #..#",
    "#    #..#",
    "     #..#",
    "      ##",
};
// clang-format on

std::uint32_t BitsOf(std::string_view row, char wanted) {
    std::uint32_t bits = 0;
    // Column 0 is the top bit. Columns beyond the end of a short row stay 0.
    for (std::size_t column = 0; column < row.size(); ++column)
        bits |= row[column] == wanted ? CursorImage::kLeftmost >> column : 0;
    return bits;
}

}  // namespace

CursorImage GetScreenCaptureCursor() {
    CursorImage cursor;
    for (std::size_t y = 0; y < CursorImage::kSide; ++y) {
        const std::string_view row = y < std::size(kArrow) ? kArrow[y] : "";
        cursor.xorMask[y] = BitsOf(row, '.');
        // '#' becomes black (0, 0), '.' white (0, 1), and anything else leaves the screen alone
        // (1, 0). The row "#.#" gives an XOR mask of 0x40000000 and an AND mask of 0x1FFFFFFF;
        // rows below the picture are wholly transparent.
        cursor.andMask[y] = ~(BitsOf(row, '#') | cursor.xorMask[y]);
    }
    return cursor;
}

}  // namespace qv

// Pictures and operators in plain form.

#include "support/picture.h"

namespace qv {
namespace {

// Turns pictures and operator streams into values that a test can compare or print: rows of
// letters, measures of ink, copies of operators. TopShare and LeanOf work within InkBounds, where
// a pixel other than kWhite is ink, while InkShapeOf weighs each pixel by its darkness. The
// PrintTo functions stand in this namespace because GoogleTest finds them by the type of their
// argument.
char LetterOf(Rgb colour) {
    const auto isPure = [](int level) { return level == 0 || level == 255; };
    if (!isPure(colour.red) || !isPure(colour.green) || !isPure(colour.blue))
        return '?';
    // 255 has all its bits set and 0 has none, so each channel gives one bit of the index: (255,
    // 0, 255) gives 1 | 4 = 5, the M. A level in between could set the wrong bits, hence the check
    // above.
    return "#RGYBMC."[(colour.red & 1) | (colour.green & 2) | (colour.blue & 4)];
}

}  // namespace

std::vector<std::string> Picture::Rows() const {
    std::vector<std::string> rows(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            rows[y] += LetterOf(At(x, y));
    }
    return rows;
}

Rect InkBounds(const Picture& picture) {
    std::vector<Point> corners;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Both corners of the pixel go in, so a lone pixel at (2, 3) adds (2, 3) and (3, 4),
            // which makes right and bottom exclusive.
            if (picture.At(x, y) != kWhite)
                corners.insert(corners.end(), {MakePoint(x, y), MakePoint(x + 1, y + 1)});
        }
    }
    return BoundsOf(corners);
}

double TopShare(const Picture& picture) {
    const Rect ink = InkBounds(picture);
    int top = 0;
    for (int x = ink.left; x < ink.right; ++x)
        top += picture.At(x, ink.top + 1) != kWhite;
    return static_cast<double>(top) / (ink.right - ink.left);
}

double LeanOf(const Picture& picture) {
    const Rect ink = InkBounds(picture);
    const int third = (ink.bottom - ink.top) / 3;
    const auto middle = [&](int top) {
        double sum = 0;
        int count = 0;
        for (int y = top; y < top + third; ++y) {
            for (int x = ink.left; x < ink.right; ++x) {
                if (picture.At(x, y) != kWhite) {
                    sum += x;
                    ++count;
                }
            }
        }
        return count > 0 ? sum / count : 0;
    };
    // Mean columns of 14 above and 10 below, in ink 30 rows high, give 4 / 30, about 0.13. With
    // one or two rows of ink the thirds are empty, and both means are 0.
    return (middle(ink.top) - middle(ink.bottom - third)) / (ink.bottom - ink.top);
}

InkShape InkShapeOf(const Picture& picture, int top, int bottom) {
    constexpr double kLevels = 255;
    struct Row {
        double ink = 0;
        double columns = 0;  // Of the ink, each weighted by its share.
    };
    std::vector<Row> rows;
    InkShape shape;
    for (int y = std::max(top, 0); y < std::min(bottom, picture.height); ++y) {
        Row row;
        for (int x = 0; x < picture.width; ++x) {
            const Rgb colour = picture.At(x, y);
            // White gives 0, black 1, and a grey of 51 in each channel 0.8.
            const double share = 1 - (colour.red + colour.green + colour.blue) / (3.0 * kLevels);
            row = {row.ink + share, row.columns + share * x};
        }
        // Blank rows stay out, so that the halves below divide the inked rows alone.
        if (row.ink > 0)
            rows.push_back(row);
        shape.ink += row.ink;
    }
    const auto meanColumn = [](std::span<const Row> part) {
        Row sum;
        for (const Row& row : part)
            sum = {sum.ink + row.ink, sum.columns + row.columns};
        return sum.ink > 0 ? sum.columns / sum.ink : 0;
    };
    const std::span<const Row> inked{rows};
    // Of five inked rows, two form the upper half and three the lower. With none, both means are 0
    // and so is the lean.
    shape.lean = meanColumn(inked.first(rows.size() / 2)) - meanColumn(inked.subspan(rows.size() / 2));
    return shape;
}

std::vector<StoredOp> AllOps(OpStream& stream) {
    std::vector<StoredOp> ops;
    EXPECT_OK(stream.Rewind());
    EXPECT_OK(ForEachOp(stream, [&](OpView op) {
        // The bytes are copied, so the result does not depend on the view after the callback
        // returns.
        ops.push_back({op.word, {op.data.begin(), op.data.end()}});
        return Status::Ok;
    }));
    return ops;
}

std::vector<Gop> CodesOf(std::span<const StoredOp> ops) {
    std::vector<Gop> codes;
    for (const StoredOp& op : ops)
        codes.push_back(op.word.Code());
    return codes;
}

void PrintTo(Status status, std::ostream* out) {
    *out << "Status " << static_cast<int>(status);
}

void PrintTo(Gop code, std::ostream* out) {
    *out << "Gop " << static_cast<int>(code);
}

// The unary plus makes an int of each channel, since a byte type would print as a character.
void PrintTo(Rgb colour, std::ostream* out) {
    *out << "rgb(" << +colour.red << ", " << +colour.green << ", " << +colour.blue << ')';
}

void PrintTo(Point point, std::ostream* out) {
    *out << '(' << point.x << ", " << point.y << ')';
}

void PrintTo(Rect rect, std::ostream* out) {
    *out << '(' << rect.left << ", " << rect.top << ")-(" << rect.right << ", " << rect.bottom << ')';
}

}  // namespace qv

// Pictures and operators in the plain form in which tests look at them.

#pragma once

#include <gmock/gmock.h>

#include <ostream>

#include "picture/ops.h"

namespace qv {

struct Picture {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::vector<Rgb> pixels;  // Row after row, from the top.

    Rgb At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }

    // One string for each row: '#' black, '.' white, 'R', 'G', 'B', 'C', 'M', 'Y' the pure colours, '?' any other.
    std::vector<std::string> Rows() const;
};

// The box of the pixels that are not white; right and bottom are exclusive.
Rect InkBounds(const Picture& picture);

// How far right the ink of the top third of the rows lies from that of the bottom third, for each row of the ink:
// about 0.14 for the italic TrueType faces, 0 for upright ones.
double LeanOf(const Picture& picture);

// How much of the second row of a picture's ink is ink: a delta comes to a point at its top, where a D is flat.
double TopShare(const Picture& picture);

// The ink in rows `top` to `bottom` (exclusive): how much there is, in pixels of black, where grey counts for its
// share; and how far the mean column of the inked rows' upper half lies right of that of their lower half, which shows
// a slant.
struct InkShape {
    double ink = 0;
    double lean = 0;
};

InkShape InkShapeOf(const Picture& picture, int top, int bottom);

struct StoredOp {
    OpWord word;
    ByteVector data;

    operator OpView() const { return {word, data}; }

    template <class Payload>
    Payload As() const {
        Payload payload;
        EXPECT_EQ(word, Payload::kWord);
        EXPECT_EQ(ReadOp(*this, payload), Status::Ok);
        return payload;
    }
};

// Everything in the stream, from its start.
std::vector<StoredOp> AllOps(OpStream& stream);
std::vector<Gop> CodesOf(std::span<const StoredOp> ops);

// The payloads of the operators of one kind.
template <class Payload>
std::vector<Payload> OpsOfKind(std::span<const StoredOp> ops) {
    std::vector<Payload> found;
    for (const StoredOp& op : ops) {
        if (op.word == Payload::kWord)
            found.push_back(op.As<Payload>());
    }
    return found;
}

void PrintTo(Status status, std::ostream* out);
void PrintTo(Gop code, std::ostream* out);
void PrintTo(Rgb colour, std::ostream* out);
void PrintTo(Point point, std::ostream* out);
void PrintTo(Rect rect, std::ostream* out);

}  // namespace qv

#define EXPECT_OK(...) EXPECT_EQ((__VA_ARGS__), ::qv::Status::Ok)
#define ASSERT_OK(...) ASSERT_EQ((__VA_ARGS__), ::qv::Status::Ok)

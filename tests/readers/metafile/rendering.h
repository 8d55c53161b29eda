// A drawing as its reader delivers it and as a bitmap, one pixel to the unit, to be probed at chosen places.

#pragma once

#include "support/bytes.h"
#include "support/convert.h"
#include "support/device.h"

namespace qv {

struct Probe {
    int x;
    int y;
    char ink;  // A letter of Picture::Rows.
    std::string_view what;
};

class Drawing {
public:
    Drawing(std::string_view key, const ByteVector& file, std::string_view settings = {});

    // The coordinates are the drawing's own.
    Rgb At(int x, int y) const;

    // Ink must lie within two pixels of the place; white must hold for all the pixels next to it.
    void Expect(std::initializer_list<Probe> probes) const;

    // Of the pixels in the box that are not white.
    double InkShare(Rect box) const;

    // Left, lowest y, right and highest y.
    Rect Area() const;

    template <class Payload>
    std::vector<Payload> Ops() const {
        return OpsOfKind<Payload>(ops);
    }

    TestDevice source;
    std::vector<StoredOp> ops;

private:
    Point PixelOf(int x, int y) const;

    Picture picture_;
};

struct DrawnStyle {
    bool bold = false;
    bool italic = false;
};

// The file's text as a 24-bit BMP, 400 pixels wide, in Arial where the file names no face of ours.
Picture PaintText(std::string_view key, const ByteVector& file);

// Beside the same text in the plain face: bold text has much more ink, italic text leans and has about as much.
void ExpectTextStyle(const Picture& plain, const Picture& styled, DrawnStyle style, std::string_view what);

Status OpenStatus(std::string_view key, const ByteVector& file);

// A rectangle with one point more on its left side than an operator can hold.
std::vector<Point> LongRectangle(Rect box = {100, 100, 300, 200});
// Where the images lie, in the drawing's units: the left, top, right and bottom of all the bands. Band rows count
// from the top. A band pixel covers the pitch over the pixel size.
std::array<double, 4> ImagesCover(const Device& source, const std::vector<StoredOp>& ops);

}  // namespace qv

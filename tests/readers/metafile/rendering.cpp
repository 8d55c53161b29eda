// Renders drawings for the tests of their readers.

#include "rendering.h"

namespace qv {

// The file is read twice: once here for its ops and size, once by Convert for the pixels. Opening
// comes first because BMPW needs the source's width, which gives one pixel per unit across. The
// checks are EXPECT because a constructor cannot use ASSERT, so a failure does not stop the test
// here.
Drawing::Drawing(std::string_view key, const ByteVector& file, std::string_view settings)
    : source{key, file, settings} {
    EXPECT_OK(OpenReader(source));
    ops = AllOps(source.ops);
    const Converted converted =
        Convert(key, file, "BMP", Concat("BMPUNITS=PIX BMPDEP=24 BMPW=", std::to_string(source.width), " ", settings));
    EXPECT_OK(converted.status);
    picture_ = converted.picture;
}

// Columns map one to one, while rows are scaled by the heights of picture and source. If 200 units
// became 100 pixels, y 50 above the origin gives row 25, or 74 when y points up, as picture rows
// count from the top.
Point Drawing::PixelOf(int x, int y) const {
    const int row = (y - source.y) * picture_.height / std::max(source.height, 1);
    return MakePoint(x - source.x, source.flags.Has(DeviceFlag::YUp) ? picture_.height - 1 - row : row);
}

Rgb Drawing::At(int x, int y) const {
    const Point pixel = PixelOf(x, y);
    return picture_.At(pixel.x, pixel.y);
}

// White must fill the whole 3 by 3 square around a probe, but an ink need only appear somewhere in
// 5 by 5, which tolerates small shifts of thin lines. Keep probes at least the reach away from the
// left, top and bottom edges, since at and substr throw beyond them.
void Drawing::Expect(std::initializer_list<Probe> probes) const {
    const std::vector<std::string> rows = picture_.Rows();
    for (const auto& [x, y, ink, what] : probes) {
        const Point pixel = PixelOf(x, y);
        const int reach = ink == '.' ? 1 : 2;
        std::string around;
        for (int row = pixel.y - reach; row <= pixel.y + reach; ++row)
            around += rows.at(row).substr(pixel.x - reach, 2 * reach + 1);
        if (ink == '.')
            EXPECT_THAT(around, testing::Each(ink)) << what;
        else
            EXPECT_THAT(around, testing::Contains(ink)) << what;
    }
}

// Takes the box in source units, right and bottom excluded. It must not be empty, as zero over
// zero gives NaN.
double Drawing::InkShare(Rect box) const {
    int inked = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x)
            inked += At(x, y) != kWhite;
    }
    return static_cast<double>(inked) / (box.Width() * box.Height());
}

Rect Drawing::Area() const {
    const Point from = MakePoint(source.x, source.y);
    const Point to = MakePoint(source.x + source.width, source.y + source.height);
    return {from.x, from.y, to.x, to.y};
}

Status OpenStatus(std::string_view key, const ByteVector& file) {
    TestDevice source{key, file};
    return OpenReader(source);
}

// Ends with kMaxPolyPoints + 1 points, one over the limit. The added points run up and down the
// left edge, so the outline still encloses the same rectangle. The box needs a height above zero
// for the remainder.
std::vector<Point> LongRectangle(Rect box) {
    std::vector<Point> points{
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    while (points.size() <= kMaxPolyPoints)
        points.push_back(MakePoint(box.left, box.bottom - static_cast<int>(points.size() % box.Height())));
    return points;
}

// Returns left, top, right and bottom over all readable bands. Without one, the inverted starting
// box comes back, its left greater than its right.
std::array<double, 4> ImagesCover(const Device& source, const std::vector<StoredOp>& ops) {
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    // Where a band pixel's edges lie: from the corner of the image's area, else from 0, at so many units a pixel.
    std::array<double, 2> corner{0, 0};
    double unitsX = 1;
    double unitsY = 1;
    for (const StoredOp& op : ops) {
        if (op.word == Gop::PixelSize) {
            const auto size = op.As<op::PixelSize>();
            // A size holds for the bands after it until the next one, so the corner is reset lest
            // an earlier image's area shift bands that have none.
            corner = {0, 0};
            unitsX = double(source.pitchX) / std::max<int>(size.x, 1);
            unitsY = double(source.pitchY) / std::max<int>(size.y, 1);
            if (const std::optional<op::ImageArea> area = size.area) {
                corner = {double(area->box.left), double(area->box.top)};
                // An area 100 wide from 50 with 25 columns gives 4 units a pixel, so a band over
                // columns 5 to 10 covers 70 to 90.
                unitsX = double(area->box.Width()) / area->columns;
                unitsY = double(area->box.Height()) / area->rows;
            }
        }
        Band band;
        if ((op.word == Gop::PixmapBand || op.word == Gop::BitmapBand) && ReadBand(op, band) == Status::Ok) {
            const Point place = band.Place();
            box = {std::min(box[0], corner[0] + place.x * unitsX), std::min(box[1], corner[1] + place.y * unitsY),
                   std::max(box[2], corner[0] + band.EndColumn() * unitsX),
                   std::max(box[3], corner[1] + (place.y + band.rows) * unitsY)};
        }
    }
    return box;
}

// The fixed width and default font keep two paintings comparable, as ExpectTextStyle needs when it
// weighs their ink.
Picture PaintText(std::string_view key, const ByteVector& file) {
    const Converted converted =
        Convert(key, file, "BMP", Concat("BMPUNITS=PIX BMPDEP=24 BMPW=400 ", key, "_DEFAULT=Arial"));
    EXPECT_OK(converted.status);
    return converted.picture;
}

void ExpectTextStyle(const Picture& plain, const Picture& styled, DrawnStyle style, std::string_view what) {
    const auto inkOf = [](const Picture& picture) {
        return std::ranges::count_if(picture.pixels, [](Rgb colour) { return colour != kWhite; });
    };
    // The lower bound of 1 avoids dividing by zero when the plain picture is blank.
    const double inkRatio = static_cast<double>(inkOf(styled)) / std::max<std::ptrdiff_t>(inkOf(plain), 1);
    if (style.bold) {
        EXPECT_GT(inkRatio, 1.25) << what;
    } else {
        // The italic faces are drawn a little lighter.
        EXPECT_THAT(inkRatio, testing::AllOf(testing::Gt(0.8), testing::Lt(1.2))) << what;
    }
    EXPECT_NEAR(LeanOf(plain), 0, 0.02) << what << ", plain";
    // The accepted leans, 0.09 to 0.19 for italic and -0.05 to 0.05 for upright, do not overlap,
    // so one cannot pass for the other.
    EXPECT_NEAR(LeanOf(styled), style.italic ? 0.14 : 0, 0.05) << what;
}

}  // namespace qv

// The layouts of the About box and of an import's progress, with their pictures.

#include <algorithm>
#include <cmath>

#include "app/dialogs/control_ids.h"
#include "app/dialogs/layouts.h"
#include "platform/dialog/form.h"

namespace qv {
namespace {

// Lays out the About box and the progress dialog, and computes their pictures instead of loading
// them. Paint visits the pixels and asks LogoAt or StripesAt for the colour of each spot. Those
// measure how far the spot lies from the middle of a line, and Drawn turns that distance into a
// blend of pen and ground. Sizes and spots are in layout units, each kDensity pixels wide, so
// shapes keep their proportions if the density changes.
constexpr int kDensity = 2;
constexpr int kLogoSize = 96;
constexpr int kStripesWidth = 440;
constexpr int kStripesHeight = 14;

constexpr PackedRgb kInk = 0x000000;
constexpr PackedRgb kPaper = 0xFFFFFF;
constexpr PackedRgb kYellow = 0xFFFF00;
constexpr PackedRgb kNavy = 0x1F3A68;
constexpr PackedRgb kAmber = 0xFFC233;

struct Spot {
    double x;
    double y;
};

// Projects the spot onto the segment and measures from there. Clamping the share to 0..1 gives the
// stroke round ends: for the tail from (34,54) to (47,69), the spot (34,50) has a negative share,
// so its distance is 4, taken from the start point. The two ends must differ, or the division is
// by zero.
double DistanceToStroke(Spot spot, Spot from, Spot to) {
    const Spot along{to.x - from.x, to.y - from.y};
    const Spot offset{spot.x - from.x, spot.y - from.y};
    const double share =
        std::clamp((offset.x * along.x + offset.y * along.y) / (along.x * along.x + along.y * along.y), 0.0, 1.0);
    return std::hypot(offset.x - share * along.x, offset.y - share * along.y);
}

// What a pen leaves on a spot at that distance from the middle of its line.
PackedRgb Drawn(PackedRgb ground, PackedRgb pen, double penWidth, double distance) {
    // The edge fades over one pixel, half a unit. With a pen of 7, cover is 1 at distance 3.25,
    // 0.5 at 3.5 and 0 at 3.75.
    const double cover = std::clamp((penWidth / 2 - distance) * kDensity + 0.5, 0.0, 1.0);
    PackedRgb mixed = 0;
    // Blends each 8-bit channel on its own, so that none carries into the next. Half cover of
    // black on white gives 127.
    for (const int shift : {0, 8, 16})
        mixed |= static_cast<PackedRgb>(std::lerp(ground >> shift & 0xFF, pen >> shift & 0xFF, cover)) << shift;
    return mixed;
}

ControlImage Paint(int width, int height, PackedRgb (*colourAt)(Spot)) {
    ControlImage image{width * kDensity, height * kDensity};
    for (int y = 0; y < image.height; ++y) {
        // The added half samples the middle of each pixel: the first two lie at 0.25 and 0.75.
        // Pixels are stored row by row.
        for (int x = 0; x < image.width; ++x)
            image.pixels.push_back(colourAt({(x + 0.5) / kDensity, (y + 0.5) / kDensity}));
    }
    return image;
}

// The letters Q and V.
PackedRgb LogoAt(Spot spot) {
    constexpr double kPen = 7, kRadius = 17;
    constexpr Spot kCentre{31, 47}, kTailStart{34, 54}, kTailEnd{47, 69}, kLeft{58, 30}, kTip{71, 65}, kRight{84, 30};
    const double ring = std::abs(std::hypot(spot.x - kCentre.x, spot.y - kCentre.y) - kRadius);
    // Taking the smaller distance joins ring and tail into one shape, blended once, so no seam
    // shows where they meet.
    const double q = std::min(ring, DistanceToStroke(spot, kTailStart, kTailEnd));
    const double v = std::min(DistanceToStroke(spot, kLeft, kTip), DistanceToStroke(spot, kTip, kRight));
    return Drawn(Drawn(kNavy, kPaper, kPen, q), kAmber, kPen, v);
}

PackedRgb StripesAt(Spot spot) {
    constexpr double kPeriod = 22, kWhitePen = 5, kBlackPen = 1.5;
    // Spots with the same x + y lie on one diagonal. The remainder is the offset from the nearest
    // multiple of the period, and the root of two turns it into a distance across the stripe. For
    // (10,14) the sum 24 leaves 2, a distance of about 1.41: inside the white pen, outside the
    // black.
    const double distance = std::abs(std::remainder(spot.x + spot.y, kPeriod)) / std::sqrt(2.0);
    // The narrow black line goes on last; the wider white one would cover it.
    return Drawn(Drawn(kYellow, kPaper, kWhitePen, distance), kInk, kBlackPen, distance);
}

}  // namespace

ControlImage AboutLogo() {
    return Paint(kLogoSize, kLogoSize, LogoAt);
}

using namespace form;

// clang-format off
DialogTemplate AboutLayout() {
    using namespace id::about;
    return Layout("About Vimbra Import", {
        Row({
            Picture(Logo, kLogoSize, kLogoSize),
            Column({
                Label(Product, ""),
                Grid({
                    Row({Label("Program date:"), Label(FileDate, "")}),
                    Row({Label("Free memory:"), Label(FreeResources, "")}),
                }),
                Space(),
            }),
        }),
        Buttons({DefaultButton(Ok, "OK")}),
    });
}

DialogTemplate ImportProgressLayout() {
    using namespace id::import;
    // Picture and image must be given the same size, hence the shared constants.
    Control stripes = Picture(0, kStripesWidth, kStripesHeight);
    stripes.image = Paint(kStripesWidth, kStripesHeight, StripesAt);
    return Layout("Vimbra Import Filter", {
        stripes,
        List(Lines, 40, 6),
        Row({Progress(Percent), DefaultButton(Cancel, "Cancel")}),
    });
}
// clang-format on

}  // namespace qv

// The mapping between a view's picture and its device, and the world window kept inside the picture.

#include "display/view_geometry.h"

#include "support/picture.h"

namespace qv {
namespace {

// Checks the arithmetic that ties a view's world window, in picture units, to its extent, in
// device pixels. The tests start from a picture of 400 x 300 and vary the world window, the extent
// or the crop. One maps points and rectangles to the device and back, the other lets
// ViewKeepInImage correct a window in place and compares the result.
ViewGeometry Geometry(WorldWindow world, gdi::Rect extent = {0, 0, 200, 100}) {
    ViewGeometry geometry;
    geometry.picture = {0, 0, 400, 300};
    geometry.world = world;
    geometry.extent = extent;
    return geometry;
}

TEST(ViewToDevice, RoundsHalvesAwayFromTheWorldWindowsCorner) {
    // The world is 100 x 50 on an extent of 200 x 100, so the scale is 2. Device points count from
    // the extent's corner, not from (5, 5). At 9.75 the offset is -0.25 * 2 = -0.5, which rounds
    // to -1.
    const ViewGeometry geometry = Geometry({10, 20, 100, 50}, {5, 5, 205, 105});
    for (const auto& [at, device] : {std::pair{RealPoint{9.75, 20}, gdi::Point{-1, 0}},
                                     {RealPoint{10.2, 19.8}, gdi::Point{0, 0}},
                                     {RealPoint{60, 45}, gdi::Point{100, 50}},
                                     {RealPoint{110, 70}, gdi::Point{200, 100}}}) {
        EXPECT_EQ(ViewToDevice(geometry, at), device) << at.x << ", " << at.y;
        const RealPoint back = DeviceToView(geometry, device);
        EXPECT_NEAR(back.x, at.x, 0.5);
        EXPECT_NEAR(back.y, at.y, 0.5);
    }
    EXPECT_EQ(ViewRectToDevice(geometry, {10, 20, 60, 45}), (gdi::Rect{0, 0, 100, 50}));
    EXPECT_EQ(DeviceRectToView(geometry, {0, 0, 100, 50}), (gdi::Rect{10, 20, 60, 45}));
}

TEST(ViewKeepInImage, MovesTheWorldWindowIntoThePictureOrShowsAllOfIt) {
    for (const auto& [world, kept] : {std::pair{WorldWindow{10, 20, 100, 50}, WorldWindow{10, 20, 100, 50}},
                                      {WorldWindow{-30, -5, 100, 50}, WorldWindow{0, 0, 100, 50}},
                                      {WorldWindow{350, 280, 100, 50}, WorldWindow{300, 250, 100, 50}},
                                      {WorldWindow{10, 20, 401, 50}, WorldWindow{0, 0, 400, 300}},
                                      {WorldWindow{10, 20, 100, 301}, WorldWindow{0, 0, 400, 300}}}) {
        ViewGeometry geometry = Geometry(world);
        ViewKeepInImage(geometry);
        // A window at 350 reaches 450, so it moves back to 400 - 100 = 300. One unit too much on
        // either axis shows the picture whole on both.
        EXPECT_EQ(geometry.world, kept) << world.x << ", " << world.y << ", " << world.width << " x " << world.height;
    }
    ViewGeometry cropped = Geometry({0, 0, 100, 50});
    cropped.crop = Area{50, 60, 120, 80};
    ViewKeepInImage(cropped);
    // With a crop, its corner takes the place of the picture's.
    EXPECT_EQ(cropped.world, (WorldWindow{50, 60, 100, 50}));
}

}  // namespace
}  // namespace qv

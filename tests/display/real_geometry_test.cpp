// Rounding, turned extents and turned points in double precision.

#include "display/real_geometry.h"

#include <climits>
#include <numbers>

#include "picture/geometry.h"
#include "picture/primitives.h"
#include "support/picture.h"

namespace qv {
namespace {

constexpr double kNear = 1e-5;  // Turns share a short value of pi.

struct Turn {
    double sine;
    double cosine;
};

Turn TurnOf(double degrees) {
    return {std::sin(RotationRadians(degrees)), std::cos(RotationRadians(degrees))};
}

TEST(RoundReal, TakesHalvesAwayFromZeroAndClampsWhatDoesNotFit) {
    for (const auto& [value, rounded] :
         {std::pair{2.5, 3}, {-2.5, -3}, {-0.4, 0}, {0.49, 0}, {-0.5, -1}, {1e12, INT_MAX}, {-1e12, INT_MIN}}) {
        EXPECT_EQ(RoundReal(value), rounded) << value;
    }
}

TEST(ExtentsRotate, GivesTheBoundsOfTheTurnedRectangle) {
    const double diagonal = 150 * std::numbers::sqrt2 / 2;
    for (const auto& [degrees, width, height] :
         {std::tuple{0.0, 100.0, 50.0}, {90.0, 50.0, 100.0}, {-90.0, 50.0, 100.0}, {45.0, diagonal, diagonal}}) {
        const auto [sine, cosine] = TurnOf(degrees);
        const RealExtents turned = ExtentsRotate(sine, cosine, {100, 50});
        EXPECT_NEAR(turned.width, width, kNear) << degrees;
        EXPECT_NEAR(turned.height, height, kNear) << degrees;
    }
}

// Near a diagonal the bounds of every shape are nearly square, so the shape comes from the ratio given.
TEST(ExtentsUnrotate, UndoesATurnAndTakesTheShapeFromTheRatioNearADiagonal) {
    for (const double degrees : {0.0, 30.0, 44.0, 45.0, 46.0, 60.0, 90.0, 135.0, -120.0}) {
        const auto [sine, cosine] = TurnOf(degrees);
        const RealExtents upright = ExtentsUnrotate(sine, cosine, ExtentsRotate(sine, cosine, {100, 50}), 0.5);
        EXPECT_NEAR(upright.width, 100, kNear) << degrees;
        EXPECT_NEAR(upright.height, 50, kNear) << degrees;
    }
    const RealExtents same = ExtentsUnrotate(0, 1, {100, 50}, 3);
    EXPECT_EQ(std::pair(same.width, same.height), std::pair(100.0, 50.0));

    // Bounds that no turned rectangle has, such as a window cut to the screen, still give that shape.
    for (const double degrees : {44.0, 45.0, 46.0}) {
        const auto [sine, cosine] = TurnOf(degrees);
        const RealExtents upright = ExtentsUnrotate(sine, cosine, {84, 59}, 0.5);
        EXPECT_NEAR(upright.height, upright.width / 2, kNear) << degrees;
        EXPECT_NEAR(upright.width, 84 / (cosine + sine / 2), kNear) << degrees;
    }
}

TEST(RotatePoint, TurnsCounterClockwiseWhereYRunsDown) {
    for (const auto& [degrees, x, y] :
         {std::tuple{0.0, 3.0, 4.0}, {90.0, 4.0, -3.0}, {180.0, -3.0, -4.0}, {-90.0, -4.0, 3.0}}) {
        const auto [sine, cosine] = TurnOf(degrees);
        const RealPoint turned = RotatePoint(sine, cosine, {3, 4});
        EXPECT_NEAR(turned.x, x, kNear) << degrees;
        EXPECT_NEAR(turned.y, y, kNear) << degrees;
    }
}

TEST(GreyLevel, WeighsTheChannelsAsTheEyeDoes) {
    for (const auto& [colour, level] : {std::pair{kWhite, 255}, {Rgb{255, 0, 0}, 76}, {Rgb{0, 0, 255}, 28}})
        EXPECT_EQ(GreyLevel(colour), level);
}

}  // namespace
}  // namespace qv

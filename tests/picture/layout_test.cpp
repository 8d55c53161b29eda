// The route that a conversion's tags lead to.

#include "picture/layout.h"

#include "support/device.h"

namespace qv {
namespace {

using enum ItemType;
using Route = std::vector<ItemType>;

// Keeps one layout through several loads in a test. Source and destination share one set of tags,
// so a tag set by one Load still holds in the next until it is set again.
class Layout : public testing::Test {
protected:
    Layout() {
        source_.flags = DeviceFlag::Raster;
        source_.tags = destination_.tags;
        layout_.source = &source_;
        layout_.destination = &destination_;
        // The layout starts with only these three items; the others in the expected routes are put
        // in by loading the options.
        layout_.items = {{Source, kWhole}, {Transform, kWhole}, {Destination, kWhole}};
    }

    // Sets the tags, reads them into the layout, computes the route and returns the types of the
    // active items in order. Inactive items may stay in the list, so its length says nothing about
    // the route.
    Route Load(std::string_view settings) {
        SetTags(*destination_.tags, settings);
        LayoutLoadOptions(layout_, kWhole);
        LayoutCompute(layout_);
        Route route;
        for (const LayoutItem& item : layout_.items) {
            if (item.active)
                route.push_back(item.type);
        }
        return route;
    }

    static constexpr Area kWhole{0, 0, 100, 50};
    TestDevice source_{"PCX"};
    TestDevice destination_{"BMP"};
    PageLayout layout_;
};

TEST_F(Layout, SmoothingMovesTheTransformBeforeTheStepsThatCountColours) {
    EXPECT_EQ(Load("PCXBMPHIST=ON PCXBMPOPAL=ON BMPROT=180"),
              (Route{Source, Rotation, PaletteOptimisation, Histogram, Transform, Colour, Destination}));
    EXPECT_FALSE(LayoutItem12Set(layout_));
    // The rotation, the palette step and the histogram are still here because their tags remain
    // from the first load.
    EXPECT_EQ(Load("PCXBMPSMOOTH=ON"),
              (Route{Source, Rotation, Transform, PaletteOptimisation, Histogram, Colour, Destination}));
    EXPECT_TRUE(LayoutItem12Set(layout_));
}

TEST_F(Layout, AnOptionThatStaysOffLosesItsItem) {
    Load("PCXBMPHIST=ON PCXBMPOPAL=ON");
    Load("PCXBMPHIST=OFF PCXBMPOPAL=OFF");
    // The route is looked at only after a third load, when the options have been off for two loads
    // running.
    EXPECT_EQ(Load(""), (Route{Source, Transform, Colour, Destination}));
}

TEST_F(Layout, AKnownToneTableNeedsNoHistogram) {
    source_.job.lut.emplace();
    EXPECT_EQ(Load("PCXBMPHIST=ON"), (Route{Source, Transform, Colour, Destination}));
}

TEST_F(Layout, RotationTurnsTheAreasAfterIt) {
    Load("BMPROT=90");
    EXPECT_EQ(layout_.items.front().area, kWhole);
    // A quarter turn makes 50 by 100 of 100 by 50, while the source's own area before the rotation
    // stays as it was.
    EXPECT_EQ(layout_.items.back().area, (Area{0, 0, 50, 100}));
}

TEST_F(Layout, ACropGivesItsSizeToADestinationWithoutOne) {
    // The request starts at column 90 and is 30 wide, but the source ends at 100. The transform
    // therefore reads only 10 columns, while the destination keeps the full 30 by 20 that was
    // asked for.
    layout_.cropRequest = {90, 10, 30, 20};
    EXPECT_EQ(Load(""), (Route{Source, Crop, Transform, Colour, Destination}));
    EXPECT_EQ(LayoutItemByType(layout_, Transform)->area, (Area{90, 10, 10, 20}));
    EXPECT_EQ(layout_.items.back().area, (Area{0, 0, 30, 20}));
}

TEST_F(Layout, ADrawingIsOnlyTranslated) {
    source_.flags = DeviceFlag::Vector;
    // Rotation, size, depth and histogram are all asked for, and none of them adds a step or
    // changes the destination's area.
    EXPECT_EQ(Load("BMPROT=90 BMPW=2 BMPDEP=8 PCXBMPHIST=ON"), (Route{Source, Translation, Destination}));
    EXPECT_EQ(layout_.items.back().area, kWhole);
}

TEST_F(Layout, OptionsAreReadUnderTheirOwnPrefixesAndCutToTheirFields) {
    Load("PCXBMPCPROC=DIFFUSE PCXMAT=ON BMPCONTRAST=9 PCXBMPREMAP=ON RGB000000=FF0000 RGBFFFFFF=00FF00");
    // The method is cut to four characters. The contrast stays 0 because its tag lacks the
    // source's half of the PCXBMP prefix.
    EXPECT_EQ(layout_.requested.method, "DIFF");
    EXPECT_TRUE(layout_.requested.matchSource);
    EXPECT_EQ(layout_.requested.contrast, 0);
    EXPECT_EQ(layout_.requested.remapCount, 2);
    EXPECT_TRUE(PlanHasColourAdjust(layout_));
    // Only a difference between what is requested and what is already carried counts as an
    // adjustment, so making them equal leaves none.
    layout_.carried = layout_.requested;
    EXPECT_FALSE(PlanHasColourAdjust(layout_));
}

TEST_F(Layout, AfterAResetOnlyWhatChangedAndWhatFollowsItRuns) {
    Load("BMPROT=90 PCXBMPSMOOTH=ON");
    source_.end = true;
    LayoutResetItems(layout_);
    EXPECT_EQ(LayoutCountActive(layout_), 0);
    // With the destination marked active again, the new brightness brings back the colour step
    // too, but not the rotation or the transform before it.
    layout_.items.back().active = true;
    EXPECT_EQ(Load("PCXBMPBRIGHT=5"), (Route{Colour, Destination}));
}

TEST_F(Layout, AWriterLearnsWhetherThePictureWillBeHalftonedOrSmoothed) {
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"PCXBMPCPROC=HALF", true},
        {"PCXBMPCPROC=DITH", true},
        {"PCXBMPCPROC=DIFF", true},
        {"PCXBMPCPROC=SNAP", false},
        {"PCXBMPCPROC=diff", false},
        {"PCXBMPCPROC=DIFFUSE", false},
        {"BMPCPROC=HALF", false},
        {"PCXBMPSMOOTH=ON", true},
        {"PCXBMPSMOOTH=NN", true},
        {"PCXBMPSMOOTH=On", false},
        {"PCXBMPSMOOTH=OFF", false},
    };
    for (const auto& [settings, expected] : cases) {
        // This destination has tags of its own, so no case sees the settings of another. Values
        // are compared whole and by case here: DIFFUSE does not count as DIFF, though the layout's
        // options would cut it to that.
        const TestDevice destination{"BMP", settings};
        EXPECT_EQ(FormatPairTagOn(source_, destination), expected) << settings;
    }
}

}  // namespace
}  // namespace qv

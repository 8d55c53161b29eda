// Routes that no file conversion takes: into a view, and through a crop.

#include "base/memory_stream.h"
#include "core/conversion.h"
#include "picture/raster_store.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/qdm_file.h"

namespace qv {
namespace {

using enum ItemType;

// Keeps what a view's writer is given.
struct Recorder : Driver {
    // Static, so that a test can read the record without reaching the driver, which the device
    // owns. RecorderBegin resets the count and the inks, but the operators stay until the next
    // write.
    static inline int calls;
    static inline std::vector<StoredOp> ops;
    static inline std::string previewInks;

    Status Next(Device& view) override {
        ++calls;
        // Each call replaces the list, so it shows the last call alone; the counter tells whether
        // there were more.
        ops = AllOps(*view.opStream);
        return Status::Ok;
    }
};

// Takes over the source's flags and capabilities, so the recorder claims to accept just what the
// source delivers. Only the depth is set, to 24 bits.
Status RecorderBegin(Device& source, Device& view) {
    view.flags = source.flags;
    view.capList = source.capList;
    view.bits = 24;
    view.driverState = std::make_unique<Recorder>();
    Recorder::calls = 0;
    // The inks must be read here, while the conversion is starting, because the preview tags are
    // gone once it has ended.
    Recorder::previewInks =
        TagGet(*view.tags, "PREVIEWFRGD").value_or("") + TagGet(*view.tags, "PREVIEWBKGD").value_or("");
    return Status::Ok;
}

class Route : public testing::Test, protected TestDocuments {
protected:
    void Prepare(const QdmFile& file, std::string_view key, int width, int height) {
        // The document reads from this stream by address. Being declared before document_, the
        // stream is also destroyed after it.
        input_.emplace(file.Data());
        ASSERT_OK(DocOpen(list, document_, {"", &*input_}, "QDM"));
        // The devices are clones, so a test can change them and leave the document's own
        // untouched.
        source_ = DeviceClone(document_->opened);
        destination_ = DeviceClone(document_->destination);
        destination_.key = key;
        SetArea(destination_, {0, 0, width, height});
        ASSERT_OK(RecorderBegin(source_, destination_));
        layout_.source = &source_;
        layout_.destination = &destination_;
        layout_.items = {{Source}, {key == "~~~" ? ViewDestination : Destination, AreaOf(destination_), RecorderBegin}};
    }

    // The options must be loaded before the layout is computed, and the layout computed before it
    // runs. Tests that write the items by hand call ConvRun directly instead, so that nothing
    // rearranges them.
    Status Run() {
        LayoutLoadOptions(layout_, AreaOf(source_));
        LayoutCompute(layout_);
        return ConvRun(layout_);
    }

    // Blue, green, red and 0 for each pixel.
    static ByteVector Cells() {
        return {Recorder::ops.at(0).data.begin() + kBandHeaderSize, Recorder::ops.at(0).data.end()};
    }

    std::optional<MemoryStream> input_;
    DocumentPtr document_;
    Device source_;
    Device destination_;
    PageLayout layout_;
};

TEST_F(Route, AViewGetsItsRegionAsOneStoredImage) {
    Prepare(QdmFile::Raster(3, 2).AddRows({"..."}).AddRows({".RB"}, 1), "~~~", 2, 1);
    // The region starts at column 1 of row 1 and is two pixels wide, so of \".RB\" it takes R and
    // B. The first row, which arrives as a band of its own, is left out.
    LayoutActivateItem(layout_, Transform, {1, 1, 2, 1});
    SetTags(tags, "~~~DEP=12");
    ASSERT_OK(Run());
    EXPECT_EQ(Recorder::calls, 1);
    EXPECT_NE(AsRasterStore(layout_.result.get()), nullptr);
    EXPECT_EQ(Cells(), (ByteVector{0, 0, 0xFF, 0, 0xFF, 0, 0, 0}));
}

TEST_F(Route, AViewShowsThePageOfItsIndex) {
    Prepare(QdmFile::Raster(1, 1).AddRows({"R"}).Add(op::Page{PageGeometry{2, 1}}).AddRows({"BB"}), "~~~", 1, 1);
    ASSERT_OK(PipeSourceBegin(source_));
    // The second page is 2 wide and all blue, the first 1 wide and red, so a blue cell can only
    // come from page index 1.
    ASSERT_EQ(source_.bandList->size(), 2U);
    EXPECT_EQ(source_.bandList->back().width, 2);
    document_->jobStatus.pageIndex = 1;
    ASSERT_OK(Run());
    EXPECT_EQ(Cells(), (ByteVector{255, 0, 0, 0}));
}

TEST_F(Route, AViewOfADrawingShowsThePageOfItsIndex) {
    QdmFile file = QdmFile::Drawing(100, 100).Add(op::MoveTo{{1, 1}}).Add(op::Page{}).Add(op::MoveTo{{2, 2}});
    Prepare(file.Add(op::Page{}).Add(op::MoveTo{{3, 3}}), "~~~", 100, 100);
    ASSERT_OK(PipeSourceBegin(source_));
    document_->jobStatus.pageIndex = 1;
    ASSERT_OK(Run());
    // Each of the three pages moves to a point of its own, so a single move to (2, 2) shows that
    // neither neighbour leaked in.
    const auto moves = OpsOfKind<op::MoveTo>(Recorder::ops);
    ASSERT_EQ(moves.size(), 1U);
    EXPECT_EQ(moves[0].to, (Point{2, 2}));
}

TEST_F(Route, APreviewLearnsTheRealWritersBlackAndWhite) {
    QdmFile file = QdmFile::Raster(1, 1).AddRows({"R"});
    file.description.palette = {{250, 240, 230}, {0, 0, 0}};
    Prepare(file, "~~~", 1, 1);
    layout_.previewKey = "BMP";
    ASSERT_OK(Run());
    // The foreground comes first: black, then 250, 240, 230 in hexadecimal. The order is that of
    // the inks, not that of the palette, where black is second.
    EXPECT_EQ(Recorder::previewInks, "000000FAF0E6");
    EXPECT_FALSE(TagGet(tags, "PREVIEWFRGD"));
}

TEST_F(Route, ACroppedDrawingIsClippedAndFillsTheDestination) {
    Prepare(QdmFile::Drawing(100, 100).Add(op::MoveTo{{0, 30}}).Add(op::LineTo{{100, 30}}), "REC", 100, 100);
    // The crop is x, y, width and height, so it covers 20 to 70 both ways and is enlarged twofold.
    // Row 30 becomes (30 - 20) * 2 = 20, and the line, clipped to the crop, spans 0 to 100.
    layout_.cropRequest = {20, 20, 50, 50};
    ASSERT_OK(Run());
    EXPECT_EQ(OpsOfKind<op::MoveTo>(Recorder::ops).back().to, (Point{0, 20}));
    EXPECT_EQ(OpsOfKind<op::LineTo>(Recorder::ops).back().to, (Point{100, 20}));
}

TEST_F(Route, TheCropHoldsWhateverClipRectangleTheDrawingSets) {
    QdmFile file = QdmFile::Drawing(100, 100);
    file.caps.push_back({Gop::ClipRect});
    file.Add(op::ClipRect{{0, 0}, {100, 100}}).Add(op::MoveTo{{0, 30}}).Add(op::LineTo{{100, 30}});
    // The line after this empty rectangle is still drawn, so the operator lifts the drawing's clip
    // rather than hiding everything. The crop must hold all the same: row 40 lands at (40 - 20) *
    // 2 = 40.
    file.Add(op::ClipRect{{0, 0}, {0, 0}, 0}).Add(op::MoveTo{{0, 40}}).Add(op::LineTo{{100, 40}});
    Prepare(file, "REC", 100, 100);
    layout_.cropRequest = {20, 20, 50, 50};
    ASSERT_OK(Run());
    std::vector<Point> drawn;  // Each line from where it starts.
    // Starts at 1 because each LineTo takes its starting point from the operator just before it,
    // which has to be a MoveTo.
    for (std::size_t i = 1; i < Recorder::ops.size(); ++i) {
        if (Recorder::ops[i].word == Gop::LineTo)
            drawn.insert(drawn.end(), {Recorder::ops[i - 1].As<op::MoveTo>().to, Recorder::ops[i].As<op::LineTo>().to});
    }
    EXPECT_THAT(drawn, testing::ElementsAre(Point{0, 20}, Point{100, 20}, Point{0, 40}, Point{100, 40}));
}

TEST_F(Route, AFigureThatTheDrawingLeavesOpenIsCroppedToo) {
    QdmFile file = QdmFile::Drawing(100, 100);
    file.caps.insert(file.caps.end(), {{Gop::PathBegin}, {Gop::PathEnd}});
    // There is no PathEnd, so the figure is still open when the drawing ends. It must come out as
    // a cropped polygon all the same.
    file.Add(op::PathBegin{}).Add(op::MoveTo{{0, 0}}).Add(op::LineTo{{100, 100}}).Add(op::LineTo{{0, 100}});
    Prepare(file, "REC", 100, 100);
    layout_.cropRequest = {20, 20, 50, 50};
    ASSERT_OK(Run());
    EXPECT_THAT(CodesOf(Recorder::ops), testing::Contains(Gop::Polygon));
}

TEST_F(Route, ARasterPictureIsTracedForADestinationOfDrawings) {
    Prepare(QdmFile::Raster(4, 4).AddRows({"RRBB", "RRBB", "RRBB", "RRBB"}), "REC", 40, 40);
    // RecorderBegin copies the raster flags of the source, so they are replaced afterwards by
    // those of a vector device that takes polygons and their colours.
    const auto openDrawing = [](Device& source, Device& destination) {
        static constexpr Cap kCaps[] = {{Gop::Polygon}, {Gop::LineColor}, {Gop::FillColor}};
        const Status status = RecorderBegin(source, destination);
        destination.flags = {DeviceFlag::Vector, DeviceFlag::YDown};
        destination.capList = kCaps;
        return status;
    };
    ASSERT_OK(openDrawing(source_, destination_));
    layout_.items = {{Source}, {Trace}, {Translation}, {Destination, {}, openDrawing}};
    ASSERT_OK(ConvRun(layout_));
    EXPECT_EQ(Recorder::calls, 1);
    const auto polygons = OpsOfKind<op::Polygon>(Recorder::ops);
    ASSERT_EQ(polygons.size(), 2U);
    // The picture is enlarged tenfold. Blue fills columns 2 and 3 of 4, which become 20 to 40
    // across the full height.
    EXPECT_EQ(BoundsOf(polygons[1].points), (Rect{20, 0, 40, 40}));
    EXPECT_EQ(OpsOfKind<op::FillColor>(Recorder::ops).back().value, (Rgb{0, 0, 255}));
}

TEST_F(Route, ALayoutThatIsNoRouteIsAnError) {
    Prepare(QdmFile::Raster(1, 1).AddRows({"R"}), "~~~", 1, 1);
    LayoutActivateItem(layout_, Rasterise);
    EXPECT_EQ(Run(), Status::Undefined);
    // A source without any destination is no route either.
    layout_.items = {{Source}};
    EXPECT_EQ(ConvRun(layout_), Status::Undefined);
}

}  // namespace
}  // namespace qv

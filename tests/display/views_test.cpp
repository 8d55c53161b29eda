// Documents shown in viewer windows by the render driver, and what the viewers' messages make of them.

#include <sstream>

#include "base/memory_stream.h"
#include "display/adjust_preview.h"
#include "display/render.h"
#include "display/view_geometry.h"
#include "display/view_messages.h"
#include "display/view_queries.h"
#include "display/viewer_window.h"
#include "display/visible_area.h"
#include "platform/gdi/printer.h"
#include "platform/gdi/window_dc.h"
#include "platform/system.h"
#include "platform/window/client_area.h"
#include "platform/window/mdi.h"
#include "platform/window/menu.h"
#include "platform/window/queue.h"
#include "raster/colour.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/files.h"
#include "support/metafile.h"
#include "support/qdm_file.h"
#include "support/screen.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Runs documents through the display code and reads back the pixels that come out. A picture is
// opened, a view is made for it, and RenderDocToView draws it to a window, to the screen or
// through a printer to a PDF file that ghostscript turns back into pixels. The frame window of the
// fixture records what the viewers send and hands it on to RenderForViewer, so a scroll or a drag
// takes its full way from message to repaint. The queue has to be pumped before a window's pixels
// or the recorded messages are compared, which the helpers do where they can. Settings go into one
// shared set of tags and last until the end of a test or until they are replaced.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kOrange{200, 120, 40};

// A main window that answers the viewers' notifications as the program's would.
class Views : public testing::Test, protected TestDocuments {
protected:
    // The screen mode is set first, so that the display and its windows are made on a screen of
    // the wanted depth. The frame's procedure captures this fixture, which therefore has to
    // outlive the frame.
    explicit Views(int screenBits = 24) {
        gdi::SetScreenMode({.bits = screenBits});
        display_.emplace(list, host_);
        display_->frame = CreateWindow({.procedure = [this](const Message& message) { return Notified(message); }});
        display_->mdiClient = CreateMdiClient(kNoWindow, {0, 0, 200, 160});
    }

    // The order matters. Waiting messages are handled while the display still stands. Its two
    // window handles are copied out before it goes, because they are needed afterwards. Destroying
    // the windows may still call Notified, which then finds no display and just records the
    // message. At the end the default screen mode is put back for the next test.
    ~Views() override {
        PumpMessages();
        const WindowHandle windows[] = {display_->mdiClient, display_->frame};
        display_.reset();
        for (const WindowHandle window : windows)
            DestroyWindow(window);
        gdi::SetScreenMode({});
    }

    // Shows a picture in a new viewer. The settings are the program's, and not those of the active view.
    DocView* Show(ByteVector file, std::string_view key = "BMP", std::string_view settings = {}) {
        // The settings are separated by spaces and split at their first equals sign, so
        // "BMPSCALE=ON BMPMAXWIDTH=OFF" sets two tags. They stay set for later calls in the same
        // test, so a test that tries several combinations has to name each setting that differs.
        for (const std::string_view setting : Split(settings, ' '))
            TagSetLocal(tags, setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1));
        // DocOpen gets a bare pointer to the stream, so the fixture keeps the stream. Holding it
        // by unique_ptr leaves its address unchanged when the vector grows.
        inputs_.push_back(std::make_unique<MemoryStream>(std::move(file)));
        DocumentPtr document;
        EXPECT_OK(DocOpen(list, document, {"", inputs_.back().get()}, key));
        DocView* view = nullptr;
        EXPECT_OK(ViewCreateDevice(*display_, view, ViewKind::Window));
        // The last picture shown becomes the current view. The preview tests depend on this, as
        // AdjustPreviewCreate is given the display and no view.
        display_->current = view;
        EXPECT_OK(RenderDocToView(document, {}, *view));
        // The pointer alone would not tell that the view has gone, so its place in the view list
        // is looked up. GoogleTest's ASSERT macros need a function that returns nothing, hence the
        // EXPECT macros here and the callers' own ASSERT_TRUE on the result.
        EXPECT_TRUE(ViewIndex(*view)) << "The view was destroyed";
        PumpMessages();
        return view;
    }

    // Cuts the extent out of the window's pixels, so that (0, 0) of the result is the extent's
    // corner and not the window's. The right and bottom edges are exclusive: an extent of {0, 0,
    // 64, 16} gives 64 x 16 pixels, row by row from the top.
    static Picture Shown(const DocView& view) {
        Picture whole = PictureOf(*gdi::WindowPixels(view.window));
        Picture picture{view.extent.Width(), view.extent.Height(), whole.bits, {}};
        for (int y = view.extent.top; y < view.extent.bottom; ++y) {
            for (int x = view.extent.left; x < view.extent.right; ++x)
                picture.pixels.push_back(whole.At(x, y));
        }
        return picture;
    }

    // The pages that a file prints, seen at the paper's resolution. The settings are the program's; an empty value
    // takes one away.
    std::vector<Picture> Print(const ByteVector& file, std::string_view key, gdi::PrinterSetup paper,
                               const std::vector<Tag>& settings);

    // What the frame received, oldest first. Nothing here empties it, so a test that looks for the
    // first message of a kind after some step clears it before that step.
    std::vector<Message> notices;
    DisplayHost host_;
    // The streams behind the open documents. Members are destroyed in reverse order, so the
    // display declared below goes before them.
    std::vector<std::unique_ptr<MemoryStream>> inputs_;
    // Optional so that the destructor can end it while the fixture is still whole, and so that
    // Notified can tell whether it is there.
    std::optional<Display> display_;

private:
    // The message is recorded before it is handled, so whatever the handling sends in turn is
    // listed after it. This keeps the list in order of arrival and makes its last entry the latest
    // message.
    LResult Notified(const Message& message) {
        notices.push_back(message);
        if (display_)  // Not while the windows go.
            RenderForViewer(*display_, message);
        return 0;
    }
};

// Eight stripes of 8 x 16 pixels.
constexpr int kStripe = 8;
constexpr int kStripeCount = 8;

// Builds a picture of 64 x 16 pixels. At 24 bits the values are the colours themselves and the
// file gets no palette; at fewer bits they are indexes into the palette, which is the list of
// colours as given.
ByteVector Stripes(int bits, const Palette& colours) {
    std::vector<std::uint32_t> values;
    for (int y = 0; y < 2 * kStripe; ++y) {
        for (int x = 0; x < kStripe * kStripeCount; ++x) {
            // Fewer than eight colours repeat: with two of them, column 17 lies in stripe 2 and
            // takes colour 2 % 2 = 0. The division has to come before the remainder, and both have
            // equal rank and run from left to right.
            const std::size_t index = x / kStripe % colours.size();
            values.push_back(bits == 24 ? PixelOf(colours[index]) : static_cast<std::uint32_t>(index));
        }
    }
    return MakeBmp(kStripe * kStripeCount, 2 * kStripe, bits, values, bits == 24 ? Palette{} : colours);
}

// An average colour in fractions of a level, so that a dithered area can be compared with the
// single colour that it stands for.
struct Mean {
    double red = 0;
    double green = 0;
    double blue = 0;

    // The weights add up to 1, so a grey keeps its level. Orange {200, 120, 40} gives 60 + 70.8 +
    // 4.4 = 135.2.
    double Grey() const { return 0.30 * red + 0.59 * green + 0.11 * blue; }
    // The largest difference of one channel, not a sum over the three, because the tolerances of
    // the cases are meant for each channel. A mean of (198, 121, 43) lies 3 from {200, 120, 40}.
    double Distance(Rgb colour) const {
        return std::max({std::abs(red - colour.red), std::abs(green - colour.green), std::abs(blue - colour.blue)});
    }
};

// Averages eight columns over the full height of the picture, which for the pictures of Stripes is
// 8 * 16 = 128 pixels. The picture has to be at its own size, since the stripe is found by its
// column.
Mean MeanOfStripe(const Picture& picture, int stripe) {
    Mean mean;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = stripe * kStripe; x < (stripe + 1) * kStripe; ++x) {
            const Rgb colour = picture.At(x, y);
            mean.red += colour.red;
            mean.green += colour.green;
            mean.blue += colour.blue;
        }
    }
    // The factor 1.0 makes the count a double before the divisions below.
    const double count = 1.0 * picture.height * kStripe;
    return {mean.red / count, mean.green / count, mean.blue / count};
}

struct DepthCase {
    int sourceBits;
    int screenBits;
    // Zero asks for the exact colour. Seven is the most that three dropped low bits can take from
    // a level, being binary 111.
    double tolerance;  // Of the mean colour of a stripe, in levels of each channel; of its grey on a bilevel screen.
};

class Depths : public Views, public testing::WithParamInterface<DepthCase> {
protected:
    // The depth has to reach the base class before the windows are made. GetParam is a static
    // function and GoogleTest sets the parameter before it constructs the fixture, so it can be
    // called this early.
    Depths() : Views{GetParam().screenBits} {}
};

TEST_P(Depths, APictureLooksAsItsSourceAsFarAsTheScreenAllows) {
    const auto [sourceBits, screenBits, tolerance] = GetParam();
    // A bilevel source can hold two colours, so its stripes alternate between black and white. The
    // other sources show eight different ones, and the remainder taken in the loop below follows
    // the same repetition as Stripes.
    const Palette colours = sourceBits == 1
                                ? Palette{kBlack, kWhite}
                                : Palette{kBlack, kWhite, kRed, kGreen, kBlue, {255, 255, 0}, kOrange, GreyOf(100)};
    const DocView* view = Show(Stripes(sourceBits, colours));
    ASSERT_TRUE(view);
    const Picture shown = Shown(*view);
    ASSERT_EQ(std::pair(shown.width, shown.height), std::pair(kStripe * kStripeCount, 2 * kStripe));
    for (int stripe = 0; stripe < kStripeCount; ++stripe) {
        SCOPED_TRACE(stripe);
        const Rgb wanted = colours[stripe % colours.size()];
        const Mean mean = MeanOfStripe(shown, stripe);
        // A bilevel screen has no colour to compare, so there the share of white is held against
        // the grey of the wanted colour.
        if (screenBits == 1)
            EXPECT_NEAR(mean.Grey(), GreyLevel(wanted), tolerance);
        else
            EXPECT_LE(mean.Distance(wanted), tolerance);
    }
}

// A screen of few colours dithers, which keeps the mean of a stripe near its colour; 16 bits drop each channel's low
// bits.
INSTANTIATE_TEST_SUITE_P(, Depths,
                         testing::Values(DepthCase{1, 24, 0}, DepthCase{4, 24, 0}, DepthCase{8, 24, 0},
                                         DepthCase{24, 24, 0}, DepthCase{24, 32, 0}, DepthCase{24, 16, 7},
                                         DepthCase{1, 8, 0}, DepthCase{8, 8, 3}, DepthCase{24, 8, 3},
                                         DepthCase{4, 4, 3}, DepthCase{24, 4, 3}, DepthCase{1, 1, 0},
                                         DepthCase{8, 1, 5}, DepthCase{24, 1, 5}),
                         [](const auto& info) {
                             // GoogleTest accepts letters, digits and underscores in these names
                             // and wants them to differ. A source of 24 bits on a screen of 8
                             // becomes "24On8", and no pair of depths occurs twice in the list.
                             return Concat(std::to_string(info.param.sourceBits), "On",
                                           std::to_string(info.param.screenBits));
                         });

// DISPTYPE names the screen's pixel format, or asks for it to be found, or for device-independent rows; a format of
// another depth than the screen's cannot be shown.
TEST_F(Views, TheDisplayTypeChoosesTheScreensPixelFormat) {
    const Palette colours{kBlack, kWhite, kRed, kGreen, kBlue, kOrange};
    // The fixture's screen has 24 bits here. The refusal is expected from RenderDocToView, while
    // opening the document and making the view succeed with each of the types.
    const std::pair<const char*, Status> cases[] = {{"-1", Status::Ok},
                                                    {"0", Status::Ok},
                                                    {"3", Status::Ok},
                                                    {"7", Status::UnsupportedVideoMode},
                                                    {"10", Status::UnsupportedVideoMode}};
    for (const auto& [type, status] : cases) {
        SCOPED_TRACE(type);
        TagSetLocal(tags, "DISPTYPE", type);
        inputs_.push_back(std::make_unique<MemoryStream>(Stripes(24, colours)));
        DocumentPtr document;
        ASSERT_OK(DocOpen(list, document, {"", inputs_.back().get()}, "BMP"));
        DocView* view = nullptr;
        ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Window));
        display_->current = view;
        ASSERT_EQ(RenderDocToView(document, {}, *view), status);
        if (status != Status::Ok)
            continue;
        PumpMessages();
        const Picture shown = Shown(*view);
        // The source has as many bits as the screen, so the colours have to match exactly and one
        // pixel of each stripe is enough. Six colours fill the first six stripes, and the last two
        // repeat the first two.
        for (int stripe = 0; stripe < static_cast<int>(colours.size()); ++stripe)
            EXPECT_EQ(shown.At(stripe * kStripe, 0), colours[stripe]) << stripe;
        ViewDestroy(*view);
    }
}

// The desktop shows the picture at its own size on a black screen, until a key or a button is pressed.
TEST_F(Views, ADesktopViewShowsThePictureOnTheWholeScreen) {
    inputs_.push_back(std::make_unique<MemoryStream>(Stripes(24, {kRed, kBlue})));
    DocumentPtr document;
    ASSERT_OK(DocOpen(list, document, {"", inputs_.back().get()}, "BMP"));
    DocView* view = nullptr;
    ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Desktop));
    ASSERT_OK(RenderDocToView(document, {}, *view));
    // Two colours over eight stripes alternate, so the 64 x 16 picture begins with a red stripe
    // and has a blue one from column 8.
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, kStripe * kStripeCount, 2 * kStripe}));
    const Picture screen = PictureOf(gdi::ScreenPixels());
    EXPECT_EQ(std::pair(screen.width, screen.height), std::pair(1024, 768));
    EXPECT_EQ(screen.At(0, 0), kRed);
    // This is the last row of the picture, and the row checked next is the first one below it, so
    // the two together pin the picture's lower edge.
    EXPECT_EQ(screen.At(kStripe, 2 * kStripe - 1), kBlue);
    EXPECT_EQ(screen.At(kStripe, 2 * kStripe), kBlack);
    EXPECT_EQ(screen.At(1023, 767), kBlack);
    ViewDestroy(*view);
}

// Each pixel tells where it comes from: red is its column and green its row.
ByteVector Coordinates(int width, int height) {
    std::vector<std::uint32_t> values;
    for (int y = 0; y < height; ++y) {
        // A channel holds 8 bits, so a coordinate is unique up to 255 and then wraps: column 300
        // would read as 44. The tests that use wider or higher pictures compare sizes and zooms,
        // not sources.
        for (int x = 0; x < width; ++x)
            values.push_back(PixelOf({static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x80}));
    }
    return MakeBmp(width, height, 24, values);
}

// The inverse of Coordinates. It holds as long as the pixel is shown in its own colour, without
// dithering, inversion or smoothing between neighbours.
gdi::Point SourceOf(Rgb shown) {
    return {shown.red, shown.green};
}

class Viewer : public Views {
protected:
    // SendMessage runs the window procedure at once, and pumping the queue afterwards carries out
    // what that left waiting. The pixels and notices can be read as soon as this returns. The view
    // is not touched after the message, so the message may be one that ends it.
    void Send(Msg id, WParam wParam = 0, LParam lParam = 0) {
        SendMessage({view->window, id, wParam, lParam});
        PumpMessages();
    }

    // A press, a single move and a release, in window coordinates. The move and the release share
    // the end point, so the result does not depend on the path between.
    void Drag(gdi::Point from, gdi::Point to) {
        Send(Msg::LButtonDown, 0, MakeLParam(from.x, from.y));
        Send(Msg::MouseMove, 0, MakeLParam(to.x, to.y));
        Send(Msg::LButtonUp, 0, MakeLParam(to.x, to.y));
    }

    // Where the corners of the extent come from.
    std::pair<gdi::Point, gdi::Point> Corners() const {
        // Both points are pixels inside the extent. At full size from the origin, a window of 176
        // x 117 therefore gives (0, 0) and (175, 116).
        const Picture shown = Shown(*view);
        return {SourceOf(shown.At(0, 0)), SourceOf(shown.At(shown.width - 1, shown.height - 1))};
    }

    DocView* view = nullptr;
};

TEST_F(Viewer, ScrollsZoomsAndGoesBackAsItsMessagesAsk) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    // The picture is larger than the room in both directions. Without both bars the scrolling
    // below would have nowhere to go.
    ASSERT_TRUE(view->flags.Has(ViewFlag::HorizontalBar) && view->flags.Has(ViewFlag::VerticalBar));
    const gdi::Rect extent = view->extent;
    EXPECT_EQ(Corners(), std::pair(gdi::Point{0, 0}, gdi::Point{extent.right - 1, extent.bottom - 1}));

    // A scroll bar's line is a tenth of the window, cut short; a key's is rounded.
    Send(Msg::HScroll, WParam(ScrollRequest::LineDown));
    // The window shows 176 x 117 pixels, so a line across is 176 / 10 = 17 columns.
    EXPECT_EQ(Corners().first, (gdi::Point{extent.Width() / 10, 0}));
    Send(Msg::KeyDown, WParam(Key::Down));
    const auto [corner, end] = Corners();
    // For the key, (117 + 5) / 10 = 12 rows, where cutting 11.7 short would give 11.
    EXPECT_EQ(corner, (gdi::Point{extent.Width() / 10, (extent.Height() + 5) / 10}));
    Send(Msg::KeyDown, WParam(Key::Home));  // A raster view's Home is for the main window.
    EXPECT_EQ(notices.back().id, Msg::KeyDown);

    // A rubber band of 40 x 30 pixels is widened to the window's shape and fills it.
    Drag({20, 20}, {60, 50});
    const auto [zoomedCorner, zoomedEnd] = Corners();
    EXPECT_EQ(view->extent, extent);
    // The band spans columns 20 to 60 and rows 20 to 50 of a view that starts at (17, 12). Its
    // width stays and its height follows the window's shape around the middle row 35: half of it
    // is 20 * 117 / 176 = 13. The corner is then near column 17 + 20 = 37 and row 12 + 35 - 13 =
    // 34.
    EXPECT_NEAR(zoomedCorner.x, corner.x + 20, 1);
    EXPECT_NEAR(zoomedCorner.y, corner.y + 35 - 20 * extent.Height() / extent.Width(), 1);
    EXPECT_NEAR(zoomedEnd.x - zoomedCorner.x, 40, 1);

    Send(Msg::KeyDown, WParam(Key::Escape));
    // Going back returns to the part shown before the rubber band and not to the start, so the
    // scrolling done before it is kept.
    EXPECT_EQ(Corners(), std::pair(corner, end));
    EXPECT_EQ(std::ranges::count(notices, kUmGoBack, &Message::id), 1);
    Send(Msg::VScroll, WParam(ScrollRequest::PageDown));
    // From row 12 a full page of about 117 rows would pass the end. The last possible top row is
    // 200 - 117 = 83, which leaves row 199 at the bottom.
    EXPECT_EQ(Corners().second.y, 199) << "A page stops at the picture's end";
}

// Each request of the main window leaves the view showing what it names.
TEST_F(Viewer, RenderRequestsRestoreTheZoomApplyTheSizeTagsAndFollowAResize) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    const gdi::Rect extent = view->extent;
    const auto first = Corners();
    // The factor counts picture units for each device pixel, so 2 halves the size: 240 x 200
    // becomes 120 x 100. The last pixel, (119, 99), then comes from (238, 198).
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::ZoomBy, {}, {}, 2}, *view));
    EXPECT_EQ(Corners().second, (gdi::Point{238, 198})) << "All of it, at half its size";
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::RestoreZoom}, *view));
    EXPECT_EQ(view->extent, extent);
    EXPECT_EQ(Corners(), first);

    // Just the width is given. The height keeps the picture's shape: 120 * 200 / 240 = 100.
    ASSERT_OK(RenderDocToView(view->document,
                              {OpCommand::ApplySizeTags, {}, {}, 1, {{{"~~~UNITS", "PIX"}, {"~~~W", "120"}}}}, *view));
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, 120, 100}));
    EXPECT_EQ(Corners().second, (gdi::Point{238, 198}));

    // The new client area, in the pixels of the window, keeps the zoom.
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Resize, {10, 20, 110, 90}}, *view));
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, 100, 70}));
    // At two picture units a pixel, the new corner at (10, 20) lies over the picture's (20, 40).
    // That point stays under the corner, so the picture does not move on the screen when the
    // window's edge does.
    EXPECT_EQ(Corners().first, (gdi::Point{20, 40}));
}

// A reload of part of an active window takes it from the copy that the last rendering left, a repaint does not.
TEST_F(Viewer, AReloadPaintsFromTheCopyOfTheLastRendering) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    ASSERT_TRUE(view->backing);
    const gdi::Rect part{10, 10, 30, 20};
    // The kept copy is painted blue behind the view's back, which makes the source of the next
    // pixels visible: blue comes from the copy, coordinates come from the document.
    gdi::Dc{view->backing->bitmap}.FillRect(part, gdi::SolidBrush({kBlue}));
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Reload, part}, *view));
    EXPECT_EQ(Shown(*view).At(15, 15), kBlue);
    // Column 35 lies outside the part, which ends at 30, and still shows the picture.
    EXPECT_EQ(SourceOf(Shown(*view).At(35, 15)), (gdi::Point{35, 15}));
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Repaint, part}, *view));
    EXPECT_EQ(SourceOf(Shown(*view).At(15, 15)), (gdi::Point{15, 15}));
}

TEST_F(Viewer, AFrameSelectionCropsThePicture) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    ViewSetFlags(*view, ViewFlag::FrameSelection);
    EXPECT_TRUE(view->flags.Has(ViewFlag::FrameSelection));
    Drag({30, 20}, {90, 60});
    // The selection is good for one drag and switches itself off when the frame is dropped.
    EXPECT_FALSE(view->flags.Has(ViewFlag::FrameSelection));
    ASSERT_THAT(std::ranges::count(notices, kUmFrameSelected, &Message::id), 1);
    // The view starts at the origin at full size, so window and picture coordinates agree here.
    // The crop holds a corner and a size: 90 - 30 = 60 and 60 - 20 = 40.
    EXPECT_EQ(view->crop, (Area{30, 20, 60, 40}));
    EXPECT_EQ(Corners(), std::pair(gdi::Point{30, 20}, gdi::Point{89, 59}));
    // The crop of 60 x 40 fits the window, so the bars that the whole picture needed are gone.
    EXPECT_FALSE(view->flags.HasAny({ViewFlag::HorizontalBar, ViewFlag::VerticalBar}));
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Recrop}, *view));
    EXPECT_EQ(Corners(), std::pair(gdi::Point{30, 20}, gdi::Point{89, 59})) << "Converted again, with the crop";
}

TEST_F(Viewer, PicksTheColourUnderThePointer) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    Send(Msg::HScroll, WParam(ScrollRequest::LineDown));
    const int scrolled = Corners().first.x;
    // This prepares the viewer to pick, and the click that follows does the picking. The answer
    // goes to the frame under the same message number, with 1 in wParam to tell that there is a
    // colour in lParam.
    Send(kUmPickColour);
    Send(Msg::LButtonDown, 0, MakeLParam(5, 7));
    const auto picked = std::ranges::find(notices, kUmPickColour, &Message::id);
    ASSERT_NE(picked, notices.end());
    EXPECT_EQ(picked->wParam, 1U);
    // A line to the right moved the view 17 columns, so a click at (5, 7) has to give the colour
    // of column 22 in row 7. A pick that ignored the scrolling would give column 5.
    EXPECT_EQ(RgbOf(static_cast<std::uint32_t>(picked->lParam)),
              (Rgb{static_cast<std::uint8_t>(scrolled + 5), 7, 0x80}));
}

// A red rectangle over the lower left quarter and a blue one over the upper right. The y axis of
// this drawing points up, so the red one at y from 0 to 50 is shown at the bottom. The two other
// quarters stay unpainted and show white.
QdmFile Quadrants() {
    QdmFile drawing = QdmFile::Drawing(200, 100);
    drawing.description.pitchX = drawing.description.pitchY = kPitch100Dpi;
    drawing.Add(op::FillColor{kRed}).Add(op::Polygon{{0, 0, 100, 50}, {{0, 0}, {100, 0}, {100, 50}, {0, 50}}});
    drawing.Add(op::FillColor{kBlue})
        .Add(op::Polygon{{100, 50, 200, 100}, {{100, 50}, {200, 50}, {200, 100}, {100, 100}}});
    return drawing;
}

TEST_F(Viewer, ATurnShowsThePictureOnItsSide) {
    view = Show(Coordinates(120, 60));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, 120, 60}));
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", "90"}}}}, *view));
    PumpMessages();
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, 60, 120}));
    // A quarter turn is anticlockwise: the right end of the top row, (119, 0), comes to the upper
    // left corner, and the left end of the bottom row, (0, 59), to the lower right.
    EXPECT_EQ(Corners(), std::pair(gdi::Point{119, 0}, gdi::Point{0, 59}));

    // A drawing turns as well, and is then shown whole.
    view = Show(Quadrants().Data(), "QDM");
    ASSERT_TRUE(view);
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", "90"}}}}, *view));
    // For a drawing, Home shows the whole of it, while a raster view passes the key on to the main
    // window.
    Send(Msg::KeyDown, WParam(Key::Home));
    const Picture shown = Shown(*view);
    EXPECT_NEAR(shown.height, 2 * shown.width, 2);
    // Takes the middle of a quarter of the view: 1 and 3 stand for a quarter and three quarters of
    // the width or height. This keeps the samples away from the outlines.
    const auto at = [&](int x, int y) { return shown.At(x * shown.width / 4, y * shown.height / 4); };
    // Anticlockwise, blue goes from the upper right to the upper left, and red from the lower left
    // to the lower right.
    EXPECT_THAT((Palette{at(1, 1), at(3, 1), at(1, 3), at(3, 3)}), ElementsAre(kBlue, kWhite, kWhite, kRed));
}

// Each turn starts from the picture as it is, whatever the turns before it; angles are taken modulo a whole turn.
TEST_F(Viewer, EachTurnShowsThePictureAtItsOwnAngle) {
    view = Show(Coordinates(120, 60));
    ASSERT_TRUE(view);
    struct Turn {
        const char* degrees;
        gdi::Rect extent;
        gdi::Point first;
        gdi::Point last;
    };
    for (const auto& [degrees, extent, first, last] : {Turn{"90", {0, 0, 60, 120}, {119, 0}, {0, 59}},
                                                       {"-450", {0, 0, 60, 120}, {0, 59}, {119, 0}},
                                                       {"180", {0, 0, 120, 60}, {119, 59}, {0, 0}},
                                                       {"270", {0, 0, 60, 120}, {0, 59}, {119, 0}},
                                                       {"720", {0, 0, 120, 60}, {0, 0}, {119, 59}}}) {
        SCOPED_TRACE(degrees);
        ASSERT_OK(RenderDocToView(view->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", degrees}}}}, *view));
        PumpMessages();
        // The angle in the request is absolute and not added to the last one. -450 plus two whole
        // turns is 270, which is why these two rows expect the same, and 720 gives the picture
        // back upright.
        EXPECT_EQ(view->extent, extent);
        EXPECT_EQ(Corners(), std::pair(first, last));
    }
}

// A part of a picture keeps its centre and its zoom through a turn, and a turn back shows it as it was, though the
// turned window was cut to the room.
TEST_F(Viewer, ATurnBackShowsThePartThatWasShownBefore) {
    for (const bool isDrawing : {false, true}) {
        SCOPED_TRACE(isDrawing ? "drawing" : "raster");
        view = isDrawing ? Show(Quadrants().Data(), "QDM") : Show(Coordinates(240, 200));
        ASSERT_TRUE(view);
        // Half a picture unit for each pixel doubles the size, so even the drawing no longer fits
        // its window and both bars appear. Scrolling one line each way then moves the view off the
        // corner, where a lost position could pass unseen.
        ASSERT_OK(RenderDocToView(view->document, {OpCommand::ZoomBy, {}, {}, 0.5}, *view));
        Send(Msg::HScroll, WParam(ScrollRequest::LineDown));
        Send(Msg::VScroll, WParam(ScrollRequest::LineDown));
        const WorldWindow before = view->world;
        const gdi::Rect extent = view->extent;
        ASSERT_TRUE(view->flags.Has(ViewFlag::HorizontalBar) && view->flags.Has(ViewFlag::VerticalBar));
        // The raster view has to come back to exactly the same world window. A drawing may miss it
        // by two of its units.
        const double tolerance = isDrawing ? 2 : 0;
        // The upright picture is checked after a quarter turn, after a slanted one, and after two
        // slanted ones in a row. The last shows that what is remembered is the upright part and
        // not the one of the turn before.
        for (const char* degrees : {"90", "0", "45", "0", "30", "200", "0"}) {
            SCOPED_TRACE(degrees);
            ASSERT_OK(RenderDocToView(view->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", degrees}}}}, *view));
            PumpMessages();
            if (std::string_view{degrees} == "90" && !isDrawing) {
                // The picture is 240 wide, and an anticlockwise quarter turn takes the point (x,
                // y) to (y, 240 - x). A centre at (100, 60), for example, lands at (60, 140).
                EXPECT_NEAR(view->world.Centre().x, before.Centre().y, 1);
                EXPECT_NEAR(view->world.Centre().y, 240 - before.Centre().x, 1);
            }
            if (std::string_view{degrees} != "0")
                continue;
            EXPECT_EQ(view->extent, extent);
            EXPECT_NEAR(view->world.x, before.x, tolerance);
            EXPECT_NEAR(view->world.y, before.y, tolerance);
            EXPECT_NEAR(view->world.width, before.width, tolerance);
            EXPECT_NEAR(view->world.height, before.height, tolerance);
        }
    }
}

// A view made from another takes over its geometry and settings, and shows the same part in a window of its own.
TEST_F(Viewer, AViewMadeFromAnotherShowsWhatThatOneShows) {
    view = Show(Coordinates(240, 200), "BMP");
    ASSERT_TRUE(view);
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::ZoomBy, {}, {}, 0.5}, *view));
    Send(Msg::HScroll, WParam(ScrollRequest::LineDown));
    // The tag is set after the view was drawn and nothing redraws it, so this window keeps its
    // plain colours. The copy takes over the tag and is drawn with it, which makes the two windows
    // each other's negative.
    TagSetLocal(view->tags, "BMP~~~INV", "ON");
    DocView* copy = nullptr;
    ASSERT_OK(ViewCreateForDoc(copy, *view));
    // The scroll bars of the first view are not taken over, because they belong to its window. The
    // copy has no picture of its own yet, just the mark that it was made from another view.
    EXPECT_EQ(copy->flags, Flags<ViewFlag>{ViewFlag::FromTemplate});
    EXPECT_EQ(copy->world, view->world);
    ASSERT_OK(RenderDocToView(view->document, {}, *copy));
    PumpMessages();
    EXPECT_NE(copy->window, view->window);
    EXPECT_EQ(copy->world, view->world);
    EXPECT_EQ(copy->extent, view->extent);
    const Rgb shown = Shown(*copy).At(0, 0);
    // Inverting complements each channel: (8, 0, 128) becomes (247, 255, 127).
    EXPECT_EQ(shown, RgbOf(~PixelOf(Shown(*view).At(0, 0))))
        << "The inverted colours of the view that it was made from";
}

// The list has room for thirty views, and a view that goes leaves its place to the next.
TEST_F(Views, AFullListRefusesAViewUntilOneGoes) {
    std::vector<DocView*> views(ViewList::kCapacity);
    for (DocView*& each : views)
        ASSERT_OK(ViewCreateDevice(*display_, each, ViewKind::Window));
    // Starts at a live view, so that the check below proves that a refused call sets the pointer
    // to null.
    DocView* refused = views.front();
    EXPECT_EQ(ViewCreateDevice(*display_, refused, ViewKind::Window), Status::NoMemory);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(ViewIndex(*views[4]), 4U);
    ViewDestroy(*views[4]);
    DocView* next = nullptr;
    ASSERT_OK(ViewCreateDevice(*display_, next, ViewKind::Window));
    EXPECT_EQ(ViewIndex(*next), 4U);
    // The new view takes over place 4 but stands last in the ordered list, so that list follows
    // the order of making and not the places.
    EXPECT_EQ(display_->views.ordered.back(), next);
}

TEST_F(Views, AViewCountsTheColoursThatItsScreenShows) {
    for (const auto& [bits, colours] :
         {std::pair{1, 2U}, {4, 16U}, {8, 256U}, {16, 65536U}, {24, 16777216U}, {32, 16777216U}}) {
        // The mode changes under a display that already exists, so the colours have to be read for
        // the view's own screen. The count is two to the power of the bits, except at 32 bits,
        // where 24 of them carry colour. The fixture's destructor restores the mode.
        gdi::SetScreenMode({.bits = bits});
        DocView* view = nullptr;
        ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Window));
        EXPECT_EQ(ViewDeviceColours(*view), colours) << bits << " bits";
        ViewDestroy(*view);
    }
}

// A crop turns with the picture, and a turn back gives the crop that was chosen.
TEST_F(Viewer, ATurnBackGivesTheCropThatWasChosen) {
    for (const bool isDrawing : {false, true}) {
        SCOPED_TRACE(isDrawing ? "drawing" : "raster");
        view = isDrawing ? Show(Quadrants().Data(), "QDM") : Show(Coordinates(240, 200));
        ASSERT_TRUE(view);
        ViewSetFlags(*view, ViewFlag::FrameSelection);
        // The frame is drawn from (30, 20) to (90, 60) in the window. For the raster picture,
        // shown at full size from its origin, that makes the crop {30, 20, 60, 40}.
        Drag({30, 20}, {90, 60});
        ASSERT_TRUE(view->crop);
        const Area chosen = *view->crop;
        const gdi::Rect extent = view->extent;
        // Each turned angle is followed by 0, where the crop has to be exactly the chosen one.
        // After 45 degrees this would fail if the crop were turned back from its slanted bounds,
        // as those are larger.
        for (const char* degrees : {"90", "0", "45", "0", "180", "0"}) {
            SCOPED_TRACE(degrees);
            ASSERT_OK(RenderDocToView(view->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", degrees}}}}, *view));
            PumpMessages();
            // Half a turn measures the crop from the opposite corner: 240 - 30 - 60 = 150 and 200
            // - 20 - 40 = 140. The sizes are those of the raster picture, so the comparison below
            // leaves out the drawing.
            const Area halfTurned{240 - chosen.x - chosen.width, 200 - chosen.y - chosen.height, 60, 40};
            if (std::string_view{degrees} == "180" && !isDrawing) {
                EXPECT_EQ(view->crop, halfTurned);
            }
            if (std::string_view{degrees} == "0") {
                EXPECT_EQ(view->crop, chosen);
                EXPECT_EQ(view->extent, extent);
            }
        }
    }
}

// Views of one file are told apart by a number after its name.
TEST_F(Views, ViewsOfOneFileAreNumberedInTheirCaptions) {
    inputs_.push_back(std::make_unique<MemoryStream>(Coordinates(20, 10)));
    DocumentPtr document;
    ASSERT_OK(DocOpen(list, document, {"A.BMP", inputs_.back().get()}, "BMP"));
    std::vector<std::string> captions;
    for (int copy = 0; copy < 3; ++copy) {
        DocView* view = nullptr;
        ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Window));
        ASSERT_OK(RenderDocToView(document, {}, *view));
        captions.push_back(view->caption);
    }
    EXPECT_THAT(captions, ElementsAre("A.BMP (100%)", "A.BMP:2 (100%)", "A.BMP:3 (100%)"));
    // A reference to the third view. It is taken now because the drawing's view, made further
    // down, becomes the last one in the list.
    DocView& last = *display_->views.ordered.back();

    // The caption follows the zoom, and a whole view of a drawing is at 100%.
    for (const auto& [factor, caption] : {std::pair{0.5, "A.BMP:3 (200%)"}, {4.0, "A.BMP:3 (50%)"}}) {
        // The factors work on the zoom as it is. After 0.5 the view is at 200%, and 4.0 on top of
        // that gives two picture units a pixel, or 50%.
        ASSERT_OK(RenderDocToView(document, {OpCommand::ZoomBy, {}, {}, factor}, last));
        EXPECT_EQ(last.caption, caption);
    }
    inputs_.push_back(std::make_unique<MemoryStream>(Quadrants().Data()));
    DocumentPtr drawing;
    ASSERT_OK(DocOpen(list, drawing, {"B.QDM", inputs_.back().get()}, "QDM"));
    DocView* drawn = nullptr;
    ASSERT_OK(ViewCreateDevice(*display_, drawn, ViewKind::Window));
    ASSERT_OK(RenderDocToView(drawing, {}, *drawn));
    EXPECT_EQ(drawn->caption, "B.QDM (100%)");
    ASSERT_OK(RenderDocToView(drawing, {OpCommand::ZoomBy, {}, {}, 0.5}, *drawn));
    // The percentage of a drawing is relative to its whole view, so half the units for each pixel
    // reads as 200%.
    EXPECT_EQ(drawn->caption, "B.QDM (200%)");
    // Without the zoom, and with the number that tells it from the other views of the file.
    EXPECT_EQ(ViewGetCaption(last), "A.BMP:3");
    // 147 characters is the longest caption accepted, and one more is refused. The accepted one
    // reaches the window's title at once, without a new rendering.
    EXPECT_FALSE(ViewSetCaption(last, std::string(148, 'x')));
    EXPECT_TRUE(ViewSetCaption(last, std::string(147, 'x')));
    EXPECT_EQ(GetWindow(last.window)->title, std::string(147, 'x'));
}

// A binary portable pixmap of 8 bits a channel.
Picture ReadPpm(Bytes file) {
    // The header has four words: the mark P6, the width, the height and the highest level. They
    // are collected as numbers, with 6 standing for the mark, so the width is entry 1 and the
    // height entry 2.
    std::istringstream in{std::string{AsText(file)}};
    std::string word;
    std::vector<int> header;
    // The count is tested before the next word is read. In the other order the loop would take a
    // word out of the pixels after the fourth one.
    while (header.size() < 4 && in >> word) {
        // A comment runs to the end of its line, and the rest of that line would otherwise be
        // taken for numbers.
        if (word.starts_with('#'))
            std::getline(in, word);
        else
            header.push_back(word == "P6" ? 6 : std::stoi(word));
    }
    Picture picture{header.at(1), header.at(2), 24, {}};
    // One byte of white space separates the header from the pixels. Exactly one is taken, as the
    // first pixel may hold a byte that looks like white space.
    in.get();
    for (char rgb[3]; in.read(rgb, 3);)
        picture.pixels.push_back({std::uint8_t(rgb[0]), std::uint8_t(rgb[1]), std::uint8_t(rgb[2])});
    return picture;
}

// The pages of a PDF file as ghostscript sees them, by default at 4 dots an inch.
std::vector<Picture> PrintedPages(const ScratchDir& dir, const std::string& name, int dotsPerInch = 4) {
    const std::string command =
        Concat("gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=ppmraw -r", std::to_string(dotsPerInch),
               " -sOutputFile=", dir.Path("page%d.ppm"), " ", dir.Path(name));
    // The command has to be found on the machine that runs the tests, and a failure shows here and
    // not as a missing page later.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::vector<Picture> pages;
    // Ghostscript puts the page number, from 1, in place of %d. The first number without a file,
    // or with an empty one, ends the list, so the directory has to be fresh for each document.
    for (int number = 1;; ++number) {
        const ByteVector file = dir.Read(Concat("page", std::to_string(number), ".ppm"));
        if (file.empty())
            return pages;
        pages.push_back(ReadPpm(file));
    }
}

// The colours at the middles of the four quarters of a square picture in the middle of the page.
std::vector<Rgb> Quarters(const Picture& page) {
    // A square picture fills the shorter side of the paper and is centred on the longer one. On a
    // page of 34 x 44 pixels the side is 34, the left edge 0 and the top 5, so the first sample
    // lies at (8, 13).
    const int side = std::min(page.width, page.height);
    const int left = (page.width - side) / 2;
    const int top = (page.height - side) / 2;
    std::vector<Rgb> colours;
    for (const auto& [x, y] : {std::pair{1, 1}, {3, 1}, {1, 3}, {3, 3}})
        colours.push_back(page.At(left + x * side / 4, top + y * side / 4));
    return colours;
}

TEST_F(Views, ADocumentOfTwoPagesPrintsTwoPages) {
    // In the rows '#' is black, '.' white, 'R' red and 'B' blue. Two pixels each way make one
    // colour for each quarter of the page.
    const QdmFile raster = QdmFile::Raster(2, 2).AddRows({"#.", "RB"}).Add(op::Page{}).AddRows({"..", "#R"});
    QdmFile drawing = QdmFile::Drawing(200, 200);
    drawing.description.pitchX = drawing.description.pitchY = kPitch100Dpi;
    drawing.Add(op::FillColor{kRed}).Add(op::Polygon{{0, 0, 100, 100}, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}});
    drawing.Add(op::Page{}).Add(op::FillColor{kBlue});
    drawing.Add(op::Polygon{{100, 100, 200, 200}, {{100, 100}, {200, 100}, {200, 200}, {100, 200}}});
    // The quarters are listed upper left, upper right, lower left, lower right. The drawing's y
    // axis points up, so its red square from (0, 0) is in the third place and the blue one of the
    // second page in the second.
    const std::pair<const QdmFile*, std::vector<std::vector<Rgb>>> cases[] = {
        {&raster, {{kBlack, kWhite, kRed, kBlue}, {kWhite, kWhite, kBlack, kRed}}},
        {&drawing, {{kWhite, kWhite, kRed, kWhite}, {kWhite, kBlue, kWhite, kWhite}}},
    };
    for (const auto& [file, pages] : cases) {
        const ScratchDir dir;
        inputs_.push_back(std::make_unique<MemoryStream>(file->Data()));
        DocumentPtr document;
        ASSERT_OK(DocOpen(list, document, {"", inputs_.back().get()}, "QDM"));
        DocView* view = nullptr;
        ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Printer, gdi::CreatePrinterDC({dir.Path("out.pdf")})));
        // One call prints the whole document. The pages are read while the view still lives, so
        // the file must be complete when the rendering returns.
        ASSERT_OK(RenderDocToView(document, {}, *view));
        std::vector<std::vector<Rgb>> printed;
        for (const Picture& page : PrintedPages(dir, "out.pdf"))
            printed.push_back(Quarters(page));
        EXPECT_EQ(printed, pages);
        ViewDestroy(*view);
    }
}

// Makes a printer view whose output is a PDF file in a directory of its own, and reads the pages
// back into memory before that directory goes. The settings stay in the shared tags after the
// call, so a caller that prints with several sets has to reset those that it no longer wants.
std::vector<Picture> Views::Print(const ByteVector& file, std::string_view key, gdi::PrinterSetup paper,
                                  const std::vector<Tag>& settings) {
    const ScratchDir dir;
    for (const auto& [name, value] : settings)
        TagSetLocal(tags, name, value);
    inputs_.push_back(std::make_unique<MemoryStream>(file));
    DocumentPtr document;
    EXPECT_OK(DocOpen(list, document, {"", inputs_.back().get()}, key));
    DocView* view = nullptr;
    // The paper is a copy, so the path set here does not reach the caller's setup.
    paper.path = dir.Path("out.pdf");
    EXPECT_OK(ViewCreateDevice(*display_, view, ViewKind::Printer, gdi::CreatePrinterDC(paper)));
    EXPECT_OK(RenderDocToView(document, {}, *view));
    ViewDestroy(*view);
    // Reading at the printer's own resolution makes one pixel of the page one dot of the printer.
    // Tests can then count dots and compare positions directly.
    return PrintedPages(dir, "out.pdf", paper.dotsPerInch);
}

// A drawing of one image band in the 'R' colour of AddRows.
QdmFile DrawingOfAnImage(int side, Rgb colour) {
    // The letters of AddRows stand for places in the palette: '.' is 0, '#' is 1, 'R' is 2 and 'B'
    // is 3. The wanted colour goes third, so a square of 'R' is wholly of that colour.
    QdmFile file = QdmFile::Drawing(side, side);
    file.description.flags = {DeviceFlag::Vector, DeviceFlag::YDown, DeviceFlag::HasImages};
    file.description.pitchX = file.description.pitchY = kPitch100Dpi;
    file.caps = {{Gop::PixmapBand}, {Gop::PixelSize}, {Gop::Palette}};
    file.Add(op::Palette{{kWhite, kBlack, colour, kBlue}}).Add(op::PixelSize{kPitch100Dpi, kPitch100Dpi});
    return file.AddRows(std::vector<std::string>(side, std::string(side, 'R')));
}

// Blue prints in black and white as a halftone, whether the printer stretches the picture or the conversion does, and
// so does an image in a drawing.
TEST_F(Views, ABilevelPrinterGetsAHalftoneOfAColourPicture) {
    // The same colour as the drawing's below, packed in one number: red and green 0x40 and blue
    // 0xC0, or 64, 64 and 192.
    const ByteVector blue = MakeBmp(8, 8, 24, std::vector<std::uint32_t>(64, 0x4040C0));
    const ByteVector drawing = DrawingOfAnImage(8, {0x40, 0x40, 0xC0}).Data();
    for (const auto& [file, key, stretching] :
         {std::tuple{&blue, "BMP", ""}, {&blue, "BMP", "OFF"}, {&drawing, "QDM", ""}, {&drawing, "QDM", "OFF"}}) {
        SCOPED_TRACE(Concat(key, " ", stretching));
        const std::vector<Picture> pages =
            Print(*file, key, {.width = 300, .height = 300, .bits = 1}, {{"FPRINT", stretching}});
        ASSERT_EQ(pages.size(), 1U);
        const Picture& page = pages.front();
        int white = 0;
        // The middle ninth of the page, well inside the picture, so that the edges have no part in
        // the count. A comparison adds 1 for a white dot and 0 for a black one.
        for (int y = 100; y < 200; ++y) {
            for (int x = 100; x < 200; ++x)
                white += page.At(x, y) == kWhite;
        }
        // The grey of the colour is 0.30 * 64 + 0.59 * 64 + 0.11 * 192 = 78, so 78 of 255 dots
        // should be white, or 3058 of the 10000 counted. The tolerance is a twentieth of the area,
        // 500 dots, which rules out a picture printed solid black or white.
        EXPECT_NEAR(white, 100 * 100 * 78 / 255, 100 * 100 / 20);
    }
}

// The smallest rectangle around all that is not white.
gdi::Rect InkBox(const Picture& page) {
    // Starts inside out, with the left and top at the far edges and the right and bottom at 0, so
    // that the first inked pixel sets all four. On a blank page it stays that way, with the left
    // beyond the right. The right and bottom are exclusive, hence the + 1 for each pixel.
    gdi::Rect box{page.width, page.height, 0, 0};
    for (int y = 0; y < page.height; ++y) {
        for (int x = 0; x < page.width; ++x) {
            if (page.At(x, y) != kWhite)
                box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
    }
    return box;
}

// A picture fills the paper keeping its shape, unless ~~~W or ~~~H give its size; it is centred, unless PRTLEFT and
// PRTTOP place it, in inches.
TEST_F(Views, ThePrintOptionsSizeAndPlaceThePicture) {
    const ByteVector file = QdmFile::Raster(4, 2).AddRows({"####", "####"}).Data();
    // The paper is 600 x 600 dots at 300 an inch and the picture twice as wide as high. Filling
    // the paper gives 600 x 300 from row 150. A width of 1 inch gives 300 x 150, centred at (150,
    // 225). A height of 0.25 inch gives 75 rows and 150 columns. The margins of 0.1 and 0.2 inch
    // move the corner to (30, 60).
    const std::pair<std::vector<Tag>, gdi::Rect> cases[] = {
        {{}, {0, 150, 600, 450}},
        {{{"~~~W", "1"}}, {150, 225, 450, 375}},
        {{{"~~~H", "0.25"}}, {225, 263, 375, 338}},
        {{{"~~~W", "1"}, {"PRTLEFT", "0.1"}, {"PRTTOP", "0.2"}}, {30, 60, 330, 210}},
    };
    for (const auto& [settings, box] : cases) {
        SCOPED_TRACE(settings.empty() ? "" : settings.front().key);
        for (const char* key : {"~~~W", "~~~H", "PRTLEFT", "PRTTOP"})
            TagSetLocal(tags, key, "");
        const std::vector<Picture> pages = Print(file, "QDM", {.width = 600, .height = 600}, settings);
        ASSERT_EQ(pages.size(), 1U);
        const gdi::Rect inked = InkBox(pages.front());
        // Two dots of tolerance allow for rounding on the way through the PDF file, and for halves
        // such as the 262.5 of the third case.
        for (const auto& [found, wanted] : {std::pair{inked.left, box.left},
                                            {inked.top, box.top},
                                            {inked.right, box.right},
                                            {inked.bottom, box.bottom}})
            EXPECT_NEAR(found, wanted, 2);
    }
}

// SPAGE and EPAGE choose the first and the last page to print, counted from 1.
TEST_F(Views, StartAndEndPagesChooseThePagesThatPrint) {
    QdmFile file = QdmFile::Raster(2, 2).AddRows({"##", "##"});
    file.Add(op::Page{}).AddRows({"RR", "RR"}).Add(op::Page{}).AddRows({"BB", "BB"});
    // The pages are black, red and blue. An end before the start still prints the start page, and
    // a start beyond the document prints the last page, so there is no case without output.
    const std::pair<std::vector<Tag>, std::vector<Rgb>> cases[] = {
        {{}, {kBlack, kRed, kBlue}},
        {{{"SPAGE", "2"}}, {kRed, kBlue}},
        {{{"SPAGE", "2"}, {"EPAGE", "2"}}, {kRed}},
        {{{"SPAGE", "3"}, {"EPAGE", "1"}}, {kBlue}},
        {{{"SPAGE", "9"}}, {kBlue}},
    };
    for (const auto& [settings, colours] : cases) {
        SCOPED_TRACE(settings.empty() ? "" : settings.back().value);
        TagSetLocal(tags, "SPAGE", "");
        TagSetLocal(tags, "EPAGE", "");
        std::vector<Rgb> printed;
        // The paper is square like the picture, which therefore fills it. Each page has a single
        // colour, and the dot in the middle tells which page was printed.
        for (const Picture& page : Print(file.Data(), "QDM", {.width = 40, .height = 40, .dotsPerInch = 20}, settings))
            printed.push_back(page.At(20, 20));
        EXPECT_EQ(printed, colours);
    }
}

// A preview of one pixel for each stripe, and two rows.
TEST_F(Views, ThePreviewFollowsAChangeOfContrast) {
    const Palette colours{GreyOf(40), GreyOf(90), GreyOf(128), GreyOf(170), GreyOf(220), kRed, {0, 0, 160}, kWhite};
    // The preview is 8 x 2, so the eight colours are expected twice, once for each row.
    Palette twice = colours;
    twice.insert(twice.end(), colours.begin(), colours.end());
    AdjustPreview none;
    // This has to come before the first Show, which makes a view current.
    EXPECT_EQ(AdjustPreviewCreate(none, *display_, kStripeCount, 2), Status::Internal) << "There is no view";
    // Once with a palette and once with the colours in the pixels themselves.
    for (const int bits : {8, 24}) {
        SCOPED_TRACE(bits);
        ASSERT_TRUE(Show(Stripes(bits, colours)));
        AdjustPreview preview;
        ASSERT_OK(AdjustPreviewCreate(preview, *display_, kStripeCount, 2));
        // Reads the preview's pixels anew at each call, as every adjustment changes them in place.
        const auto shown = [&] { return PictureOf(preview.pixels).pixels; };
        ASSERT_OK(AdjustBrightness(preview, 0, 0, 0));
        EXPECT_EQ(shown(), twice);

        ASSERT_OK(AdjustBrightness(preview, 0, 50, 0));
        const Palette sharper = shown();
        ASSERT_EQ(sharper.size(), twice.size());
        // More contrast moves the levels away from the middle: 40 and 90 get darker, 170 and 220
        // lighter, and 128 stays within 2 levels. Red and white have their channels at 0 or 255
        // already and cannot go further.
        EXPECT_LT(sharper[0].red, colours[0].red);
        EXPECT_LT(sharper[1].red, colours[1].red);
        EXPECT_NEAR(sharper[2].red, 128, 2);
        EXPECT_GT(sharper[3].red, colours[3].red);
        EXPECT_GT(sharper[4].red, colours[4].red);
        EXPECT_EQ(sharper[5], kRed);
        EXPECT_GT(sharper[6].blue, colours[6].blue);
        EXPECT_EQ(sharper[7], kWhite);

        ASSERT_OK(AdjustBrightness(preview, 0, 0, 0));
        // Had the second change started from the sharpened picture, the greys would still be apart
        // and not back at their own levels.
        EXPECT_EQ(shown(), twice) << "Each change starts from the picture as it was";
    }

    // Equalising spreads four greys evenly.
    const Palette greys{GreyOf(40), GreyOf(90), GreyOf(170), GreyOf(220)};
    ASSERT_TRUE(Show(Stripes(24, greys)));
    AdjustPreview equalised;
    ASSERT_OK(AdjustPreviewCreate(equalised, *display_, kStripeCount, 1));
    ASSERT_OK(AdjustGrey(equalised));
    // Each of the four greys covers a quarter of the picture. Its new level is the share of pixels
    // up to and including it, times 255 and cut short: 63.75, 127.5, 191.25 and 255.
    const Palette spread{GreyOf(63), GreyOf(127), GreyOf(191), GreyOf(255)};
    EXPECT_THAT(PictureOf(equalised.pixels).pixels,
                ElementsAre(spread[0], spread[1], spread[2], spread[3], spread[0], spread[1], spread[2], spread[3]));

    // What the view does already is not done twice.
    const DocView* sharp = Show(Stripes(24, colours), "BMP", "BMP~~~CONTRAST=50");
    ASSERT_TRUE(sharp);
    // The expected pixels come from the window itself, which is drawn with a contrast of 50
    // already. The preview asked for the same 50 has to look like it, and not sharper still.
    Palette shownTwice;
    for (int copy = 0; copy < 2; ++copy) {
        for (int stripe = 0; stripe < kStripeCount; ++stripe)
            shownTwice.push_back(Shown(*sharp).At(stripe * kStripe, 0));
    }
    AdjustPreview adjusted;
    ASSERT_OK(AdjustPreviewCreate(adjusted, *display_, kStripeCount, 2));
    ASSERT_OK(AdjustBrightness(adjusted, 0, 50, 0));
    EXPECT_EQ(PictureOf(adjusted.pixels).pixels, shownTwice);
    // Makes sure that the view's contrast did change the picture. If it had not, the comparison
    // above would prove nothing.
    EXPECT_NE(shownTwice, twice);

    // A drawing is taken from its window.
    ASSERT_TRUE(Show(Quadrants().Data(), "QDM"));
    AdjustPreview drawing;
    ASSERT_OK(AdjustPreviewCreate(drawing, *display_, 8, 4));
    ASSERT_OK(AdjustBrightness(drawing, 0, 0, 0));
    // A preview of 8 x 4 gives each pixel 25 units of the 200 x 100 drawing. Blue lies in the
    // upper right quarter and red in the lower left. The '#' are the black outlines: column 4 is
    // the shared edge at x = 100, and the third row the one at y = 50.
    EXPECT_THAT(PictureOf(drawing.pixels).Rows(), ElementsAre("....####", "....#BBB", "########", "#RRR#..."));
}

// The dialog asks for less contrast than the view has: the picture goes flat, and is never turned into its negative.
TEST_F(Views, APreviewOfLessContrastThanTheViewsStaysUpright) {
    ASSERT_TRUE(Show(Stripes(24, {GreyOf(40), GreyOf(220)}), "BMP", "BMP~~~CONTRAST=60"));
    AdjustPreview preview;
    ASSERT_OK(AdjustPreviewCreate(preview, *display_, kStripeCount, 1));
    for (const auto& [contrast, dark, light] : {std::tuple{0, 86, 169}, {-30, 117, 137}, {-100, 128, 128}}) {
        ASSERT_OK(AdjustBrightness(preview, 0, contrast, 0));
        const Palette shown = PictureOf(preview.pixels).pixels;
        // The two greys draw together as the contrast falls, from 83 levels apart to 20 and then
        // to none, around the middle level. In none of the cases does the dark one pass the light
        // one.
        EXPECT_NEAR(shown[0].red, dark, 1) << contrast;
        EXPECT_NEAR(shown[1].red, light, 1) << contrast;
    }
}

TEST_F(Viewer, AZoomFrameAndADoubleClickPlaceTheView) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    // A frame of half the window's size, dropped with its centre at (100, 60).
    Send(kUmZoomFrame, 2);
    Send(Msg::MouseMove, 0, MakeLParam(100, 60));
    Send(Msg::LButtonDown, 0, MakeLParam(100, 60));
    // The window is 176 x 117, so a frame of half its size is 88 x 58.5. Around (100, 60) it
    // starts at 100 - 44 = 56 and, rounded, at 60 - 29 = 31. Its last pixels are then 56 + 87 =
    // 143 and 31 + 58 = 89.
    EXPECT_EQ(Corners(), std::pair(gdi::Point{56, 31}, gdi::Point{143, 89}));
    EXPECT_EQ(view->world, (WorldWindow{56, 31, 88, 59}));
    // Each pixel is now two wide, so (10, 10) is the picture's (61, 36).
    Send(Msg::LButtonDoubleClick, 0, MakeLParam(10, 10));
    // The point that was clicked twice becomes the centre: 61 - 44 = 17 and 36 - 29.5 = 6.5,
    // rounded to 7. The size, and with it the zoom, stays.
    EXPECT_EQ(view->world, (WorldWindow{17, 7, 88, 59}));
    Send(Msg::RButtonDown);
    // The right button steps back to the part shown before the double click. Backspace then steps
    // back once more, to the full size.
    EXPECT_EQ(view->world, (WorldWindow{56, 31, 88, 59}));
    Send(Msg::KeyDown, WParam(Key::Backspace));
    Send(Msg::HScroll, WParam(ScrollRequest::ThumbPosition), MakeLParam(88, 0));
    // The hidden part is 240 - 176 = 64 columns wide. The thumb at 88 of the window's 176 pixels
    // stands halfway, so the view starts at column 32 and ends at 32 + 175 = 207.
    EXPECT_EQ(Corners(), std::pair(gdi::Point{32, 0}, gdi::Point{207, 116})) << "The thumb halfway";
}

// The ink of each block shows as its share, wherever in the block it lies.
TEST_F(Viewer, ABilevelPictureShrunkByAPowerOfTwoShowsGreys) {
    std::vector<std::uint32_t> values;
    for (int y = 0; y < 32; ++y) {
        // One pixel in four is white, at the left of each group of four in the upper half and at
        // the right in the lower half. A method that picked single pixels would show black or
        // white, and differently in the two halves.
        for (int x = 0; x < 64; ++x)
            values.push_back(x % 4 == (y < 16 ? 0 : 3));
    }
    for (const int factor : {4, 8, 16}) {
        SCOPED_TRACE(factor);
        view = Show(MakeBmp(64, 32, 1, values, {kBlack, kWhite}));
        ASSERT_TRUE(view);
        ASSERT_OK(RenderDocToView(view->document, {OpCommand::ZoomBy, {}, {}, 1.0 * factor}, *view));
        const Picture shown = Shown(*view);
        EXPECT_EQ(std::pair(shown.width, shown.height), std::pair(64 / factor, 32 / factor));
        // A quarter of white is 255 / 4, cut short to 63. The shares hold for each factor, because
        // the blocks are whole groups of four columns and do not cross row 16, where the pattern
        // changes.
        EXPECT_THAT(shown.pixels, testing::Each(GreyOf(63)));
    }
}

TEST_F(Viewer, ClosingTheWindowEndsTheViewUnlessTheHostKeepsIt) {
    view = Show(Coordinates(40, 30));
    ASSERT_TRUE(view);
    struct Keeper : DisplayHost {
        bool MayClose(DocView&) override { return false; }
    } keeper;
    // A second display shares the documents, the frame and the client window with the fixture's,
    // and differs in its host. It is declared after the host that it refers to, so it goes first
    // at the end of the test.
    Display kept{list, keeper};
    kept.frame = display_->frame;
    kept.mdiClient = display_->mdiClient;
    DocView* held = nullptr;
    ASSERT_OK(ViewCreateDevice(kept, held, ViewKind::Window));
    ASSERT_OK(RenderDocToView(view->document, {}, *held));
    SendMessage({held->window, Msg::Close});
    // The host refused, so the message leaves the window open.
    EXPECT_TRUE(IsWindow(held->window));

    // The plain pointer cannot be asked whether its view still exists, and must not be used after
    // the close. The weak pointer can, without keeping the view alive.
    const std::weak_ptr<DocView> watched = view->weak_from_this();
    Send(Msg::Close);
    EXPECT_TRUE(watched.expired());
    // One message, for the view that closed; the view that was kept has sent none.
    EXPECT_EQ(std::ranges::count(notices, kUmViewDestroyed, &Message::id), 1);
}

TEST(ZoomSnap, TakesTheNearerOfTwoPowersOfTwo) {
    for (const auto& [factor, snapped] : {std::pair{3.0, 4.0},
                                          {2.4, 2.0},
                                          {5.9, 8.0},
                                          {0.3, 0.25},
                                          {1.0, 1.0},
                                          {0.7, 0.5},
                                          {9000.0, 8192.0},
                                          {1e-5, 1.0 / 8192}}) {
        // Nearer means by ratio: 5.9 goes to 8, because 8 / 5.9 is smaller than 5.9 / 4, although
        // 4 is the closer number. Very small factors stop at 1 / 8192 and do not go on to smaller
        // powers.
        EXPECT_EQ(ZoomSnapPow2(factor), snapped) << factor;
    }
    // A length nearer a power of two of the reference, within a ratio of 4096.
    for (const auto& [reference, length, snapped] : {std::tuple{100, 0, 0},
                                                     {100, 30, 25},
                                                     {100, 15, 13},
                                                     {100, 18, 13},
                                                     {100, 260, 200},
                                                     {100, 350, 400},
                                                     {1, 5000, 5000}}) {
        // Here nearer means by difference. For 18 of 100 the choice is between 12.5, at a distance
        // of 5.5, and 25, at a distance of 7, so it becomes 12.5, rounded to 13. A length of zero
        // stays zero, and 5000 to 1 is beyond the limit and is left alone.
        EXPECT_EQ(ZoomSnapLength(reference, length), snapped) << reference << " " << length;
    }
}
TEST(RectListSubtract, LeavesThePiecesAroundTheCutInOrder) {
    // The cut is the first argument. The first rectangle leaves a band above over its full width,
    // then the pieces to the left and right at the height of the cut, then a band below, so no two
    // pieces overlap. The second does not touch the cut and follows unchanged.
    EXPECT_THAT(RectListSubtract({2, 2, 4, 4}, {{0, 0, 6, 6}, {7, 0, 8, 1}}),
                ElementsAre(gdi::Rect{0, 0, 6, 2}, gdi::Rect{0, 2, 2, 4}, gdi::Rect{4, 2, 6, 4}, gdi::Rect{0, 4, 6, 6},
                            gdi::Rect{7, 0, 8, 1}));
    // A cut that covers a rectangle leaves no empty pieces behind.
    EXPECT_THAT(RectListSubtract({0, 0, 9, 9}, {{1, 1, 3, 3}}), testing::IsEmpty());
}

TEST_F(Viewer, AViewUnderAnotherIsVisibleOnlyWhereThatLeavesIt) {
    view = Show(Coordinates(100, 80));
    ASSERT_TRUE(view);
    EXPECT_EQ(ViewVisibleSize(*view), (gdi::Rect{0, 0, 100, 80}));
    DocView* above = Show(Coordinates(100, 80));
    ASSERT_TRUE(above);
    const Window* window = GetWindow(view->window);
    MoveWindow(above->window, {window->bounds.x + 30, window->bounds.y, window->bounds.width, window->bounds.height});
    PumpMessages();
    // The upper window is moved 30 pixels to the right. Its frame lies outside its picture and
    // covers the lower view as well, so what stays visible is narrower than 30 by the frame's
    // thickness.
    EXPECT_EQ(ViewVisibleSize(*view), (gdi::Rect{0, 0, 30 - kFrameThickness, 80}));
    EXPECT_EQ(ViewVisibleSize(*above), (gdi::Rect{0, 0, 100, 80}));
    MoveWindow(above->window, window->bounds);
    PumpMessages();
    // At the same bounds the upper window covers the lower view entirely. Once it is hidden, it
    // counts as having no visible part itself.
    EXPECT_TRUE(ViewVisibleSize(*view).IsEmpty());
    ShowWindow(above->window, ShowState::Hidden);
    EXPECT_TRUE(ViewVisibleSize(*above).IsEmpty());
}

// Where the world window reaches past the picture, the kept image has nothing to show.
TEST_F(Viewer, OnlyWhatLiesOutsideTheKeptImageIsUncovered) {
    view = Show(Coordinates(100, 80));
    ASSERT_TRUE(view);
    EXPECT_TRUE(ViewUncoveredBounds(*view).IsEmpty());
    for (const auto& [corner, uncovered] : {std::pair{RealPoint{-20, 0}, gdi::Rect{0, 0, 20, 80}},
                                            {RealPoint{0, 30}, gdi::Rect{0, 50, 100, 80}},
                                            {RealPoint{-10, -10}, gdi::Rect{0, 0, 100, 80}}}) {
        view->world.x = corner.x;
        view->world.y = corner.y;
        // The world window is moved without a rendering, so the kept image is still the one of the
        // picture at the origin. From 30 down, the window reaches row 110 of a picture of 80 rows,
        // and rows 50 to 80 have nothing. Short at the left and at the top, the gap is an L, and
        // its bounds are the whole window.
        EXPECT_EQ(ViewUncoveredBounds(*view), uncovered) << corner.x << ", " << corner.y;
    }
}

TEST_F(Viewer, AWindowTooNarrowToDrawInIsRepaintedWholeWhenItGrows) {
    view = Show(Coordinates(100, 80));
    ASSERT_TRUE(view);
    // A copy of the bounds and not a pointer, as the next call changes the window's own.
    const WindowBounds bounds = GetWindow(view->window)->bounds;
    MoveWindow(view->window, {bounds.x, bounds.y, 40, bounds.height});
    PumpMessages();
    EXPECT_TRUE(view->flags.Has(ViewFlag::TooSmall));
    // The messages of the first showing and of the shrinking go, so that the one found below
    // belongs to the growing.
    notices.clear();
    MoveWindow(view->window, bounds);
    PumpMessages();
    EXPECT_FALSE(view->flags.Has(ViewFlag::TooSmall));
    const auto redrawn = std::ranges::find(notices, kUmRedrawRect, &Message::id);
    ASSERT_NE(redrawn, notices.end());
    // Pixels that were on the screen while the window was too narrow are not relied on: the
    // request covers the whole client area and not just the strip that was added.
    EXPECT_EQ(UnpackRect(redrawn->lParam), gdi::GetClientRect(view->window));
    EXPECT_EQ(Corners(), std::pair(gdi::Point{0, 0}, gdi::Point{99, 79}));
}

// Only the drivers' own message erases the window; the system's request leaves the picture.
TEST_F(Viewer, OnlyTheEraseMessageOfTheDriversErases) {
    view = Show(Coordinates(100, 80));
    ASSERT_TRUE(view);
    const auto corners = Corners();
    // The answer 0 tells the system that the background was not erased.
    EXPECT_EQ(SendMessage({view->window, Msg::EraseBackground}), 0);
    EXPECT_EQ(Corners(), corners);
    // Cleared by hand, so that the flag found set afterwards must come from the message.
    view->erased = false;
    Send(kUmEraseView);
    EXPECT_TRUE(view->erased);
    EXPECT_EQ(PictureOf(*gdi::WindowPixels(view->window)).At(view->extent.left, view->extent.top), kWhite);
}

// A rubber band smaller than ten pixels both ways is taken for a slip; a frame of factor 1 is the whole window.
TEST_F(Viewer, OnlyAFrameOfSomeSizeAsksForAZoom) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    const auto zooms = [&] { return std::ranges::count(notices, kUmZoomToRect, &Message::id); };
    const WorldWindow world = view->world;
    // Nine pixels each way are too few. The next band is as narrow but 20 pixels high, and one
    // side of ten or more is enough.
    Drag({20, 20}, {29, 29});
    EXPECT_EQ(zooms(), 0);
    EXPECT_EQ(view->world, world);
    Drag({20, 20}, {29, 40});
    EXPECT_EQ(zooms(), 1) << "Tall enough";

    // Goes back from the zoom that the second band caused, since the frame below is compared with
    // the view at that moment.
    Send(Msg::KeyDown, WParam(Key::Backspace));
    notices.clear();
    Send(kUmZoomFrame, 1);
    const gdi::Point centre{view->extent.Width() / 2, view->extent.Height() / 2};
    Send(Msg::LButtonDown, 0, MakeLParam(centre.x, centre.y));
    const auto zoom = std::ranges::find(notices, kUmZoomToRect, &Message::id);
    ASSERT_NE(zoom, notices.end());
    // A frame as large as the window, dropped at its centre, covers the extent exactly. The
    // message carries it in logical units and not in pixels.
    EXPECT_EQ(UnpackRect(zoom->lParam), ViewerToLogical(*view, view->extent));
}

// Outside the test because the bell's function captures nothing, and set to zero there before it
// is used.
int bells = 0;

// A picture that is shown whole turns its page with Page Up and Page Down, and beeps at either end.
TEST_F(Viewer, PageKeysTurnThePagesAndBeepAtTheEnds) {
    bells = 0;
    SetBell([] { ++bells; });
    const QdmFile raster = QdmFile::Raster(2, 2).AddRows({"#.", "RB"}).Add(op::Page{}).AddRows({"..", "#R"});
    view = Show(raster.Data(), "QDM");
    ASSERT_TRUE(view);
    // The pixels at the four corners, row by row. For a picture of 2 x 2 these show its four
    // colours at whatever size it is drawn.
    const auto pixels = [&] {
        const Picture shown = Shown(*view);
        return Palette{shown.At(0, 0), shown.At(shown.width - 1, 0), shown.At(0, shown.height - 1),
                       shown.At(shown.width - 1, shown.height - 1)};
    };
    EXPECT_THAT(pixels(), ElementsAre(kBlack, kWhite, kRed, kBlue));
    Send(Msg::KeyDown, WParam(Key::PageDown));
    // Pages count from 0, so the second and last page is number 1. Another Page Down rings the
    // bell and leaves both the number and the picture as they are.
    EXPECT_EQ(view->page, 1U);
    EXPECT_THAT(pixels(), ElementsAre(kWhite, kWhite, kBlack, kRed));
    Send(Msg::KeyDown, WParam(Key::PageDown));
    EXPECT_EQ(bells, 1);
    EXPECT_EQ(view->page, 1U);
    EXPECT_THAT(pixels(), ElementsAre(kWhite, kWhite, kBlack, kRed));
    Send(Msg::KeyDown, WParam(Key::PageUp));
    EXPECT_THAT(pixels(), ElementsAre(kBlack, kWhite, kRed, kBlue));
    Send(Msg::KeyDown, WParam(Key::PageUp));
    EXPECT_EQ(bells, 2);
    EXPECT_EQ(view->page, 0U);
    // Takes the counting function away again, so that later tests do not call it.
    SetBell(nullptr);
}

// A page with a palette of its own is shown in its colours, and one without in those of the first.
TEST_F(Viewer, EachPageIsShownInItsOwnColours) {
    QdmFile raster = QdmFile::Raster(2, 1).AddRows({"#."}).Add(op::Page{});
    // In "#." the first pixel is palette entry 1 and the second entry 0. With the second page's
    // palette they are blue and red. The third page has no palette and must not inherit that one.
    raster.Add(op::Palette{{kRed, kBlue, kWhite, kBlack}}).AddRows({"#."}).Add(op::Page{}).AddRows({"#."});
    view = Show(raster.Data(), "QDM");
    ASSERT_TRUE(view);
    std::vector<Palette> pages;
    for (const Key key : {Key::PageDown, Key::PageDown, Key::PageUp, Key::PageUp}) {
        // The pixels are taken before each key and once more after the last, which gives pages 1,
        // 2, 3, 2, 1. The second page is reached from both sides, so its colours have to be set up
        // again on the way back.
        pages.push_back(Shown(*view).pixels);
        Send(Msg::KeyDown, WParam(key));
    }
    pages.push_back(Shown(*view).pixels);
    const Palette first{kBlack, kWhite};
    EXPECT_THAT(pages, ElementsAre(first, Palette{kBlue, kRed}, first, Palette{kBlue, kRed}, first));
}

// A picture that fits is shown as it is; SCALE shrinks a larger one to the room, and MAXWIDTH a wider one to the room's
// width, with a vertical scroll bar when it is then too high.
TEST_F(Viewer, TheSwitchesFitAPictureToTheRoomOrToItsWidth) {
    const RealExtents room = ViewRoom(*Show(Coordinates(10, 10)));
    // The extents below follow from this room. 400 x 200 shrinks by 192 / 400 to 192 x 96, and 100
    // x 400 by 133 / 400 to 33 x 133. Fitted to the width, 400 x 1000 would be far higher than
    // 133, so it gets a bar and gives up the bar's room. 100 x 400 is narrower than the room and
    // keeps its size.
    ASSERT_EQ(std::pair(room.width, room.height), std::pair(192.0, 133.0));
    struct Case {
        int width;
        int height;
        const char* settings;
        gdi::Rect extent;
        bool verticalBar;
    };
    for (const auto& [width, height, settings, extent, verticalBar] :
         {Case{400, 200, "BMPSCALE=ON BMPMAXWIDTH=OFF", {0, 0, 192, 96}, false},
          {100, 400, "BMPSCALE=ON BMPMAXWIDTH=OFF", {0, 0, 33, 133}, false},
          {50, 40, "BMPSCALE=ON BMPMAXWIDTH=OFF", {0, 0, 50, 40}, false},
          {400, 100, "BMPSCALE=OFF BMPMAXWIDTH=ON", {0, 0, 192, 48}, false},
          {400, 1000, "BMPSCALE=OFF BMPMAXWIDTH=ON", {0, 0, 192 - kScrollBarRoom, 133}, true},
          {100, 400, "BMPSCALE=OFF BMPMAXWIDTH=ON", {0, 0, 100, 133}, true},
          {50, 40, "BMPSCALE=OFF BMPMAXWIDTH=ON", {0, 0, 50, 40}, false},
          {50, 20, "BMPSCALE=ON BMPMAXWIDTH=ON", {0, 0, 50, 20}, false},
          {50, 40, "BMPSCALE=OFF BMPMAXWIDTH=OFF", {0, 0, 50, 40}, false}}) {
        SCOPED_TRACE(Concat(std::to_string(width), " x ", std::to_string(height), " ", settings));
        view = Show(Coordinates(width, height), "BMP", settings);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->extent, extent);
        EXPECT_EQ(view->flags.Has(ViewFlag::VerticalBar), verticalBar);
        EXPECT_FALSE(view->flags.Has(ViewFlag::HorizontalBar));
        // The world window is in picture units, so this holds at whatever zoom the fit has chosen.
        EXPECT_EQ(view->world.width, width) << "All of the width is shown";
    }
}

// POW2 keeps the zoom of a raster picture a power of two, both when it is fitted to the room and when it is changed.
TEST_F(Viewer, PowersOfTwoZoomOnlyByPowersOfTwo) {
    view = Show(Coordinates(400, 200), "BMP", "BMPSCALE=ON");
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(ZoomOf(*view).x, 0.48) << "The room's width";
    view = Show(Coordinates(400, 200), "BMP", "BMPSCALE=ON BMPPOW2=ON");
    ASSERT_TRUE(view);
    // The room is 192 wide, and half of 400 is 200, so the next power down is taken.
    EXPECT_EQ(ZoomOf(*view).x, 0.25) << "Half would not fit";
    EXPECT_EQ(view->extent, (gdi::Rect{0, 0, 100, 50}));
    ASSERT_OK(RenderDocToView(view->document, {OpCommand::ZoomBy, {}, {}, 0.4}, *view));
    // The request alone would give 0.25 * 2.5 = 0.625, between two powers of two, and the view
    // takes the upper one.
    EXPECT_EQ(ZoomOf(*view).x, 1) << "Four times larger, not two and a half";
}

// The icon shows the picture shrunk to its width, framed, on white.
TEST_F(Viewer, AMinimisedViewerShowsAThumbnailOfThePicture) {
    view = Show(Coordinates(100, 80));
    ASSERT_TRUE(view);
    Send(Msg::SysCommand, kScMinimize);
    ASSERT_TRUE(IsIconic(view->window));
    // Without an invalid part the paint message that follows would have nothing to draw.
    gdi::InvalidateRect(view->window, std::nullopt, gdi::Erase::No);
    Send(Msg::Paint);
    const Picture icon = PictureOf(*gdi::WindowPixels(view->window));
    ASSERT_EQ(std::pair(icon.width, icon.height), std::pair(kIconSide, kIconSide));
    EXPECT_EQ(icon.At(0, 0), kBlack);
    EXPECT_EQ(icon.At(kIconSide - 1, kIconSide / 2), kBlack);
    EXPECT_EQ(icon.At(kIconSide / 2, kIconSide - 1), kBlack);
    EXPECT_EQ(icon.At(kIconSide / 2, kIconSide - 3), kWhite) << "Below the thumbnail of 36 x 32";
    // The thumbnail takes the full width of 36 pixels but 32 of the rows, from the top. The icon's
    // middle pixel is then column 18 of 36, or 50 of the picture's 100, and row 18 of 32, or 45 of
    // its 80.
    const gdi::Point middle = SourceOf(icon.At(kIconSide / 2, kIconSide / 2));
    EXPECT_NEAR(middle.x, 50, 3);
    EXPECT_NEAR(middle.y, 45, 3);
}

// Without scroll bars or a fit to the window, a larger window would show nothing more.
TEST_F(Viewer, AViewerIsMaximisedOnlyWhenThatCanShowMore) {
    struct Recorder : DisplayHost {
        void ShowNotice(ViewerNotice notice) override { shown.push_back(notice); }
        std::vector<ViewerNotice> shown;
    } recorder;
    // The notices go to the host, so this display has one of its own that keeps them. The host is
    // declared first and so outlives the display.
    Display recorded{list, recorder};
    recorded.frame = display_->frame;
    recorded.mdiClient = display_->mdiClient;
    view = Show(Coordinates(40, 30));
    ASSERT_TRUE(view);
    DocView* small = nullptr;
    ASSERT_OK(ViewCreateDevice(recorded, small, ViewKind::Window));
    ASSERT_OK(RenderDocToView(view->document, {}, *small));
    PumpMessages();
    const WindowBounds bounds = GetWindow(small->window)->bounds;
    // The picture of 40 x 30 is shown whole at its own size. The viewer answers 1 for a command
    // that it has dealt with itself, and the window stays as it was.
    EXPECT_EQ(SendMessage({small->window, Msg::SysCommand, kScMaximize}), 1);
    EXPECT_THAT(recorder.shown, ElementsAre(ViewerNotice::CannotEnlarge));
    EXPECT_EQ(GetWindow(small->window)->bounds, bounds);

    // A view that fits its window can show the picture larger, so the same command is now carried
    // out.
    small->fitsWindow = true;
    SendMessage({small->window, Msg::SysCommand, kScMaximize});
    PumpMessages();
    EXPECT_GT(GetWindow(small->window)->bounds.width, bounds.width);
    // Closed while the display and its host still exist, and pumped so that no message for it is
    // left waiting.
    SendMessage({small->window, Msg::Close});
    PumpMessages();
}

TEST_F(Views, ADocumentCountsItsColoursAndTellsWhetherItsDrawingIsTurned) {
    for (const auto& [bits, count] : {std::pair{1, 2U}, {4, 16U}, {8, 256U}, {24, 0U}}) {
        DocView* view = Show(Stripes(bits, {kRed, kGreen}));
        ASSERT_TRUE(view);
        // The count comes from the bits of a pixel and not from the two colours in use. A picture
        // of 24 bits has no palette and counts 0.
        EXPECT_EQ(DocColourCount(*view->document), count) << bits << " bits";
    }

    DocumentPtr drawing;
    inputs_.push_back(std::make_unique<MemoryStream>(Quadrants().Data()));
    ASSERT_OK(DocOpen(list, drawing, {"", inputs_.back().get()}, "QDM"));
    // The document is open but not yet rendered to a view, so there is none to find, and a
    // question about a turn has the answer no.
    EXPECT_EQ(DocFindView(*display_, *drawing), nullptr);
    EXPECT_FALSE(DocViewIsTransformed(*display_, *drawing)) << "No view shows it";
    DocView* view = nullptr;
    ASSERT_OK(ViewCreateDevice(*display_, view, ViewKind::Window));
    ASSERT_OK(RenderDocToView(drawing, {}, *view));
    EXPECT_EQ(DocFindView(*display_, *drawing), view);
    EXPECT_FALSE(DocViewIsTransformed(*display_, *drawing));
    ASSERT_OK(RenderDocToView(drawing, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", "90"}}}}, *view));
    EXPECT_TRUE(DocViewIsTransformed(*display_, *drawing));

    DocView* raster = Show(Coordinates(20, 10));
    ASSERT_TRUE(raster);
    ASSERT_OK(RenderDocToView(raster->document, {OpCommand::Refresh, {}, {}, 1, {{{"~~~ROT", "90"}}}}, *raster));
    EXPECT_EQ(raster->extent, (gdi::Rect{0, 0, 10, 20}));
    // The raster picture was converted again into one of 10 x 20, and the view shows that one as
    // it is. A drawing keeps its contents and is turned while it is drawn, which is what the
    // question is about.
    EXPECT_FALSE(DocViewIsTransformed(*display_, *raster->document)) << "A turned raster picture is a new picture";

    // A viewer still shows both.
    const Closed closed = DocViewClose(raster->document, *raster);
    // The document and its view are still in use, so the call leaves both, and the view keeps its
    // place in the list.
    EXPECT_FALSE(closed.view || closed.document);
    EXPECT_TRUE(ViewIndex(*raster));
}

// "HHH" in Arial on three lines of a third of the picture each: plain, bold and italic.
ByteVector StyledLines() {
    constexpr int kLine = 100;
    constexpr int kEm = 80;
    constexpr int kBold = 700;
    Metafile file;
    // Metafile records give the height before the width, so this is a window 200 wide and 300
    // high. The text records below likewise give y before x.
    file(WmfFunction::SetWindowExt, 3 * kLine, 2 * kLine);
    // A negative height asks for an em of 80 units and not for a cell of that height. The fonts
    // are created first, so they take the object numbers 0, 1 and 2.
    for (const auto& [weight, italic] : {std::pair{0, 0}, {kBold, 0}, {0, 1}})
        file.Raw(WmfFunction::CreateFontIndirect,
                 ByteBuilder{}.U16(-kEm, 0, 0, 0, weight).U8(italic, 0, 0, 0, 0, 0, 0, 0).Text("Arial").Align(2));
    // Line and font share a number, so the first line is plain, the second bold and the third
    // italic. A byte of zero pads the three letters to whole 16-bit words, without which the
    // position after them would be read wrongly.
    for (int line = 0; line < 3; ++line)
        file(WmfFunction::SelectObject, line)
            .Raw(WmfFunction::TextOut, ByteBuilder{}.U16(3).Text("HHH").U8(0).U16(line * kLine + 5, 10));
    return file.Data();
}

// Plain, bold and italic.
using StyledInk = std::array<InkShape, 3>;

// Each line of text lies within its own third of the height, so the shape of its ink can be
// measured apart from the others.
StyledInk InkOfStyledLines(const Picture& picture) {
    const int line = picture.height / 3;
    return {InkShapeOf(picture, 0, line), InkShapeOf(picture, line, 2 * line), InkShapeOf(picture, 2 * line, 3 * line)};
}

// The file that the program writes of the same size.
StyledInk InkOfConvertedLines(const Picture& beside) {
    // Written at the pixel size of the other picture, because amounts of ink can be compared just
    // between pictures of the same size. The check below makes sure that the converter kept to it.
    const Picture written =
        Convert("WMF", StyledLines(), "BMP",
                Concat("WMF_DEFAULT=Arial BMPUNITS=PIX BMPDEP=24 BMPW=", std::to_string(beside.width),
                       " BMPH=", std::to_string(beside.height)))
            .picture;
    EXPECT_EQ(std::pair(written.width, written.height), std::pair(beside.width, beside.height));
    return InkOfStyledLines(written);
}

// A view and a printer draw text in the weight and slant that a file gets.
TEST_F(Views, BoldAndItalicTextLooksAsInAConvertedFile) {
    const DocView* view = Show(StyledLines(), "WMF");
    ASSERT_TRUE(view);
    const std::vector<Picture> pages =
        Print(StyledLines(), "WMF", {.width = 200, .height = 300, .dotsPerInch = 100}, {});
    ASSERT_EQ(pages.size(), 1U);
    // The paper is 200 x 300 dots, the shape of the drawing, so the printed lines divide into the
    // same thirds as the shown ones.
    for (const auto& [route, drawn] : {std::pair{"shown", Shown(*view)}, {"printed", pages.front()}}) {
        SCOPED_TRACE(route);
        const StyledInk inFile = InkOfConvertedLines(drawn);
        const StyledInk drawnInk = InkOfStyledLines(drawn);
        // The same demands on both sides: enough ink to be text at all, clearly more of it in
        // bold, and a slant in the italic line alone. Without them, two equally wrong pictures
        // would pass the comparison below.
        for (const auto& [plain, bold, italic] : {drawnInk, inFile}) {
            EXPECT_GT(plain.ink, 300);
            EXPECT_GT(bold.ink, 1.3 * plain.ink);
            EXPECT_NEAR(italic.ink, plain.ink, 0.1 * plain.ink);
            EXPECT_NEAR(plain.lean, 0, 0.5);
            EXPECT_NEAR(bold.lean, 0, 0.5);
            EXPECT_GT(italic.lean, 1.5);
        }
        // Smoothed edges add grey, where a file's pixels are wholly ink or not and its stems are rounded to pixels.
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(drawnInk[i].ink, inFile[i].ink, 0.25 * inFile[i].ink) << i;
            EXPECT_NEAR(drawnInk[i].lean, inFile[i].lean, 0.5) << i;
        }
        // The ratio of bold to plain does not depend on how the edges are smoothed, so it is
        // compared as well as the amounts.
        EXPECT_NEAR(drawnInk[1].ink / drawnInk[0].ink, inFile[1].ink / inFile[0].ink, 0.3);
    }
}

// A text screen of an unusual grid gets a window of whole cells.
TEST_F(Viewer, AWindowHoldsWholeCellsOfAnUnusualTextScreen) {
    QdmFile screen = QdmFile::Drawing(300, 140);
    screen.caps.push_back({Gop::CellText});
    // Seven rows of nine columns, with two bytes for each of the 63 cells.
    screen.Add(op::CellText{7, 9, op::CellText::kMonochrome, ByteVector(2 * 7 * 9, 0x07)});
    view = Show(screen.Data(), "QDM");
    ASSERT_TRUE(view);
    // The width has to divide by the nine columns and the height by the seven rows, or some cells
    // would be a pixel larger than others. The last check asks for more than ten pixels a column,
    // so that a tiny window does not pass.
    EXPECT_EQ(view->extent.Width() % 9, 0) << view->extent.Width();
    EXPECT_EQ(view->extent.Height() % 7, 0) << view->extent.Height();
    EXPECT_GT(view->extent.Width(), 9 * 10);
}
TEST_F(Viewer, FontBoxesTellOfAClickAndOfAResize) {
    view = Show(Coordinates(240, 200));
    ASSERT_TRUE(view);
    std::vector<FontBox> boxes{{5, 9, {20, 20, 60, 40}}, {6, 1, {80, 60, 120, 70}}};
    // The message carries the address of the list, which therefore has to stay alive while the
    // viewer works with the boxes.
    Send(kUmFontBoxes, 0, reinterpret_cast<LParam>(&boxes));
    // A press and a release at one point inside the first box, before its edge is pulled.
    Send(Msg::LButtonDown, 0, MakeLParam(30, 30));
    Send(Msg::LButtonUp, 0, MakeLParam(30, 30));
    // The handle in the middle of the right edge doubles the width.
    Send(Msg::LButtonDown, 0, MakeLParam(60, 30));
    Send(Msg::MouseMove, 0, MakeLParam(61, 30));
    Send(Msg::MouseMove, 0, MakeLParam(100, 35));
    Send(Msg::LButtonUp, 0, MakeLParam(100, 35));
    ASSERT_EQ(notices.back().id, kUmFontResized);
    EXPECT_EQ(notices.back().wParam, 5U);
    // The box is 40 wide, and pulling its right edge from 60 to 100 makes it 80. The factors are
    // in units of 1 / 2048, so 4096 is twice the width and 2048 the same height. The five rows
    // that the pointer moved down do not count at this handle.
    EXPECT_EQ(notices.back().lParam, MakeLParam(4096, 2048));

    // The boxes are given again after the change of size, and the second one is used this time.
    Send(kUmFontBoxes, 0, reinterpret_cast<LParam>(&boxes));
    Send(Msg::LButtonDown, 0, MakeLParam(100, 65));
    Send(Msg::LButtonUp, 0, MakeLParam(100, 65));
    Send(Msg::LButtonDown, 0, MakeLParam(90, 66));
    ASSERT_EQ(notices.back().id, kUmFontClicked);
    // The second press lies in the same box as the first, at another point. The answer carries the
    // first two numbers of that box.
    EXPECT_EQ(notices.back().lParam, MakeLParam(6, 1));
}

class ScreenOfAPalette : public Views {
protected:
    // A screen of 8 bits shows its pixels through a palette, which the tests below need.
    ScreenOfAPalette() : Views{8} {}
};

// The fixed palette is in place before the first picture, and the view made for it is gone again.
TEST_F(ScreenOfAPalette, TheStartPreparesThePaletteOnlyWhenItIsFixed) {
    for (const auto& [mode, prepared] : {std::pair{"FIX", true}, {"VAR", false}}) {
        SetTags(tags, Concat("DEFPAL=", mode));
        // A new display for each mode, so that the palette of one is not still there for the
        // other. The documents and tags are shared with the fixture.
        Display display{list, host_};
        InitDisplayOutput(display);
        // A fixed palette is known before there is a picture and has its 256 entries at once. In
        // the other mode it stays empty at the start.
        EXPECT_EQ(display.palette.Colours().colours.size(), prepared ? 256U : 0U) << mode;
        EXPECT_TRUE(display.views.ordered.empty());
    }
}

// A picture of 256 colours or fewer brings its own palette to the screen.
TEST_F(ScreenOfAPalette, APictureShowsInItsOwnColoursUnlessThePaletteIsFixed) {
    const Palette colours{kBlack, kWhite, kRed, kGreen, kBlue, {255, 255, 0}, kOrange, GreyOf(100)};
    // A picture of many colours leaves the default palette on the screen, even where the static colours lie.
    SetTags(tags, "DEFPAL=SVAR");
    InitDisplayOutput(*display_);
    ViewDestroyNow(*Show(Stripes(24, colours)));
    for (const char* settings : {"DEFPAL=VAR MERGEPAL=ON", "DEFPAL=VAR", "DEFPAL=SVAR", "DEFPAL=AUTO"}) {
        SCOPED_TRACE(settings);
        // The first case also sets MERGEPAL, which would otherwise stay in force for the cases
        // after it.
        tags.entries.clear();
        SetTags(tags, settings);
        InitDisplayOutput(*display_);
        DocView* view = Show(Stripes(8, colours));
        ASSERT_TRUE(view);
        const Picture shown = Shown(*view);
        for (int stripe = 0; stripe < kStripeCount; ++stripe)
            EXPECT_EQ(MeanOfStripe(shown, stripe).Distance(colours[stripe]), 0) << stripe;
        // The view goes before the next case, so that its palette does not compete with the next
        // picture's for the screen.
        ViewDestroyNow(*view);
    }
}

}  // namespace
}  // namespace qv

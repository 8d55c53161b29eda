// The TWAIN connection and its reader, against a scripted source manager.

#include "readers/raster/acquire/twain.h"

#include "support/convert.h"
#include "support/scanner.h"

namespace qv {
namespace {

using namespace twain;
using testing::ElementsAre;
using testing::HasSubstr;
using Request = Scanner::Request;

// Runs the acquisition calls and the reader against a Scanner, a scripted source manager that
// answers while the object is in scope. A test first sets what it offers or how it fails, then
// connects, and checks the requests it noted, the values set on it and the pictures. Connect
// acquires without a window; Scan connects first and then converts, with an empty path, what the
// scanner delivers.
Status Connect(std::string_view settings = {}) {
    return TwainSelectAndAcquire(kNoWindow, TestDocuments{settings}.tags);
}

// The settings go to the conversion and not to the connection, and a connection that fails is
// already an error here.
Converted Scan(std::string_view settings = {}) {
    EXPECT_OK(Connect());
    return ConvertFile("TWN", "", "BMP", settings);
}

// Without a desktop a message box goes to standard error.
std::string BoxesShownBy(const std::function<void()>& action) {
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
}

TEST(Twain, FailsWithoutASourceManager) {
    EXPECT_EQ(Connect(), Status::TwainFailed);
    EXPECT_EQ(TwainSelectSource(kNoWindow), Status::TwainFailed);
    EXPECT_EQ(ConvertFile("TWN", "").status, Status::TwainFailed);
    EXPECT_FALSE(TwainProcessMessage({}, {}, {}));
}

TEST(Twain, NegotiatesOneUncompressedImageInMemory) {
    Scanner scanner;
    // Both start at values that do not suit, so both are set, and the pixel types are asked for in
    // the order 2, 0, 1, 3.
    scanner.values = {{CapId::XferCount, 0xFFFF}, {CapId::PixelType, 5}};
    // The least size comes first: 16384 is raised to 32768, while the 40000 asked for later lies
    // in range and is kept.
    scanner.sizes = {32768, 0x20000, 0x10000};
    ASSERT_OK(Connect("BUFFERSIZE=16384"));
    const decltype(scanner.valuesSet) expected{{CapId::XferCount, {1}},
                                               {CapId::XferMech, {2}},
                                               {CapId::PixelType, {2, 0, 1, 3}},
                                               {CapId::Units, {0}},
                                               {CapId::Compression, {0}}};
    EXPECT_EQ(scanner.valuesSet, expected);
    EXPECT_EQ(TwainXferSizeGet(), 32768U);
    EXPECT_STREQ(scanner.application.productName, "Vimbra Import");
    EXPECT_EQ(scanner.requests.back(), Request(Data::UserInterface, Verb::EnableSource));

    scanner.valuesSet.clear();
    scanner.values = {{CapId::XferCount, 1}, {CapId::PixelType, 3}};
    ASSERT_OK(Connect("BUFFERSIZE=40000"));
    // Count 1 and type 3 already suit and are not set again, which leaves three of the five.
    EXPECT_EQ(scanner.valuesSet.size(), 3U);
    EXPECT_EQ(TwainXferSizeGet(), 40000U);
}

TEST(Twain, AFailedStepShowsItsConditionAndEndsTheConnection) {
    // The condition decides what the failed opening means: 0 counts as no error and the connection
    // goes on, 5 ends it without a box, and 7 gets the general text.
    const std::tuple<int, Status, std::string> cases[] = {
        {0, Status::Ok, ""},
        {5, Status::TwainFailed, ""},
        {4, Status::TwainFailed, "in use"},
        {7, Status::TwainFailed, "Unknown error."},
    };
    for (const auto& [condition, status, text] : cases) {
        SCOPED_TRACE(condition);
        Scanner scanner;
        scanner.failing = {{Data::Identity, Verb::OpenSource}};
        scanner.values[CapId::PixelType] = 0;
        scanner.condition = condition;
        const std::string shown = BoxesShownBy([expected = status] { EXPECT_EQ(Connect(), expected); });
        EXPECT_THAT(shown, HasSubstr(text));
        // HasSubstr finds the empty text in any string, so this line is what proves that no box
        // was shown.
        EXPECT_EQ(shown.empty(), text.empty());
        EXPECT_EQ(scanner.requests.back() == Request(Data::Parent, Verb::CloseManager), status != Status::Ok);
    }
}

TEST(Twain, SelectingAndProbingLeaveTheManagerClosed) {
    Scanner scanner;
    EXPECT_OK(TwainSelectSource(kNoWindow));
    EXPECT_THAT(scanner.requests,
                ElementsAre(Request(Data::Parent, Verb::OpenManager), Request(Data::Identity, Verb::GetDefault),
                            Request(Data::Identity, Verb::UserSelect), Request(Data::Parent, Verb::CloseManager)));
    EXPECT_TRUE(TwainIsAvailable(kNoWindow, TestDocuments{"TWAIN=YES"}.tags));
    EXPECT_EQ(scanner.requests.back(), Request(Data::Parent, Verb::CloseManager));
    EXPECT_TRUE(TwainIsAvailable(kNoWindow, {}));
}

TEST(Twain, AcquiresEveryPendingImageAndThenCloses) {
    Scanner scanner;
    ASSERT_OK(Connect());
    int images = 0;
    const auto count = [&] { return ++images, Status::Ok; };
    // The source claims no event yet, so the message is not taken and no image is acquired.
    EXPECT_FALSE(TwainProcessMessage({}, {}, count));
    scanner.eventAnswer = Verb::XferReady;
    // Two more images wait behind the announced one, so `count` runs three times.
    scanner.pendingImages = 2;
    EXPECT_TRUE(TwainProcessMessage({}, {}, count));
    EXPECT_EQ(images, 3);
    EXPECT_THAT(std::vector(scanner.requests.end() - 3, scanner.requests.end()),
                ElementsAre(Request(Data::UserInterface, Verb::DisableSource),
                            Request(Data::Identity, Verb::CloseSource), Request(Data::Parent, Verb::CloseManager)));
}

TEST(Twain, ColourRowsArriveInBlocksAndMayEndEarly) {
    Scanner scanner;
    scanner.Offer(PixelType::Rgb, 24, 1, 9);
    scanner.info.xResolution.whole = scanner.info.yResolution.whole = 100;
    // Rows are 4 bytes apart in the first block, a pixel and a filler, and 3 in the second. The
    // half row of sevens is dropped, and the four whole rows make the picture, although nine were
    // announced.
    const decltype(scanner.blocks) blocks{
        {{255, 0, 0, 9, 0, 255, 0, 9, 7, 7}, Result::Success},  // Two rows and a half.
        {{0, 0, 255, 255, 255, 0}, Result::XferDone, 3}};
    for (const std::string_view settings : {"", "BUFFERSIZE=1 TWAINXFER=handle", "BUFFERSIZE=12"}) {
        scanner.blocks = blocks;
        const Converted scanned = Scan(settings);
        EXPECT_THAT(scanned.picture.Rows(), ElementsAre("R", "G", "B", "Y")) << settings;
        EXPECT_EQ(scanner.memoryFlags, settings.ends_with("handle") ? MemoryFlags::OwnHandle : MemoryFlags::OwnPointer);
    }
}

TEST(Twain, ThePaletteComesFromTheFirstSourceThatHasOne) {
    constexpr Palette8 kRedGreen{2, 0, {{0, 255, 0, 0}, {1, 0, 255, 0}}};
    // By depth, 0x40 is 0 then 1, 0x03 0xF0 at 6 bits is 0 then 63, and 0x10 is index 1 then 0.
    // Black and white goes by the flavour, where 1 makes 0 white, and ignores the palette; grey
    // prefers the palette. A palette picture without one becomes grey from black up, even at
    // flavour 1.
    const struct {
        PixelType type;
        int bits;
        ByteVector row;
        std::optional<int> flavor;
        std::optional<Palette8> palette;
        std::string expected;
        int condition = 5;
    } cases[] = {
        {PixelType::BlackAndWhite, 1, {0x40}, 1, kRedGreen, ".#"},
        // A source that has no flavour and reports no error has zero black, whatever its palette.
        {PixelType::BlackAndWhite, 1, {0x40}, {}, kRedGreen, "#.", 0},
        {PixelType::BlackAndWhite, 1, {0x40}, {}, {}, "#.", 0},
        {PixelType::Grey, 8, {0, 1}, 1, kRedGreen, "RG"},
        {PixelType::Grey, 8, {0, 255}, 1, {}, ".#"},
        {PixelType::Grey, 6, {0x03, 0xF0}, {}, {}, "#."},
        {PixelType::Palette, 4, {0x10}, {}, kRedGreen, "GR"},
        {PixelType::Palette, 4, {0x0F}, 1, {}, "#."},
    };
    for (const auto& each : cases) {
        Scanner scanner;
        scanner.Offer(each.type, each.bits, 2, 1);
        scanner.blocks = {{each.row, Result::XferDone, static_cast<std::uint32_t>(each.row.size())}};
        scanner.palette = each.palette;
        scanner.condition = each.condition;
        if (each.flavor)
            scanner.values[CapId::PixelFlavor] = *each.flavor;
        EXPECT_THAT(Scan().picture.Rows(), ElementsAre(each.expected)) << &each - cases;
    }
}

TEST(Twain, ASourceThatMisbehavesGivesAnError) {
    // Each case alters the sound scan set up below. An overlarge claimed size is tolerated, a
    // cancel is the user's abort, and 3 bytes per row are too few for 4 grey pixels.
    const std::pair<std::function<void(Scanner&)>, Status> cases[] = {
        {[](Scanner& scanner) { scanner.blocks[0].claimedSize = 1 << 30; }, Status::Ok},
        {[](Scanner& scanner) { scanner.blocks[0].result = Result::Cancel; }, Status::UserAbort},
        {[](Scanner& scanner) { scanner.blocks[0].result = Result::Failure; }, Status::TwainFailed},
        {[](Scanner& scanner) {
             // Success without data brings the picture no further and could go on for ever, so it
             // is an error.
             scanner.blocks[0] = {{}, Result::Success};
         },
         Status::TwainFailed},
        {[](Scanner& scanner) { scanner.blocks[0].bytesPerRow = 3; }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.info.compression = 1; }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.info.planar = scanner.info.samplesPerPixel = 3; }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.Offer(PixelType{5}, 8, 4, 1); }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.Offer(PixelType::Grey, 16, 2, 1); }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.Offer(PixelType::Grey, 8, 4, -1); }, Status::TwainFailed},
        {[](Scanner& scanner) { scanner.sizes = {}; }, Status::TwainFailed},
        {[](Scanner& scanner) {
             // No flavour is offered, and condition 5 makes that an error; with condition 0 such a
             // picture is read as zero black.
             scanner.Offer(PixelType::BlackAndWhite, 1, 8, 1);
             scanner.condition = 5;
         },
         Status::TwainFailed},
    };
    for (const auto& each : cases) {
        Scanner scanner;
        scanner.Offer(PixelType::Grey, 8, 4, 100);
        scanner.blocks = {{{1, 2, 3, 4}}};
        // The change comes last, over a setup that works. Scan expects the connection to succeed,
        // so the failure must come from the reading.
        each.first(scanner);
        EXPECT_EQ(Scan().status, each.second) << &each - cases;
    }
}

}  // namespace
}  // namespace qv

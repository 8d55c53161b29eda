// The records that the WMF, CGM, WPG and CMF writers make of given operators.

#include <map>
#include <numeric>
#include <sstream>

#include "base/fields.h"
#include "picture/geometry.h"
#include "support/bytes.h"
#include "support/convert.h"
#include "support/device.h"
#include "support/metafile.h"
#include "support/qdm_file.h"
#include "writers/cmf/cmf_records.h"
#include "writers/writer_table.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using Words = std::vector<int>;

// A writer that is open for a drawing of 4 by 2 inches.
struct Drawing {
    // The source measures 400 by 200 pixels at 100 to the inch, and the writer is opened here, so
    // its header is already in the file before the first operator is added. A test that opens the
    // writer again on the same file has to truncate the file first.
    explicit Drawing(std::string_view key, std::string_view settings = {}) : dest{key, settings} {
        source.flags = {DeviceFlag::Vector, DeviceFlag::YUp, DeviceFlag::PitchFromFile};
        source.width = 400;
        source.height = 200;
        source.pitchX = source.pitchY = kPitch100Dpi;
        // The destination keeps the address of a member of this object, so a Drawing must stay
        // where it was built. That is why Add and AddLines return references. The size has to be
        // in place before the geometry is worked out from it.
        dest.sizeSpec = &size;
        EXPECT_OK(SetupDestGeometry(source, dest));
        EXPECT_OK(WriterLookup(key, *dest.tags)->open(source, dest));
    }

    // Payloads are in the writer's own units and reach the file unscaled: a line to (59, 0) comes
    // out as 59, 0. The fold stops at the first payload that cannot be stored, and the payloads
    // after it are not written.
    Drawing& Add(const auto&... payloads) {
        EXPECT_TRUE(((WriteOp(dest.ops, payloads) == Status::Ok) && ...));
        return *this;
    }

    // The points run from (1, 0) to (count, 0), each a different one, so a polyline that is cut
    // can be checked by the x of its first point.
    Drawing& AddLines(int count) {
        for (int i = 1; i <= count; ++i)
            Add(op::LineTo{MakePoint(i, 0)});
        return *this;
    }

    // The operators were written to the end of their stream, so it has to be rewound before the
    // driver reads them, and the driver has to be closed before the contents are complete. The
    // result is a copy, which outlives a temporary Drawing.
    ByteVector File() {
        EXPECT_OK(dest.ops.Rewind());
        EXPECT_OK(DriverNext(dest));
        EXPECT_OK(DriverClose(dest));
        return ByteBuilder{}.Add(dest.file->Contents());
    }

    TestDevice source{"PGL"};
    TestDevice dest;
    SizeSpec size;
};

// A disk that takes nothing: writes fail once they reach it.
class FullDisk final : public Stream {
public:
    // The failure is a parameter because the tests tell an output that cannot be written from
    // temporary space that has run out.
    explicit FullDisk(Status failure = Status::WriteFailed)
        : Stream{{StreamFlag::Write, StreamFlag::Create}}, failure_{failure} {}

private:
    // Reading finds no bytes and no error, like an empty file, so any failure that a test sees
    // comes from writing.
    Status ReadStore(std::int64_t, MutableBytes, std::size_t& count) override {
        count = 0;
        return Status::Ok;
    }
    std::int64_t StoreSize() const override { return 0; }
    Status WriteStore(std::int64_t, Bytes) override { return failure_; }

    Status failure_;
};

TEST(DrawingWriters, ACancelAFullDiskOrCutOperatorsEndThePicture) {
    for (const char* key : {"WMF", "CGM", "WPG", "CMF"}) {
        Drawing cancelled{key};
        cancelled.Add(op::MoveTo{}, op::LineTo{{5, 5}});
        // The callback asks for the end at its first call, so the two operators before it need not
        // be finished for the status to be UserAbort.
        cancelled.dest.cancel = [](JobStatus&) { return true; };
        ASSERT_OK(cancelled.dest.ops.Rewind());
        EXPECT_EQ(DriverNext(cancelled.dest), Status::UserAbort) << key;

        Drawing full{key};
        FullDisk disk;
        full.dest.stream = &disk;
        // The constructor opened the writer on the drawing's own file, so it is opened again to
        // send the header to the full disk. This still succeeds, as the header stays in the
        // stream's buffer.
        ASSERT_OK(WriterLookup(key, *full.dest.tags)->open(full.source, full.dest));
        // More than the Stream's buffer holds, so that the writes reach the disk.
        const op::Polygon large{{}, std::vector<Point>(8000, {7, 9})};
        // Three polygons make 24000 points, at four bytes each about 96000 bytes in the binary
        // formats.
        full.Add(large, large, large);
        ASSERT_OK(full.dest.ops.Rewind());
        EXPECT_EQ(DriverNext(full.dest), Status::WriteFailed) << key;

        // The operators were cut short, or could not be stored: only the second is the temporary space's fault.
        // CGM calls both a write error.
        const auto withOperators = [&](OpStream& ops) {
            Drawing drawing{key};
            drawing.dest.opStream = &ops;
            return DriverNext(drawing.dest);
        };
        const bool cgm = std::string_view{key} == "CGM";
        // The operator's head announces 100, but a single word follows it, so the reader runs out
        // in the middle of the payload.
        OpStream cut{std::make_unique<MemoryStream>(ByteBuilder{}.U16(static_cast<int>(Gop::LineTo), 100, 7).Data())};
        EXPECT_EQ(withOperators(cut), cgm ? Status::WriteFailed : Status::ShortRead) << key;
        // The three operators of 40000 bytes are more than the buffer keeps, so the store is
        // reached and refuses. Their results are dropped on purpose: the failure has to come back
        // later, when the driver runs over these operators.
        OpStream unstored{std::make_unique<FullDisk>(Status::NoDiskSpace)};
        for (int i = 0; i < 3; ++i)
            (void)unstored.WriteData(Gop::Nop, ByteVector(40000));
        EXPECT_EQ(withOperators(unstored), cgm ? Status::WriteFailed : Status::NoTempSpace) << key;
    }
}

// The records of a file in their order, each as its type and its payload in words. The WMF, CGM
// and WPG readers below all fill this one shape, so the tests can ask by type or by order.
struct Records : std::vector<std::pair<int, Words>> {
    // Payloads come back in file order, one entry for each record of the type, and the list is
    // empty when there is none. Tests use that to show both that a record is absent and that no
    // surplus one was written.
    std::vector<Words> Of(int type) const {
        std::vector<Words> found;
        for (const auto& [each, words] : *this) {
            if (each == type)
                found.push_back(words);
        }
        return found;
    }

    // The first records are left out so that a test need not repeat a writer's set-up. Skipping as
    // many as there are, or more, gives an empty list.
    Words Types(std::size_t skipped) const {
        Words types;
        for (std::size_t i = skipped; i < size(); ++i)
            types.push_back(at(i).first);
        return types;
    }
};

// Words are read as signed, which is why expected values hold -1 for 0xFFFF and -256 for 0xFF00.
// An odd byte at the end is dropped. CGM needs the big-endian order, the other binary formats the
// default.
Words WordsOf(Bytes bytes, std::endian order = std::endian::little) {
    Words words;
    for (FieldReader in{bytes, order}; in.Remaining() >= 2;)
        words.push_back(in.I16());
    return words;
}

// The records that the WMF writer makes before those of the first operator. Types skips them, so
// this number has to follow any change to what the writer sets up.
constexpr std::size_t kWmfSetUpRecords = 10;

// Skips the placeable header of 22 bytes and the metafile header of 18, so a file of the flavour
// without the placeable header cannot be read here. The closing record, of function 0, is part of
// the result.
Records WmfRecordsOf(Bytes file) {
    Records records;
    FieldReader in{file.subspan(22 + 18)};
    while (!in.AtEnd()) {
        const std::size_t words = in.U32();
        const int function = in.U16();
        // A record's size counts words and includes its own size field and function, which take 6
        // bytes. A pen of 8 words therefore has 2 * 8 - 6 = 10 bytes of payload.
        records.emplace_back(function, WordsOf(in.Take(2 * words - 6)));
    }
    EXPECT_OK(in.Result());
    return records;
}

TEST(WmfWriter, HeadersHoldTheBoxTheChecksumAndTheSize) {
    const ByteVector file = Drawing{"WMF"}.File();
    const Words head = WordsOf(file);
    // Words 3 to 7 are the box and the units per inch. Four inches at 606 are 2424 units and two
    // are 1212; the box adds 24 and 12 on each side, so it runs from -24 to 2448 and from -12 to
    // 1224.
    EXPECT_EQ(Words(head.begin() + 3, head.begin() + 8), (Words{-24, -12, 2448, 1224, 606}));
    // The eleventh word is the exclusive or of the ten before it, so all eleven together give
    // zero.
    EXPECT_EQ(std::accumulate(head.begin(), head.begin() + 11, 0, std::bit_xor{}), 0);
    // The second header: type 1, 9 words long, version 0x300, the file's size in words as a low
    // and a high half, one object, and the largest record. A pen takes 3 words of head and 5 of
    // payload, which makes 8.
    EXPECT_EQ(Words(head.begin() + 11, head.begin() + 18),
              (Words{1, 9, 0x300, (static_cast<int>(file.size()) - 22) / 2, 0, 1, 8}))
        << "The largest record of an empty picture is its first pen.";
    EXPECT_EQ(Drawing("WMF", "WMFFLAV=ventura").File(), ByteVector(file.begin() + 22, file.end()));

    // The largest record: a polygon of 100 points, closed by a 101st, takes 6 + 2 + 404 bytes.
    std::vector<Point> points(100);
    for (int i = 0; i < 100; ++i)
        points[i] = MakePoint(i, i % 2);
    const Words large = WordsOf(Drawing{"WMF"}.Add(op::Polygon{{}, points}).File());
    // The largest record is a 32-bit count of words, low half first, at words 6 and 7 of the
    // second header, which itself starts at word 11. The 412 bytes of the polygon make 206 words.
    EXPECT_EQ(large.at(11 + 6) | large.at(11 + 7) << 16, 206);
}

// A drawing that holds images keeps their pixels for its units, so its header states the inch of those.
TEST(WmfWriter, TheHeaderStatesTheInchOfTheUnitsWritten) {
    for (const auto& [pitch, unitsPerInch] :
         {std::pair{kPitch72Dpi, 72}, {kPitch100Dpi, 100}, {kDefaultPitch, 300}, {kPitch300Dpi, 300}, {419, 606}}) {
        QdmFile file = QdmFile::Drawing(30, 20);
        file.description.flags.Set(DeviceFlag::HasImages);
        file.description.pitchX = file.description.pitchY = pitch;
        file.caps.push_back({Gop::PixmapBand});
        file.AddRows({"R.#"});
        const Converted wmf = Convert("QDM", file.Data(), "WMF");
        ASSERT_OK(wmf.status);
        const Words head = WordsOf(wmf.bytes);
        // The box is the same for each pitch, as one pixel stays one unit; only the stated inch
        // changes. At 72 units the same picture is therefore printed larger than at 300.
        EXPECT_EQ(Words(head.begin() + 3, head.begin() + 8), (Words{0, 0, 31, 20, unitsPerInch})) << pitch;
    }
}

// A pen that our BMP draws one pixel wide, under two pixels at 300 dpi, is GDI's one-pixel pen of width 0, which every
// player draws dark; at 606 units to the inch that is a width under 5, at 300 one under 2.
TEST(WmfWriter, AHairlineIsAPenOfWidthZeroAndARealWidthStays) {
    // Two pixels at 300 dpi are 2 * 606 / 300 = 4.04 units, so a width of 4 becomes 0 and 5 stays.
    // A drawing with images is written at 300 units to the inch, where the limit is 2.
    for (const auto& [images, width, written] :
         {std::tuple<bool, std::int16_t, int>{false, 1, 0}, {false, 4, 0}, {false, 5, 5}, {true, 1, 0}, {true, 2, 2}}) {
        QdmFile file = QdmFile::Drawing(300, 200);
        if (images)
            file.description.flags.Set(DeviceFlag::HasImages);
        file.description.pitchX = file.description.pitchY = kDefaultPitch;
        file.caps.push_back({Gop::LineWidth});
        file.Add(op::LineWidth{width}).Add(op::LineTo{{100, 100}});
        const Converted wmf = Convert("QDM", file.Data(), "WMF", "WMFUNITS=PIX WMFW=300");
        ASSERT_OK(wmf.status);
        // The last pen created is the one that the line uses, after the writer's first pen. Word 1
        // is its width.
        EXPECT_EQ(WmfRecordsOf(wmf.bytes).Of(0x2FA).back().at(1), written) << images << " " << width;
    }
}

TEST(WmfWriter, MergesLinesAndReplacesItsPenOnlyForANewColour) {
    const op::LineColor red{{255, 0, 0}};
    Drawing drawing{"WMF"};
    // Setting red a second time must not create a pen. The line to (70, 0) ends where it starts,
    // so it has no length and comes out as one pixel, record 0x41F, instead of a polyline.
    drawing.Add(red).AddLines(70).Add(red, op::LineTo{{70, 0}}, op::LineColor{kWhite}, op::LineTo{{1, 1}});
    const Records records = WmfRecordsOf(drawing.File());
    // A new colour creates a pen (0x2FA), selects it (0x12D) and only then deletes the old one
    // (0x1F0), because a pen that is still selected must not be deleted.
    EXPECT_EQ(records.Types(kWmfSetUpRecords),
              (Words{0x2FA, 0x12D, 0x1F0, 0x325, 0x325, 0x41F, 0x2FA, 0x12D, 0x1F0, 0x325, 0}));
    const auto lines = records.Of(0x325);
    // The 70 lines have 71 points. The first polyline takes 60 of them, x from 0 to 59; the second
    // starts again at 59 so that no gap opens, and holds the 12 points up to 70.
    EXPECT_EQ(lines[0][0], 60);
    EXPECT_EQ(Words(lines[1].begin(), lines[1].begin() + 3), (Words{12, 59, 0}));
    // A new object takes the lowest free slot. The first pen holds 0, so red gets 1; slot 0 is
    // then freed, and white takes it again.
    EXPECT_THAT(records.Of(0x12D), ElementsAre(Words{0}, Words{1}, Words{0}));
}

TEST(WmfWriter, LineAndFillStylesBecomePensAndBrushes) {
    Drawing drawing{"WMF"};
    // The move back to the origin gives the line of the next style a length of its own, so that
    // each style has something to draw.
    for (std::int16_t style = 0; style <= 7; ++style)
        drawing.Add(op::LineStyle{style}, op::LineTo{MakePoint(style, 1)}, op::MoveTo{});
    drawing.Add(op::LineStyle{0});
    for (std::int16_t style = 0; style <= 9; ++style)
        drawing.Add(op::FillStyle{FillStyle{style}}, op::Polygon{{}, {{0, 0}, {9, 0}, {0, 9}}});
    const Records records = WmfRecordsOf(drawing.File());
    Words penStyles;
    for (const Words& pen : records.Of(0x2FA))
        penStyles.push_back(pen.at(0));
    // The writer's first pen is solid already, so style 0 adds none, and a later style that gives
    // the pen in use adds none either. That is why the eight styles and the return to solid leave
    // eight pens.
    EXPECT_EQ(penStyles, (Words{0, 1, 2, 1, 3, 4, 1, 0}));
    EXPECT_THAT(records.Of(0x102), ElementsAre(Words{2}, Words{1})) << "Dashes are drawn without their gaps painted.";
    Words brushes;
    // Word 0 is the brush's style (0 solid, 1 empty, 2 hatched) and word 3 its hatch. The two
    // words between them hold the colour.
    for (const Words& brush : records.Of(0x2FC))
        brushes.insert(brushes.end(), {brush.at(0), brush.at(3)});
    EXPECT_EQ(brushes, (Words{0, 0, 1, 0, 2, 4, 2, 2, 2, 3, 2, 5, 2, 1, 2, 0, 2, 4}));
}

TEST(WmfWriter, AFigureHasItsTrueCountAndAFirstBlackFillItsBrush) {
    Drawing drawing{"WMF"};
    // The path announces nine figures but holds one that can be drawn, as a polygon of a single
    // point is dropped. The second path is empty and must leave no record.
    drawing.Add(op::FillColor{kBlack}, op::PathBegin{9}, op::Polygon{{}, {{5, 5}}},
                op::Polygon{{}, {{0, 0}, {9, 0}, {0, 9}}}, op::PathEnd{}, op::PathBegin{1}, op::PathEnd{});
    const Records records = WmfRecordsOf(drawing.File());
    // Black still needs a brush record of its own when it is the first fill colour; it must not
    // pass for a colour that is already set.
    EXPECT_THAT(records.Of(0x2FC), ElementsAre(Words{0, 0, 0, 0}));
    // One polygon of 4 points: the three given and the first one again to close it. The count
    // comes from what was drawn, not from the 9 of PathBegin.
    EXPECT_THAT(records.Of(0x538), ElementsAre(Words{1, 4, 0, 0, 9, 0, 0, 9, 0, 0}));
}

TEST(WmfWriter, ArcsBecomeBoxesAndHiddenEdgesANullPen) {
    Drawing drawing{"WMF"};
    // Angles of 0 and 0 mean a whole ellipse. The closed arc is turned by a quarter, which swaps
    // the sides of its box: radii of 30 and 10 become 10 across and 30 down.
    drawing.Add(op::MoveTo{{100, 50}}, op::Arc{.end = kQuarterTurn, .rx = 30, .ry = 10}, op::EdgeVisible{Edges::Hidden},
                op::ArcClosed{kQuarterTurn, 0, 30, 10, {0, 0}}, op::Pie{{.rx = 30, .ry = 10}},
                op::Arc{.rx = 30, .ry = 10});
    const Records records = WmfRecordsOf(drawing.File());
    // An arc's words run backwards: end y and x, start y and x, then bottom, right, top and left.
    // The first goes from (130, 50) to (100, 40) about (100, 50). In the second, start and end are
    // the same point, which draws the whole ellipse.
    EXPECT_THAT(records.Of(0x817),
                ElementsAre(Words{40, 100, 50, 130, 60, 130, 40, 70}, Words{0, 30, 0, 30, 10, 30, -10, -30}));
    EXPECT_THAT(records.Of(0x418), ElementsAre(Words{30, 10, -30, -10}, Words{10, 30, -10, -30}));
    // A pie of a whole turn has no straight sides, so it goes out as an ellipse and not as a pie
    // record.
    EXPECT_THAT(records.Of(0x81A), IsEmpty());
    // The ellipses are drawn with hidden edges, the arc after them with the line's own pen again.
    Words penStyles;
    for (const Words& pen : records.Of(0x2FA))
        penStyles.push_back(pen.at(0));
    // Style 5 is the null pen, which leaves the edges of a filled shape undrawn.
    EXPECT_EQ(penStyles, (Words{0, 5, 0}));
}

TEST(WmfWriter, TextPatternsAndTransparentBands) {
    Drawing drawing{"WMF"};
    drawing.Add(op::SelectFont{13}, op::CharSize{7, 100}, op::TextAngle{kQuarterTurn},
                op::TextAlign{HorizontalAlign::Centre, VerticalAlign::Middle}, op::MoveTo{{10, 20}}, op::Text{"A"},
                op::FillPattern{1, 8, {3, 5}}, op::ColorMap{0, Opacity::Transparent});
    // The words are the band's place (4, 6), its size of 8 by 1 pixels, 1 bit to a pixel, a zero
    // and the row. The bits 11110000 leave the right half at index 0, which the colour map has
    // just made transparent.
    ASSERT_OK(drawing.dest.ops.WriteData(Gop::PixmapBand, ByteBuilder{}.U16(4, 6, 8, 1, 1, 0, 0x00F0)));
    drawing.Add(op::Polygon{{}, {{0, 0}, {9, 0}, {0, 9}}});
    const Records records = WmfRecordsOf(drawing.File());
    const Words font = records.Of(0x2FB).at(0);
    // The font's words: height 100, width 7, the quarter turn as 900 tenths of a degree for both
    // escapement and orientation, weight 700, then the style bytes. The -256 is 0xFF00, character
    // set 255 above a strike-out of 0.
    EXPECT_EQ(Words(font.begin(), font.begin() + 7), (Words{100, 7, 900, 900, 700, 0, -256}));
    // GDI has no alignment to the middle of a character, so the text is aligned at its bottom (8)
    // and centre (6), and its start is moved instead. The text runs vertically, so the shift shows
    // in x, from 10 to 75, while y stays 20.
    EXPECT_THAT(records.Of(0x521), ElementsAre(Words{1, 'A', 20, 75}));
    EXPECT_THAT(records.Of(0x12E), ElementsAre(Words{24}, Words{6 + 8}));
    // Word 26 is the first row of the pattern's bitmap, after 2 words of head, 20 of bitmap header
    // and 4 of colour table. 0x1F is three bits of 0 and five of 1, the runs 3 and 5 of the
    // pattern.
    EXPECT_EQ(records.Of(0x142).at(0).at(26) & 0xFF, 0x1F);
    // Only the opaque half of the band is drawn, whatever a player makes of raster operations: in one colour, it is
    // a shape of that colour. The pattern is the brush again for the polygon after it.
    EXPECT_THAT(records.Of(0xF43), IsEmpty());
    // Four opaque pixels from (4, 6) make a shape of 4 by 1 units, with corners at (8, 6), (8, 7)
    // and (4, 7).
    EXPECT_THAT(records.Of(0x538), ElementsAre(Words{1, 4, 4, 6, 8, 6, 8, 7, 4, 7}));
    const Words after = records.Types(std::ranges::find(records, 0x538, &Records::value_type::first) - records.begin());
    // After the band's shape, a pen is created and selected and the old one deleted, then a brush
    // is selected with no brush record before it: the pattern's brush was kept and is not built
    // again.
    EXPECT_EQ(Words(after.begin(), after.begin() + 6), (Words{0x538, 0x2FA, 0x12D, 0x1F0, 0x12D, 0x324}));
    const std::size_t pattern = std::ranges::find(records, 0x142, &Records::value_type::first) - records.begin();
    // The record after the pattern's creation selects it, so its slot is known from there. The
    // last selection in the file has to name the same slot.
    EXPECT_EQ(records.at(pattern + 1).second, records.Of(0x12D).back());
}

// Players that paint every pixel of a record, as ours does, show what lies under a transparent colour only when it is
// left out; bands that continue one another are drawn together.
TEST(WmfWriter, ImagesLeaveOutTheirTransparentColourAndGoOutInFewRecords) {
    constexpr Rgb kGreen{0, 255, 0};
    const std::vector<Point> ground{{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    for (const int bits : {24, 8}) {
        QdmFile file = QdmFile::Drawing(30, 20);
        file.description.flags.Set(DeviceFlag::HasImages);
        file.description.bits = bits;
        file.description.pitchX = file.description.pitchY = kPitch100Dpi;
        file.caps.insert(file.caps.end(),
                         {{Gop::PixmapBand}, {Gop::PixelSize}, {Gop::Palette}, {Gop::ColorMap}, {Gop::FillStyle}});
        file.Add(op::FillStyle{FillStyle::Solid}).Add(op::FillColor{kGreen}).Add(op::Polygon{BoundsOf(ground), ground});
        file.Add(op::Palette{{kWhite, kBlack, {255, 0, 0}, {0, 0, 255}}});
        // The pixels are ten units wide, so three pixels cover the 30 units of the drawing and two
        // rows its 20. Index 0 is transparent, which makes a hole of the middle column.
        file.Add(op::PixelSize{kPitch100Dpi / 10, kPitch100Dpi / 10}).Add(op::ColorMap{0, Opacity::Transparent});
        file.AddRows({"R.#"}).AddRows({"R.#"}, 1).Add(op::ColorMap{0, Opacity::Opaque});
        const Converted wmf = Convert("QDM", file.Data(), "WMF");
        ASSERT_OK(wmf.status);
        const auto images = WmfRecordsOf(wmf.bytes).Of(0xF43);
        Words heights;
        for (const Words& image : images)
            heights.push_back(image.at(3));
        // Word 3 of an image record is the height of its source. Two records, each two rows high,
        // show that the rows were joined and that the columns left and right of the hole went out
        // separately.
        EXPECT_THAT(heights, ElementsAre(2, 2)) << bits;
        const Converted back = Convert("WMF", wmf.bytes, "BMP", "BMPUNITS=PIX BMPW=30 BMPDEP=24");
        ASSERT_OK(back.status);
        // The point (15, 10) lies in the transparent column, so the green ground has to show
        // there. The point (5, 5) lies in the red pixel to its left.
        EXPECT_EQ(back.picture.At(15, 10), kGreen) << bits;
        EXPECT_EQ(back.picture.At(5, 5), (Rgb{255, 0, 0})) << bits;
    }
}

TEST(WmfWriter, BandsOverlapByLessThanARowAndNeverStretch) {
    // Two bands of two rows, at one unit to a pixel and at about 21.
    for (const auto& [pixelSize, placed] :
         {std::pair{419, Words{2, 2, 0, 2, 2, 2}}, {20, Words{52, 42, -5, 52, 42, 37}}}) {
        Drawing drawing{"WMF"};
        drawing.Add(op::PixelSize{static_cast<std::uint16_t>(pixelSize), static_cast<std::uint16_t>(pixelSize)});
        for (const int firstRow : {0, 2}) {
            drawing.Add(op::MoveTo{});  // Which keeps the bands apart.
            ASSERT_OK(
                drawing.dest.ops.WriteData(Gop::PixmapBand, ByteBuilder{}.U16(0, firstRow, 2, 2, 1, 0, 0xC0, 0xC0)));
        }
        Words written;
        // Words 7, 8 and 9 are the height, the width and the top of the place where the band is
        // drawn.
        for (const Words& band : WmfRecordsOf(drawing.File()).Of(0xF43))
            written.insert(written.end(), {band.at(7), band.at(8), band.at(9)});
        EXPECT_EQ(written, placed) << pixelSize;
    }
}

TEST(WmfWriter, BandsCoverTheUnitsThatTheirPixelsSpan) {
    // At a pixel size of 995 for the writer's pitch of 419, 71 x 94 pixels span 29.9 x 39.6 units.
    Drawing drawing{"WMF"};
    drawing.Add(op::PixelSize{995, 995});
    for (const int firstRow : {0, 47}) {
        drawing.Add(op::MoveTo{});  // Which keeps the bands apart.
        GraphOp op;
        MutableBand band;
        ASSERT_OK(BandAlloc({BandForm::Packed, 1, 71, 47, firstRow, 0}, op, band));
        ASSERT_OK(drawing.dest.ops.Write(op));
    }
    Words placed;
    for (const Words& band : WmfRecordsOf(drawing.File()).Of(0xF43))
        placed.insert(placed.end(), {band.at(7), band.at(8), band.at(9)});
    // A band of 47 rows is 47 * 419 / 995 = 19.8 units high, and the second starts at 19.8. Both
    // round to 20, so the bands meet, and 71 pixels round to a width of 30.
    EXPECT_EQ(placed, (Words{20, 30, 0, 20, 30, 20}));
}

TEST(WmfWriter, BackgroundModesAndTheOpaqueModeAfterText) {
    Drawing drawing{"WMF"};
    drawing.Add(op::BkMode{Opacity{7}}, op::BkMode{Opacity::Transparent}, op::Text{"x"}, op::BkMode{Opacity{7}},
                op::BkColor{kWhite}, op::BkColor{{1, 2, 3}}, op::BkColor{{1, 2, 3}});
    const Records records = WmfRecordsOf(drawing.File());
    // The first record comes from the set-up. A mode other than Transparent counts as opaque, so
    // the first operator changes nothing and the last one, after the text, returns to 2.
    EXPECT_THAT(records.Of(0x102), ElementsAre(Words{2}, Words{1}, Words{2}));
    // The colour takes two words: red with green above it, then blue. So 1, 2, 3 becomes 0x201 and
    // 3, and stating the same colour again adds no record.
    EXPECT_THAT(records.Of(0x201), ElementsAre(Words{-1, 255}, Words{-1, 255}, Words{0x201, 3}));
}

// Players that ignore the text and background colours still see a pattern's two colours in its own table.
TEST(WmfWriter, APatternOfOneColourIsSolidAndOneOfTwoStatesItsColours) {
    const Rgb red{200, 0, 0};
    const Rgb blue{0, 0, 150};
    const op::FillPattern pattern{1, 8, {3, 5}};
    const op::Polygon square{{}, {{0, 0}, {9, 0}, {9, 9}, {0, 9}}};
    struct Case {
        Rgb fill;
        std::optional<Rgb> background;
        Words table;    // Blue and green, then red, of each entry; empty for a solid brush.
        Words brushes;  // Style and colour of each plain brush.
    };
    // Without a background colour, the second entry of the table is white. When the fill and the
    // background are the same blue, the pattern could not be seen, and a plain solid brush is
    // expected in its place.
    for (const auto& [fill, background, table, brushes] :
         {Case{red, std::nullopt, {0, 200, -1, 255}, {}}, Case{red, blue, {0, 200, 150, 0}, {}},
          Case{blue, blue, {}, {0, 0, 150}}}) {
        Drawing drawing{"WMF"};
        drawing.Add(op::FillColor{fill});
        if (background)
            drawing.Add(op::BkColor{*background});
        drawing.Add(pattern, square);
        const Records records = WmfRecordsOf(drawing.File());
        const auto patterns = records.Of(0x142);
        Words plain;
        for (const Words& brush : records.Of(0x2FC))
            plain.insert(plain.end(), brush.begin(), brush.begin() + 3);
        EXPECT_EQ(plain, brushes);
        if (table.empty()) {
            EXPECT_THAT(patterns, IsEmpty());
            continue;
        }
        ASSERT_EQ(patterns.size(), 1U);
        EXPECT_EQ(patterns[0].at(0), 5) << "A bitmap with its own colours";
        // The table follows 2 words of head and 20 of bitmap header. The fill colour is entry 0
        // and the background entry 1, each stored as blue, green, red and a spare byte.
        EXPECT_EQ(Words(patterns[0].begin() + 22, patterns[0].begin() + 26), table);
        // The fill colour is also stated as the text colour, for players that paint a two-coloured
        // pattern with the text and background colours instead of its table.
        EXPECT_THAT(records.Of(0x209), ElementsAre(Words{fill.red | fill.green << 8, fill.blue}));
    }
}

TEST(WmfWriter, FontsOfTheStockIdsAndOfOthers) {
    Drawing drawing{"WMF"};
    drawing.Add(op::CharSize{7, 100});
    // Identifier 99 has no font of its own and falls back to Arial, as the last of the expected
    // fonts shows.
    for (const std::int16_t id : {3, 10, 14, 99})
        drawing.Add(op::SelectFont{id}, op::Text{"x"});
    // The face, then width, weight, italic, character set, output precision, quality, pitch and family.
    using Font = std::pair<std::string, Words>;
    std::vector<Font> fonts;
    for (const Words& words : WmfRecordsOf(drawing.File()).Of(0x2FB)) {
        std::string face;
        // The face starts after the 18 bytes of the font's fixed fields and has its first
        // character in the low byte. Padding zeros come along here and are cut off where the name
        // is read as a C string.
        for (auto word = words.begin() + 9; word != words.end(); ++word)
            face += {static_cast<char>(*word & 0xFF), static_cast<char>(*word >> 8 & 0xFF)};
        fonts.push_back({face.c_str(),
                         {words[1], words[4], words[5] & 0xFF, words[6] >> 8 & 0xFF, words[7] & 0xFF, words[8] & 0xFF,
                          words[8] >> 8 & 0xFF}});
    }
    EXPECT_THAT(fonts, ElementsAre(Font{"Courier", {7, 0, 0, 0, 0, 1, 2}}, Font{"Modern", {7, 0, 1, 255, 0, 1, 2}},
                                   Font{"Symbol", {0, 0, 0, 2, 0, 0, 4}}, Font{"Arial", {7, 0, 0, 0, 7, 1, 2}}));
}

// A metafile of one line of text, in a level font of that face and character set, 60 units high.
ByteVector OneLine(std::string_view face, int charSet, std::string_view text, int weight = 400, bool italic = false,
                   int pitchAndFamily = 0, int escapement = 0) {
    using F = WmfFunction;
    Metafile file{{0, 0, 400, 100}, 100};
    file(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 100, 400);
    // A negative height measures the em square and not the cell. The payload follows the record's
    // layout: five words, eight bytes, then the face ended by a zero and padded to a whole word.
    file.Raw(F::CreateFontIndirect, ByteBuilder{}
                                        .U16(-60, 0, escapement, escapement, weight)
                                        .U8(italic, 0, 0, charSet, 0, 0, 0, pitchAndFamily)
                                        .Text(face)
                                        .U8(0)
                                        .Align(2));
    // The brackets hold the numbers in file order, so y comes before x in the window's size above.
    // Alignment 24 puts the text on its baseline, and the text starts at x 20 and y 80.
    file(F::SelectObject, 0)(F::SetTextColor, 0, 0)(F::SetTextAlign, 24);
    file.Raw(F::TextOut, ByteBuilder{}.U16(std::ssize(text)).Text(text).Align(2).U16(80, 20));
    return file.Data();
}

// The face, then the weight, italic and character set, of each font that a WMF file creates.
std::vector<std::pair<std::string, Words>> WmfFontsOf(Bytes file) {
    std::vector<std::pair<std::string, Words>> fonts;
    for (const Words& words : WmfRecordsOf(file).Of(0x2FB)) {
        std::string face;
        for (auto word = words.begin() + 9; word != words.end(); ++word)
            face += {static_cast<char>(*word & 0xFF), static_cast<char>(*word >> 8 & 0xFF)};
        fonts.push_back({face.c_str(), {words[4], words[5] & 0xFF, words[6] >> 8 & 0xFF}});
    }
    return fonts;
}

// Symbol text is Greek and mathematics: "D" is a delta.
TEST(WmfWriter, SymbolTextKeepsItsFaceAndIsDrawnInIt) {
    const std::string symbols = "WMFSFSymbol=Symbol WMFDFSymbol=Symbol";
    const Converted wmf = Convert("WMF", OneLine("Symbol", 2, "Dr"), "WMF", symbols);
    ASSERT_OK(wmf.status);
    using Font = std::pair<std::string, Words>;
    // The source's regular weight of 400 is written as 0, which leaves the choice to the player.
    // Character set 2 marks the symbols and has to stay.
    EXPECT_THAT(WmfFontsOf(wmf.bytes), ElementsAre(Font{"Symbol", {0, 0, 2}}));

    const std::string bitmap = "BMPUNITS=PIX BMPW=400 WMFSFArial=Arial " + symbols;
    // A delta comes to a point at the top, where a Latin D has a broad stroke. The share at the
    // top therefore tells which of the two was drawn, and the Arial line below it shows the
    // opposite case.
    EXPECT_LT(TopShare(Convert("WMF", OneLine("Symbol", 2, "D"), "BMP", bitmap).picture), 0.25);
    EXPECT_GT(TopShare(Convert("WMF", OneLine("Arial", 0, "D"), "BMP", bitmap).picture), 0.5);
}

// A TrueType face keeps its weight and slant from one metafile to the next.
TEST(WmfWriter, BoldAndItalicTextStaysSo) {
    const std::string settings = "WMFSFArial=Arial WMFDFArial=Arial";
    using Font = std::pair<std::string, Words>;
    // Weights come out as one of two values: 700 and 800 both become 700, and the regular 400
    // becomes 0.
    const std::tuple<int, bool, Font> cases[] = {
        {700, false, Font{"Arial", {700, 0, 0}}},
        {400, true, Font{"Arial", {0, 1, 0}}},
        {800, true, Font{"Arial", {700, 1, 0}}},
        {400, false, Font{"Arial", {0, 0, 0}}},
    };
    for (const auto& [weight, italic, font] : cases) {
        const Converted wmf = Convert("WMF", OneLine("Arial", 0, "Hxg", weight, italic), "WMF", settings);
        ASSERT_OK(wmf.status);
        EXPECT_THAT(WmfFontsOf(wmf.bytes), ElementsAre(font)) << weight << italic;
        // A face that the source matches by its family rather than by its name.
        const Converted times = Convert("WMF", OneLine("Times", 0, "Hxg", weight, italic, 0x12), "WMF");
        ASSERT_OK(times.status);
        ASSERT_EQ(WmfFontsOf(times.bytes).size(), 1U);
        EXPECT_EQ(WmfFontsOf(times.bytes).front().second, font.second) << weight << italic;
    }
}

// QDM is the program's own intermediate file: text keeps its typeface through it.
TEST(QdmWriter, TextKeepsItsTypefaceThroughTheFile) {
    const std::string settings = "BMPUNITS=PIX BMPW=400 WMFSFArial=Arial";
    const Converted qdm = Convert("WMF", OneLine("Arial", 0, "Hxg"), "QDM", settings);
    ASSERT_OK(qdm.status);
    // The font table holds the face's name, ended by a zero.
    EXPECT_THAT(std::string(qdm.bytes.begin(), qdm.bytes.end()), HasSubstr(std::string{"Arial\0", 6}));
    const Picture direct = Convert("WMF", OneLine("Arial", 0, "Hxg"), "BMP", settings).picture;
    const Picture again = Convert("QDM", qdm.bytes, "BMP", settings).picture;
    // The file's geometry may move an edge by a pixel.
    const Rect directInk = InkBounds(direct);
    const Rect againInk = InkBounds(again);
    EXPECT_NEAR(againInk.bottom - againInk.top, directInk.bottom - directInk.top, 2);
    EXPECT_NEAR(againInk.right - againInk.left, directInk.right - directInk.left, 4);
    const auto inked = [](const Picture& picture) {
        return std::ranges::count_if(picture.pixels, [](Rgb colour) { return colour != kWhite; });
    };
    // The boxes of the ink could agree for two different faces. The amount of ink, within a tenth,
    // also catches a change of weight or design.
    EXPECT_NEAR(static_cast<double>(inked(again)), static_cast<double>(inked(direct)), 0.1 * inked(direct));
}

// Every primitive of a metafile, in red with blue edges on a page of 400 by 300 units: lines, polyline, polygon,
// rectangle, rounded rectangle, ellipse, arc, pie, a square with a square hole, text and a bitmap.
ByteVector Gallery() {
    using F = WmfFunction;
    Metafile file{{0, 0, 400, 300}, 100};
    file(F::SetWindowOrg, 0, 0)(F::SetWindowExt, 300, 400);
    // A colour is red with green above it, then blue in the next word. The pen's 0, 0xFF is
    // therefore blue and the brush's 0xFF, 0 red. Objects are selected by slot, in order of
    // creation: pen 0, brush 1, font 2.
    file(F::CreatePenIndirect, 0, 3, 0, 0, 0xFF)(F::SelectObject, 0)(F::CreateBrushIndirect, 0, 0xFF, 0, 0);
    file(F::SelectObject, 1)(F::MoveTo, 10, 10)(F::LineTo, 50, 50)(F::Polyline, 3, 70, 10, 110, 10, 110, 50);
    file(F::Polygon, 3, 130, 50, 170, 50, 150, 10)(F::Rectangle, 50, 240, 10, 190)(F::RoundRect, 20, 20, 50, 320, 10,
                                                                                   260);
    file(F::Ellipse, 50, 390, 10, 340)(F::Arc, 80, 40, 110, 70, 140, 70, 80, 10)(F::Pie, 80, 120, 110, 150, 140, 150,
                                                                                 80, 90);
    // The inner square runs the same way round as the outer one, so the hole depends on the
    // alternate fill rule, in which an area covered twice stays empty. The white probe at (210,
    // 120) checks it.
    file(F::PolyPolygon, 2, 4, 4, 170, 80, 250, 80, 250, 160, 170, 160, 190, 100, 230, 100, 230, 140, 190, 140);
    file.Raw(F::CreateFontIndirect,
             ByteBuilder{}.U16(-30, 0, 0, 0, 400).U8(0, 0, 0, 0, 0, 0, 0, 0).Text("Arial").Align(2));
    file(F::SelectObject, 2)(F::SetTextColor, 0, 0)(F::SetBkMode, 1);
    // No alignment is set, so the text hangs from its top left corner at (270, 90). The count of
    // text pixels below looks at the area right and down of that point.
    file.Raw(F::TextOut, ByteBuilder{}.U16(4).Text("Text").U16(90, 270));
    // Sixteen pixels square, stored from the bottom row up: red and black above black and red.
    ByteVector rows;
    for (int y = 0; y < 16; ++y) {
        // The first eight rows stored are the lower half of the picture. Index 1 is thus at the
        // top left and the bottom right, which the probes at (320, 220) and (360, 260) find red.
        for (int x = 0; x < 16; ++x)
            rows.push_back((x < 8) == (y >= 8));
    }
    return file.Bitmap({0, 0, 16, 16}, {300, 200, 80, 80}, 16, 16, rows).Data();
}

TEST(WmfWriter, ADrawingOfEveryPrimitiveSurvivesQdmAndBack) {
    const std::string settings = "BMPUNITS=PIX BMPW=400 BMPDEP=24";
    const Converted qdm = Convert("WMF", Gallery(), "QDM");
    ASSERT_OK(qdm.status);
    const Converted wmf = Convert("QDM", qdm.bytes, "WMF");
    ASSERT_OK(wmf.status);
    const Picture direct = Convert("WMF", Gallery(), "BMP", settings).picture;
    const Picture again = Convert("WMF", wmf.bytes, "BMP", settings).picture;
    ASSERT_EQ(again.width, direct.width);
    ASSERT_NEAR(again.height, direct.height, 1);
    const struct {
        int x;
        int y;
        Rgb colour;
    } probes[] = {
        {30, 30, {0, 0, 255}},   {110, 30, {0, 0, 255}}, {150, 40, {255, 0, 0}},  {215, 30, {255, 0, 0}},
        {290, 30, {255, 0, 0}},  {365, 30, {255, 0, 0}}, {61, 89, {0, 0, 255}},   {25, 125, kWhite},
        {130, 100, {255, 0, 0}}, {100, 125, kWhite},     {180, 120, {255, 0, 0}}, {210, 120, kWhite},
        {320, 220, {255, 0, 0}}, {360, 220, kBlack},     {320, 260, kBlack},      {360, 260, {255, 0, 0}},
    };
    for (const auto& [x, y, colour] : probes) {
        EXPECT_EQ(direct.At(x, y), colour) << x << ", " << y;
        EXPECT_EQ(again.At(x, y), colour) << x << ", " << y;
    }
    int inked = 0;
    int different = 0;
    // The rows stop one earlier than the columns do, because the second picture may be a row
    // shorter than the first.
    for (int y = 1; y + 2 < direct.height; ++y) {
        for (int x = 1; x + 1 < direct.width; ++x) {
            // Edges may move by a pixel, so only the insides of areas and of blanks are compared.
            const Rgb colour = direct.At(x, y);
            if (direct.At(x - 1, y - 1) == colour && direct.At(x + 1, y + 1) == colour &&
                direct.At(x + 1, y - 1) == colour && direct.At(x - 1, y + 1) == colour) {
                // Blank places are compared too, but only colours count as ink. The limit below is
                // thus a fiftieth of the drawn area and does not grow with the empty part of the
                // page.
                inked += colour != kWhite;
                different += again.At(x, y) != colour;
            }
        }
    }
    // Makes sure that the comparison had enough inner points; with few of them, an empty picture
    // could pass.
    EXPECT_GT(inked, 10000);
    const auto textInk = [](const Picture& picture) {
        int count = 0;
        for (int y = 90; y < 120; ++y) {
            for (int x = 270; x < 330; ++x)
                count += picture.At(x, y) == kBlack;
        }
        return count;
    };
    EXPECT_GT(textInk(direct), 60);
    EXPECT_NEAR(textInk(again), textInk(direct), textInk(direct) / 10);
    EXPECT_LT(different, inked / 50);
}

// An element's type is 100 times its class plus its id. Each partition is a record of its own.
Records CgmRecordsOf(Bytes file) {
    Records records;
    FieldReader in{file, std::endian::big};
    while (!in.AtEnd()) {
        const int head = in.U16();
        // A length of 31 says that a word with the true length follows. Its top bit announces
        // another partition, which starts with a length word of its own and no new head. The first
        // value has that bit set just to enter the loop.
        for (int length = 0x8000; length & 0x8000;) {
            length = (head & 31) == 31 ? in.U16() : head & 31;
            records.emplace_back((head >> 12) * 100 + (head >> 5 & 127),
                                 WordsOf(in.Take((length & 0x7FFF) + length % 2), std::endian::big));
        }
    }
    EXPECT_OK(in.Result());
    // Element 2 of class 0 ends the metafile, so a file that was cut between two elements is
    // noticed here.
    EXPECT_EQ(records.back().first, 2);
    return records;
}

TEST(CgmWriter, TheHeaderOfEachColourMode) {
    const Words direct{1,   101, 102, 102, 111, 103, 104, 108, 107, 110, 3,
                       201, 202, 203, 204, 205, 206, 207, 4,   301, 530};
    Words indexed = direct;
    // Indexed colour adds two header elements. The second position counts with the first one
    // already inserted, so 109 lands between 107 and 110. The 16 elements of type 534 at the end
    // give the colour table.
    indexed.insert(indexed.begin() + 7, 106);
    indexed.insert(indexed.begin() + 10, 109);
    indexed.insert(indexed.end(), 16, 534);
    // The value of the setting is compared exactly: "on" in small letters leaves the writer in
    // direct colour.
    for (const auto& [settings, types] : {std::pair{"", direct}, {"CGM16COL=ON", indexed}, {"CGM16COL=on", direct}}) {
        const Records records = CgmRecordsOf(Drawing{"CGM", settings}.File());
        const Words written = records.Types(0);
        ASSERT_GE(written.size(), types.size());
        EXPECT_EQ(Words(written.begin(), written.begin() + std::ssize(types)), types) << settings;
        EXPECT_THAT(records.Of(202), ElementsAre(Words{types == indexed ? 0 : 1})) << settings;
        EXPECT_THAT(records.Of(207), ElementsAre(Words{255, 255, 255})) << settings;
    }
    const Records records = CgmRecordsOf(Drawing{"CGM", "CGM16COL=ON"}.File());
    EXPECT_EQ(records.Of(534).at(9), (Words{9, 85, 85, 255}));
    // The list of elements used starts with its number of entries. Each entry is a class and an
    // id, so the whole list is 1 + 2 * 63 = 127 words long.
    EXPECT_EQ(records.Of(111).at(0).at(0), 63);
}

// Readers' own defaults differ, and some draw lines in the background colour.
TEST(CgmWriter, EveryPictureStatesItsColoursBeforeItsFirstPrimitive) {
    for (const auto& [settings, black] : {std::pair{"", Words{0, 0, 0}}, {"CGM16COL=ON", Words{0}}}) {
        Drawing drawing{"CGM", settings};
        const Records records = CgmRecordsOf(drawing.AddLines(1).File());
        std::map<int, Words> stated;
        // Only what comes before the first polyline counts. A later statement of the same
        // attribute replaces an earlier one in the map, as it would for a reader, and an attribute
        // never stated gives an empty list and fails.
        for (const auto& [type, words] : records) {
            if (type == 401)
                break;
            stated[type] = words;
        }
        for (const int colour : {504, 508, 514, 523, 529})
            EXPECT_EQ(stated[colour], black) << settings << " " << colour;
    }
}

TEST(CgmWriter, LongListsAreCutAndLinesGoOnFromThePolygonBefore) {
    Drawing drawing{"CGM"};
    drawing.Add(op::Polygon{{}, std::vector<Point>(9000, {7, 7})}).AddLines(250).Add(op::Text{std::string(256, 'x')});
    const Records records = CgmRecordsOf(drawing.File());
    // A partition's length has 15 bits, so at most 32767 bytes. With 4 bytes to a point that is
    // 8191 points, and the other 809 of the 9000 go into a second partition.
    EXPECT_THAT(records.Of(407), ElementsAre(Words(2 * 8191, 7), Words(2 * 809, 7)));
    const auto lines = records.Of(401);
    ASSERT_EQ(lines.size(), 3U);
    // The polygon leaves the current point at (7, 7), where the first line starts. Each further
    // polyline repeats the last point of the one before, at x 100 and 200, and the last holds the
    // 51 points from 200 to 250 in 102 words.
    EXPECT_EQ((Words{lines[0][0], lines[1][0], lines[2][0], static_cast<int>(lines[2].size())}),
              (Words{7, 100, 200, 102}));
    EXPECT_EQ(records.Of(111).at(0).size(), 127U);
    EXPECT_THAT(records.Of(534), IsEmpty());
}

TEST(CgmWriter, WholeEllipsesLineTypesAndEdges) {
    Drawing drawing{"CGM"};
    drawing.Add(op::MoveTo{{100, 200}}, op::Arc{.rx = 30, .ry = 30}, op::Arc{.rx = 30, .ry = 10},
                op::Arc{.end = kQuarterTurn, .rx = 30, .ry = 30});
    for (const std::int16_t style : {0, 1, 2, 3, 4, 5, 6, 7, -1})
        drawing.Add(op::LineStyle{style});
    drawing.Add(op::EdgeVisible{Edges::Hidden}, op::EdgeVisible{Edges::Visible});
    const Records records = CgmRecordsOf(drawing.File());
    // Equal radii make a whole arc a circle, given by its centre and radius.
    EXPECT_THAT(records.Of(412), ElementsAre(Words{100, 200, 30}));
    // An ellipse is given by its centre and the ends of two radii: (130, 200) for 30 across and
    // (100, 210) for 10 down.
    EXPECT_THAT(records.Of(417), ElementsAre(Words{100, 200, 130, 200, 100, 210}));
    Words types;
    for (const Words& type : records.Of(502))
        types.push_back(type.at(0));
    // Each setting writes its element, even if the line type stays the same, and the edges get one
    // each time as well. Styles 7 and -1 both fall back to solid, which is 1.
    EXPECT_EQ(types, (Words{1, 2, 2, 3, 3, 4, 5, 1, 1}));
    EXPECT_EQ(records.Of(527).size(), types.size());
    EXPECT_THAT(records.Of(530), ElementsAre(Words{1}, Words{0}, Words{1}));
}

TEST(CgmWriter, ASourceWithoutFillColoursFillsInTheColourOfItsLines) {
    static constexpr Cap kFillColours[] = {{Gop::FillColorIndex}, {Gop::FillColor}};
    struct Case {
        const char* settings;
        Words colour;
        Words black;  // Each picture's first colour.
    };
    for (const auto& [settings, colour, black] : {Case{"", {170, 0, 0}, {0, 0, 0}}, Case{"CGM16COL=ON", {4}, {0}}}) {
        for (const bool sourceFills : {false, true}) {
            Drawing drawing{"CGM", settings};
            if (sourceFills) {
                // The writer looks at the source's list of operators when it is opened. The list
                // has to be set before the second open, and the output of the first open removed.
                drawing.source.capList = kFillColours;
                ASSERT_OK(drawing.dest.file->Truncate());
                ASSERT_OK(WriterLookup("CGM", *drawing.dest.tags)->open(drawing.source, drawing.dest));
            }
            const Records records = CgmRecordsOf(drawing.Add(op::LineColorIndex{4}).File());
            for (const int element : {504, 508, 529, 514})
                EXPECT_THAT(records.Of(element), ElementsAre(black, colour)) << element << " " << settings;
            // A source that sets fill colours itself keeps its fill black here. For one that does
            // not, the line colour has to reach the fill element too.
            EXPECT_EQ(records.Of(523), (sourceFills ? std::vector<Words>{black} : std::vector<Words>{black, colour}))
                << settings;
        }
    }
}

// A plotter's label places its characters on the plotter's pitch: one record carries them with their advances in a
// metafile, and formats without advances get one string for each character, each where its advance puts it.
TEST(DrawingWriters, SpacedTextKeepsEachCharacterInPlace) {
    const std::string_view label = "SI0.2,0.3;PU100,200;LBabcdefgh\x03";
    const ByteVector plot(label.begin(), label.end());
    const Converted wmf = Convert("PGL", plot, "WMF");
    ASSERT_OK(wmf.status);
    const Records records = WmfRecordsOf(wmf.bytes);
    EXPECT_THAT(records.Of(0x521), IsEmpty());
    const std::vector<Words> spaced = records.Of(0xA32);
    ASSERT_EQ(spaced.size(), 1U);
    const Words& words = spaced[0];
    // The record holds y, x, the count and the options, then eight characters in four words and
    // eight advances. With options of 0, no rectangle comes between.
    ASSERT_EQ(words.size(), 4U + 4 + 8);
    EXPECT_EQ(Words(words.begin() + 2, words.begin() + 4), (Words{8, 0}));
    // The plotter's pitch of 120 units, on a sheet 10365 units wide.
    const double pitch = 120.0 * records.Of(0x20C).at(0).at(1) / 10365;
    const Words advances(words.begin() + 8, words.end());
    // The sum may be off by one unit for the whole string, so the rounding of single advances must
    // not add up from character to character.
    EXPECT_NEAR(std::accumulate(advances.begin(), advances.end(), 0), 8 * pitch, 1);
    for (const int advance : advances)
        EXPECT_NEAR(advance, pitch, 1);

    const Converted cgm = Convert("PGL", plot, "CGM");
    ASSERT_OK(cgm.status);
    const std::vector<Words> texts = CgmRecordsOf(cgm.bytes).Of(404);
    ASSERT_EQ(texts.size(), 8U);
    for (std::size_t i = 1; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i][1], texts[0][1]);
        // The first two words of a text element are its x and y. Each step is compared with the
        // average of the seven steps, so the test does not depend on the scale of the file.
        EXPECT_NEAR(texts[i][0] - texts[i - 1][0], (texts[7][0] - texts[0][0]) / 7.0, 1) << i;
    }
}

TEST(CgmWriter, StringsOfEveryLengthAndThePolygonsShortForm) {
    Drawing drawing{"CGM"};
    drawing.Add(op::MoveTo{{3, 4}}, op::Text{"ab"}, op::Text{std::string(254, 'x')}, op::Text{std::string(255, 'y')});
    drawing.Add(op::Polygon{{}, std::vector<Point>(7, {1, 2})}, op::Polygon{{}, std::vector<Point>(8, {1, 2})});
    const ByteVector file = drawing.File();
    const Records records = CgmRecordsOf(file);
    const auto texts = records.Of(404);
    ASSERT_EQ(texts.size(), 3U);
    // The current point, the final flag, then the length and the first character.
    EXPECT_EQ(texts[0], (Words{3, 4, 1, 2 << 8 | 'a', 'b' << 8}));
    EXPECT_EQ(Words(texts[1].begin(), texts[1].begin() + 4), (Words{3, 4, 1, static_cast<std::int16_t>(0xFE00 | 'x')}));
    // A length byte of 255 announces a length word, so 254 characters is the longest short form.
    // For 255 the bytes are 0xFF, 0x00, 0xFF and then the text.
    EXPECT_EQ(Words(texts[2].begin(), texts[2].begin() + 5),
              (Words{3, 4, 1, -256, static_cast<std::int16_t>(0xFF00 | 'y')}));
    // The short form states 28 bytes; the long form, a length word of 32.
    const ByteVector shortPolygon = ByteBuilder{}.U8(0x40, 0xFC).Data();
    const ByteVector longPolygon = ByteBuilder{}.U8(0x40, 0xFF, 0, 32).Data();
    EXPECT_NE(std::ranges::search(file, shortPolygon).begin(), file.end());
    EXPECT_NE(std::ranges::search(file, longPolygon).begin(), file.end());
}

TEST(CgmWriter, SlantedTextKeepsItsUpVectorOnALevelBase) {
    Drawing drawing{"CGM"};
    drawing.Add(op::CharSize{0, 1000}, op::CharUpAngle{kQuarterTurn + kQuarterTurn / 2});
    // The up vector at 135 degrees and length 1000 is (-707, 707). The base stays (1000, 0),
    // although the up vector has turned.
    EXPECT_THAT(CgmRecordsOf(drawing.File()).Of(516), ElementsAre(Words{-707, 707, 1000, 0}));
}

// Some readers refuse a whole file when the base of its characters is not level.
TEST(CgmWriter, LevelTextIsTextAndTurnedTextIsDrawn) {
    for (const int escapement : {0, 300, 900}) {
        const Converted cgm = Convert("WMF", OneLine("Arial", 0, "Turned", 400, false, 0, escapement), "CGM");
        ASSERT_OK(cgm.status);
        const Records records = CgmRecordsOf(cgm.bytes);
        for (const Words& orientation : records.Of(516))
            EXPECT_TRUE(orientation.at(2) > 0 && orientation.at(3) == 0) << escapement;
        EXPECT_EQ(records.Of(404).empty(), escapement != 0) << escapement;
        // The text has six letters, so more than six lines and polygons show that the turned text
        // went out as drawn shapes. The level text must not bring shapes along.
        EXPECT_EQ(records.Of(401).size() + records.Of(407).size() > 6, escapement != 0) << escapement;
    }
}

// The format's character height is that of the capitals, which in a sans-serif face fill less than two thirds of
// the cell and more than two thirds of the em square.
TEST(CgmWriter, CharacterHeightIsThatOfTheCapitals) {
    const auto heightOf = [](op::CharSize size) {
        Drawing drawing{"CGM"};
        drawing.Add(size);
        const std::vector<Words> heights = CgmRecordsOf(drawing.File()).Of(515);
        return heights.size() == 1 ? heights.front().at(0) : 0;
    };
    // A positive height is that of the cell, a negative one that of the em square. The same number
    // therefore gives smaller capitals in the first case than in the second.
    EXPECT_THAT(heightOf({0, 1000}), testing::AllOf(testing::Ge(600), testing::Le(650)));
    EXPECT_THAT(heightOf({0, -1000}), testing::AllOf(testing::Ge(670), testing::Le(700)));
}

// The file names its fonts, so that Symbol text is read back in the Symbol face; other text keeps the reader's
// default font.
TEST(CgmWriter, SymbolTextKeepsItsFace) {
    const std::string symbols = "WMFSFSymbol=Symbol CGMDFSymbol=Symbol CGMSFSymbol=Symbol CGM_DEFAULT=Arial";
    const auto written = [&](std::string_view face, int charSet) {
        const Converted cgm = Convert("WMF", OneLine(face, charSet, "D"), "CGM", symbols);
        EXPECT_OK(cgm.status);
        return cgm.bytes;
    };
    const ByteVector symbol = written("Symbol", 2);
    const Records records = CgmRecordsOf(symbol);
    const std::vector<Words> lists = records.Of(113);
    ASSERT_THAT(lists, testing::SizeIs(1));
    ByteVector names;
    for (const int word : lists.front())
        names.insert(names.end(), {static_cast<std::uint8_t>(word >> 8), static_cast<std::uint8_t>(word)});
    // A string in the font list starts with its length, so the 6 before the name makes sure that
    // the entry is exactly this face.
    EXPECT_THAT(std::string(names.begin(), names.end()), HasSubstr("\6Symbol"));
    EXPECT_THAT(records.Of(510), ElementsAre(Words{2}));
    EXPECT_THAT(CgmRecordsOf(written("Arial", 0)).Of(510), ElementsAre(Words{1}));

    const std::string bitmap = "BMPUNITS=PIX BMPW=400 " + symbols;
    EXPECT_LT(TopShare(Convert("CGM", symbol, "BMP", bitmap).picture), 0.25);
    EXPECT_GT(TopShare(Convert("CGM", written("Arial", 0), "BMP", bitmap).picture), 0.5);
}

TEST(CgmWriter, FlavoursChangeWidthsHatchesAndColours) {
    const auto written = [](std::string_view flavour, std::string_view settings) {
        Drawing drawing{"CGM", settings};
        // Some flavours have a space in their name, and a space separates settings, so the flavour
        // is set as a tag and not in the string. The writer then has to be opened anew, on an
        // emptied file.
        TagSet(*drawing.dest.tags, "CGMFLAV", flavour);
        EXPECT_OK(drawing.dest.file->Truncate());
        EXPECT_OK(WriterLookup("CGM", *drawing.dest.tags)->open(drawing.source, drawing.dest));
        const Records records = CgmRecordsOf(
            drawing.Add(op::LineWidth{70}, op::FillStyle{FillStyle{4}}, op::FillColor{{160, 0, 0}}).File());
        return Words{records.Of(503).back()[0], records.Of(524).back()[0], records.Of(523).back()[0],
                     CapOpValue(drawing.dest, Gop::Polygon), CapHasOp(drawing.dest, Gop::Text)};
    };
    // This flavour divides widths by three: 70 becomes 23. With CGMPWF=OFF the width stays 70, and
    // the name of the flavour may be in capitals.
    EXPECT_EQ(written("Freelance", ""), (Words{23, 5, 160, 0, 1}));
    EXPECT_EQ(written("FREELANCE", ""), (Words{23, 5, 160, 0, 1}));
    EXPECT_EQ(written("Freelance", "CGMPWF=OFF"), (Words{70, 5, 160, 0, 1}));
    EXPECT_EQ(written("Harvard Graphics", ""), (Words{70, -10, 160, 190, 1}));
    // In indexed colour, the fill (160, 0, 0) goes to the nearest entry, 4, which is (170, 0, 0).
    // The final 0 says that this flavour is not offered text.
    EXPECT_EQ(written("Word Perfect", "CGM16COL=ON"), (Words{70, 4, 4, 0, 0}));
}

// A line that the drawing's BMP draws one pixel wide is a hairline, which readers draw dark only at width 0; in this
// space of 32767 units across, that is under 44 units. A real width stays, in every flavour.
TEST(CgmWriter, AHairlineHasWidthZeroAndARealWidthStays) {
    for (const auto& [flavour, width, written] : {std::tuple<const char*, std::int16_t, int>{"", 1, 0},
                                                  {"", 43, 0},
                                                  {"", 44, 44},
                                                  {"", 300, 300},
                                                  {"Freelance", 43, 0},
                                                  {"Freelance", 45, 15}}) {
        Drawing drawing{"CGM", Concat("CGMFLAV=", flavour)};
        const Records records = CgmRecordsOf(drawing.Add(op::LineWidth{width}).File());
        EXPECT_THAT(records.Of(503), ElementsAre(Words{0}, Words{written})) << flavour << " " << width;
        EXPECT_THAT(records.Of(528), ElementsAre(Words{0}, Words{written})) << flavour << " " << width;
    }
}

Records WpgRecordsOf(Bytes file) {
    Records records;
    // The file's own header takes 16 bytes. After it, each record is a type byte, a length of one,
    // three or five bytes, and the payload.
    FieldReader in{file.subspan(16)};
    while (!in.AtEnd()) {
        const int type = in.U8();
        std::size_t length = in.U8();
        if (length == 0xFF)
            length = in.U16();
        // The top bit of the length word says that it is the high half of a 31-bit length. The
        // words 0x8001 and 2 mean 0x10002 bytes, or 65538.
        if (length & 0x8000)
            length = (length & 0x7FFF) << 16 | in.U16();
        records.emplace_back(type, WordsOf(in.Take(length)));
    }
    EXPECT_OK(in.Result());
    return records;
}

TEST(WpgWriter, DrawsInItsOwnUnitsAndWritesAttributesWhenTheyChange) {
    Drawing drawing{"WPG"};
    drawing.Add(op::LineStyle{-1}, op::FillStyle{FillStyle::Pattern}, op::LineColorIndex{4}).AddLines(2);
    drawing.Add(op::Pie{{.rx = 5, .ry = 6}}, op::TextAngle{0xC000},
                op::TextAlign{HorizontalAlign::Right, VerticalAlign::Cap}, op::Text{"ab"}, op::Marker{5, 2});
    const Records records = WpgRecordsOf(drawing.File());
    // The two lines share one record of line attributes, type 2, ahead of them. Fill and text
    // attributes likewise come just before the first shape that needs them.
    EXPECT_EQ(records.Types(0), (Words{0x0F, 0x0E, 0x12, 2, 5, 5, 1, 9, 0x0D, 0x0C, 3, 4, 0x10}));
    // The writer uses 1200 units to the inch, so 4 by 2 inches become 4800 by 2400.
    EXPECT_EQ(records[0].second, (Words{1, 4800, 2400}));
    EXPECT_EQ(records[1].second.at(1), 256);
    EXPECT_THAT(records.Of(2), ElementsAre(Words{0x0401, 1}));
    EXPECT_THAT(records.Of(1), ElementsAre(Words{1}));
    // The ellipse is centred at (2, 0), where the lines ended. Its radii are 5 and 6, and a pie
    // without angles runs from 0 to 360 degrees.
    EXPECT_THAT(records.Of(9), ElementsAre(Words{2, 0, 5, 6, 0, 0, 360, 0}));
    const Words text = records.Of(0x0D).at(0);
    // The angle 0xC000 is three quarters of the full turn of 0x10000, written in degrees as 270.
    EXPECT_EQ(Words(text.end() - 3, text.end()), (Words{2 << 8, 2 | 4 << 8, 270}));
}

// Readers take a width of 0 for no line at all, so a source that never sets one gets the thinnest that is drawn.
TEST(WpgWriter, LinesOfASourceWithoutWidthsAreSeen) {
    const QdmFile drawing = QdmFile::Drawing(100, 50).Add(op::MoveTo{}).Add(op::LineTo{{100, 50}});
    const Converted wpg = Convert("QDM", drawing.Data(), "WPG");
    ASSERT_OK(wpg.status);
    const std::vector<Words> lines = WpgRecordsOf(wpg.bytes).Of(2);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().at(1), 1);
}

TEST(WpgWriter, BoldAndItalicFontsKeepTheirFamily) {
    constexpr int kTypeface = 7;  // The word of the text attributes.
    for (const auto& [weight, italic] : {std::pair{400, false}, {700, false}, {400, true}, {700, true}}) {
        const Converted wpg =
            Convert("WMF", OneLine("Arial", 0, "H", weight, italic), "WPG", "WMFSFArial=Arial WPGDFArial=Helvetica");
        ASSERT_OK(wpg.status);
        const std::vector<Words> attributes = WpgRecordsOf(wpg.bytes).Of(0x0D);
        ASSERT_FALSE(attributes.empty());
        EXPECT_EQ(attributes.back().at(kTypeface), 0x1150) << weight << italic;
    }
}

TEST(WpgWriter, APictureTooLargeForItsUnitsIsHalvedUntilItFits) {
    // At 1200 units to the inch, 26 inches are 31200 and fit a signed word. Thirty inches would be
    // 36000 and are halved once to 18000; sixty would be 72000 and are halved twice.
    for (const auto& [inches, width] : {std::pair{"10", 12000}, {"26", 31200}, {"30", 18000}, {"60", 18000}}) {
        const Records records = WpgRecordsOf(Drawing{"WPG", Concat("WPGUNITS=IN WPGW=", inches)}.File());
        EXPECT_EQ(records.at(0).second.at(1), width) << inches;
    }
    // A conversion opens the writer twice, and the second open starts from the same size.
    const QdmFile drawing = QdmFile::Drawing(100, 50).Add(op::MoveTo{}).Add(op::LineTo{{100, 50}});
    const Records converted = WpgRecordsOf(Convert("QDM", drawing.Data(), "WPG", "WPGUNITS=IN WPGW=10").bytes);
    EXPECT_EQ(converted.at(0).second, (Words{1, 12000, 6000}));
}

// The pixels of a bitmap record of 8 bits.
ByteVector WpgPixels(Bytes record) {
    FieldReader in{record};
    const std::size_t width = in.U16();
    // Past the height, the depth and the two resolutions, two bytes each. Width counts bytes here,
    // as a pixel takes one.
    in.Skip(8);
    ByteVector pixels;
    while (in.Remaining() > 0) {
        // The low seven bits are a count. With the top bit set, the next byte is repeated that
        // often; without it, that many bytes follow as they are. A bare 0x80 takes its count from
        // the next byte and stands for bytes of 0xFF, as 0x80 with 45 gives 45 of them.
        const int code = in.U8();
        const int count = code & 0x7F;
        if (code > 0x80)
            pixels.insert(pixels.end(), count, in.U8());
        else if (code == 0x80)
            pixels.insert(pixels.end(), in.U8(), 0xFF);
        else if (code > 0)
            std::ranges::copy(in.Take(count), std::back_inserter(pixels));
        for (int repeat = code == 0 ? in.U8() : 0; repeat > 0; --repeat)
            pixels.insert(pixels.end(), pixels.end() - std::ptrdiff_t(width), pixels.end());
    }
    return pixels;
}

TEST(WpgWriter, ADrawingForcedToABitmapKeepsItsColours) {
    constexpr Rgb kRed{255, 0, 0};
    using F = WmfFunction;
    Metafile drawing;
    drawing(F::SetWindowExt, 100, 100)(F::CreateBrushIndirect, 0, 0xFF, 0, 0)(F::SelectObject, 0);
    // Pen style 5 draws nothing, so the rectangle is red up to its edge and no outline colour can
    // be hit by mistake.
    drawing(F::CreatePenIndirect, 5, 0, 0, 0, 0)(F::SelectObject, 1);
    drawing(F::Rectangle, 60, 60, 0, 0);
    const Converted converted = Convert("WMF", drawing.Data(), "WPG", "WPGRVFORCE=R");
    ASSERT_OK(converted.status);
    const Records records = WpgRecordsOf(converted.bytes);
    ASSERT_EQ(records.Of(0x0B).size(), 1U);
    const auto bytesOf = [](const Words& words) {
        ByteBuilder bytes;
        for (const int word : words)
            bytes.U16(word);
        return bytes.Data();
    };
    const ByteVector bitmap = bytesOf(records.Of(0x0B).at(0));
    const ByteVector colourMap = bytesOf(records.Of(0x0E).at(0));
    ASSERT_EQ(WordsOf(bitmap).at(2), 8);
    const ByteVector pixels = WpgPixels(bitmap);
    const auto width = static_cast<std::size_t>(WordsOf(bitmap).at(0));
    const auto height = static_cast<std::size_t>(WordsOf(bitmap).at(1));
    // A colour map starts with two words, then has three bytes for each colour, so index 2 would
    // be at byte 10. The pixel a quarter across and down lies inside the rectangle, which covers
    // 60 of the 100 units each way.
    const std::size_t red = 4 + 3 * std::size_t{pixels.at(height / 4 * width + width / 4)};  // Inside the rectangle
    ASSERT_LT(red + 2, colourMap.size());
    EXPECT_EQ((Rgb{colourMap[red], colourMap[red + 1], colourMap[red + 2]}), kRed);
}

TEST(WpgWriter, ADrawingForcedToABitmapHasTheDepthOfItsFilesPalette) {
    using F = WmfFunction;
    Metafile rgb;  // Colours without a palette.
    rgb(F::SetWindowExt, 100, 100)(F::CreatePenIndirect, 0, 1, 0, 0xFF, 0)(F::SelectObject, 0)(F::LineTo, 90, 90);
    const std::string_view pens = "IN;SP1;PU0,0;PD4000,4000;SP2;PU0,4000;PD4000,0;";
    const struct {
        std::string_view key;
        ByteVector file;
        int bits;
    } cases[] = {
        {"WMF", rgb.Data(), 8},
        {"PGL", ByteVector(pens.begin(), pens.end()), 4},  // Its pens, rendered: black, blue and the white sheet.
    };
    for (const auto& [key, file, bits] : cases) {
        const Converted converted = Convert(key, file, "WPG", "WPGRVFORCE=R");
        ASSERT_OK(converted.status) << key;
        const Records records = WpgRecordsOf(converted.bytes);
        ASSERT_EQ(records.Of(0x0B).size(), 1U) << key;
        EXPECT_EQ(records.Of(0x0B).at(0).at(2), bits) << key;
    }
}

TEST(WpgWriter, CodesRunsLiteralsAndRepeatedRows) {
    // One row is 503 bytes at one bit to a pixel: 300 of 0xFF, 200 of zero, then 1, 2 and 0. The
    // last two numbers set below put single bits into bytes 500 and 501, so that the row ends in
    // bytes that do not repeat.
    std::vector<std::uint32_t> row(8 * 300, 1);  // White, which the colour map has at 1.
    row.resize(8 * 503, 0);
    row[8 * 501 - 1] = row[8 * 502 - 2] = 1;
    std::vector<std::uint32_t> rows;
    for (int i = 0; i < 301; ++i)
        rows.insert(rows.end(), row.begin(), row.end());
    // The second pass leaves the writer a very small buffer. The coding has to come out the same,
    // with the repeated rows still joined.
    for (const char* settings : {"", "WPGFLAV=WPWIN BUFFERSIZE=1"}) {
        const ByteVector file = Convert("BMP", MakeBmp(8 * 503, 301, 1, rows, {kBlack, kWhite}), "WPG", settings).bytes;
        // White runs of 255 and 45 make 300, zeros of 127 and 73 make 200, and 3 announces the
        // literal bytes 1, 2, 0. A code of 0 repeats the row, 255 and 45 times, which with the
        // first makes 301. The last two bytes are the end record.
        const ByteVector tail{0x80, 255, 0x80, 45, 0xFF, 0, 0xC9, 0, 3, 1, 2, 0, 0, 255, 0, 45, 0x10, 0};
        ASSERT_GT(file.size(), tail.size() + 16);
        EXPECT_EQ(ByteVector(file.end() - std::ssize(tail), file.end()), tail);
        // The length is always in its long form: 0x8000 and 26, for 10 bytes of bitmap header and
        // 16 of codes. The width, the height and the depth follow.
        EXPECT_EQ(WordsOf(Bytes{file}.last(tail.size() + 14).first(10)), (Words{-32768, 26, 8 * 503, 301, 1}));
    }
}

// Removes the carriage returns, so that the text can be compared with literals that have plain
// line ends.
std::string Lines(Bytes file) {
    std::string text{AsText(file)};
    std::erase(text, '\r');
    return text;
}

TEST(CmfWriter, ADrawingIsTheExpectedText) {
    Drawing drawing{"CMF"};
    // The Bézier curve has one control point, while the file's curve has two, each two thirds of
    // the way from an end to it. From (3, 4) to (30, 40) that is (21, 28), and from (60, 10) it is
    // (40, 30).
    drawing.Add(op::MoveTo{{1, 2}}, op::LineColor{{255, 0, 0}}, op::LineStyle{-1}, op::LineTo{{3, 4}}, op::LineWidth{9},
                op::BezierTo{{3, 4}, {30, 40}, {60, 10}}, op::FillStyle{FillStyle::Solid}, op::PathBegin{},
                op::Polygon{{}, {{0, 0}, {5, 0}}}, op::LineTo{{7, 7}}, op::PathEnd{}, op::LineStyle{7},
                op::Pie{{.start = kQuarterTurn, .end = kHalfTurn, .rx = 5, .ry = 6}}, op::SelectFont{31},
                op::CharSize{1, 80}, op::Text{"a\"\\"});
    // The header centres 4 by 2 inches on the origin, at 1000 units to the inch. Ellipses are
    // given by their diameters and tenths of a degree, so radii of 5 and 6 with a quarter to half
    // turn become 10 12 900 1800. Text is painted with the fill, which therefore takes the line's
    // red and goes back to white afterwards.
    EXPECT_EQ(Lines(drawing.File()), R"(@CorelMF 101 -2000 1000 2000 -1000
@uO 255 255 255 255
@xF
@uO 0 255 255 0
@dt 0
@m 1 2
@L 3 4
@C 21 28 40 30 60 10
@uF 255 255 255 255
@p
@wd 9
@m 0 0
@L 0 0
@L 5 0
@cl
@m 0 0
@L 7 7
@cl
@p
@xO
@e 7 7 10 12 900 1800 1 0
@f "times-BoldItalic" 1 700 1
@uF 0 255 255 0
@t 7 7 80 0 1 0 100 100 "a\"\\"
@uF 255 255 255 255
)");
}

// A bold or italic font is the writer's own font of that family in that style, or else the family's plain one.
TEST(CmfWriter, BoldAndItalicFontsKeepTheirFamily) {
    const struct {
        std::string_view family;
        int weight;
        bool italic;
        std::string_view written;
    } cases[] = {
        {"Helvetica", 400, false, R"(@f "Helvetica" 2 400 0)"},
        {"Helvetica", 700, false, R"(@f "Helvetica-Bold" 2 700 0)"},
        {"Helvetica", 400, true, R"(@f "Helvetica-Oblique" 2 400 1)"},
        {"Helvetica", 800, true, R"(@f "Helvetica-BoldOblique" 2 700 1)"},
        {"Times-Roman", 700, true, R"(@f "times-BoldItalic" 1 700 1)"},
        {"Bookman-Light", 700, false, R"(@f "Bookman-Demi" 1 600 0)"},
        {"NewCenturySchlbk-Roman", 700, true, R"(@f "NewCenturySchlbk-Roman" 1 400 0)"},
        {"Symbol", 700, false, R"(@f "Symbol" 5 400 0)"},
    };
    for (const auto& [family, weight, italic, written] : cases) {
        const Converted cmf = Convert("WMF", OneLine("Arial", 0, "H", weight, italic), "CMF",
                                      Concat("WMFSFArial=Arial CMFDFArial=", family));
        ASSERT_OK(cmf.status);
        // The line end after the record pins its last number, so a longer one cannot pass as a
        // match.
        EXPECT_THAT(Lines(cmf.bytes), testing::HasSubstr(Concat(written, "\n"))) << family << weight << italic;
    }
}

TEST(CmfWriter, ClipsOpenArcsAndWholeEllipses) {
    Drawing drawing{"CMF"};
    drawing.Add(op::FillStyle{FillStyle::Solid}, op::ClipRect{{-5, -6}, {7, 8}}, op::MoveTo{{10, 20}},
                op::Arc{.end = kQuarterTurn, .rx = 3, .ry = 4},
                op::ArcClosed{.rotation = kHalfTurn, .rx = 5, .ry = 6, .centre = {1, 2}});
    // An open arc must not be filled, so the fill is switched off before it and stated again for
    // the closed one. The half turn of the closed ellipse is its last number, 1800 tenths of a
    // degree.
    EXPECT_THAT(Lines(drawing.File()), testing::EndsWith(R"(@xF
@uF 255 255 255 255
@clp -5 -6 7 8
@uO 255 255 255 255
@dt 0
@m 10 20
@xF
@e 10 20 6 8 0 900 0 0
@uF 255 255 255 255
@p
@e 1 2 10 12 0 0 0 1800
)"));
}

TEST(CmfWriter, APictureIsOneBitmapOfPaddedHexRows) {
    const ByteVector direct = MakeBmp(2, 1, 24, {0x010203, 0xA0B0C0});
    // Two pixels of 24 bits take 6 bytes, and a row is padded to a multiple of 4, hence the four
    // zeros at its end. By default the picture is 7 inches wide, from -3500 to 3500.
    EXPECT_THAT(Lines(Convert("BMP", direct, "CMF").bytes),
                HasSubstr("@b24 -3500 1750 3500 -1750 2 1 0\n<\n010203a0b0c00000\n>\n"));
    // Four ways to ask for a width of 2000 units: 2 inches, 5.08 centimetres, 2000 pixels, and
    // 1000 times the picture's 2 pixels.
    for (const char* settings :
         {"CMFW=2", "CMFUNITS=CM CMFW=5.08", "CMFUNITS=PIX CMFW=2000", "CMFUNITS=MULT CMFW=1000"})
        EXPECT_THAT(Lines(Convert("BMP", direct, "CMF", settings).bytes), HasSubstr("@b24 -1000 500 1000 -500 2 1 0\n"))
            << settings;

    Drawing drawing{"CMF"};
    drawing.Add(op::Palette{{kWhite, {1, 2, 3}}}, op::PixelSize{127, 127});
    ASSERT_OK(drawing.dest.ops.WriteData(Gop::PixmapBand, ByteBuilder{}.U16(-5, -6, 2, 1, 8, 0).U8(1, 0)));
    const std::string text = Lines(drawing.File());
    // At a pixel size of 127 each pixel covers two units, so the band runs from -5 to -1 across
    // and from -6 down to -8. Y grows upwards in this format. Colours beyond the two of the
    // palette are written as black.
    EXPECT_THAT(text, HasSubstr("@b8 -5 -6 -1 -8 2 1 0\n<\nffffff\n010203\n000000\n"));
    EXPECT_THAT(text, HasSubstr(">\n<\n01000000\n>\n"));
}

TEST(CmfWriter, BandsOfAStretchedBitmapMeetAndSpanItsRectangle) {
    // Band pixels of a bitmap stretched this far span several units, a fraction more than a whole number of them.
    using F = WmfFunction;
    constexpr int kWidth = 300;
    constexpr int kHeight = 200;
    constexpr Rect kBox{0, 0, 9000, 7000};
    constexpr Rect kImage{1000, 700, 6777, 4855};  // x, y, width and height
    Metafile file{kBox, 1440};
    file(F::SetWindowOrg, 0, 0)(F::SetWindowExt, kBox.bottom, kBox.right);
    // The rectangle holds a place and a size, so its right and bottom members are a width and a
    // height here. The 300 pixels cover 6777 units, 22.59 for each, which leaves a fraction to be
    // rounded at each band.
    file.Bitmap({0, 0, kWidth, kHeight}, kImage, kWidth, kHeight, ByteVector(std::size_t{kWidth} * kHeight, 1));
    const Converted cmf = Convert("WMF", file.Data(), "CMF");
    ASSERT_OK(cmf.status);

    std::istringstream lines{Lines(cmf.bytes)};
    using Corners = std::array<int, 4>;  // Left, top, right and bottom.
    Corners header{};
    std::vector<Corners> bands;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields{line};
        std::string record;
        int version = 0;
        fields >> record;
        // The other records are passed over. For a band, a new entry is added first and then
        // filled, which is well defined because the operands of >> are evaluated from left to
        // right.
        if (record == "@CorelMF")
            fields >> version >> header[0] >> header[1] >> header[2] >> header[3];
        else if (record.starts_with("@b"))
            fields >> bands.emplace_back()[0] >> bands.back()[1] >> bands.back()[2] >> bands.back()[3];
    }
    // With fewer bands there would be hardly a seam to check.
    ASSERT_GT(bands.size(), 2U);
    // The header's corners give the scale from the metafile's units to those of the file. The
    // vertical one is top minus bottom, as y grows upwards.
    const double across = double(header[2] - header[0]) / kBox.right;
    const double down = double(header[1] - header[3]) / kBox.bottom;
    EXPECT_NEAR(bands.front()[0], header[0] + kImage.left * across, 2);
    EXPECT_NEAR(bands.front()[2], header[0] + (kImage.left + kImage.right) * across, 2);
    EXPECT_NEAR(bands.front()[1], header[1] - kImage.top * down, 2);
    EXPECT_NEAR(bands.back()[3], header[1] - (kImage.top + kImage.bottom) * down, 2);
    for (std::size_t i = 1; i < bands.size(); ++i) {
        // Seams are compared exactly, unlike the outer edges: a difference of one unit would show
        // as a line of ground or as a doubled row.
        EXPECT_EQ(bands[i][1], bands[i - 1][3]) << "band " << i << " of " << bands.size();
        EXPECT_EQ((std::pair{bands[i][0], bands[i][2]}), (std::pair{bands[0][0], bands[0][2]})) << "band " << i;
    }
}

TEST(CmfRecords, StringsHexAndHatches) {
    MemoryStream file;
    CmfRecords out{file};
    out.Put("@t", CmfString{std::string(80, 'x') + "\r\ny"}, CmfHex{ByteVector{1, 2, 3, 4, 0xAB}});
    out.CmfPutComment("note");
    out.PutDashes(6);
    out.PutFill(FillStyle{5}, {1, 2, 3, 4}, {});
    // The string of 80 is broken after 78 characters with a backslash. Hexadecimal data goes out
    // in groups of four bytes, so the single 0xAB is filled up to ab000000. The dashed line states
    // its style 6, then 5 lengths.
    EXPECT_THAT(
        Lines(file.Contents()),
        testing::StartsWith("@t \"" + std::string(78, 'x') + "\\\nxx\ny\" < 01020304 ab000000 >\n%note\n" +
                            "@dt 6 5 4 1 2 1 4\n@mbF 100 100 0 0 0 0 1 3 2 4 0 0 0 0 32 32\n<\n7ffffffe\nbffffffd\n"));

    // Styles that the tables do not have: a user's pattern fills solidly, an unknown line is solid.
    MemoryStream others;
    CmfRecords plain{others};
    // No pattern has been given, so the user's style falls back to a plain fill in the first
    // colour.
    plain.PutFill(FillStyle::Pattern, {1, 2, 3, 4}, {});
    plain.PutDashes(-1);
    EXPECT_EQ(Lines(others.Contents()), "@uF 1 2 3 4\n@dt 0\n");
}

}  // namespace
}  // namespace qv

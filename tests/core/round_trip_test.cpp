// Whole conversions that must leave every pixel as it was.

#include "base/swapper.h"
#include "support/bytes.h"
#include "support/convert.h"
#include "support/files.h"

namespace qv {
namespace {

// Runs and noise, in an odd width, with a palette of distinct colours.
ByteVector MixedBmp(int bits, int width = 37, int height = 23) {
    // Three noise bytes serve each pixel, enough for a 24-bit value. The depth is handed to the
    // noise as well.
    const ByteVector noise = NoiseBytes(std::size_t{3} * width * height, bits);
    std::vector<std::uint32_t> values;
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t value = noise[3 * i] << 16 | noise[3 * i + 1] << 8 | noise[3 * i + 2];
        // Of every 16 pixels the last five repeat the one before, which gives the run-length
        // coders runs to find. Pixel 0 takes the noise branch, so back() is not called on an empty
        // list. The mask keeps an index within the palette: 1 bit leaves 0 or 1.
        values.push_back(i % 16 > 10 ? values.back() : value & ((1U << bits) - 1));
    }
    Palette palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back({static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(255 - i), 90});
    return MakeBmp(width, height, bits, values, palette);
}

class EveryDepth : public testing::TestWithParam<int> {
protected:
    const ByteVector original_ = MixedBmp(GetParam());
    const Picture expected_ = DecodeBmp(original_);
};

INSTANTIATE_TEST_SUITE_P(RoundTrip, EveryDepth, testing::Values(1, 4, 8, 24));

TEST_P(EveryDepth, EveryBmpFlavourIsWrittenAndReadBack) {
    for (const char* flavour : {"", "BMPFLAV=os/2", "BMPFLAV=WINRLE"}) {
        SCOPED_TRACE(flavour);
        const Converted written = Convert("BMP", original_, "BMP", flavour);
        ASSERT_OK(written.status);
        EXPECT_EQ(written.picture.bits, GetParam());
        EXPECT_EQ(written.picture.pixels, expected_.pixels);
        // Converting the result once more makes the reader take what the writer has just produced,
        // in each flavour.
        EXPECT_EQ(Convert("BMP", written.bytes).picture.pixels, expected_.pixels);
    }
}

TEST_P(EveryDepth, QdmKeepsThePicture) {
    for (const char* coding : {"", "QDMCOMP=ON"}) {
        const Converted stored = Convert("BMP", original_, "QDM", coding);
        ASSERT_OK(stored.status);
        // Whole files are compared here, not just pixels, so the palette and the header must
        // survive the detour through QDM too.
        EXPECT_EQ(Convert("QDM", stored.bytes).bytes, Convert("BMP", original_).bytes) << coding;
    }
}

TEST_P(EveryDepth, TheBitmapInsideADibKeepsThePicture) {
    const ByteVector metafile = Convert("BMP", original_, "DIB", "DIBMAXDEP=24").bytes;
    constexpr std::size_t kBitmapOffset = 38 + 28;
    // Guards the subtraction below, which is unsigned and would wrap round for a shorter file.
    ASSERT_GT(metafile.size(), kBitmapOffset + 6);
    ByteBuilder file;
    // The 14-byte file header comes from the original and carries its pixel offset. It fits only
    // if the bitmap in the metafile has an information header and a palette of the same length.
    file.Add(Bytes{original_}.first(14))
        .Add(Bytes{metafile}.subspan(kBitmapOffset, metafile.size() - kBitmapOffset - 6));
    EXPECT_EQ(DecodeBmp(file).pixels, expected_.pixels);
}

TEST_P(EveryDepth, TheResultDoesNotDependOnTheBandSize) {
    for (const std::string settings :
         {"", "BMPDEP=1 BMPBMPCPROC=DIFF", "BMPDEP=4 BMPBMPCPROC=DITH", "BMPUNITS=PIX BMPW=15 BMPH=7",
          "BMPUNITS=PIX BMPW=80 BMPH=57", "BMPUNITS=PIX BMPW=20 BMPH=50 BMPBMPSMOOTH=ON", "BMPROT=33",
          "BMPDEP=4 BMPBMPOPAL=ON BMPBMPHIST=ON", "BMPFLAV=RLE"}) {
        SCOPED_TRACE(settings);
        const Converted usual = Convert("BMP", original_, "BMP", settings);
        ASSERT_OK(usual.status);
        // The picture takes about 2.5 kB at 24 bits, so the largest budget holds it whole, while a
        // budget of 1 is less than a row. The leading blank separates the tag from the settings
        // before it.
        for (const char* budget : {" BUFFERSIZE=1", " BUFFERSIZE=333", " BUFFERSIZE=999999"})
            EXPECT_EQ(Convert("BMP", original_, "BMP", settings + budget).picture.pixels, usual.picture.pixels)
                << budget;
    }
}

TEST_P(EveryDepth, NetpbmReadsWhatIsWritten) {
    const ScratchDir dir;
    const std::string source = dir.Write("in.bmp", original_);
    ByteBuilder samples;
    for (const Rgb pixel : expected_.pixels)
        samples.U8(pixel.red, pixel.green, pixel.blue);
    for (const char* flavour : {"", "BMPFLAV=OS/2", "BMPFLAV=RLE"}) {
        ASSERT_OK(ConvertFileTo(source, dir.Path("out.bmp"), flavour));
        // The second program turns black and white or grey output into a colour PPM, so that one
        // expected header, P6, serves all depths.
        ASSERT_EQ(dir.Run("bmptopnm -quiet out.bmp | ppmtoppm > out.ppm"), 0);
        EXPECT_EQ(dir.ReadText("out.ppm"), Concat("P6\n37 23\n255\n", AsText(samples))) << flavour;
    }
}

TEST(RoundTrip, APhotographWiderThanABandStreams) {
    // 18000 is a multiple of 4, so the BMP rows need no padding.
    constexpr std::size_t kRowLength = 6000 * 3;
    const ScratchDir dir;
    ByteBuilder file;
    file.Text("BM").U32(54 + kRowLength * 4000, 0, 54, 40, 6000, 4000).U16(1, 24).U32(0, 0, 0, 0, 0, 0);
    const ByteVector noise = NoiseBytes(kRowLength + 4000);
    // Each row starts one noise byte later than the row above, so a short stretch of noise gives
    // 4000 rows that differ from their neighbours.
    for (std::size_t row = 0; row < 4000; ++row)
        file.Add(Bytes{noise}.subspan(row, kRowLength));

    TestDocuments documents;
    DocumentPtr document;
    std::uint64_t mostHeld = 0;
    // Called while the job runs, it samples the memory held at that moment and keeps the peak;
    // returning false lets the job go on.
    const auto watch = [&](JobStatus&) {
        mostHeld = std::max(mostHeld, VmTotalAllocated());
        return false;
    };
    ASSERT_OK(DocOpen(documents.list, document, {dir.Write("in.bmp", file)}, "BMP", watch, DocumentUse::Once));
    ASSERT_OK(DocConvert(documents.list, document, documents.tags, {dir.Path("out.bmp")}, "BMP"));
    EXPECT_LE(mostHeld, 4 * kVmBlockSize);
    // The first 54 bytes, the two headers, are skipped, since they may differ where the pixels do
    // not.
    EXPECT_EQ(dir.Run("cmp -s -i 54 in.bmp out.bmp"), 0);
}

}  // namespace
}  // namespace qv

// LZW coding, against netpbm and libtiff.

#include "base/lzw.h"

#include "base/fields.h"
#include "base/memory_stream.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;

// Checks LZW both ways against outside tools. Noise pictures coded by netpbm and libtiff are cut
// out of their files and decoded in small pieces; our own codes are wrapped in a handmade GIF for
// netpbm to decode. The last test uses codes worked out by hand, for exact bytes and for errors.
// The side length is also spelled out in the PGM header and in the ppm2tiff call, so they must
// change together.
constexpr int kSide = 200;

// Noise that fills the table several times, and a long run that needs strings of many pieces.
ByteVector Pixels(int levels) {
    ByteVector pixels = NoiseBytes(kSide * kSide);
    // A run of ones stays a run of ones after the remainder below, as the smallest level count is
    // 2.
    std::fill_n(pixels.begin() + 9000, 9000, 1);
    for (std::uint8_t& pixel : pixels)
        pixel = static_cast<std::uint8_t>(pixel % levels);
    return pixels;
}

ByteVector Pgm(Bytes pixels) {
    return ByteBuilder{}.Text("P5\n200 200\n255\n").Add(pixels);
}

// Hands over input and room in small, uneven pieces: some shorter than the decoder's eight-byte loads, some longer.
ByteVector DecodeInPieces(Bytes codes, unsigned literals, LzwDialect dialect) {
    const auto decoder = std::make_unique<LzwDecoder>(literals, dialect);
    ByteVector decoded;
    for (LzwResult result = LzwResult::NeedsInput; result != LzwResult::Ended;) {
        ByteVector room(1 + decoded.size() % 61);
        MutableBytes output = room;
        // Offers 1 to 11 bytes, or none when the codes have run out, since the decoder may still
        // have output to hand over.
        Bytes input = codes.first(std::min<std::size_t>(codes.size(), 1 + codes.size() % 11));
        const std::size_t offered = input.size();
        result = decoder->Decode(input, output);
        // Decode moves both spans past what it used, so what is left in them tells how much was
        // read and written.
        codes = codes.subspan(offered - input.size());
        decoded.insert(decoded.end(), room.begin(), room.end() - std::ssize(output));
        // Asking for more when nothing was left to offer would loop forever; the empty result
        // makes the comparison fail instead.
        if (result == LzwResult::Corrupt || (result == LzwResult::NeedsInput && offered == 0))
            return {};
    }
    return decoded;
}

TEST(Lzw, DecodesWhatNetpbmCodedAtEveryWidth) {
    for (const int levels : {2, 4, 16, 256}) {
        const ScratchDir dir;
        dir.Write("in.pgm", Pgm(Pixels(levels)));
        ASSERT_EQ(dir.Run("pamtogif -quiet -sort in.pgm > out.gif"), 0);
        const ByteVector gif = dir.Read("out.gif");
        FieldReader in{gif};
        // Skips the 13 bytes of header and screen descriptor, three for each palette colour, and
        // the 10 of the image descriptor.
        in.Skip(13 + 3 * levels + 10);
        // The byte gives the literal width in bits. GIF has no width below 2, so two levels still
        // mean four literals.
        const unsigned literals = 1U << in.U8();
        ByteBuilder codes;
        while (const std::size_t count = in.U8())
            codes.Add(in.Take(count));
        EXPECT_TRUE(DecodeInPieces(codes, literals, LzwDialect::Gif) == Pixels(levels)) << levels;
    }
}

TEST(Lzw, DecodesWhatLibtiffCoded) {
    const ScratchDir dir;
    dir.Write("in.pgm", Pgm(Pixels(256)));
    ASSERT_EQ(dir.Run("ppm2tiff -c lzw -r 200 in.pgm out.tif"), 0);
    const ByteVector tiff = dir.Read("out.tif");
    // The strip follows the 8-byte header, and 200 rows per strip make it the sole one. The
    // directory behind it does no harm: decoding stops at the end code.
    EXPECT_TRUE(DecodeInPieces(Bytes{tiff}.subspan(8), 256, LzwDialect::Tiff) == Pixels(256));
}

TEST(Lzw, NetpbmDecodesWhatWeCoded) {
    const ByteVector pixels = Pixels(256);
    MemoryStream coded;
    LzwStream lzw{coded};
    for (const std::uint8_t& pixel : pixels)
        ASSERT_OK(lzw.Write({&pixel, 1}));
    ASSERT_OK(lzw.Flush());

    ByteBuilder gif;
    gif.Text("GIF87a").U16(kSide, kSide).U8(0xF7, 0, 0);
    for (int level = 0; level < 256; ++level)
        gif.Fill(3, level);
    gif.Text(",").U16(0, 0, kSide, kSide).U8(0, 8);
    // Blocks of one byte each are valid GIF and need no splitting at 255.
    for (const std::uint8_t byte : coded.Contents())
        gif.U8(1, byte);
    const ScratchDir dir;
    dir.Write("in.gif", gif.U8(0).Text(";"));
    ASSERT_EQ(dir.Run("giftopnm in.gif > out.pgm"), 0);
    EXPECT_TRUE(dir.Read("out.pgm") == Pgm(pixels));
}

TEST(Lzw, AStreamHasExactCodesAndKnowsItsEnds) {
    MemoryStream coded;
    LzwStream lzw{coded};
    // Sent as A, B, AB (258) and ABA (260). The decoder meets 260 before it has that entry and
    // must build it from AB and its first letter.
    ASSERT_OK(lzw.Write(AsBytes("ABABABA")));
    ASSERT_OK(lzw.Flush());
    // 256, 65, 66, 258, 260 and 257, in nine bits each.
    EXPECT_THAT(coded.Contents(), ElementsAre(0x00, 0x83, 0x08, 0x11, 0x48, 0x30, 0x20));

    ByteVector text(7);
    ASSERT_OK(coded.Seek(0));
    EXPECT_OK(lzw.Read(text));
    EXPECT_EQ(AsText(text), "ABABABA");
    EXPECT_EQ(lzw.Read(text), Status::LzwPastEnd);
    ASSERT_OK(coded.Seek(2));
    EXPECT_EQ(lzw.Read(text), Status::LzwBadPosition);

    // Cut before its end code, or with a code that is not yet in the table.
    const std::pair<ByteVector, Status> damaged[] = {
        {{0x00, 0x83, 0x08, 0x11}, Status::EndOfFile},
        {{0x00, 0x83, 0x08, 0xFF, 0x48, 0x30, 0x20}, Status::LzwBadPosition},
    };
    // In the second case 0xFF turns the code 66 into 2 + 7 * 64 = 450, while the table ends near
    // 258.
    for (const auto& [codes, status] : damaged) {
        MemoryStream stream{codes};
        LzwStream reader{stream};
        EXPECT_EQ(reader.Read(text), status);
    }
}

}  // namespace
}  // namespace qv

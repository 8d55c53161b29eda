// Run lists and the CCITT decoder.

#include "base/indexed_file.h"
#include "codes.h"

namespace qv {
namespace {

TEST(Runs, AreFittedToTheWidth) {
    const std::tuple<Runs, int, Runs> cases[] = {
        {{100, 50}, 0, {100, 50, 50}}, {{100}, 0, {200}},
        {{150, 100, 7}, 0, {150, 50}}, {{}, 0, {200}},
        {{10, 20}, 5, {15, 20, 165}},  {{10, 20, 30}, -15, {0, 15, 185}},
    };
    for (auto [runs, shift, expected] : cases) {
        G3ShiftRuns(runs, 200, shift);
        EXPECT_EQ(runs, expected);
    }
}

TEST(Runs, ConvertToAndFromBits) {
    const ByteVector row{0xF0, 0x00, 0x3F, 0xFF, 0x80};
    Runs runs;
    G3BitsToRuns(row, runs, 36);
    EXPECT_EQ(runs, (Runs{0, 4, 14, 15, 3}));
    ByteVector packed(5, 0x55);
    G3RunsToBits(packed, runs);
    EXPECT_EQ(packed, row);
    G3RunsToBits(packed, Runs{38, 100, 1, 5});
    EXPECT_EQ(packed, (ByteVector{0, 0, 0, 0, 3}));
}

struct Decoding {
    explicit Decoding(const std::string& bits) : source{"CG3", Coded(bits)} {
        EXPECT_OK(G3DecoderCreate(decoder, source, *source.stream, BitOrder::HighFirst));
    }

    TestDevice source;
    std::unique_ptr<G3Decoder> decoder;
};

// A damaged installation: every entry of the set must be there, and the run lengths must not be empty.
TEST(G3Decoder, NeedsEveryEntryOfItsResources) {
    const TestDevice installed{"CG3"};
    const std::pair<std::uint16_t, Status> cases[] = {{127, Status::ResourceNotFound}, {104, Status::ReadFailed}};
    for (const auto& [damagedEntry, status] : cases) {
        std::unique_ptr<IFile> resources;
        ASSERT_OK(IFileTempCreate(resources, kResourceFileType));
        for (const std::uint16_t entry : {102, 103, 104, 105, 106, 107, 108, 109, 126, 127, 128}) {
            if (entry == damagedEntry && status == Status::ResourceNotFound)
                continue;
            const ByteVector content = IFileLoadEntry(*installed.resources, entry).value();
            ASSERT_OK(IFileAppendEntry(*resources, entry == damagedEntry ? Bytes{} : Bytes{content}, entry));
        }
        G3Decoder decoder{*installed.stream, BitOrder::HighFirst};
        EXPECT_EQ(decoder.LoadTables(resources.get()), status) << damagedEntry;
    }
}

TEST(G3Decoder, RowsEndAtEndOfLineCodesWithAnyFill) {
    const Decoding page{kEol + kRuns233 + std::string(40000, '0') + kEol + "1011" + kEol + kEol + kEol + kEol + kEol +
                        kEol + "1000"};
    for (const Runs& expected : {Runs{2, 3, 3}, Runs{4}, Runs{}}) {
        EXPECT_OK(page.decoder->DecodeRow1D());
        EXPECT_EQ(page.decoder->Row(), expected);
    }
    EXPECT_EQ(page.decoder->DecodeRow1D(), Status::EndOfFile);
    EXPECT_EQ(page.decoder->Row(), Runs{3});
    EXPECT_FALSE(page.decoder->MetIrregularCodes());
}

// Runs beyond 1728 take the make-up codes that both colours share, as often as needed.
TEST(G3Decoder, LongRunsAddUpTheirMakeUpCodes) {
    const std::string white4357 = "000000011111 00000001000 1100";
    const std::string black1986 = "000000010010 11";
    const std::string white131 = "10010 1000";
    const Decoding page{kEol + white4357 + black1986 + white131 + kEol};
    EXPECT_OK(page.decoder->DecodeRow1D());
    EXPECT_EQ(page.decoder->Row(), (Runs{4357, 1986, 131}));
    EXPECT_FALSE(page.decoder->MetIrregularCodes());
}

// Some writers end a black row with its make-up code and then the end-of-line code, and some end a row early.
TEST(G3Decoder, AnEndOfLineCodeEndsTheRowThatItInterrupts) {
    const std::string white0 = "00110101", black1728 = "0000001100101", white1728 = "010011011" + white0;
    const Decoding page{kEol + white0 + black1728 + kEol + kRuns233 + kEol};
    for (const Runs& expected : {Runs{0, 1728}, Runs{2, 3, 3}}) {
        EXPECT_OK(page.decoder->DecodeRow1D());
        EXPECT_EQ(page.decoder->Row(), expected);
    }

    const struct {
        std::string first, second;
        int width;
        Runs firstRuns, secondRuns;
    } cases[] = {
        {white0 + black1728, white1728, 1728, {0, 1728}, {1728}},
        {"0111 10", kRuns233, 8, {2, 3}, {2, 3, 3}},
    };
    // Rows of a width follow one another, or each has its end-of-line code and a bit for its coding first.
    for (const auto& [first, second, width, firstRuns, secondRuns] : cases) {
        for (const std::string coding : {"", "1"}) {
            const Decoding rows{kEol + coding + first + kEol + coding + second};
            for (const Runs& expected : {firstRuns, secondRuns}) {
                if (!coding.empty()) {
                    EXPECT_OK(rows.decoder->SkipToEndOfLine());
                    EXPECT_EQ(rows.decoder->ReadBit(), 1);
                }
                EXPECT_OK(rows.decoder->DecodeRowOfWidth(width));
                EXPECT_EQ(rows.decoder->Row(), expected) << width << " " << coding;
            }
        }
    }
}

// A two-dimensional row that one cuts short does not take the row after it along.
TEST(G3Decoder, AnEndOfLineCodeThatEndsATwoDimensionalRowBeginsTheNext) {
    const Decoding rows{kEol + "0" + "001 0111 10" + kEol + "1" + kRuns233};
    for (const Runs& expected : {Runs{2, 3}, Runs{2, 3, 3}}) {
        EXPECT_OK(rows.decoder->SkipToEndOfLine());
        EXPECT_OK(rows.decoder->ReadBit() == 0 ? rows.decoder->DecodeRow2D(8) : rows.decoder->DecodeRowOfWidth(8));
        EXPECT_EQ(rows.decoder->Row(), expected);
    }
}

TEST(G3Decoder, DamagedTwoDimensionalRowsEndAndAreNoticed) {
    const std::pair<std::string, Runs> cases[] = {
        {"0000011", {11}},                        // Past the width.
        {"001 1011 11 0000010 1", {4, 2, 0, 2}},  // Back before a0.
        {"0000001 1", {0}},                       // An extension code.
    };
    for (const auto& [bits, runs] : cases) {
        const Decoding row{bits};
        EXPECT_OK(row.decoder->DecodeRow2D(8));
        EXPECT_EQ(row.decoder->Row(), runs) << bits;
        EXPECT_TRUE(row.decoder->MetIrregularCodes());
    }
}

// Of a row with a code that no table knows, the runs before the code stay, and the next row starts after the next
// end-of-line code.
TEST(G3Decoder, ABadCodeEndsItsRowAndTheNextRowFollowsAnEndOfLineCode) {
    const std::string damaged = "0111 000000001 1101 0110 0011";
    const std::string oneDimensional = kEol + kRuns233 + kEol + damaged + kEol + kRuns233 + kEol;
    const struct {
        std::string rows;
        Status (*decode)(G3Decoder&);
        Runs damagedRuns;
    } cases[] = {
        {oneDimensional, [](G3Decoder& decoder) { return decoder.DecodeRow1D(); }, {2}},
        {oneDimensional, [](G3Decoder& decoder) { return decoder.DecodeRowOfWidth(8); }, {2}},
        {kRowAfterWhite + "001" + damaged + kEol + kRowAfterWhite,
         [](G3Decoder& decoder) { return decoder.DecodeRow2D(8); },
         {2, 0}},
    };
    for (const auto& [rows, decode, damagedRuns] : cases) {
        const Decoding page{rows};
        for (const Runs& expected : {Runs{2, 3, 3}, damagedRuns, Runs{2, 3, 3}}) {
            EXPECT_OK(decode(*page.decoder));
            EXPECT_EQ(page.decoder->Row(), expected) << rows;
        }
        EXPECT_EQ(page.decoder->DamagedRows(), 1) << rows;
        EXPECT_FALSE(page.decoder->Lost()) << rows;
    }
}

}  // namespace
}  // namespace qv

// The decoders that raster readers spend their time in, fed from memory.

#include <benchmark/benchmark.h>

#include "base/indexed_file.h"
#include "base/lzw.h"
#include "base/memory_stream.h"
#include "bench_data.h"
#include "readers/raster/fax/g3_decoder.h"
#include "readers/raster/packbits.h"

namespace qv {
namespace {

constexpr std::size_t kRowBytes = 12000;  // A row of a 4000-pixel photograph.
constexpr std::size_t kRows = 200;

ByteVector LzwCoded(const ByteVector& bytes) {
    MemoryStream coded;
    LzwStream lzw{coded};
    if (lzw.Write(bytes) != Status::Ok || lzw.Flush() != Status::Ok)
        return {};
    const Bytes contents = coded.Contents();
    return {contents.begin(), contents.end()};
}

// Row by row, as the GIF and TIFF readers ask for them.
void LzwRows(benchmark::State& state, const ByteVector& plain) {
    const ByteVector coded = LzwCoded(plain);
    const auto decoder = std::make_unique<LzwDecoder>();
    ByteVector row(kRowBytes);
    for (auto _ : state) {
        decoder->Restart();
        Bytes input{coded};
        for (std::size_t n = 0; n < plain.size() / kRowBytes; ++n) {
            MutableBytes rest{row};
            if (decoder->Decode(input, rest) != LzwResult::OutputFull)
                state.SkipWithError("the codes ended early");
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}

void LzwPhoto(benchmark::State& state) {
    LzwRows(state, bench::PhotoBytes(kRowBytes * kRows));
}
BENCHMARK(LzwPhoto);

// Long strings: a picture of few colours.
void LzwFlat(benchmark::State& state) {
    ByteVector plain(kRowBytes * kRows);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<std::uint8_t>(i / 1000 % 7);
    LzwRows(state, plain);
}
BENCHMARK(LzwFlat);

// Each row as literal packets of up to 128 bytes, each followed by a run of four: the shape of a packed photograph.
ByteVector PackBitsCoded(const ByteVector& plain) {
    constexpr std::size_t kLiteral = 128;
    constexpr std::size_t kRun = 4;
    constexpr auto kRunOfFour = static_cast<std::uint8_t>(1 - kRun);
    ByteVector coded;
    for (std::size_t rowStart = 0; rowStart < plain.size(); rowStart += kRowBytes) {
        const std::size_t rowEnd = std::min(rowStart + kRowBytes, plain.size());
        for (std::size_t at = rowStart; at < rowEnd; at += kLiteral + kRun) {
            const std::size_t literal = std::min(kLiteral, rowEnd - at);
            coded.push_back(static_cast<std::uint8_t>(literal - 1));
            coded.insert(coded.end(), plain.begin() + at, plain.begin() + at + literal);
            coded.insert(coded.end(), {kRunOfFour, plain[at]});
        }
    }
    return coded;
}

void PackBitsRows(benchmark::State& state) {
    const ByteVector coded = PackBitsCoded(bench::PhotoBytes(kRowBytes * kRows));
    ByteVector row(kRowBytes);
    for (auto _ : state) {
        MemoryStream stream{coded};
        for (std::size_t n = 0; n < kRows; ++n) {
            if (UnpackBits(stream, row) != Status::Ok)
                state.SkipWithError("the packets ended early");
        }
        benchmark::DoNotOptimize(row.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kRowBytes * kRows));
}
BENCHMARK(PackBitsRows);

// Bits written first-highest, as the codes of a fax page are.
class BitWriter {
public:
    void Put(std::string_view bits) {
        for (const char bit : bits) {
            if (count_++ % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= static_cast<std::uint8_t>((bit == '1' ? 1 : 0) << (8 - count_ % 8) % 8);
        }
    }

    ByteVector bytes;

private:
    std::size_t count_ = 0;
};

// A group 4 page of stripes two pixels wide: the first row in horizontal mode, each later one a vertical code for
// every change of colour, which is what most rows of a scanned page consist of.
constexpr int kFaxWidth = 1728;
constexpr int kFaxRows = 500;

ByteVector StripedPage() {
    constexpr std::string_view kHorizontal = "001";
    constexpr std::string_view kWhiteTwo = "0111";
    constexpr std::string_view kBlackTwo = "11";
    constexpr std::string_view kVerticalZero = "1";
    BitWriter page;
    for (int x = 0; x < kFaxWidth; x += 4) {
        page.Put(kHorizontal);
        page.Put(kWhiteTwo);
        page.Put(kBlackTwo);
    }
    for (int row = 1; row < kFaxRows; ++row) {
        for (int change = 0; change < kFaxWidth / 2; ++change)
            page.Put(kVerticalZero);
    }
    return page.bytes;
}

void Group4Rows(benchmark::State& state) {
    std::unique_ptr<IFile> resources;
    if (ResOpen(resources) != Status::Ok) {
        state.SkipWithError("CVT.RES is missing");
        return;
    }
    MemoryStream stream{StripedPage()};
    G3Decoder decoder{stream, BitOrder::HighFirst};
    if (decoder.LoadTables(resources.get()) != Status::Ok)
        state.SkipWithError("the fax tables do not load");
    for (auto _ : state) {
        decoder.Seek(0);
        decoder.Row().clear();
        for (int row = 0; row < kFaxRows; ++row) {
            if (decoder.DecodeRow2D(kFaxWidth) != Status::Ok)
                state.SkipWithError("the codes ended early");
        }
        if (decoder.MetIrregularCodes() || decoder.Row().size() != kFaxWidth / 2)
            state.SkipWithError("the rows are not the stripes");
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kFaxRows));
}
BENCHMARK(Group4Rows);

}  // namespace
}  // namespace qv

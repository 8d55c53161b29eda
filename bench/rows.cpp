// The row converters: between the orders that files keep pixels in and the cells of a band, and to and from colours.

#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_data.h"
#include "raster/band_access.h"
#include "raster/colour_rows.h"
#include "readers/raster/cells.h"

namespace qv {
namespace {

// Times the conversion of one row of 4000 pixels per iteration. Each benchmark builds its input
// and sizes its output before the timing loop, converts inside it, and then calls SetPixels, so
// that the results compare as pixels per second. Where a converter works in place, the loop also
// restores the row, and that copy counts in the time. The width divides by eight, so a row of
// one-bit cells fills whole bytes.
constexpr std::size_t kWidth = 4000;

void SetPixels(benchmark::State& state) {
    // Called after the loop, when the iteration count is complete: 1000 iterations report
    // 4,000,000 pixels.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kWidth));
}

void Widen(benchmark::State& state) {
    const ByteVector triples = bench::PhotoBytes(kWidth * 3);
    ByteVector cells(kWidth * kDirectCellBytes);
    for (auto _ : state) {
        WidenTriples(triples, cells, kWidth);
        // Nothing reads the cells, so this keeps the compiler from dropping the work as unused.
        benchmark::DoNotOptimize(cells.data());
    }
    SetPixels(state);
}
BENCHMARK(Widen);

void Narrow(benchmark::State& state) {
    const ByteVector cells = bench::PhotoBytes(kWidth * kDirectCellBytes);
    ByteVector triples(kWidth * 3);
    for (auto _ : state) {
        NarrowCells(cells, triples, kWidth);
        benchmark::DoNotOptimize(triples.data());
    }
    SetPixels(state);
}
BENCHMARK(Narrow);

// `pixelBytes` 3 for RGB, 4 for RGBA.
void FromRgb(benchmark::State& state) {
    const auto pixelBytes = static_cast<std::size_t>(state.range(0));
    const ByteVector pixels = bench::PhotoBytes(kWidth * pixelBytes);
    ByteVector cells(kWidth * kDirectCellBytes);
    for (auto _ : state) {
        CellsFromRgb(pixels, pixelBytes, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    SetPixels(state);
}
BENCHMARK(FromRgb)->Arg(3)->Arg(4);

void FromPlanes(benchmark::State& state) {
    // A stride of 1, because neighbouring bytes of a plane belong to the same component.
    const ByteVector planes = bench::PhotoBytes(kWidth * 3, 1);
    ByteVector cells(kWidth * kDirectCellBytes);
    for (auto _ : state) {
        CellsFromPlanes(planes, cells);
        benchmark::DoNotOptimize(cells.data());
    }
    SetPixels(state);
}
BENCHMARK(FromPlanes);

// A packed row of the given depth to palette indices or 0xRRGGBB, and back.
void Unpack(benchmark::State& state) {
    const int cellBits = static_cast<int>(state.range(0));
    // Multiplying before dividing keeps the shallow depths exact: 1 bit gives 500 bytes, 4 bits
    // give 2000.
    const ByteVector row = bench::PhotoBytes(kWidth * cellBits / 8, 1);
    std::vector<Pixel> values(kWidth);
    for (auto _ : state) {
        UnpackRow(row.data(), cellBits, values);
        benchmark::DoNotOptimize(values.data());
    }
    SetPixels(state);
}
BENCHMARK(Unpack)->Arg(1)->Arg(4)->Arg(8)->Arg(32);

void Pack(benchmark::State& state) {
    const int cellBits = static_cast<int>(state.range(0));
    const ByteVector bytes = bench::PhotoBytes(kWidth, 1);
    // The depth of 32 is a case of its own because shifting a 32-bit one by 32 is undefined; its
    // mask keeps the three colour bytes.
    const Pixel mask = cellBits == 32 ? 0xFFFFFF : (1U << cellBits) - 1;
    std::vector<Pixel> values(bytes.begin(), bytes.end());
    // The product repeats the byte in three places before the mask cuts it to the depth: 0x85
    // becomes 0x858585 at 32 bits and 5 at 4 bits.
    for (Pixel& value : values)
        value = value * 0x10101 & mask;
    // Sized for the deepest cells, four bytes each; shallower depths need only the front.
    ByteVector row(kWidth * 4);
    for (auto _ : state) {
        PackRow(values, cellBits, row.data());
        benchmark::DoNotOptimize(row.data());
    }
    SetPixels(state);
}
BENCHMARK(Pack)->Arg(1)->Arg(4)->Arg(8)->Arg(32);

void IndicesToColours(benchmark::State& state) {
    Palette palette(256);
    for (std::size_t i = 0; i < palette.size(); ++i)
        palette[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                      static_cast<std::uint8_t>(i / 2)};
    const PixelMeaning meaning{.indexed = true, .palette = palette};
    const ByteVector bytes = bench::PhotoBytes(kWidth, 1);
    std::vector<Pixel> row(kWidth);
    for (auto _ : state) {
        // The conversion overwrites the indices with colours, so each pass must start from fresh
        // ones.
        std::copy(bytes.begin(), bytes.end(), row.begin());
        ValuesToColours(meaning, BandForm::Packed, row);
        benchmark::DoNotOptimize(row.data());
    }
    SetPixels(state);
}
BENCHMARK(IndicesToColours);

void ColoursToCells(benchmark::State& state) {
    const ByteVector bytes = bench::PhotoBytes(kWidth * kDirectCellBytes);
    std::vector<Pixel> colours(kWidth);
    // The copy fits only while kDirectCellBytes is no larger than a Pixel.
    std::memcpy(colours.data(), bytes.data(), bytes.size());
    std::vector<Pixel> row(kWidth);
    for (auto _ : state) {
        // Both rows have the same length, so this restores the colours without allocating.
        row = colours;
        ColoursToValues(8, BandForm::Packed, row);
        benchmark::DoNotOptimize(row.data());
    }
    SetPixels(state);
}
BENCHMARK(ColoursToCells);

}  // namespace
}  // namespace qv

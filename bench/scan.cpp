// The scan converter's edge table: polygons to the spans of their interiors, strip by strip.

#include <benchmark/benchmark.h>

#include <random>

#include "vector/scan/edge_table.h"

namespace qv {
namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 700;

// Small hexagons all over the page, as a metafile of many shapes draws them.
std::vector<std::vector<Point>> Hexagons(int count, int reach) {
    std::mt19937 random{6};
    std::uniform_int_distribution<int> x{reach, kWidth - reach};
    std::uniform_int_distribution<int> y{reach, kHeight - reach};
    std::uniform_int_distribution<int> stray{-reach, reach};
    std::vector<std::vector<Point>> polygons(count);
    for (auto& polygon : polygons) {
        const int cx = x(random);
        const int cy = y(random);
        for (int corner = 0; corner < 6; ++corner)
            polygon.push_back(
                {static_cast<std::int16_t>(cx + stray(random)), static_cast<std::int16_t>(cy + stray(random))});
    }
    return polygons;
}

// The page in strips of `range(0)` rows; each strip meets every polygon.
void Spans(benchmark::State& state) {
    const int stripRows = static_cast<int>(state.range(0));
    const auto polygons = Hexagons(2000, 12);
    EdgeTable edges;
    for (auto _ : state) {
        long long covered = 0;
        for (int first = 0; first < kHeight; first += stripRows) {
            for (const auto& polygon : polygons) {
                edges.Build(polygon, first, first + stripRows);
                edges.ForEachSpan([&](int left, int right, int) { covered += right - left; });
            }
        }
        benchmark::DoNotOptimize(covered);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * polygons.size()));
}
BENCHMARK(Spans)->Arg(kHeight)->Arg(64);

// One large polygon of many sides, such as a filled outline of a map.
void LargePolygon(benchmark::State& state) {
    std::mt19937 random{7};
    std::uniform_int_distribution<int> x{0, kWidth - 1};
    std::uniform_int_distribution<int> y{0, kHeight - 1};
    std::vector<Point> polygon(static_cast<std::size_t>(state.range(0)));
    for (Point& point : polygon)
        point = {static_cast<std::int16_t>(x(random)), static_cast<std::int16_t>(y(random))};
    EdgeTable edges;
    for (auto _ : state) {
        long long covered = 0;
        edges.Build(polygon, 0, kHeight);
        edges.ForEachSpan([&](int left, int right, int) { covered += right - left; });
        benchmark::DoNotOptimize(covered);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(LargePolygon)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

}  // namespace
}  // namespace qv

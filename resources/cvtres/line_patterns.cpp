// The dash patterns and hatch rows of the scan converter.

#include "tables.h"

namespace qv {
namespace {

constexpr std::uint16_t kFirstDashId = 36;
constexpr std::uint16_t kFirstHatchId = 42;
constexpr int kDot = 255;  // One pixel that the period does not count.

// The period, the number of runs, then the runs, drawn and skipped in turn.
const std::vector<int> kDashes[] = {
    {17, 2, 15, 2},  {9, 2, 7, 2},           {4, 2, kDot, 4},
    {2, 2, kDot, 2}, {12, 4, 7, 2, kDot, 3}, {13, 6, 7, 2, kDot, 2, kDot, 2},
};

struct Hatch {
    int size;
    bool (*isInk)(int x, int y);
};

constexpr Hatch kHatches[] = {
    {4, [](int x, int y) { return x == 0 || y == 0; }},
    {8, [](int x, int y) { return x == y; }},
    {8, [](int x, int y) { return x + y == 7; }},
    {8, [](int x, int) { return x == 0; }},
    {8, [](int, int y) { return y == 0; }},
    {8, [](int x, int y) { return x == y || x + y == 7; }},
    {8, [](int x, int y) { return x == 0 || y == 0; }},
    {8, [](int, int) { return true; }},
};

// The number of runs, then the runs, of ink and background in turn.
std::vector<int> HatchRow(const Hatch& hatch, int y) {
    std::vector<int> words{1, 0};
    for (int x = 0; x < hatch.size; ++x) {
        const bool inInkRun = words.front() % 2 == 1;
        if (hatch.isInk(x, y) != inInkRun) {
            ++words.front();
            words.push_back(0);
        }
        ++words.back();
    }
    return words;
}

}  // namespace

void AddLinePatterns(ResourceTables& tables) {
    std::uint16_t id = kFirstDashId;
    for (const std::vector<int>& dash : kDashes)
        tables[id++] = Words(dash);

    id = kFirstHatchId;
    for (const Hatch& hatch : kHatches) {
        for (int y = 0; y < hatch.size; ++y)
            tables[id++] = Words(HatchRow(hatch, y));
    }
}

}  // namespace qv

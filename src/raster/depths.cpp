// Small things that go by powers of two: lists of colour counts, and blocks with an entry for every pixel value.

#include "raster/depths.h"

#include <cstdlib>

namespace qv {
namespace {

constexpr int kLargestBlockExponent = 15;
constexpr int kDeepestPixel = 31;

long long LeadingNumber(std::string_view text) {
    return std::strtoll(std::string{text}.c_str(), nullptr, 10);
}

}  // namespace

void DepthListFilter(std::vector<std::string>& choices, std::string_view depths) {
    if (choices.empty())
        return;
    auto choice = choices.begin() + 1;
    for (std::size_t before = 0; before < depths.size(); before = depths.find(';', before + 1)) {
        const long long depth = LeadingNumber(depths.substr(before + 1));
        const long long count = depth >= 0 && depth <= kDeepestPixel ? 1LL << depth : 0;
        while (choice != choices.end() && LeadingNumber(*choice) < count)
            choice = choices.erase(choice);
        if (choice != choices.end() && LeadingNumber(*choice) == count)
            ++choice;
    }
    choices.erase(choice, choices.end());
}

Status AllocPow2(MemBlock& block, int exponent) {
    block = exponent >= 0 && exponent <= kLargestBlockExponent ? MemAllocBlock(std::size_t{1} << exponent) : nullptr;
    return block ? Status::Ok : Status::NoMemory;
}

}  // namespace qv

// The form in which the resource file holds the CCITT codes of T.4 and T.6.

#pragma once

#include <cstdint>

namespace qv::ccitt {

enum Entry : std::uint16_t {
    kBlackTree = 102,
    kWhiteTree = 103,
    kRunLengths = 104,  // Signed 16-bit, indexed by the leaves of the two run trees.
    kReversedBytes = 105,
    kModeTree = 126,
};

// Entries that belong to the set and hold nothing of use.
constexpr std::uint16_t kSpareEntries[] = {106, 107, 108, 109, 127, 128};

// A tree is up to 256 nodes, the root first. A node is two bytes: the nodes that a 0 and a 1 lead to.
// Where both are equal the node is a leaf of that value.

// Leaves of the run trees. All others are make-up codes.
constexpr int kInvalidLeaf = 0;
constexpr int kLastTerminatingLeaf = 64;
constexpr int kEndOfLineLeaf = 92;

// Leaves of the mode tree, as signed bytes. -3 to 3 are the vertical modes.
constexpr int kIrregularMode = -5;
constexpr int kPassMode = -4;
constexpr int kHorizontalMode = 4;
constexpr int kEndOfLineMode = 5;

}  // namespace qv::ccitt

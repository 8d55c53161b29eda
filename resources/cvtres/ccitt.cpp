// Builds the CCITT entries of the resource file from the code lists of T.4 and T.6.

#include <array>
#include <sstream>
#include <string>

#include "readers/raster/fax/code_trees.h"
#include "tables.h"

namespace qv {
namespace {

using namespace ccitt;

// Each list gives the runs 0 to 63, then the make-up runs 64, 128 ... 1728.
constexpr const char* kWhiteCodes = R"(
    00110101 000111 0111 1000 1011 1100 1110 1111
    10011 10100 00111 01000 001000 000011 110100 110101
    101010 101011 0100111 0001100 0001000 0010111 0000011 0000100
    0101000 0101011 0010011 0100100 0011000 00000010 00000011 00011010
    00011011 00010010 00010011 00010100 00010101 00010110 00010111 00101000
    00101001 00101010 00101011 00101100 00101101 00000100 00000101 00001010
    00001011 01010010 01010011 01010100 01010101 00100100 00100101 01011000
    01011001 01011010 01011011 01001010 01001011 00110010 00110011 00110100
    11011 10010 010111 0110111 00110110 00110111 01100100 01100101 01101000
    01100111 011001100 011001101 011010010 011010011 011010100 011010101 011010110 011010111
    011011000 011011001 011011010 011011011 010011000 010011001 010011010 011000 010011011)";

// The order must match the white list, since its place is all that ties a code to a run: the third
// code, 11, is a black run of two, and the 65th, 0000001111, is the make-up run of 64.
constexpr const char* kBlackCodes = R"(
    0000110111 010 11 10 011 0011 0010 00011
    000101 000100 0000100 0000101 0000111 00000100 00000111 000011000
    0000010111 0000011000 0000001000 00001100111 00001101000 00001101100 00000110111 00000101000
    00000010111 00000011000 000011001010 000011001011 000011001100 000011001101 000001101000 000001101001
    000001101010 000001101011 000011010010 000011010011 000011010100 000011010101 000011010110 000011010111
    000001101100 000001101101 000011011010 000011011011 000001010100 000001010101 000001010110 000001010111
    000001100100 000001100101 000001010010 000001010011 000000100100 000000110111 000000111000 000000100111
    000000101000 000001011000 000001011001 000000101011 000000101100 000001011010 000001100110 000001100111
    0000001111 000011001000 000011001001 000001011011 000000110011 000000110100 000000110101
    0000001101100 0000001101101 0000001001010 0000001001011 0000001001100 0000001001101 0000001110010
    0000001110011 0000001110100 0000001110101 0000001110110 0000001110111 0000001010010 0000001010011
    0000001010100 0000001010101 0000001011010 0000001011011 0000001100100 0000001100101)";

// The make-up runs 1792, 1856 ... 2560, alike for both colours.
constexpr const char* kLongMakeUpCodes = R"(
    00000001000 00000001100 00000001101 000000010010 000000010011 000000010100 000000010101
    000000010110 000000010111 000000011100 000000011101 000000011110 000000011111)";

// Pass, the vertical modes -3 to 3, horizontal.
constexpr const char* kModeCodes = "0001 0000010 000010 010 1 011 000011 0000011 001";

// A run is sent as make-up codes and then one code below 64: 200 is 192 and 8.
constexpr int kMakeUpStep = 64;
// RunLengths counts up to this, which must stay the last run of kLongMakeUpCodes.
constexpr int kLongestMakeUp = 2560;

// A binary code tree, built link by link and then flattened to bytes. A node holds the next node
// for a 0 bit and for a 1 bit; a leaf holds its value in both places. Inner nodes end up with two
// different links, so equal links mark a leaf. Node numbers are bytes, which limits a tree to 256
// nodes, the invalid leaf included.
class Tree {
public:
    // Gives the codes of a list the leaf values from `value` up.
    void AddCodes(const char* list, int value) {
        std::istringstream codes(list);
        for (std::string code; codes >> code;)
            MakeLeaf(Reach(code), value++);
    }

    // Eleven zeros and a one, with any number of fill zeros between.
    void AddEndOfLine(int value) {
        // The node after eleven zeros links to itself on a further zero, so fill of any length
        // stays there until a one leads to the leaf. The second Reach walks the same eleven nodes
        // and adds only that last step.
        const std::string zeros(11, '0');
        const std::uint8_t fill = Reach(zeros);
        nodes_[fill][0] = fill;
        MakeLeaf(Reach(zeros + '1'), value);
    }

    // Leads every bit that begins no code to a leaf of `invalidValue`.
    ByteVector Finish(int invalidValue) {
        // Added last, when the codes are in place; as a leaf it has no unset links of its own for
        // the loop to replace.
        const std::uint8_t invalid = NewNode();
        MakeLeaf(invalid, invalidValue);
        ByteVector bytes;
        // Node n becomes bytes 2n and 2n + 1, the links for 0 and for 1.
        for (const Node& node : nodes_)
            for (const int link : node)
                bytes.push_back(link == kUnset ? invalid : static_cast<std::uint8_t>(link));
        return bytes;
    }

private:
    using Node = std::array<int, 2>;
    // Outside the range of a byte, so it cannot be mistaken for a node number or a leaf value;
    // this is why links are held as int until Finish.
    static constexpr int kUnset = -1;

    std::uint8_t NewNode() {
        nodes_.push_back({kUnset, kUnset});
        return static_cast<std::uint8_t>(nodes_.size() - 1);
    }

    // Walks from the root along the digits, adds the nodes that are lacking and returns the last
    // one. No code may begin with another whole code: the walk would take the leaf's value for a
    // node number.
    std::uint8_t Reach(const std::string& code) {
        std::uint8_t node = 0;
        for (const char digit : code) {
            const std::size_t bit = digit == '1' ? 1 : 0;
            if (nodes_[node][bit] == kUnset) {
                // NewNode can move the nodes in memory, so the link is looked up again afterwards
                // instead of being held by reference.
                const std::uint8_t child = NewNode();
                nodes_[node][bit] = child;
            }
            node = static_cast<std::uint8_t>(nodes_[node][bit]);
        }
        return node;
    }

    void MakeLeaf(std::uint8_t node, int value) { nodes_[node].fill(static_cast<std::uint8_t>(value)); }

    // Node 0 is the root, there from the start.
    std::vector<Node> nodes_{{kUnset, kUnset}};
};

// Leaf values index the table of RunLengths, so both must number alike. The 91 codes of a colour
// follow kInvalidLeaf, then come the end of line and the 13 long make-up runs. This fits only if
// kInvalidLeaf is 0 and kEndOfLineLeaf is 92.
ByteVector RunTree(const char* codes) {
    Tree tree;
    tree.AddCodes(codes, kInvalidLeaf + 1);
    tree.AddEndOfLine(kEndOfLineLeaf);
    tree.AddCodes(kLongMakeUpCodes, kEndOfLineLeaf + 1);
    return tree.Finish(kInvalidLeaf);
}

// The nine modes take consecutive values from kPassMode in the order of kModeCodes; the code 1,
// fifth in the list, gets kPassMode + 4.
ByteVector ModeTree() {
    Tree tree;
    tree.AddCodes(kModeCodes, kPassMode);
    tree.AddEndOfLine(kEndOfLineMode);
    return tree.Finish(kIrregularMode);
}

// Entry 0 belongs to the invalid leaf, so run r below 64 stands at r + 1, and 64 at 65. Inserting
// -1 for the end of line moves the long make-up runs up by one: 1792 lands at 93.
ByteVector RunLengths() {
    std::vector<int> lengths{0};
    for (int run = 0; run <= kLongestMakeUp; run += run < kMakeUpStep ? 1 : kMakeUpStep)
        lengths.push_back(run);
    lengths.insert(lengths.begin() + kEndOfLineLeaf, -1);
    return Words(lengths);
}

ByteVector ReversedBytes() {
    ByteVector reversed(256);
    // Ascending order matters, as each entry is made from that of half its index: 3 gives 0xC0, so
    // 6 gives 0xC0 >> 1, which is 0x60.
    for (std::size_t byte = 1; byte < reversed.size(); ++byte)
        reversed[byte] = static_cast<std::uint8_t>(reversed[byte >> 1] >> 1 | (byte & 1) << 7);
    return reversed;
}

}  // namespace

void AddCcittTables(ResourceTables& tables) {
    tables[kBlackTree] = RunTree(kBlackCodes);
    tables[kWhiteTree] = RunTree(kWhiteCodes);
    tables[kRunLengths] = RunLengths();
    tables[kReversedBytes] = ReversedBytes();
    tables[kModeTree] = ModeTree();
    // A spare id still gets an entry, a single zero byte.
    for (const std::uint16_t id : kSpareEntries)
        tables[id] = {0};
}

}  // namespace qv

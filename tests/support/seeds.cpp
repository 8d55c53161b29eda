// Writes seeds into files that are named after their contents.

#include "support/seeds.h"

#include <algorithm>

#include "platform/file.h"
#include "platform/home.h"
#include "readers/reader_table.h"

namespace qv {
namespace {

// Stores test inputs as fuzzer seeds, provided that the environment names a directory and no
// SeedsSetAside is alive. KeepSourceSeed puts a header before a file's bytes and hands the result
// to KeepSeed, which cuts and writes it. The length limit covers the whole seed, header included.
constexpr std::size_t kLongestSeed = std::size_t{64} * 1024;

int setAside = 0;

}  // namespace

void KeepSeed(std::string_view target, Bytes input) {
    const std::optional<std::string> root = Environment("QV_FUZZ_SEEDS");
    if (!root || setAside > 0)
        return;
    const Bytes seed = input.first(std::min(input.size(), kLongestSeed));
    const std::string directory = Concat(WithTrailingSlash(*root), target, "/");
    // Equal contents give equal names, so a repeated input replaces its own file instead of adding
    // another.
    const std::string name = std::to_string(std::hash<std::string_view>{}(AsText(seed)));
    if (MakeDirectories(directory) != 0 || ReplaceWholeFile(directory + name, seed) != 0)
        std::abort();
}

void KeepSourceSeed(std::string_view key, Bytes file) {
    std::string input = StrUpr(key);
    const std::span<const ReaderRow> rows = ReaderTable();
    const auto row = std::ranges::find_if(
        rows, [&](const ReaderRow& each) { return std::ranges::count(Split(each.keys, ' '), input) > 0; });
    if (row == rows.end())
        return;
    // Zero bytes fill the header: "PCX" gets five, and the file starts at offset 8.
    input.resize(kFuzzHeaderSize);
    KeepSeed(row->keys.substr(0, kFuzzKeySize), AsBytes(input.append(AsText(file))));
}

SeedsSetAside::SeedsSetAside() {
    // A count, not a flag, so that these objects can nest.
    ++setAside;
}

SeedsSetAside::~SeedsSetAside() {
    --setAside;
}

}  // namespace qv

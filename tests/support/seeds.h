// The inputs that the tests build are the fuzzer's seeds. They are kept when QV_FUZZ_SEEDS names a directory.

#pragma once

#include <string>

#include "platform/bytes.h"

namespace qv {

// The input of a conversion is a format key, bytes that choose the writer and the settings, and then the file.
constexpr std::size_t kFuzzKeySize = 3;
constexpr std::size_t kFuzzHeaderSize = 8;

// Each target has a directory of its own.
void KeepSeed(std::string_view target, Bytes input);

// The target of a reader is named after the first of its keys.
void KeepSourceSeed(std::string_view key, Bytes file);

// While one lives, nothing is kept: for an input that is meant to take long, which would hold the fuzzer up beyond
// its time. The test keeps a smaller one in its place.
class SeedsSetAside {
public:
    SeedsSetAside();
    SeedsSetAside(const SeedsSetAside&) = delete;
    SeedsSetAside& operator=(const SeedsSetAside&) = delete;
    ~SeedsSetAside();
};

}  // namespace qv

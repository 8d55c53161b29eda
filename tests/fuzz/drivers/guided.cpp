// libFuzzer's entry points. QV_FUZZ_TARGET names the target.

#include <sys/time.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <random>

#include "fuzz/targets/targets.h"
#include "platform/home.h"
#include "platform/text.h"
#include "support/files.h"
#include "support/seeds.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace qv {
namespace {

constexpr time_t kMostSeconds = 10;
constexpr unsigned kHeaderOdds = 8;

std::optional<FuzzTarget> target;

// libFuzzer's own limit is one of real time, which a busy machine exceeds with any input.
void LimitProcessorTime(time_t seconds) {
    const itimerval limit{{}, {seconds, 0}};
    setitimer(ITIMER_PROF, &limit, nullptr);
}

void OnTimeSpent(int) {
    std::fputs("ERROR: the input takes too long\n", stderr);
    std::abort();
}

void MutateHeader(MutableBytes header, std::minstd_rand& random) {
    const std::size_t at = random() % header.size();
    const auto keys = Split(target->readerKeys, ' ');
    if (at < kFuzzKeySize)
        std::ranges::copy(keys[random() % keys.size()], header.begin());
    else
        header[at] = static_cast<std::uint8_t>(random());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static const PrivateEnvironment environment;
    target = FindFuzzTarget(Environment("QV_FUZZ_TARGET").value_or(""));
    if (!target) {
        std::fputs("QV_FUZZ_TARGET must name a target\n", stderr);
        std::exit(EXIT_FAILURE);
    }
    std::signal(SIGPROF, OnTimeSpent);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LimitProcessorTime(kMostSeconds);
    target->run({data, size});
    LimitProcessorTime(0);
    return 0;
}

// The header of a conversion changes as often in a long file as in a short one, and the file never slides into it.
extern "C" [[gnu::visibility("default")]] std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size,
                                                                              std::size_t maxSize, unsigned seed) {
    if (target->readerKeys.empty() || std::min(size, maxSize) <= kFuzzHeaderSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand random{seed};
    if (random() % kHeaderOdds != 0)
        return kFuzzHeaderSize +
               LLVMFuzzerMutate(data + kFuzzHeaderSize, size - kFuzzHeaderSize, maxSize - kFuzzHeaderSize);
    MutateHeader({data, kFuzzHeaderSize}, random);
    return std::min(size, maxSize);
}

}  // namespace qv

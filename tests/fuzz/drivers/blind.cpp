// Fuzzing without libFuzzer: runs each seed of a target, then damaged copies, which are the same every time.
// Usage: fuzzer SEEDS COUNT FIND. QV_FUZZ_TARGET names the target. The input that ends a run is left in the file FIND.

#include <unistd.h>

#include <cstdio>
#include <random>

#include "fuzz/targets/targets.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/text.h"
#include "support/files.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Runs every seed through the chosen target and then as many damaged copies as the command line
// asks for, taking the seeds in turn. Each input is written to the find file before it runs, so
// whatever ends the process leaves its cause on disk.
constexpr unsigned kMostSeconds = 60;

// The input must not be empty, as its size is a divisor. Damaged checks this before each call.
void DamageOnce(ByteVector& input, std::minstd_rand& random) {
    constexpr std::uint8_t kEdgeValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    const std::size_t at = random() % input.size();
    const std::size_t length = std::min<std::size_t>(random() % 4 + 1, input.size() - at);
    switch (random() % 8) {
    // Of eight draws, one truncates, one repeats a byte, two write edge values, one flips a bit
    // and three set a random byte. Truncation keeps at least one byte.
    case 0: input.resize(at + 1); break;
    case 1: input.insert(input.begin() + at, length, ByteVector::value_type{input[at]}); break;
    case 2:
    case 3: std::fill_n(input.begin() + at, length, kEdgeValues[random() % std::size(kEdgeValues)]); break;
    case 4: input[at] ^= 1U << random() % 8; break;
    default: input[at] = static_cast<std::uint8_t>(random()); break;
    }
}

ByteVector Damaged(const FuzzTarget& target, ByteVector input, std::minstd_rand& random) {
    // For targets with reader keys, redraws the header after the key, which this loop leaves
    // alone. Such a seed must hold a full header, or at() throws.
    for (std::size_t at = kFuzzKeySize; !target.readerKeys.empty() && at < kFuzzHeaderSize; ++at)
        input.at(at) = static_cast<std::uint8_t>(random());
    for (auto count = random() % 4; count > 0 && !input.empty(); --count)
        DamageOnce(input, random);
    return input;
}

std::vector<ByteVector> ReadSeeds(const std::string& directory) {
    std::vector<ByteVector> seeds;
    for (const std::string& name : FindFiles(directory, "*"))
        seeds.push_back(ReadWholeFile(WithTrailingSlash(directory) + name).value());
    return seeds;
}

void Fuzz(const FuzzTarget& target, const std::vector<ByteVector>& seeds, std::size_t count, const std::string& find) {
    std::minstd_rand random;
    for (std::size_t run = 0; run < seeds.size() + count; ++run) {
        const ByteVector input = run < seeds.size() ? seeds[run] : Damaged(target, seeds[run % seeds.size()], random);
        ReplaceWholeFile(find, input);
        // Each call restarts the clock, so the limit applies to one input. SIGALRM ends the
        // process by default and the find file stays.
        alarm(kMostSeconds);
        target.run(input);
    }
    // Reached only when every input has returned, so no file means no find.
    FileDelete(find);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
    const qv::PrivateEnvironment environment;
    const auto target = qv::FindFuzzTarget(qv::Environment("QV_FUZZ_TARGET").value_or(""));
    const auto seeds = argc == 4 ? qv::ReadSeeds(argv[1]) : std::vector<qv::ByteVector>{};
    if (!target || seeds.empty()) {
        std::fputs("Usage: QV_FUZZ_TARGET=NAME fuzzer SEEDS COUNT FIND\n", stderr);
        return EXIT_FAILURE;
    }
    qv::Fuzz(*target, seeds, qv::LeadingInteger(argv[2]), argv[3]);
}

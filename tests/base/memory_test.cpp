// Guarded memory, the swapper and the sort.

#include "base/memory.h"

#include "base/list.h"
#include "base/memory_stream.h"
#include "base/tag_list.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::Each;
using testing::ElementsAre;

// Tests guarded heap blocks, the swapper that moves blocks to a file above a memory limit, and the
// sort. Handlers and the limit are global, so tests set the call counter to zero before use and
// take their handler out again; the swapper's fixture does so in its destructor. A second counter,
// fed by a wrapped allocator, shows how often the swapper asks the host for memory, and is read as
// a difference.
int handlerCalls = 0;

void CountCall() {
    ++handlerCalls;
}

// The blocks of the swapper come from the host through here (see the link options of these tests).
long largeAllocations = 0;

}  // namespace

extern "C" {

// With the linker's wrap option, calls to posix_memalign land in the __wrap_ function and this
// name reaches the real one. Both stand outside the unnamed namespace and in C linkage, as the
// linker matches plain names.
int __real_posix_memalign(void** block, std::size_t alignment, std::size_t size);

int __wrap_posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    ++largeAllocations;
    return __real_posix_memalign(block, alignment, size);
}

}  // extern "C"

namespace {

TEST(Memory, BlocksAreZeroedCountedAndExactlySized) {
    const std::size_t usedBefore = MemGetUsed();
    MemBlock block = MemAllocBlock(3);
    EXPECT_THAT(ByteVector(block.get(), block.get() + 3), Each(0));
    block[1] = 7;
    // The owner lets go first, because the old pointer is no longer valid once the block has
    // moved.
    block.reset(static_cast<std::uint8_t*>(MemRealloc(block.release(), 70'001)));
    EXPECT_EQ(block[1], 7);
    EXPECT_EQ(MemSize(block.get()), 70'001U);
    EXPECT_EQ(MemGetUsed() - usedBefore, 70'001U);
    block.reset();
    EXPECT_EQ(MemGetUsed(), usedBefore);
}

// Hidden from AddressSanitizer, which would otherwise report the overrun before the guard could.
[[gnu::no_sanitize_address]] void Flip(void* block, std::size_t offset) {
    // A second call with the same offset restores the byte. Volatile keeps the compiler from
    // dropping the write.
    static_cast<volatile std::uint8_t*>(block)[offset] = static_cast<std::uint8_t*>(block)[offset] ^ 0xFF;
}

TEST(Memory, DamagedForeignAndFreedBlocksAreRefused) {
    void* block = MemAlloc(5);
    // Offset 5 is the first byte behind the five of the block. The refused free leaves the block
    // alive, so it can be mended and freed properly.
    Flip(block, 5);
    EXPECT_EQ(MemFree(block), Status::DamagedBlock);
    Flip(block, 5);
    EXPECT_OK(MemFree(block));
    EXPECT_EQ(MemFree(block), Status::DamagedBlock);
    EXPECT_EQ(MemFree(&handlerCalls), Status::DamagedBlock);
}

TEST(Memory, FailureCallsTheHandlerAndResizeKeepsTheOldBlock) {
    handlerCalls = 0;
    MemSetFailHandler(CountCall);
    BlockPool pool;
    const MutableBytes block = PoolAlloc(pool, 8);
    EXPECT_EQ(MemAlloc(0), nullptr);
    EXPECT_EQ(MemResize(block.data(), SIZE_MAX), nullptr);
    EXPECT_TRUE(MemCheckPtr(block.data()));
    // Two requests returned null, but just one of them reached the handler.
    EXPECT_EQ(handlerCalls, 1);
    pool.clear();
    EXPECT_FALSE(MemCheckPtr(block.data()));
    MemSetFailHandler(nullptr);
}

class Swapper : public testing::Test {
protected:
    // One byte short of three blocks, so two whole blocks fit and a third goes over the limit.
    static constexpr std::size_t kLimit = 3 * kVmBlockSize - 1;

    Swapper() {
        TagList tags;
        TagSet(tags, "VMEMMAX", std::to_string(kLimit));
        VmReadLimit(tags);
    }
    ~Swapper() override {
        // Runs after a failed assertion too, so the small limit does not reach later tests.
        VmReadLimit(TagList{});
        VmSetSwapFailHandler(nullptr);
    }
};

TEST_F(Swapper, AStreamFarAboveTheLimitKeepsItsDataAndTheLimit) {
    ByteVector data = NoiseBytes(10 * kVmBlockSize + 123);
    VirtualStream stream;
    ASSERT_OK(stream.Write(data));
    data[5] ^= 0xFF;  // In a block that has been swapped out by now.
    // The block has to come back in, be changed and go out again with the change, or the passes
    // below would read the old byte.
    ASSERT_OK(stream.WriteAt(5, Bytes{data}.subspan(5, 1)));
    for (int pass = 0; pass < 2; ++pass) {
        ByteVector back(data.size());
        ASSERT_OK(stream.ReadAt(0, back));
        EXPECT_TRUE(back == data);
        EXPECT_LE(VmResidentBytes(), kLimit);
    }
    // The data fills ten blocks and part of an eleventh. A file no larger than that shows that a
    // block swapped out again reuses space.
    EXPECT_LE(VmSwapFileSize(), 11 * static_cast<std::int64_t>(kVmBlockSize));
    ASSERT_OK(stream.Truncate());
    EXPECT_EQ(VmResidentBytes() + VmTotalAllocated(), 0U);
}

TEST_F(Swapper, AShortStreamTakesLittleAndKeepsItsDataAsItGrows) {
    ByteVector expected = NoiseBytes(1000);
    VirtualStream stream;
    ASSERT_OK(stream.WriteAt(0, expected));
    EXPECT_LT(VmTotalAllocated(), kVmBlockSize / 8);

    // The write skips the rest of the first block, which must then read as zeros.
    ASSERT_OK(stream.WriteAt(kVmBlockSize, ByteVector{7}));
    expected.resize(kVmBlockSize);
    expected.push_back(7);
    ByteVector back(expected.size());
    ASSERT_OK(stream.ReadAt(0, back));
    EXPECT_TRUE(back == expected);
}

TEST_F(Swapper, AFullDiskIsReportedOnceAndLosesNothing) {
    handlerCalls = 0;
    VmSetSwapFailHandler(CountCall);
    const ByteVector data = NoiseBytes(6 * kVmBlockSize);
    VirtualStream stream;
    {
        // The swap file cannot take even one block while this limit stands. The write must succeed
        // all the same, with the data kept in memory above the limit.
        const FileSizeLimit full{1000};
        ASSERT_OK(stream.Write(data));
    }
    EXPECT_EQ(handlerCalls, 1);
    // With room on the disk again, the next allocation brings memory back under the limit.
    const VmHandle another = VmAlloc(10);
    EXPECT_LE(VmResidentBytes(), kLimit);
    ByteVector back(data.size());
    ASSERT_OK(stream.ReadAt(0, back));
    EXPECT_TRUE(back == data);
}

TEST_F(Swapper, SwappingReusesTheMemoryOfTheBlocksThatLeave) {
    const std::size_t usedBefore = MemGetUsed();
    const long allocationsBefore = largeAllocations;
    {
        const ByteVector data = NoiseBytes(16 * kVmBlockSize);
        VirtualStream stream;
        ASSERT_OK(stream.Write(data));
        // Three passes over 16 blocks, with two resident at a time, bring blocks in dozens of
        // times; an allocation for each would go far over the bound below.
        for (int pass = 0; pass < 3; ++pass) {
            ByteVector back(data.size());
            ASSERT_OK(stream.ReadAt(0, back));
            ASSERT_TRUE(back == data);
        }
        // Those resident at once, and one kept for the next to come in.
        EXPECT_LE(largeAllocations - allocationsBefore, 3);
        EXPECT_LE(VmResidentBytes(), kLimit);
    }
    // The stream is gone by now, and the spare block must have gone with it.
    EXPECT_EQ(MemGetUsed(), usedBefore);
}

TEST_F(Swapper, ALockedBlockStaysAndASwappedOneCanBeResized) {
    const VmHandle first = VmAlloc(kVmBlockSize);
    std::vector<VmHandle> others;
    {
        const VmLock lock{*first, VmAccess::Modify};
        for (int i = 0; i < 4; ++i)
            others.push_back(VmAlloc(kVmBlockSize));
        lock.Data()[1] = 42;
        // The locked block and the four new ones are all in memory, though the limit has room for
        // two: it gives way while the lock is held.
        EXPECT_EQ(VmResidentBytes(), 5 * kVmBlockSize);
    }
    // The lock has ended, so this allocation can push older blocks out before the first one is
    // resized.
    others.push_back(VmAlloc(kVmBlockSize));
    ASSERT_TRUE(VmReAlloc(*first, 3));
    EXPECT_THAT(VmLock(*first, VmAccess::Read).Data(), ElementsAre(0, 42, 0));
}

TEST(QuickSort, SortsAndLeavesEqualRecordsInItsOwnOrder) {
    const auto byTens = [](int a, int b) { return a / 10 - b / 10; };
    std::vector records{20, 11, 21, 12, 30};
    QuickSort(std::span{records}, byTens);
    // 20 and 21 compare equal, as do 11 and 12, yet both pairs come out reversed. The sort is not
    // stable, and this exact order is pinned.
    EXPECT_THAT(records, ElementsAre(12, 11, 21, 20, 30));

    ByteVector noise = NoiseBytes(999);
    QuickSort(std::span{noise}, [](int a, int b) { return a - b; });
    EXPECT_TRUE(std::ranges::is_sorted(noise));
    // Differs from memcmp, which would give a negative result here.
    EXPECT_EQ(MemCompare(ByteVector{1, 0x7F}, ByteVector{1, 0x80}), 1);
}

}  // namespace
}  // namespace qv

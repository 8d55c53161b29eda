// The swapper: resident blocks in order of use, and a swap file cut into slots.

#include "base/swapper.h"

#include <algorithm>
#include <list>
#include <map>
#include <optional>

#include "base/memory.h"
#include "base/path.h"
#include "base/tag_list.h"

namespace qv {

struct VmBlock {
    std::size_t size = 0;
    MemBlock memory;                     // Null while the block is swapped out.
    std::optional<std::int64_t> slot;    // Where the swap file holds these very contents.
    std::list<VmBlock*>::iterator node;  // In the resident list, or in the list of swapped blocks.
    int locks = 0;
};

namespace {

constexpr std::uint64_t kSmallestDefaultLimit = 1'500'000;
constexpr std::size_t kAlwaysResident = 2;

class SwapFile {
public:
    std::optional<std::int64_t> Write(Bytes contents) {
        if (!file_.IsOpen() && !Create())
            return std::nullopt;
        const std::int64_t slot = TakeSlot(contents.size());
        if (file_.WriteAt(slot, contents) == contents.size())
            return slot;
        Release(slot);
        return std::nullopt;
    }

    bool Read(std::int64_t slot, MutableBytes contents) const {
        return file_.ReadAt(slot, contents) == contents.size();
    }

    void Release(std::int64_t slot) { free_.insert(taken_.extract(slot)); }

    std::int64_t Size() const { return end_; }

private:
    bool Create() {
        std::string path;
        return CreateTemporaryFile(TempPathGet(), FileMode::CreateNewPrivate, file_, path) == 0 &&
               (path.empty() || FileDelete(path) == 0);
    }

    std::int64_t TakeSlot(std::size_t size) {
        const auto signedSize = static_cast<std::int64_t>(size);
        const auto fit = std::ranges::find_if(free_, [&](const auto& slot) { return slot.second >= size; });
        const std::int64_t offset = fit != free_.end() ? fit->first : std::exchange(end_, end_ + signedSize);
        if (fit != free_.end()) {
            if (fit->second > size)
                free_.emplace(offset + signedSize, fit->second - size);
            free_.erase(fit);
        }
        taken_.emplace(offset, size);
        return offset;
    }

    // Sizes by offset.
    std::map<std::int64_t, std::size_t> taken_;
    std::map<std::int64_t, std::size_t> free_;
    std::int64_t end_ = 0;
    File file_;
};

struct Swapper {
    std::list<VmBlock*> resident;  // The most recently used first.
    std::list<VmBlock*> swapped;
    SwapFile file;
    std::uint64_t allocatedBytes = 0;
    std::uint64_t residentBytes = 0;
    std::optional<std::uint64_t> limit;  // Without one, the machine is asked when the question first arises.
    void (*onSwapFailure)() = nullptr;
    bool failureReported = false;
    MemBlock spare;  // The memory of a standard block that left, for the next one; none once no block is left.
};

Swapper& TheSwapper() {
    static Swapper swapper;
    return swapper;
}

bool IsOverLimit(Swapper& swapper) {
    if (swapper.resident.size() <= kAlwaysResident)
        return false;
    if (!swapper.limit)
        swapper.limit = std::max(FreeMemoryEstimate(), kSmallestDefaultLimit);
    return swapper.residentBytes > *swapper.limit;
}

// Every swap takes the memory of one block and gives back that of another. Keeping one standard block's memory for
// the next keeps the number of allocations to the most blocks resident at once, however often they swap.
MemBlock TakeMemory(Swapper& swapper, std::size_t size) {
    if (size != kVmBlockSize || !swapper.spare)
        return MemAllocBlock(size);
    std::fill_n(swapper.spare.get(), size, std::uint8_t{0});
    return std::move(swapper.spare);
}

void GiveBackMemory(Swapper& swapper, MemBlock memory, std::size_t size) {
    if (size == kVmBlockSize && !swapper.spare)
        swapper.spare = std::move(memory);
}

void ReleaseSlot(Swapper& swapper, VmBlock& block) {
    if (block.slot)
        swapper.file.Release(*std::exchange(block.slot, std::nullopt));
}

bool SwapOut(Swapper& swapper, VmBlock& block) {
    if (!block.slot)
        block.slot = swapper.file.Write({block.memory.get(), block.size});
    if (!block.slot) {
        if (!std::exchange(swapper.failureReported, true) && swapper.onSwapFailure)
            swapper.onSwapFailure();
        return false;
    }
    swapper.failureReported = false;
    GiveBackMemory(swapper, std::move(block.memory), block.size);
    swapper.residentBytes -= block.size;
    swapper.swapped.splice(swapper.swapped.end(), swapper.resident, block.node);
    return true;
}

bool SwapIn(Swapper& swapper, VmBlock& block) {
    MemBlock memory = TakeMemory(swapper, block.size);
    if (!memory || !swapper.file.Read(*block.slot, {memory.get(), block.size})) {
        GiveBackMemory(swapper, std::move(memory), block.size);
        return false;
    }
    block.memory = std::move(memory);
    swapper.residentBytes += block.size;
    swapper.resident.splice(swapper.resident.begin(), swapper.swapped, block.node);
    return true;
}

void VmTrim(Swapper& swapper) {
    while (IsOverLimit(swapper)) {
        VmBlock& leastRecent = *swapper.resident.back();
        if (leastRecent.locks > 0 || !SwapOut(swapper, leastRecent))
            return;
    }
}

}  // namespace

VmHandle VmAlloc(std::size_t size) {
    Swapper& swapper = TheSwapper();
    auto block = std::make_unique<VmBlock>(VmBlock{size, TakeMemory(swapper, size)});
    if (!block->memory)
        return nullptr;
    block->node = swapper.resident.insert(swapper.resident.begin(), block.get());
    swapper.allocatedBytes += size;
    swapper.residentBytes += size;
    VmHandle handle{block.release()};
    VmTrim(swapper);
    return handle;
}

void VmFree::operator()(VmBlock* block) const {
    const std::unique_ptr<VmBlock> owned{block};
    Swapper& swapper = TheSwapper();
    ReleaseSlot(swapper, *block);
    swapper.allocatedBytes -= block->size;
    if (block->memory)
        swapper.residentBytes -= block->size;
    (block->memory ? swapper.resident : swapper.swapped).erase(block->node);
    GiveBackMemory(swapper, std::move(block->memory), block->size);
    if (swapper.allocatedBytes == 0)
        swapper.spare.reset();
}

bool VmReAlloc(VmBlock& block, std::size_t size) {
    Swapper& swapper = TheSwapper();
    const VmLock lock{block, VmAccess::Modify};
    MemBlock memory = lock.Data().empty() ? nullptr : TakeMemory(swapper, size);
    if (!memory)
        return false;
    std::copy_n(block.memory.get(), std::min(block.size, size), memory.get());
    swapper.allocatedBytes += size - block.size;
    swapper.residentBytes += size - block.size;
    GiveBackMemory(swapper, std::exchange(block.memory, std::move(memory)), block.size);
    block.size = size;
    VmTrim(swapper);
    return true;
}

VmLock::VmLock(VmBlock& block, VmAccess access) : block_{block} {
    Swapper& swapper = TheSwapper();
    const bool wasResident = block.memory != nullptr;
    if (wasResident || SwapIn(swapper, block)) {
        swapper.resident.splice(swapper.resident.begin(), swapper.resident, block.node);
        if (access == VmAccess::Modify)
            ReleaseSlot(swapper, block);
        if (!wasResident)
            VmTrim(swapper);
        data_ = {block.memory.get(), block.size};
    }
    ++block.locks;
}

VmLock::~VmLock() {
    --block_.locks;
}

void VmSetLimit(std::uint64_t bytes) {
    TheSwapper().limit = bytes;
}

void VmReadLimit(const TagList& tags) {
    TheSwapper().limit.reset();
    if (const auto value = TagGet(tags, "VMEMMAX"))
        VmSetLimit(static_cast<std::uint64_t>(std::max<std::int64_t>(LeadingInteger(*value), 0)));
}

void VmSetSwapFailHandler(void (*handler)()) {
    TheSwapper().onSwapFailure = handler;
}

std::uint64_t VmTotalAllocated() {
    return TheSwapper().allocatedBytes;
}

std::uint64_t VmResidentBytes() {
    return TheSwapper().residentBytes;
}

std::int64_t VmSwapFileSize() {
    return TheSwapper().file.Size();
}

}  // namespace qv

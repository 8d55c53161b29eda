// The process's table of global memory blocks.

#include "platform/global_memory.h"

#include "platform/handle_table.h"

namespace qv {
namespace {

// Keeps byte blocks in one table for the whole process, each from GlobalAlloc until GlobalFree
// takes it out.
HandleTable<GlobalHandle, ByteVector> blocks;

}  // namespace

GlobalHandle GlobalAlloc(ByteVector bytes) {
    return blocks.Add(std::move(bytes));
}

MutableBytes GlobalLock(GlobalHandle block) {
    auto* bytes = blocks.Find(block);
    return bytes ? MutableBytes{*bytes} : MutableBytes{};
}

bool GlobalFree(GlobalHandle block) {
    // The bytes are released with the temporary that Take returns.
    return blocks.Take(block).has_value();
}

std::size_t GlobalBlockCount() {
    return blocks.All().size();
}

}  // namespace qv

// Stands in for operator new, and by the linker's --wrap for the program's calls of calloc and pwrite.

#include "fuzz/machine_faults.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

namespace qv {
namespace {

// Decides for each allocation and write whether it fails, and counts the blocks that are held. The
// fault classes own no state: they set the variables below, which the replaced operators and
// wrapped calls consult. So a second fault replaces the first, and the end of either one ends
// both.
std::optional<MachineCall> failingCall;
int callsToGo = 0;
long liveAllocations = 0;

constexpr std::size_t kNoCeiling = std::numeric_limits<std::size_t>::max();
std::size_t ceiling = kNoCeiling;

bool Fails(MachineCall call) {
    // Only a call of the chosen kind counts down. With number 2, two calls pass and the third
    // finds 0 and fails, leaving -1. Later calls go further below 0 and succeed, so one fault
    // fails one call.
    return failingCall == call && callsToGo-- == 0;
}

bool AllocationFails(std::size_t size) {
    return size > ceiling || Fails(MachineCall::Allocation);
}

}  // namespace

MachineFault::MachineFault(MachineCall call, int number) {
    failingCall = call;
    callsToGo = number;
}

MachineFault::~MachineFault() {
    failingCall.reset();
}

bool MachineFault::Happened() const {
    return callsToGo < 0;
}

MemoryCeiling::MemoryCeiling(std::size_t largest) {
    ceiling = largest;
}

MemoryCeiling::~MemoryCeiling() {
    ceiling = kNoCeiling;
}

long LiveAllocations() {
    return liveAllocations;
}

extern "C" {

void* __real_calloc(std::size_t count, std::size_t size);
ssize_t __real_pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset);

void* __wrap_calloc(std::size_t count, std::size_t size) {
    return AllocationFails(count * size) ? nullptr : __real_calloc(count, size);
}

ssize_t __wrap_pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) {
    if (!Fails(MachineCall::Write))
        return __real_pwrite(descriptor, bytes, size, offset);
    errno = EIO;
    return -1;
}

}  // extern "C"

}  // namespace qv

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = qv::AllocationFails(size) ? nullptr : std::malloc(size);
    qv::liveAllocations += block ? 1 : 0;
    return block;
}

void* operator new(std::size_t size) {
    // Leaving the decision to the other form numbers and counts each allocation once.
    if (void* block = operator new(size, std::nothrow))
        return block;
    throw std::bad_alloc{};
}

void operator delete(void* block) noexcept {
    qv::liveAllocations -= block ? 1 : 0;
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    operator delete(block);
}

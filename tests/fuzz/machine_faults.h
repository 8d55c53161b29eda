// Allocations and writes that fail on demand, throughout the test program.

#pragma once

#include <cstddef>

namespace qv {

enum class MachineCall { Allocation, Write };

// While this lives, the call of that kind with that number, counted from 0, fails.
class MachineFault {
public:
    MachineFault(MachineCall call, int number);
    MachineFault(const MachineFault&) = delete;
    MachineFault& operator=(const MachineFault&) = delete;
    ~MachineFault();

    bool Happened() const;
};

// While this lives, every allocation of more than `largest` bytes fails.
class MemoryCeiling {
public:
    explicit MemoryCeiling(std::size_t largest);
    MemoryCeiling(const MemoryCeiling&) = delete;
    MemoryCeiling& operator=(const MemoryCeiling&) = delete;
    ~MemoryCeiling();
};

// Of operator new.
long LiveAllocations();

}  // namespace qv

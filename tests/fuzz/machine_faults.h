// Allocations and writes that fail on demand, throughout the test program.

#pragma once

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

// Of operator new.
long LiveAllocations();

}  // namespace qv

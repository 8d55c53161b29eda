// Tests that run a process out of descriptors.

#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/descriptor.h"

namespace qv {

// While it lasts, this process may open only `room` more descriptors. The limit bounds numbers, not how many are
// open, so every free number below the highest open one is filled first, wherever the caller left gaps and strays:
// then a descriptor that closes makes room.
class ScarceDescriptors {
public:
    explicit ScarceDescriptors(int room) {
        getrlimit(RLIMIT_NOFILE, &former_);
        int highest = 0;
        for (const auto& entry : std::filesystem::directory_iterator{"/proc/self/fd"}) {
            if (const int number = std::stoi(entry.path().filename()); fcntl(number, F_GETFD) != -1)
                highest = std::max(highest, number);  // Not the listing's own, which is closed by now.
        }
        for (Descriptor filler{open("/dev/null", O_RDONLY | O_CLOEXEC)}; filler.Get() < highest;
             filler = Descriptor{open("/dev/null", O_RDONLY | O_CLOEXEC)})
            fillers_.push_back(std::move(filler));
        const rlimit scarce{static_cast<rlim_t>(highest + 1 + room), former_.rlim_max};
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &scarce), 0);
    }
    ~ScarceDescriptors() { setrlimit(RLIMIT_NOFILE, &former_); }
    ScarceDescriptors(const ScarceDescriptors&) = delete;
    ScarceDescriptors& operator=(const ScarceDescriptors&) = delete;

private:
    rlimit former_{};
    std::vector<Descriptor> fillers_;
};

}  // namespace qv

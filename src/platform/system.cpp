// The clock, the beep and the amount of memory.

#include "platform/system.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <array>
#include <chrono>

#include "platform/file.h"
#include "platform/text.h"

namespace qv {
namespace {

void (*installedBell)() = nullptr;

}  // namespace

std::int64_t GetTickCount() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void Beep() {
    if (installedBell)
        installedBell();
}

void SetBell(void (*bell)()) {
    installedBell = bell;
}

bool StandardErrorIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

std::uint64_t GetFreeSpace() {
    // Unlike sysinfo, this figure counts the file cache, which the kernel gives up on demand.
    constexpr std::string_view kAvailable = "MemAvailable:";
    constexpr std::uint64_t kKilobyte = 1024;
    std::array<std::uint8_t, 256> head{};
    if (File file; file.Open("/proc/meminfo", FileMode::Read) == 0 && file.ReadAt(0, head)) {
        const std::string_view text = AsText(head);
        if (const std::size_t at = text.find(kAvailable); at != std::string_view::npos)
            return static_cast<std::uint64_t>(LeadingInteger(text.substr(at + kAvailable.size()))) * kKilobyte;
    }
    struct sysinfo facts {};
    sysinfo(&facts);
    return std::uint64_t{facts.freeram} * facts.mem_unit;
}

}  // namespace qv

// The scripted source's answers.

#include "support/scanner.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "platform/home.h"
#include "readers/raster/acquire/twain.h"

namespace qv {

using namespace twain;

namespace {

// Plays a TWAIN source that answers from fields a test has set and records what the program asks.
// The constructor links the manager into the home, loads it and gives it an entry function, whose
// calls go through this pointer to Answer. That function captures nothing, so the pointer is its
// only way to the Scanner, and one Scanner at a time can serve.
Scanner* installed = nullptr;

std::string InstalledPath() {
    return HomeDirectory() + "twain.dll";
}

}  // namespace

Scanner::Scanner() {
    std::filesystem::create_directories(HomeDirectory());
    // The link has to exist before the library is loaded by that name. create_symlink throws if
    // the path is already taken.
    std::filesystem::create_symlink(QV_TWAIN_MANAGER, InstalledPath());
    installed = this;
    library_ = Library{"twain.dll"};
    *library_.GetProcAddress<Entry*>("scriptedEntry") = [](Identity* caller, Identity*, Group, Data type, Verb verb,
                                                           void* data) {
        installed->application = *caller;
        return installed->Answer({type, verb}, data);
    };
}

Scanner::~Scanner() {
    // The source is closed first, while the library and the answers still exist.
    TwainCloseSource();
    std::filesystem::remove(InstalledPath());
}

void Scanner::Offer(PixelType type, int bits, int width, int length) {
    info = {.width = width, .length = length, .bitsPerPixel = static_cast<std::int16_t>(bits), .pixelType = type};
}

Result Scanner::Answer(Request request, void* data) {
    // Recorded before the checks, so that refused requests are listed too.
    requests.push_back(request);
    // Without a palette the request ends here, so the switch below can dereference it.
    if (failing.contains(request) || (request.first == Data::Palette8 && !palette))
        return Result::Failure;
    switch (request.first) {
    case Data::Capability: return AnswerCapability(request.second, *static_cast<Capability*>(data));
    case Data::ImageMemXfer: return Transfer(*static_cast<ImageMemXfer*>(data));
    case Data::Event:
        static_cast<Event*>(data)->answer = eventAnswer;
        // An answer serves once: the exchange resets it to None, and the next event gets Failure.
        return std::exchange(eventAnswer, Verb::None) == Verb::None ? Result::Failure : Result::SourceEvent;
    case Data::ImageInfo: *static_cast<ImageInfo*>(data) = info; break;
    case Data::Palette8: *static_cast<Palette8*>(data) = *palette; break;
    case Data::SetupMemXfer: *static_cast<SetupMemXfer*>(data) = sizes; break;
    case Data::Status: static_cast<StatusReport*>(data)->condition = static_cast<Condition>(condition); break;
    // The old value goes out before the count falls: from 2, the calls give 2, 1, 0 and then stay
    // at 0.
    case Data::PendingXfers: static_cast<PendingXfers*>(data)->count = std::max(pendingImages--, 0); break;
    default: break;
    }
    return Result::Success;
}

Result Scanner::AnswerCapability(Verb verb, Capability& capability) {
    const CapId id = capability.id;
    if (verb != Verb::Set) {
        if (!values.contains(id))
            return Result::Failure;
        // The item is 16 bits wide in a 32-bit field. Filling the upper half makes a value of 1
        // arrive as 0xABCD0001, which shows up a program that fails to mask it.
        constexpr std::uint32_t kRubbish = 0xABCD0000;
        capability.container = new (std::malloc(sizeof(OneValue))) OneValue{ItemType::UInt16, kRubbish | values[id]};
    } else if (capability.containerType == ContainerType::OneValue) {
        valuesSet[id] = {static_cast<OneValue*>(capability.container)->value};
    } else {
        const auto* list = static_cast<Enumeration*>(capability.container);
        // The items follow directly after the Enumeration's head, as 16-bit values.
        const auto* items = reinterpret_cast<const std::uint16_t*>(list + 1);
        valuesSet[id].assign(items, items + list->count);
    }
    return Result::Success;
}

// The last block is given again and again.
Result Scanner::Transfer(ImageMemXfer& transfer) {
    // There must be at least one block. It is copied because pop_front destroys the original.
    const Block block = blocks.front();
    if (blocks.size() > 1)
        blocks.pop_front();
    std::ranges::copy(block.bytes, static_cast<std::uint8_t*>(transfer.memory));
    // claimedSize lets a test report a count other than the one copied.
    transfer.bytesWritten = block.claimedSize.value_or(block.bytes.size());
    transfer.bytesPerRow = block.bytesPerRow;
    memoryFlags = transfer.memoryFlags;
    return block.result;
}

}  // namespace qv

// The clipboard's formats, and what it announces of them on the system clipboard.

#include "platform/exchange/clipboard.h"

#include <algorithm>
#include <map>

#include "platform/exchange/system_clipboard.h"
#include "platform/scoped_value.h"
#include "platform/text.h"
#include "platform/window/queue.h"

namespace qv {
namespace {

// Keeps one clipboard for the process, as a map from format to data or to a bare promise. A
// promise is filled when somebody asks: GetClipboardData sends the owner a message, and the owner
// answers through SetClipboardData. Each change of the map ends in bridge.Update, which announces
// the shareable formats to the system clipboard, and that clipboard comes back through Render.
constexpr std::size_t kFirstRegisteredFormat = 0xC000;

// A name's position gives its number, the third being 0xC002, so names must not be removed or
// reordered.
std::vector<std::string> registeredNames;
WindowHandle clipboardOwner{};
std::map<ClipFormat, std::optional<ClipData>> contents;  // A promise has no value.

class Bridge final : public ClipboardOffer {
public:
    ByteVector Render(std::string_view mimeType) override {
        const auto found = std::ranges::find(shared, mimeType, &SharedClipFormat::mimeType);
        if (found == shared.end())
            return {};
        // Rendering makes the owner call SetClipboardData, whose Update must not announce a new
        // offer in the middle of this one.
        const ScopedValue asked{rendering_, true};
        const ClipData* data = GetClipboardData(found->format);
        return data ? found->toFile(*data) : ByteVector{};
    }

    void Displaced() override {
        // Cleared first, so that the Update within EmptyClipboard sees no change and does not call
        // Announce, which would disturb the other program's clipboard.
        announced_.clear();
        EmptyClipboard(kNoWindow);
    }

    // The offer is not replaced while the system clipboard is reading from it.
    void Update() {
        std::vector<std::string> types;
        for (const SharedClipFormat& each : shared) {
            if (contents.contains(each.format))
                types.emplace_back(each.mimeType);
        }
        if (system && !rendering_ && std::exchange(announced_, types) != types)
            system->Announce(types, *this);
    }

    SystemClipboard* system = nullptr;
    std::span<const SharedClipFormat> shared;

private:
    std::vector<std::string> announced_;
    bool rendering_ = false;
} bridge;

}  // namespace

ClipFormat RegisterClipboardFormat(std::string_view name) {
    if (FindClipboardFormat(name) == ClipFormat::None)
        registeredNames.emplace_back(name);
    return FindClipboardFormat(name);
}

ClipFormat FindClipboardFormat(std::string_view name) {
    for (std::size_t index = 0; index < registeredNames.size(); ++index) {
        if (EqualsIgnoringCase(registeredNames[index], name))
            return static_cast<ClipFormat>(kFirstRegisteredFormat + index);
    }
    return ClipFormat::None;
}

void EmptyClipboard(WindowHandle owner) {
    // The new owner is in place before the former one gets the message, while the contents are
    // still there.
    SendMessage({std::exchange(clipboardOwner, owner), Msg::DestroyClipboard});
    contents.clear();
    bridge.Update();
}

void OfferClipboardFormats(std::initializer_list<ClipFormat> formats) {
    for (const ClipFormat format : formats) {
        // Makes a new promise, or turns data already there back into one.
        if (format != ClipFormat::None)
            contents[format].reset();
    }
    bridge.Update();
}

void SetClipboardData(ClipFormat format, ClipData data) {
    if (format != ClipFormat::None)
        contents[format] = std::move(data);
    bridge.Update();
}

void WithdrawClipboardFormat(ClipFormat format) {
    contents.erase(format);
    bridge.Update();
}

bool IsClipboardFormatAvailable(ClipFormat format) {
    return contents.contains(format);
}

const ClipData* GetClipboardData(ClipFormat format) {
    if (contents.contains(format) && !contents[format])
        SendMessage({clipboardOwner, Msg::RenderFormat, static_cast<WParam>(format)});
    // Looked up afresh, since the owner may have changed the map while handling the message. An
    // unfilled promise gives null and is asked for again next time.
    const auto found = contents.find(format);
    return found != contents.end() && found->second ? &*found->second : nullptr;
}

void ShareClipboardFormats(std::span<const SharedClipFormat> formats) {
    bridge.shared = formats;
}

void SetSystemClipboard(SystemClipboard* clipboard) {
    bridge.system = clipboard;
}

}  // namespace qv

// The clipboard that the programs of a real display share.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/bytes.h"

namespace qv {

constexpr std::string_view kMimeBmp = "image/bmp";
constexpr std::string_view kMimeWmf = "image/x-wmf";

// What this program has on offer.
class ClipboardOffer {
public:
    // A whole file of that type, made now if need be. Empty when it cannot be made. May run a message loop.
    virtual ByteVector Render(std::string_view mimeType) = 0;

    // Another program has put something of its own on the clipboard.
    virtual void Displaced() = 0;

protected:
    ~ClipboardOffer() = default;
};

class SystemClipboard {
public:
    // Takes the clipboard and announces the types, without rendering any. This replaces an earlier offer, which
    // is not told. With no types the earlier offer is only withdrawn.
    virtual void Announce(const std::vector<std::string>& mimeTypes, ClipboardOffer& offer) = 0;

protected:
    ~SystemClipboard() = default;
};

// Null, as at first, keeps the clipboard within this process.
void SetSystemClipboard(SystemClipboard* clipboard);

}  // namespace qv

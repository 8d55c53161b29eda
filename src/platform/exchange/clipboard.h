// The clipboard, with delayed rendering. Where there is a system clipboard, its pictures are offered there too.

#pragma once

#include <initializer_list>
#include <string_view>
#include <variant>

#include "platform/gdi/bitmap.h"
#include "platform/window/message.h"

namespace qv {

enum class ClipFormat : std::uint16_t {
    None = 0,
    Text = 1,
    Bitmap = 2,
    MetafilePict = 3,
    Tiff = 6,
    Dib = 8,
    Palette = 9,
};

// A metafile that may be stretched to any size, and the size it is meant to have.
struct MetafilePict {
    int width = 0;  // In 0.01 mm.
    int height = 0;
    ByteVector bits{};  // The metafile's header and records.
};

// Bitmap, Palette and MetafilePict have types of their own; every other format is a block of bytes.
using ClipData = std::variant<ByteVector, gdi::Bitmap, gdi::Colours, MetafilePict>;

// The same number for the same name, in any letter case.
ClipFormat RegisterClipboardFormat(std::string_view name);

// None when nobody has registered the name.
ClipFormat FindClipboardFormat(std::string_view name);

// Sends Msg::DestroyClipboard to the former owner, drops every format and makes `owner` the owner.
void EmptyClipboard(WindowHandle owner);

// Promises formats: the owner gets Msg::RenderFormat, with the format in wParam, when the data is asked for.
// ClipFormat::None is passed over.
void OfferClipboardFormats(std::initializer_list<ClipFormat> formats);

void SetClipboardData(ClipFormat format, ClipData data);
void WithdrawClipboardFormat(ClipFormat format);
bool IsClipboardFormatAvailable(ClipFormat format);

// Null when the format is not there or its owner fails to render it. Valid until the clipboard changes.
const ClipData* GetClipboardData(ClipFormat format);

// How a format appears on the system clipboard.
struct SharedClipFormat {
    ClipFormat format;
    std::string_view mimeType;
    ByteVector (*toFile)(const ClipData& data);
};

// The table must last as long as the process.
void ShareClipboardFormats(std::span<const SharedClipFormat> formats);

}  // namespace qv

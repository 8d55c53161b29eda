// Between Documents and the forms in which the clipboard and OLE pass a picture.

#pragma once

#include "app/engine.h"
#include "platform/exchange/clipboard.h"
#include "platform/gdi/screen.h"

namespace qv {

constexpr std::string_view kOleClass = "QVPRO";

// The names of the formats that the OLE server registers.
constexpr std::string_view kNativeFormat = "Native";
constexpr std::string_view kOwnerLinkFormat = "OwnerLink";
constexpr std::string_view kObjectLinkFormat = "ObjectLink";

// The key of the file format that a clipboard format is written and read as; empty when there is none.
std::string_view FormatKeyOf(ClipFormat format);

struct Rendering {
    ClipData data;
    gdi::Colours palette;  // Of a bitmap.
};

// Converts the Document, with the settings that it is displayed with.
Status RenderAs(Engine& engine, const DocumentPtr& document, ClipFormat format, Rendering& rendering);

// Opens a file, or the data, as a Document that stays in the list.
Status OpenListed(Engine& engine, DocumentPtr& document, const SourceSpec& source, std::string_view formatKey);
Status OpenListed(Engine& engine, DocumentPtr& document, ClipFormat format, const ClipData& data);

// The class, the Document's name and the item, as OwnerLink and ObjectLink hold them.
ByteVector MakeLinkData(const Document& document);

ByteVector BitmapToDib(const gdi::Bitmap& bitmap);

// Whole files: a packed DIB with a file header, and a metafile with a placeable one.
ByteVector BmpFileOf(Bytes packedDib);
ByteVector WmfFileOf(const MetafilePict& picture);

}  // namespace qv

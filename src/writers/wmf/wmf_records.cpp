// Writes metafile records.

#include "writers/wmf/wmf_records.h"

#include <algorithm>

namespace qv {

// Puts records into the file and keeps the figures that the header needs. Build gathers the
// parameters in a buffer, because a record begins with its size in words, header included: 4 bytes
// of parameters give (6 + 4) / 2 = 5. Parameters must therefore have an even length. Commit adds
// each record to the totals, so PutHeader is right only after the last one. The slot table mirrors
// the player's own.
FieldWriter& WmfPutRecord(FieldWriter& out, WmfFunction function, std::int64_t parameterBytes) {
    return out.U32((kWmfRecordHeaderSize + parameterBytes) / 2).U16(static_cast<int>(function));
}

void WmfPutHeader(FieldWriter& out, std::int64_t fileBytes, int objectCount, std::int64_t largestRecordWords) {
    out.U16(kWmfMemoryType).U16(kWmfHeaderWords).U16(kWmfVersion);
    out.U32(fileBytes / 2).U16(objectCount).U32(largestRecordWords).U16(0);
}

FieldWriter& WmfPutColour(FieldWriter& out, Rgb colour) {
    return out.U8(colour.red).U8(colour.green).U8(colour.blue).U8(0);
}

// The count is of entries, each of four bytes.
void WmfPutPalette(FieldWriter& out, const Palette& palette) {
    out.U16(kWmfVersion).U16(std::ssize(palette));
    for (const Rgb colour : palette)
        WmfPutColour(out, colour);
}

void WmfRecords::Put(WmfFunction function, std::initializer_list<int> words) {
    Build(function, [&](FieldWriter& out) {
        for (const int word : words)
            out.I16(word);
    });
}

void WmfRecords::Put(WmfFunction function, Rgb colour) {
    Build(function, [&](FieldWriter& out) { PutColour(out, colour); });
}

// The flag in the fourth byte asks the player for the nearest colour of its palette.
FieldWriter& WmfRecords::PutColour(FieldWriter& out, Rgb colour) const {
    if (colours_ == WmfColours::Plain)
        return WmfPutColour(out, colour);
    return out.U8(colour.red).U8(colour.green).U8(colour.blue).U8(kWmfPaletteRelative);
}

void WmfRecords::PutFirstModes(Rgb background) {
    constexpr int kAbsolute = 1;
    constexpr int kCopyPen = 13;
    constexpr int kEvenOdd = 1;
    Put(WmfFunction::SetRelAbs, {kAbsolute});
    Put(WmfFunction::SetRop2, {kCopyPen});
    Put(WmfFunction::SetPolyFillMode, {kEvenOdd});
    Put(WmfFunction::SetBkMode, {static_cast<int>(WmfBkMode::Opaque)});
    Put(WmfFunction::SetBkColor, background);
    Put(WmfFunction::SetTextAlign, {kWmfAlignBaseline});
}

void WmfRecords::SelectNewObject(std::optional<int>& slot) {
    // The new object exists before the old one goes, so it needs another slot: with 0 in use it
    // gets 1, and the next one gets 0 again. Selecting comes before deleting, as an object in use
    // must not be deleted.
    const std::optional<int> old = std::exchange(slot, WmfSlotAlloc());
    Put(WmfFunction::SelectObject, {*slot});
    if (old) {
        Put(WmfFunction::DeleteObject, {*old});
        slotIsTaken_[*old] = false;
    }
}

void WmfRecords::PutHeader(FieldWriter& out) const {
    WmfPutHeader(out, byteCount_, static_cast<int>(slotIsTaken_.size()), largestRecord_ / 2);
}

// A failed record is still written and counted; the failure shows in Result.
void WmfRecords::Commit(WmfFunction function, Status filled) {
    Fail(filled);
    WmfPutRecord(file_, function, std::ssize(parameters_)).Write(parameters_);
    const std::int64_t size = kWmfRecordHeaderSize + std::ssize(parameters_);
    byteCount_ += size;
    largestRecord_ = std::max(largestRecord_, size);
}

// A player gives each new object the lowest free slot.
int WmfRecords::WmfSlotAlloc() {
    // With slots 0 and 2 taken this gives 1; a full table grows by one. It never shrinks, so its
    // size is the header's object count.
    const auto slot = static_cast<std::size_t>(std::ranges::find(slotIsTaken_, false) - slotIsTaken_.begin());
    slotIsTaken_.resize(std::max(slotIsTaken_.size(), slot + 1));
    slotIsTaken_[slot] = true;
    return static_cast<int>(slot);
}

}  // namespace qv

// The records of a metafile that is being written, and its table of objects.

#pragma once

#include <optional>

#include "base/fields.h"
#include "picture/primitives.h"
#include "platform/wmf_format.h"

namespace qv {

constexpr std::int64_t kWmfHeaderSize = 2 * kWmfHeaderWords;
constexpr std::int64_t kWmfRecordHeaderSize = 2 * kWmfRecordHeaderWords;
constexpr std::uint32_t kSourceCopy = 0x00CC0020;
constexpr int kWmfPixelsPerMetre = 11811;  // 300 dpi

FieldWriter& WmfPutRecord(FieldWriter& out, WmfFunction function, std::int64_t parameterBytes);
void WmfPutHeader(FieldWriter& out, std::int64_t fileBytes, int objectCount, std::int64_t largestRecordWords);

// Red, green, blue and a zero.
FieldWriter& WmfPutColour(FieldWriter& out, Rgb colour);
void WmfPutPalette(FieldWriter& out, const Palette& palette);

enum class WmfColours { Plain, PaletteRelative };

// The first failure sticks.
class WmfRecords {
public:
    explicit WmfRecords(Stream& stream) : file_{stream} {}

    // For playing at once; the player may take the records out of the buffer at any time.
    WmfRecords(ByteVector& buffer, WmfColours colours) : file_{buffer}, colours_{colours} {}

    // `fill` writes the parameters to the FieldWriter that it is given.
    template <class Fill>
    void Build(WmfFunction function, Fill fill) {
        parameters_.clear();
        FieldWriter out{parameters_};
        fill(out);
        Commit(function, out.Result());
    }

    // Parameters are stored in the reverse of the order in which a drawing call takes them.
    void Put(WmfFunction function, std::initializer_list<int> words);
    void Put(WmfFunction function, Rgb colour);
    FieldWriter& PutColour(FieldWriter& out, Rgb colour) const;

    // The modes that every picture starts with.
    void PutFirstModes(Rgb background);

    // Selects the object that the last record created, and deletes the one whose slot it replaces.
    void SelectNewObject(std::optional<int>& slot);

    void Fail(Status status) { result_ = FirstError(result_, status); }
    Status Result() const { return FirstError(result_, file_.Result()); }

    // The header for the records written so far.
    void PutHeader(FieldWriter& out) const;

private:
    void Commit(WmfFunction function, Status filled);
    int WmfSlotAlloc();

    FieldWriter file_;
    WmfColours colours_ = WmfColours::Plain;
    ByteVector parameters_;
    std::vector<bool> slotIsTaken_;
    std::int64_t byteCount_ = kWmfHeaderSize;
    std::int64_t largestRecord_ = 0;  // In bytes; players size their buffer by it.
    Status result_ = Status::Ok;
};

}  // namespace qv

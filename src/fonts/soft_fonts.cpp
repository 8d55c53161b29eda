// SOFTFNT.HDR holds the index of its last record, then records of 404 bytes. It is read whole and replaced whole.

#include "fonts/soft_fonts.h"

#include <algorithm>
#include <cerrno>

#include "base/fields.h"
#include "base/path.h"
#include "fonts/typeface.h"
#include "platform/home.h"

namespace qv {
namespace {

// Keeps the whole catalogue in memory between SfRegOpen and SfRegClose: records are found and
// changed there by index, and closing writes them back only if something changed. The lock lives
// in the registry from before the read until it is reset, so reading, changing and replacing form
// one step for other processes. Deleting only marks a record, which keeps the indexes of the
// others valid; SfCatRebuild alone takes records out. The searches for one record go through
// FindNewest, which skips deleted ones.
constexpr std::string_view kCatalogueName = "SOFTFNT.HDR";
constexpr std::uint8_t kDeletedStatus = 11;
constexpr std::size_t kFileNameField = 9;
constexpr std::size_t kPathField = 81;
// The header stores the last index as a signed 16-bit number, so 32768 records with last index
// 32767 are the most it can describe.
constexpr std::size_t kMaxRecords = 0x8000;

// The reads follow the file's byte order and must mirror WriteRecord; together they take 404
// bytes.
SoftFontDesc ReadRecord(FieldReader& in) {
    SoftFontDesc desc{.id = in.I16(), .deleted = in.U8() == kDeletedStatus};
    in.Skip(1);
    desc.cellWidth = in.U16();
    // A braced list is evaluated from left to right, so these reads depend on the order of the
    // members of FontTraits.
    desc.traits = {in.U8(), in.U8(), in.U16(), in.U16(), in.U16(), in.U8(), in.I8(), in.U8()};
    in.Skip(1);
    desc.fileName = FontBaseName(TextBeforeZero(in.Take(kFileNameField)));
    in.Read(desc.advances);
    desc.sourcePath = TextBeforeZero(in.Take(kPathField));
    desc.pageHeight = in.I32();
    desc.pageWidth = in.I32();
    in.Read(desc.printed);
    return desc;
}

// Bytes that ReadRecord skips go out as zeros, and a status other than the deleted one is not kept
// but becomes 0.
void WriteRecord(FieldWriter& out, const SoftFontDesc& desc) {
    const FontTraits& traits = desc.traits;
    out.I16(desc.id).U8(desc.deleted ? kDeletedStatus : 0).Zeros(1).U16(desc.cellWidth);
    out.U8(traits.orientation).U8(traits.spacing).U16(traits.symbolSet).U16(traits.pitch).U16(traits.height);
    out.U8(traits.style).I8(traits.weight).U8(traits.typeface).Zeros(1);
    out.FixedText(desc.fileName, kFileNameField).Write(desc.advances).FixedText(desc.sourcePath, kPathField);
    out.I32(desc.pageHeight).I32(desc.pageWidth).Write(desc.printed);
}

// The error of a catalogue that is no ordinary file or cannot be read.
int ReadCatalogue(const std::string& path, ByteVector& bytes) {
    File file;
    if (const int error = file.Open(path, FileMode::Read))
        return error;
    if (!file.IsOrdinary())
        return ENODEV;
    bytes.resize(static_cast<std::size_t>(file.Size()));
    return file.ReadAt(0, bytes) == bytes.size() ? 0 : EIO;
}

// A catalogue that came with the program serves until the home directory has one. The lock is taken on the home
// directory itself, so that no lock file is left there; without a home there is nothing to lock.
Status LockAndRead(SoftFontRegistry& registry) {
    std::string path;
    // The lock comes before the search and the read, so that no other holder can replace the
    // catalogue between this read and the later write.
    if (GetWinDir(path) == Status::Ok && registry.lock.Open(HomeDirectory(), FileMode::Directory) == 0)
        registry.lock.Lock();
    // No catalogue at all is a normal start: the registry stays empty, and the first write creates
    // the file.
    if (FontFindFile(path, kCatalogueName) != Status::Ok)
        return Status::Ok;
    ByteVector bytes;
    if (const int error = ReadCatalogue(path, bytes)) {
        // Writing would lose its fonts, or hide the program's from every later job.
        registry.refused = true;
        return error == ENODEV || error == EIO ? Status::ReadFailed : OpenError(error);
    }
    FieldReader in{bytes};
    // An empty catalogue has -1 here, and the loop does not run.
    const int lastIndex = in.I16();
    for (int index = 0; in.Ok() && index <= lastIndex; ++index) {
        registry.records.push_back(ReadRecord(in));
        // The record cut short is dropped, and the change mark makes closing write a count that
        // fits again: with 9 as last index but 7 whole records, 7 stay and 6 is written.
        if (!in.Ok()) {
            registry.records.pop_back();
            registry.changed = true;
            return Status::BadSoftFontCatalogue;
        }
    }
    return Status::Ok;
}

Status SfCatWrite(std::span<const SoftFontDesc> records) {
    ByteVector bytes;
    FieldWriter out{bytes};
    out.I16(std::ssize(records) - 1);
    for (const SoftFontDesc& desc : records)
        WriteRecord(out, desc);
    // An encoding error returns here, before the old catalogue is touched.
    QV_TRY(out.Result());
    const std::string path = Concat(HomeDirectory(), kCatalogueName);
    // An existing file keeps the spelling of its name; otherwise a second catalogue could appear
    // beside it, differing only in case.
    const int error = ReplaceWholeFile(FindFileInAnyCase(path).value_or(path), bytes);
    return error == 0 ? Status::Ok : OpenError(error);
}

// New records are appended, so the search runs from the end. The index is tested before it is
// lowered, which visits 2, 1, 0 for three records and stops without wrapping.
std::optional<SoftFontIndex> FindNewest(const SoftFontRegistry& registry, auto wanted) {
    for (SoftFontIndex index = registry.records.size(); index-- > 0;) {
        if (!registry.records[index].deleted && wanted(registry.records[index]))
            return index;
    }
    return std::nullopt;
}

// The name of a deleted record may have gone to another font since.
void RemoveTypefaceFile(const SoftFontDesc& desc) {
    // Only the home directory is looked in, not the program's as FontFindFile would.
    const auto path = FindFileInAnyCase(Concat(HomeDirectory(), desc.fileName, ".tpf"));
    if (path && !desc.deleted)
        FileDelete(*path);
}

void Store(SoftFontRegistry& registry, SoftFontIndex index, const SoftFontDesc& desc) {
    // Compared before the assignment, so that storing an equal record causes no write; an earlier
    // change stays noted.
    registry.changed = registry.changed || registry.records[index] != desc;
    registry.records[index] = desc;
}

}  // namespace

std::string SfSourcePath(const std::string& path) {
    const std::string whole = path.starts_with('/') ? path : WithTrailingSlash(CurrentDirectory().value_or("")) + path;
    // One byte of the field is left for the closing zero, so 80 remain: a path of 100 bytes loses
    // its first 20.
    return whole.substr(whole.size() - std::min(whole.size(), kPathField - 1));
}

// File name, advances, printed characters and page size do not count, so a font still matches
// after its glyphs have changed.
bool SfDescMatch(const SoftFontDesc& a, const SoftFontDesc& b) {
    return a.id == b.id && a.deleted == b.deleted && a.cellWidth == b.cellWidth && a.traits == b.traits &&
           (IsReservedFontId(a.id) || a.sourcePath == b.sourcePath);
}

Status SfRegOpen(SoftFontRegistry& registry, const TagList& tags) {
    const Status status = LockAndRead(registry);
    if (TagGet(tags, "PCLCLEANHDR"))
        SfRegPurge(registry);
    return status;
}

Status SfRegClose(SoftFontRegistry& registry) {
    const Status status = registry.changed && !registry.refused ? SfCatWrite(registry.records) : Status::Ok;
    // Resetting comes after the write because it gives up the lock. The records go even if the
    // write failed.
    registry = {};
    return status;
}

std::optional<SoftFontIndex> SfRegFind(const SoftFontRegistry& registry, int id,
                                       std::optional<std::string_view> sourcePath) {
    return FindNewest(registry, [&](const SoftFontDesc& desc) {
        return desc.id == id && !desc.IsScaledCopy() &&
               (!sourcePath || IsReservedFontId(id) || desc.sourcePath == *sourcePath);
    });
}

std::optional<SoftFontIndex> SfRegFindFile(const SoftFontRegistry& registry, std::string_view typefaceName) {
    const std::string name = FontBaseName(typefaceName);
    return FindNewest(registry, [&](const SoftFontDesc& desc) { return EqualsIgnoringCase(desc.fileName, name); });
}

// FindNewest passes over deleted records and SfDescMatch compares the mark, so a description
// marked deleted matches nothing and SfRegPut appends it.
std::optional<SoftFontIndex> SfRegFindSame(const SoftFontRegistry& registry, const SoftFontDesc& desc) {
    return FindNewest(registry, [&](const SoftFontDesc& other) {
        return SfDescMatch(other, desc) && other.pageWidth == desc.pageWidth && other.pageHeight == desc.pageHeight;
    });
}

std::vector<SoftFontIndex> SfRegOriginals(const SoftFontRegistry& registry) {
    std::vector<SoftFontIndex> originals;
    for (SoftFontIndex index = 0; index < registry.records.size(); ++index) {
        if (!registry.records[index].deleted && !registry.records[index].IsScaledCopy())
            originals.push_back(index);
    }
    return originals;
}

Status SfRegPut(SoftFontRegistry& registry, const SoftFontDesc& desc, SoftFontIndex& index) {
    // An index equal to the record count means that nothing matched and a record is to be
    // appended.
    index = SfRegFindSame(registry, desc).value_or(registry.records.size());
    if (index >= kMaxRecords)
        return Status::OutOfBounds;
    if (index == registry.records.size()) {
        registry.records.push_back(desc);
        // Store would compare the new record with itself and see no change, so it is noted here.
        registry.changed = true;
    }
    Store(registry, index, desc);
    return Status::Ok;
}

void SfRegMarkChar(SoftFontRegistry& registry, SoftFontIndex index, std::uint8_t code) {
    SoftFontDesc& desc = registry.records[index];
    // Character 65 is bit 1 of byte 8. A bit already set, or a reserved font, leaves the catalogue
    // unchanged and saves a write.
    const auto bit = static_cast<std::uint8_t>(1 << code % 8);
    if (IsReservedFontId(desc.id) || desc.printed[code / 8] & bit)
        return;
    desc.printed[code / 8] |= bit;
    registry.changed = true;
}

void SfRegDelete(SoftFontRegistry& registry, SoftFontIndex index) {
    registry.records[index].deleted = true;
    registry.changed = true;
}

void SfRegDeleteScaledCopies(SoftFontRegistry& registry, const SoftFontDesc& desc) {
    const auto isCopy = [&](const SoftFontDesc& other) { return other.IsScaledCopy() && SfDescMatch(other, desc); };
    // Each pass marks the record it found, which hides it from the next search and so ends the
    // loop.
    while (const auto index = FindNewest(registry, isCopy)) {
        // The file goes first, since RemoveTypefaceFile ignores records already marked deleted.
        RemoveTypefaceFile(registry.records[*index]);
        SfRegDelete(registry, *index);
    }
}

void SfRegPurge(SoftFontRegistry& registry) {
    std::string path;
    for (SoftFontIndex index = 0; index < registry.records.size(); ++index) {
        // The program directory is searched as well, so a font whose typeface lies only there is
        // kept.
        if (!registry.records[index].deleted && FontFindFile(path, registry.records[index].fileName) != Status::Ok)
            SfRegDelete(registry, index);
    }
}

Status SfCatRebuild(const std::optional<std::vector<std::string>>& printFiles) {
    SoftFontRegistry registry;
    // A catalogue with a damaged record also ends here, unwritten. The lock is held until the
    // function returns.
    QV_TRY(LockAndRead(registry));
    const auto stays = [&](const SoftFontDesc& desc) {
        // Without a list every downloaded font goes; with an empty list none does. The given names
        // are brought into the stored form before they are compared.
        return desc.id <= kLastReservedFontId ||
               (printFiles && std::ranges::count(*printFiles, desc.sourcePath, SfSourcePath) == 0);
    };
    // Stable, because the order of the records tells which is newest.
    const auto dropped = std::ranges::stable_partition(registry.records, stays);
    if (dropped.empty())
        return Status::Ok;
    // Written before the typeface files are deleted, so that a failed write leaves no record
    // without its file.
    QV_TRY(SfCatWrite({registry.records.begin(), dropped.begin()}));
    std::ranges::for_each(dropped, RemoveTypefaceFile);
    return Status::Ok;
}

}  // namespace qv

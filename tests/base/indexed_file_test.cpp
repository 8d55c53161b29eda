// Operator streams and indexed files.

#include "base/indexed_file.h"

#include "base/memory_stream.h"
#include "support/bytes.h"
#include "support/files.h"
#include "support/picture.h"

namespace qv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Checks operator streams, in memory and in a temporary file, and the indexed files that hold them
// beside plain entries. A helper builds a file of 31 entries in memory; two tests reopen it, whole
// or cut at every length, and compare what loads with the noise that went in. The last test pins
// the stored bytes.
TEST(OpStream, EndsAtItsTerminator) {
    for (const OpStore store : {OpStore::Memory, OpStore::TempFile}) {
        std::unique_ptr<OpStream> ops;
        ASSERT_OK(OpStreamCreate(ops, store));
        EXPECT_THAT(AllOps(*ops), IsEmpty());
        const ByteVector longest = NoiseBytes(kMaxOpLength);
        for (int i = 0; i < 20; ++i)
            ASSERT_OK(ops->WriteData(Gop::Text, longest));
        EXPECT_EQ(AllOps(*ops).at(19).data, longest);

        ASSERT_OK(ops->Rewind());
        // Writing at the start drops the twenty operators that stood there: one Nop is all that is
        // read back.
        ASSERT_OK(ops->WriteData(Gop::Nop));
        EXPECT_THAT(CodesOf(AllOps(*ops)), ElementsAre(Gop::Nop));
        std::unique_ptr<OpStream> copy;
        ASSERT_OK(ops->Dup(copy));
        EXPECT_THAT(CodesOf(AllOps(*copy)), ElementsAre(Gop::Nop));

        EXPECT_EQ(copy->Seek(1 << 30), Status::BadPosition);
        EXPECT_EQ(ops->WriteData(Gop::Text, NoiseBytes(kMaxOpLength + 1)), Status::OutOfBounds);
        // The error of the oversized write sticks, so a rewind that worked above now returns it.
        // The bad seek went to the copy and plays no part.
        EXPECT_EQ(ops->Rewind(), Status::OutOfBounds);
    }
}

// More entries than the index first has room for, the first of them operators.
ByteVector FileOfManyEntries(std::uint16_t type) {
    MemoryStream stream;
    std::unique_ptr<IFile> file;
    EXPECT_OK(IFileOpen(file, stream, type));
    std::unique_ptr<OpStream> ops;
    EXPECT_OK(IFileBeginEntry(*file, 100, ops));
    EXPECT_OK(ops->WriteData(Gop::Text, NoiseBytes(20)));
    EXPECT_OK(IFileEndEntry(*file, std::move(ops)));
    // Entry 1 has one byte and entry 30 has thirty, so mixed-up neighbours differ in length.
    for (std::uint16_t id = 1; id <= 30; ++id)
        EXPECT_OK(IFileAppendEntry(*file, NoiseBytes(id, id), id));
    EXPECT_OK(IFileClose(*file));
    return ByteBuilder{}.Add(stream.Contents());
}

TEST(IFile, EntriesSurviveAnIndexThatGrowsOverThem) {
    for (const std::uint16_t type : {0x1069, 0x8001, 0xC001}) {
        MemoryStream stream{FileOfManyEntries(type)};
        std::unique_ptr<IFile> file;
        // Flips just the compression flag, whichever way it stands: a file must match in that bit
        // too. The refused open leaves the stream fit for the next one.
        EXPECT_EQ(IFileOpen(file, stream, type ^ kIFileCompressed), Status::WrongIFileType);
        ASSERT_OK(IFileOpen(file, stream, type));
        for (std::uint16_t id = 1; id <= 30; ++id)
            EXPECT_EQ(IFileLoadEntry(*file, id), NoiseBytes(id, id));
        OpStream ops;
        ASSERT_OK(IFileEntryToOps(*file, 100, ops));
        ASSERT_THAT(CodesOf(AllOps(ops)), ElementsAre(Gop::Text));
        EXPECT_EQ(AllOps(ops)[0].data, NoiseBytes(20));
    }
}

TEST(IFile, ACutFileNeverPassesForAWholeOne) {
    for (const std::uint16_t type : {0x8001, 0xC001}) {
        const ByteVector whole = FileOfManyEntries(type);
        for (auto end = whole.begin(); end != whole.end(); ++end) {
            MemoryStream stream{{whole.begin(), end}};
            std::unique_ptr<IFile> file;
            OpStream ops;
            if (IFileOpen(file, stream, type) != Status::Ok)
                continue;
            const IFileEntry* entry = IFileFindEntry(*file, 100);
            ASSERT_NE(entry, nullptr);
            const Status copied = IFileEntryToOps(*file, 100, ops);
            // Added in 64 bits, so that an offset near the top of a narrower type cannot wrap and
            // seem to lie inside the file.
            if (std::int64_t{entry->offset} + entry->size > stream.Size()) {
                EXPECT_EQ(copied, Status::ReadFailed);
            } else if (copied == Status::Ok) {
                EXPECT_EQ(AllOps(ops).at(0).data, NoiseBytes(20));
            }
            // A load may fail on a cut file; value_or then supplies the expected byte, so just a
            // load that succeeds with wrong data fails the test.
            EXPECT_EQ(IFileLoadEntry(*file, 1).value_or(NoiseBytes(1)), NoiseBytes(1));
        }
    }
}

TEST(IFile, HasTheStoredLayoutAndReusesSpace) {
    const ScratchDir dir;
    std::unique_ptr<IFile> file;
    ASSERT_OK(IFileOpenNamed(file, dir.Path("f"), kStreamCreate, kResourceFileType));
    ASSERT_OK(IFileAppendEntry(*file, AsBytes("first"), 7));
    ASSERT_OK(IFileAppendEntry(*file, AsBytes("a"), 8));
    // Entry 8 lies right behind entry 7, which therefore has no room to grow; entry 8 is the last
    // and can.
    EXPECT_EQ(IFileExtendEntry(*file, AsBytes("!"), 7), Status::OutOfBounds);
    ASSERT_OK(IFileExtendEntry(*file, AsBytes({"\0b\0\0c", 5}), 8));
    ASSERT_OK(IFileAppendEntry(*file, AsBytes("1st"), 7));
    EXPECT_EQ(IFileAppendEntry(*file, ByteVector(65536), 9), Status::OutOfBounds);
    ASSERT_OK(IFileClose(*file));
    // Four bytes of type and count, then eight for an entry: id, size, offset. 84 is 4 + 10 * 8,
    // room for ten. "1st" was written over "first" and leaves its "st" behind; entry 8 starts at
    // 84 + 5 = 89 and has 1 + 5 = 6 bytes.
    EXPECT_EQ(
        dir.Read("f"),
        ByteBuilder{}.U16(0x0123, 2, 7, 3).U32(84).U16(8, 6).U32(89).PadTo(84).Text({"1ststa\0b\0\0c", 11}).Data());

    ASSERT_OK(IFileOpenRead(file, dir.Path("f"), kIFileAnyType));
    ByteVector pair(2);
    EXPECT_EQ(IFileReadEntry(*file, pair, 7), 2U);
    // One byte of "1st" is left: it replaces the first byte of the buffer, and the "s" of the read
    // before stays.
    EXPECT_EQ(IFileReadEntryNext(*file, pair, 7), 1U);
    EXPECT_EQ(AsText(pair), "ts");
    EXPECT_EQ(ResLoad(file.get(), 9, pair), Status::ResourceNotFound);
}

}  // namespace
}  // namespace qv

// The seeds of the targets that are no readers, and proof that sound inputs get all the way through.

#include "fuzz/targets/targets.h"

#include "app/messages.h"
#include "base/indexed_file.h"
#include "base/memory_stream.h"
#include "fonts/typeface_writer.h"
#include "fuzz/targets/conversion.h"
#include "platform/dde/dde_message.h"
#include "platform/file.h"
#include "platform/home.h"
#include "platform/link/packet.h"
#include "support/bytes.h"
#include "support/picture.h"
#include "support/program.h"
#include "support/seeds.h"

namespace qv {
namespace {

// Runs well-formed inputs through the fuzz targets and keeps them as seeds. The helpers build
// small typeface files in memory, one glyph each, drawn as an outline or as dots. The tests then
// cover the header of a conversion, the program's own files, and the requests and packets that an
// engine takes. An unknown target name throws here instead of passing unnoticed.
void RunSeed(std::string_view target, Bytes input) {
    KeepSeed(target, input);
    FindFuzzTarget(target).value().run(input);
}

ByteVector Typeface(const TpfHeader& header, const std::function<Status(OpStream&)>& writeGlyph) {
    MemoryStream stream;
    std::unique_ptr<IFile> file;
    EXPECT_OK(IFileOpen(file, stream, kTpfFileType));
    EXPECT_OK(TpfWriteGlyph(*file, 'A', writeGlyph));
    EXPECT_OK(TpfFinish(*file, header, {{{' ', 8}, {'A', 9}}}));
    // The contents are only a view into the stream, which ends with this function, so the bytes
    // are copied out.
    const Bytes contents = stream.Contents();
    return {contents.begin(), contents.end()};
}

Status WriteOutline(OpStream& ops) {
    QV_TRY(ops.WriteData(Gop::MoveTo, ByteBuilder{}.U16(0, 0)));
    QV_TRY(ops.WriteData(Gop::LineTo, ByteBuilder{}.U16(5, 9)));
    return WriteOp(ops, op::Polygon{.points = {{0, 0}, {8, 0}, {4, 15}}});
}

Status WriteDots(OpStream& ops) {
    GraphOp op;
    MutableBand band;
    QV_TRY(BandAlloc({BandForm::Planar, 1, 8, 3}, op, band));
    // The dots go in before the operator is written, as the band is the way to the operator's own
    // rows.
    band.Row(1)[0] = 0x5A;
    return ops.Write(op);
}

std::uint16_t IdOf(Msg id) {
    return static_cast<std::uint16_t>(id);
}

TEST(FuzzTargets, EveryChoiceOfSettingsConvertsASoundFile) {
    for (int choice = 0; choice <= UINT8_MAX; ++choice) {
        const ByteVector input = ByteBuilder{}.Text("RLE").U8(choice, choice, 0, 0, 0).Add(FlatBmp(9, 6));
        const FuzzedConversion conversion = DecodeConversion("BMP RLE", input);
        // RLE is the second key of the row, so this shows that a known key is kept and not
        // replaced by the first.
        EXPECT_EQ(conversion.sourceKey, "RLE");
        EXPECT_OK(RunConversion(conversion)) << conversion.destinationKey << ' ' << conversion.settings;
    }
}

TEST(FuzzTargets, FilesOfTheProgramsOwnRun) {
    RunSeed("tags",
            AsBytes("; A comment\r\nPCXBMPCPROC=DIFF\r\n???BMPINV=ON\nBMPW=2.5e1\nA=DELETEME\nF01=FAX\nFAXTYPE=CG3"));
    RunSeed("typeface", Typeface({.width = 10, .height = 20}, WriteOutline));
    RunSeed("typeface", Typeface({{TpfFlag::Bitmap, TpfFlag::Proportional}, 8, 8, 6, 6, 0, 64, 48}, WriteDots));
    RunSeed("typeface", ReadWholeFile(ProgramDirectory() + "CAD.TPF").value());
}

TEST(FuzzTargets, RequestsToTheEngineRunAndLeaveNoAtomOrBlock) {
    // Each string gets an engine of its own, with a.bmp and a.wmf in its directory. Close comes
    // last in its string because items after the frame is gone are not run.
    for (const char* items : {"SetTag (MEMORIZE,ON)\nSetTag (BMPDEP, 4)\nConvert (a.bmp, *.dib)\nSourceFormatsList",
                              "RegisterHandler (7)\nImportForFilter (a.wmf,wmf,dib)\nCorelImport (a.wmf,b.cmf)\nClose",
                              "SetSourceOptions (a.cut,1)\nSetDestOptions (PCX,CMF,3)\nBrowser (a.fld)\nMinimize",
                              "Import (wmf,bmp,Pick,.)\nImportToClipboard (Pick)"})
        RunSeed("items", AsBytes(items));

    using namespace std::string_literals;
    // Grows from round to round, so the seeds hold 4, 8 and 12 packets. The target takes the
    // window number modulo the windows that exist, so 0 to 2 reach different ones if there are
    // enough.
    std::string packets;
    for (std::uint16_t window = 0; window < 3; ++window) {
        AppendPacket(packets, {.kind = LinkPacketKind::Send,
                               .window = window,
                               .id = IdOf(Msg::DdeInitiate),
                               .low = "qvimport",
                               .high = "Request"});
        AppendPacket(packets, {.kind = LinkPacketKind::Post,
                               .window = window,
                               .id = IdOf(Msg::DdeRequest),
                               .lParam = kTextFormat,
                               .high = "Convert (a.bmp,b.bmp)"});
        // The suffix keeps the length. As a plain C string, this text would end at its first
        // character.
        AppendPacket(packets, {.kind = LinkPacketKind::Post,
                               .window = window,
                               .id = IdOf(kUmCommandLine),
                               .text = "\0a.wmf\0b.cgm\0+A=B"s});
        AppendPacket(packets,
                     {.kind = LinkPacketKind::Post, .window = window, .id = IdOf(Msg::SysCommand), .wParam = 260});
        RunSeed("socket", AsBytes(packets));
    }
    // Checked once all the engines are gone; neither count can be negative, so a sum of 0 means
    // that both are 0.
    EXPECT_EQ(GlobalAtomCount() + GlobalBlockCount(), 0U);
}

}  // namespace
}  // namespace qv

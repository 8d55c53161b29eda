// EPS files with a binary header. The PostScript is never interpreted; the preview stands in for it.

#include "base/fields.h"
#include "readers/metafile/embedded.h"
#include "readers/metafile/metafile_readers.h"
#include "readers/metafile/wmf/wmf.h"
#include "readers/raster/tiff/tiff.h"

namespace qv {
namespace {

constexpr std::uint32_t kEpsMagic = 0xC6D3D0C5;

FilePart ReadSection(FieldReader& in) {
    return {in.U32(), in.U32()};
}

}  // namespace

Status EpsOpen(Device& source) {
    FieldReader in{*source.stream};
    if (in.U32() != kEpsMagic)
        return Status::WrongFlavour;
    ReadSection(in);  // The PostScript.
    const FilePart wmf = ReadSection(in);
    const FilePart tiff = ReadSection(in);
    in.Skip(2);  // The checksum.
    QV_TRY(in.Result());
    if (tiff.size == 0 && wmf.size == 0)
        return Status::WrongFlavour;
    DeviceWarn(source, Warning::EpsPreviewOnly, WarningKind::Preview);

    // The stated length only says that there is a preview, which may run on to the end of the file.
    const std::int64_t start = tiff.size != 0 ? tiff.start : wmf.start;
    const FilePart preview{start, std::max<std::int64_t>(source.stream->Size() - start, 0)};
    const Status status = OpenEmbedded(source, preview, "EPS", tiff.size != 0 ? TiffOpenEmbedded : WmfReadOpen);
    return IsWorthAnotherTry(status) ? OpenEmbedded(source, preview, "EPS", PictOpen) : status;
}

}  // namespace qv

// The choices that a fuzzed conversion has, and running it.

#include "fuzz/targets/conversion.h"

#include <algorithm>
#include <cmath>

#include "base/memory_stream.h"
#include "fonts/soft_fonts.h"
#include "support/convert.h"
#include "support/seeds.h"

namespace qv {
namespace {

// A '?' stands for any letter of a format key.
constexpr std::string_view kSettings[] = {
    "",
    "???DEP=1",
    "???DEP=4",
    "???DEP=8",
    "???DEP=24",
    "???UNITS=PIX ???W=7 ???H=5",
    "???UNITS=PIX ???W=150 ???H=90",
    "???UNITS=PIX ???W=90 ???H=90 ???A=1",
    "???UNITS=MULT ???W=2 ???H=0.5",
    "???MAT=ON",
    "???HR=3387 ???VR=2540",
    "???ROT=90",
    "???ROT=180",
    "???ROT=33",
    "??????SMOOTH=ON",
    "??????OPAL=ON ???DEP=4",
    "??????HIST=ON",
    "??????CPROC=DIFF",
    "??????CPROC=DITH",
    "??????CPROC=HALF",
    "??????PAL=FIXED",
    "??????COG=G",
    "??????COG=B",
    "??????BRIGHT=20 ??????GAMMA=-30",
    "??????INV=ON",
    "??????REVBW=ON",
    "??????REMAP=ON RGB000000=FF0000",
    "??????SCALE=DUMB",
    "??????GENTOL=20",
    "??????BVIS=ON BKGD=000000",
    "??????CSCVT=TOANSI ??????TXTW=250",
    "???_DEFAULT=Arial",
    "???STK=ON",
    "BUFFERSIZE=40",
    "BMPFLAV=RLE QDMCOMP=ON DIBMAXDEP=4",
    "BMPFLAV=OS/2",
    "???MINMAX=ON",
    "PCLCLIP=ON PCLSMOOTHFONT=ON P10BREAKCHAR=ON TXTCTRLCHARS=OFF CLPPREF=TXT GCA=2",
};

// The usual size of a drawing is five inches, and a Photo CD's usual resolution lies far into its file.
constexpr std::string_view kUsualSettings = "PCDRES=128x192";
constexpr std::string_view kDrawingSettings = "???UNITS=PIX ???W=64 ???H=48";

constexpr std::int64_t kMostPixels = std::int64_t{1} << 18;
// A drawing's operators take a few bytes each.
constexpr OpPosition kMostOperatorBytes = OpPosition{1} << 22;
// A drawing is asked once in 64 operators, each of which may fill the whole page.
constexpr int kReportsOfHugePicture = 2;

// Half of the values choose nothing, so that plain conversions stay common.
std::string_view SettingOf(std::uint8_t choice) {
    return choice <= INT8_MAX ? kSettings[choice % std::size(kSettings)] : "";
}

std::string_view WriterOf(std::uint8_t choice) {
    return choice <= INT8_MAX ? "BMP" : WriterTable()[choice % WriterTable().size()].key;
}

void AddMissingTags(TagList& tags, std::string_view settings) {
    for (const std::string_view setting : Split(settings, ' ')) {
        if (!TagGetExact(tags, setting.substr(0, setting.find('='))))
            TagLineParse(tags, setting);
    }
}

// A picture turned by other than quarters fills a box that may reach the square of its width and height together.
bool IsHuge(const Device* device, bool turned) {
    if (!device)
        return false;
    if (!device->IsRaster())
        return device->opStream && device->opStream->Position() > kMostOperatorBytes;
    const std::int64_t width = device->width, height = device->height;
    return (turned ? (width + height) * (width + height) : width * height) > kMostPixels;
}

CancelCallback CancelHugePicture() {
    return [reports = std::make_shared<int>()](JobStatus& job) {
        JobProgressPercent(job);
        const bool turned =
            job.layout && std::fmod(job.layout->requested.rotation - job.layout->carried.rotation, 90) != 0;
        return (IsHuge(job.source, turned) || IsHuge(job.dest, turned)) && ++*reports > kReportsOfHugePicture;
    };
}

}  // namespace

FuzzedConversion DecodeConversion(std::string_view keys, Bytes input) {
    const std::size_t headerSize = std::min(input.size(), kFuzzHeaderSize);
    ByteVector header{input.begin(), input.begin() + headerSize};
    header.resize(kFuzzHeaderSize);
    const std::string_view named = AsText(header).substr(0, kFuzzKeySize);
    const bool known = std::ranges::count(Split(keys, ' '), named) > 0;

    FuzzedConversion conversion{std::string{known ? named : keys.substr(0, kFuzzKeySize)},
                                std::string{WriterOf(header[kFuzzKeySize])}, "", input.subspan(headerSize)};
    for (const std::uint8_t choice : Bytes{header}.subspan(kFuzzKeySize + 1))
        conversion.settings += Concat(SettingOf(choice), " ");
    return conversion;
}

Status RunConversion(const FuzzedConversion& conversion) {
    // Downloaded fonts outlive their job, and an input must do the same whatever came before it.
    if (conversion.sourceKey == kPclKey)
        QV_TRY(SfCatRebuild());
    MemoryStream input{ByteVector{conversion.file.begin(), conversion.file.end()}};
    MemoryStream output;
    TestDocuments documents{conversion.settings};
    AddMissingTags(documents.tags, kUsualSettings);
    DocumentPtr document;
    QV_TRY(
        DocOpen(documents.list, document, {"", &input}, conversion.sourceKey, CancelHugePicture(), DocumentUse::Once));
    if (document->kind == DocumentKind::Vector)
        AddMissingTags(documents.tags, kDrawingSettings);
    return DocConvert(documents.list, document, documents.tags, {"", &output}, conversion.destinationKey);
}

}  // namespace qv

// One end of a conversion: the picture as a reader found it or as a writer wants it, and the driver that does the work.

#pragma once

#include <memory>
#include <string>

#include "base/op_stream.h"
#include "base/tag_list.h"
#include "picture/band.h"
#include "picture/job_status.h"
#include "platform/truetype.h"

namespace qv {

struct IFile;
struct SizeSpec;

// An operator that a reader produces or a writer accepts. The value states a limit or a variant of it.
struct Cap {
    OpWord op;
    std::uint16_t value = 0;
};

using CapList = std::span<const Cap>;

constexpr Cap kPackedBandCaps[] = {{Gop::PixmapBand}};
constexpr Cap kPlanarBandCaps[] = {{Gop::BitmapBand}};

// How a drawing destination places the bands of an image: each by the pixel size in force, or all of them by the
// area of the whole image, which it keeps exactly whatever its pixels.
enum class ImagePlacement { ByPixelSize, ByArea };

// The values are those stored in QDM files.
enum class DeviceFlag : std::uint16_t {
    Raster = 0x0001,
    Vector = 0x0002,
    PlanarBands = 0x0004,
    PackedBands = 0x0008,
    MediumCellFace = 0x0010,  // Cell text is drawn with IBMPCMED.
    YDown = 0x0040,
    YUp = 0x0080,
    View3D = 0x0100,
    FloatExtents = 0x0200,  // extentOrigin and extentSize are valid.
    PitchFromFile = 0x0400,
    HasPageList = 0x0800,
    HasImages = 0x1000,   // A drawing with raster images in it.
    WholeImage = 0x2000,  // The picture must be held whole before it is processed.
    HasGradientColour = 0x4000,
};

// The values are those stored in QDM files.
enum class PaletteFlag : std::uint8_t {
    EightBackgrounds = 0x02,  // In a text screen, the top bit of a background makes it blink.
    PreviewColours = 0x04,
    Direct = 0x08,   // The depth and palette can stand for direct colours.
    Custom = 0x20,   // Any colours may be put in the palette.
    Own = 0x40,      // The Device keeps the palette that it has.
    Indexed = 0x80,  // The pixels are palette indices.
};

struct PaletteInfo {
    std::uint8_t componentBits = 0;
    Flags<PaletteFlag> flags;
    std::uint16_t blackIndex = 0;
    std::uint16_t whiteIndex = 0;
    std::uint16_t lowestIndex = 0;
    std::uint16_t highestIndex = 0;
};

// What has already been done to the picture.
enum class PaletteState : std::uint8_t {
    Gathered = 0x20,  // Rendered from a drawing whose file gives no palette: it holds the colours the drawing used.
    Smoothed = 0x40,
    Clipped = 0x80,  // `clip` is valid.
};

enum class RunFlag : std::uint8_t {
    KeepBlackAndWhite = 0x01,
    RenderingVectors = 0x02,
    OwnPagePalette = 0x04,
    DrawingToView = 0x08,
    CropPending = 0x10,
    StretchedPrint = 0x20,
    ReplayForDisplay = 0x40,
    FontsAreTypefaces = 0x80,  // Each font is named by the typeface that draws it, as in a QDM file.
};

constexpr std::size_t kMaxFontName = 31;

struct FontEntry {
    std::int16_t id = 0;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string name;
    // A bold or italic variant of a font is an entry of its own, of the same name. Neither is stored in a file.
    std::int16_t weight = 0;  // As a LOGFONT has it; 0 for the plain font.
    bool italic = false;
};

// The entry of that font in that style, which is added when the Device has none.
const FontEntry& FontStyled(Device& device, const FontEntry& font, std::int16_t weight, bool italic);

enum class TextKind { Passed, Drawn };

// Where a string went on the display: from its left end and top to its right end and baseline.
struct TextExtentRecord {
    std::int16_t fontId = 0;
    TextKind kind = TextKind::Passed;
    Rect box;
};

constexpr std::string_view kDisplayKey = "~~~";
constexpr std::string_view kPclKey = "PCL";

struct PageEntry {
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    OpPosition position = 0;          // Of the page's first operator.
    std::shared_ptr<OpStream> store;  // The page's own raster store, if it has one.
};

using PageList = std::vector<PageEntry>;

// Reports progress; true asks the running operation to stop.
using CancelCallback = std::function<bool(JobStatus&)>;

// A reader or a writer at work on one Device, which owns it from the driver's open to its close.
class Driver {
public:
    virtual ~Driver() = default;

    // A reader appends its next band to the OpStream, and sets `end` with the last. A writer takes the operators that
    // are there.
    virtual Status Next(Device& device) = 0;

    // A writer completes its file. What only needs releasing is left to the destructor.
    virtual Status Close(Device&) { return Status::Ok; }
};

// The part of a Device that a clone copies. The plain pointers are to things that the Document owns.
struct DeviceFields {
    Stream* stream = nullptr;  // Null for a source that is no file.
    OpStream* opStream = nullptr;
    TagList* tags = nullptr;
    IFile* resources = nullptr;  // CVT.RES
    JobStatus* jobStatus = nullptr;
    SizeSpec* sizeSpec = nullptr;  // Null on a source.
    CancelCallback cancel;

    std::string key;  // Three capitals; "~~~" is the display.
    std::string path;
    CapList capList;
    Flags<DeviceFlag> flags;
    Flags<PaletteState> paletteState;
    Flags<RunFlag> runFlags;
    std::size_t bandBudget = kDefaultBandBudget;  // Bytes of pixels in one band.
    ImagePlacement imagePlacement = ImagePlacement::ByPixelSize;
    bool end = false;  // The reader has delivered its last band.
    int page = 1;
    int pageInFile = 1;  // Of the page that a reader describes. Pages that could not be read keep their numbers.

    // In pixels, or in the units of a drawing.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    Point3F extentOrigin;
    Point3F extentSize;
    std::uint16_t pitchX = 0;  // In 1/254000 inch.
    std::uint16_t pitchY = 0;

    int bits = 0;
    PaletteInfo paletteInfo;
    Palette palette;  // 2^bits entries, or none for direct colour.
    Rgb gradientColour;

    // The centre of rotation.
    int centreX = 0;
    int centreY = 0;
    Point3F centreF;

    Rect clip;  // `top` is the first row and `bottom` the end row.
    Point3F clipOriginF;
    Point3F clipCornerF;

    std::vector<FontEntry> fonts;
    std::vector<TextExtentRecord> textExtents;  // Of the display only.
    std::shared_ptr<PageList> bandList;         // The pages, with DeviceFlag::HasPageList.

    bool IsRaster() const { return flags.Has(DeviceFlag::Raster); }
    bool IsVector() const { return flags.Has(DeviceFlag::Vector); }
    bool IsIndexed() const { return paletteInfo.flags.Has(PaletteFlag::Indexed); }
    BandForm Form() const { return flags.Has(DeviceFlag::PlanarBands) ? BandForm::Planar : BandForm::Packed; }
};

struct Device : DeviceFields {
    // Set by the driver's open. A reader that has delivered everything by then needs none.
    std::unique_ptr<Driver> driverState;
};

// A row of the reader or the writer table, with the key that it was asked for.
template <class Open>
struct DriverRecord {
    Open* open;
    std::string key;
};

using ReaderOpen = Status(Device& source);
using WriterOpen = Status(Device& source, Device& dest);
using ReaderRecord = DriverRecord<ReaderOpen>;
using WriterRecord = DriverRecord<WriterOpen>;

// A format key after its alias, if the tags have one for it: a tag of that name, or FAXTYPE where that tag says FAX.
std::string ResolveFormatKey(std::string_view key, const TagList& tags);

// Without a driver, only sets `end`.
Status DriverNext(Device& device);

// Closes and releases the driver; safe to repeat.
Status DriverClose(Device& device);

// A copy without the driver. It has a palette of its own, and shares the streams and the page list.
Device DeviceClone(const Device& device);

// Reports progress, and gives UserAbort when the user has cancelled.
Status CheckCancel(const Device& device);

// CheckCancel for a loop over operators. Asking costs more than a line does, so it asks at the first and then at times.
class CancelPacer {
public:
    Status Check(const Device& device) { return count_++ % kOpsPerCheck == 0 ? CheckCancel(device) : Status::Ok; }

private:
    static constexpr unsigned kOpsPerCheck = 64;

    unsigned count_ = 0;
};

void DeviceWarn(const Device& device, Warning number, WarningKind kind = WarningKind::General);
void DeviceLosePage(const Device& device, int number, Status reason);

// These compare the whole word, point format included.
const Cap* CapFind(const Device& device, OpWord op);
bool CapHasOp(const Device& device, OpWord op);
std::uint16_t CapOpValue(const Device& device, OpWord op);
void CapDisableOp(std::span<Cap> caps, OpWord op);

// The stored form: pairs of words, ended by an op of 0.
std::vector<Cap> CapsFromBytes(Bytes bytes);
ByteVector CapsToBytes(CapList caps);

// Fills the font table with the values of the tags <key>DF..., numbered from 0; with wildcards, of the keys that a
// lookup of such a tag would match too.
void LoadFontTableFromTags(Device& device, PrefixMatch match = PrefixMatch::Exact);

// Does nothing when the table has that name already. Names are cut to kMaxFontName and match in any letter case.
void FontAdd(Device& device, std::string_view name, std::int16_t id, std::int16_t weight = 0, bool italic = false);
void FontAddDefault(Device& device, std::string_view name);
const FontEntry* FontFindByName(const Device& device, std::string_view name);
const FontEntry* FontFindById(const Device& device, std::int16_t id);
const FontEntry* FontFindDefault(const Device& device);

}  // namespace qv

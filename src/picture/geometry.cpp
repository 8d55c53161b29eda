// From the size tags to the destination's width and height.

#include "picture/geometry.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// Works out the destination's pitches, depth, width and height from the source Device and the
// destination's tags. SetupDestGeometry runs the steps in order: malformed tags are refused, the
// pitches and the depth are settled, a drawing to be rotated gets its turned outline, and then the
// size tags fill the SizeSpec. ComputeDestExtents hands that SizeSpec to Sizer, and SetSize checks
// the result before storing it. The order matters, because Sizer converts inches with the pitches
// and takes its proportions from the source as it stands by then. A refusal travels back as
// OutOfBounds, with its cause noted in the job status if there is one.
constexpr double kCentimetresPerInch = 2.54;  // Divided by, so that whole inches stay whole.
constexpr double kDefaultDrawingInches = 5.0;
constexpr int kLongestSide = 1 << 30;  // Far beyond any format; keeps sums of sides in range.
constexpr std::string_view kUnitNames[] = {"IN", "CM", "PIX", "MULT"};

enum class TagForm : std::uint8_t { Number, Unit };

struct SizeTag {
    std::string_view name;  // After the destination's key.
    TagForm form;
};

// The order decides which of several bad tags is reported, since the check stops at the first. MAT
// is absent because it is only ever tested for being on.
constexpr SizeTag kSizeTags[] = {
    {"HR", TagForm::Number}, {"VR", TagForm::Number}, {"DEP", TagForm::Number}, {"UNITS", TagForm::Unit},
    {"W", TagForm::Number},  {"H", TagForm::Number},  {"A", TagForm::Number},   {"ROT", TagForm::Number},
};

struct RealSize {
    double width;
    double height;
};

// Decides whether the source's pitch means anything: a raster picture's does, a drawing's only
// when it came from the file. MAT, the inherited pitches and the default size all depend on this
// answer.
bool HasPhysicalSize(const Device& source) {
    return source.IsRaster() || source.flags.Has(DeviceFlag::PitchFromFile);
}

bool HasFloatExtents(const Device& device) {
    return device.flags.Has(DeviceFlag::FloatExtents);
}

// Sizer divides by pitches, so a 0 must not get through.
double PitchOrDefault(std::uint16_t pitch) {
    return pitch != 0 ? pitch : kDefaultPitch;
}

// A pitch that its field cannot hold counts as not given.
std::optional<std::uint16_t> PitchTag(const Device& destination, std::string_view name) {
    const int pitch = TagGetInt(*destination.tags, Concat(destination.key, name));
    // Without the range test 70000 would wrap to 4464 in the 16-bit field and pass for a real
    // pitch.
    if (pitch <= 0 || !std::in_range<std::uint16_t>(pitch))
        return std::nullopt;
    return static_cast<std::uint16_t>(pitch);
}

// The callers take 0 to mean that nothing was asked for, so a tag set to 0 has the same effect as
// none.
double RealTag(const Device& destination, std::string_view name) {
    return TagGetDouble(*destination.tags, Concat(destination.key, name));
}

bool MatchTagIsOn(const Device& destination) {
    return TagIsExactlyOn(*destination.tags, Concat(destination.key, "MAT"));
}

bool TagTakes(TagForm form, std::string_view value) {
    if (form == TagForm::Number)
        return IsNumber(value);
    return std::ranges::any_of(kUnitNames,
                               [&](std::string_view unit) { return EqualsIgnoringCase(Trim(value), unit); });
}

// Returns the status so that a caller can note the tag and leave in one statement. The job status
// may be null, and then only the status tells of the refusal.
Status RefuseTag(const Device& destination, std::string_view key, std::string_view value) {
    if (destination.jobStatus)
        destination.jobStatus->refusedTag = Concat(key, '=', value);
    return Status::OutOfBounds;
}

// Read as a number, a value that is none would count as no value at all, and an unknown unit as inches.
Status CheckSizeTags(const Device& source, const Device& destination) {
    for (const SizeTag& tag : kSizeTags) {
        const std::string key = Concat(destination.key, tag.name);
        // An absent tag passes; only a value that is present can be refused.
        if (const auto value = TagGet(*destination.tags, key); value && !TagTakes(tag.form, *value))
            return RefuseTag(destination, key, *value);
    }
    // This key stands alone, without the destination's key in front, and is checked only for a
    // drawing.
    if (const auto width = TagGet(*destination.tags, "V2RDEFW"); source.IsVector() && width && !IsNumber(*width))
        return RefuseTag(destination, "V2RDEFW", *width);
    return Status::Ok;
}

// For each axis the tag wins, then the source's pitch, then the default. The SizeSpec's pitches
// are rewritten here even when the tag is absent, so a value set earlier with SizeSpecSetHRes or
// SizeSpecSetVRes does not survive.
void SetupDestPitches(const Device& source, Device& destination) {
    SizeSpec& spec = *destination.sizeSpec;
    spec.pitchX = PitchTag(destination, "HR");
    spec.pitchY = PitchTag(destination, "VR");
    const auto inherited = [&](std::uint16_t pitch) {
        return HasPhysicalSize(source) && pitch != 0 ? pitch : kDefaultPitch;
    };
    destination.pitchX = spec.pitchX.value_or(inherited(source.pitchX));
    destination.pitchY = spec.pitchY.value_or(inherited(source.pitchY));
}

// Takes half sides and returns whole ones. The corners lie at plus or minus a and b from the
// centre, so the farthest reach is the larger of |a + b| and |a - b|, doubled. Half sides of 3 and
// 1 turned by 90 degrees give about 2 by 6.
RealSize TurnedBox(RealSize half, double degrees) {
    const double cosine = std::cos(RotationRadians(degrees));
    const double sine = std::sin(RotationRadians(degrees));
    const auto reach = [](double a, double b) { return 2 * std::max(std::abs(a + b), std::abs(a - b)); };
    return {reach(half.width * cosine, half.height * sine), reach(half.width * sine, half.height * cosine)};
}

void TurnDrawing(Device& source, double degrees) {
    const int halfWidth = source.width / 2;
    const int halfHeight = source.height / 2;
    // The centre is recorded before the sides are overwritten below, since it belongs to the
    // unturned drawing. The sum is made in 64 bits so that an origin near the end of int saturates
    // instead of overflowing.
    source.centreX = Saturate<int>(std::int64_t{source.x} + halfWidth);
    source.centreY = Saturate<int>(std::int64_t{source.y} + halfHeight);
    if (!HasFloatExtents(source)) {
        const RealSize box = TurnedBox({static_cast<double>(halfWidth), static_cast<double>(halfHeight)}, degrees);
        source.width = Saturate<int>(box.width);
        source.height = Saturate<int>(box.height);
        return;
    }
    // With float extents the turned box comes from them, and the whole-number sides are derived
    // from that same box, so that both describe one outline.
    const Point3F half{source.extentSize.x / 2, source.extentSize.y / 2, 0};
    source.centreF = {source.extentOrigin.x + half.x, source.extentOrigin.y + half.y, 0};
    const RealSize box = TurnedBox({half.x, half.y}, degrees);
    source.extentSize.x = static_cast<float>(box.width);
    source.extentSize.y = static_cast<float>(box.height);
    source.width = Saturate<int>(box.width + 0.5);
    source.height = Saturate<int>(box.height + 0.5);
}

// True when MAT has settled the size.
bool ApplyMatchTag(Device& source, Device& destination) {
    // Written in both cases, so an earlier true is cleared when MAT is off or the source has no
    // physical size. ComputeDestExtents relies on this flag to leave the size alone.
    destination.sizeSpec->matchesSource = MatchTagIsOn(destination) && HasPhysicalSize(source);
    if (!destination.sizeSpec->matchesSource)
        return false;
    // Pixel counts are copied as they are; the pitches play no part in a matched size.
    destination.width = source.width;
    destination.height = source.height;
    InitFloatExtents(source, destination);
    return true;
}

// An A of 0 leaves an aspect that was set in some other way in force.
void ApplyAspectTag(Device& destination) {
    if (const double aspect = RealTag(destination, "A"); aspect != 0)
        SizeSpecSetAspect(destination, aspect);
}

}  // namespace

SizeRequest RequestIn(std::string_view units, double amount, int sourceSide) {
    // 5.08 CM becomes 2 inches. The fraction is kept here, and only Sizer::Pixels cuts it off once
    // the pitch is applied.
    if (EqualsIgnoringCase(units, "CM"))
        return {amount / kCentimetresPerInch, SizeUnit::Inches};
    if (EqualsIgnoringCase(units, "PIX"))
        return {std::trunc(amount), SizeUnit::Pixels};
    // A factor of 1.5 on a source side of 101 gives 151.5, cut to 151 pixels.
    if (EqualsIgnoringCase(units, "MULT"))
        return {std::trunc(amount * sourceSide), SizeUnit::Pixels};
    return {amount, SizeUnit::Inches};
}

namespace {

// Resolves a SizeSpec, keeping the source's physical proportions wherever a side is left open.
class Sizer {
public:
    // Keeps references to both Devices and to the SizeSpec, so it must not outlive them, and the
    // destination must already have a SizeSpec. Pitches and source sides are copied, so later
    // changes to them go unnoticed.
    Sizer(const Device& source, const Device& destination)
        : source_{source},
          destination_{destination},
          spec_{*destination.sizeSpec},
          aspect_{spec_.aspect.value_or(1)},
          sourcePitch_{PitchOrDefault(source.pitchX), PitchOrDefault(source.pitchY)},
          pitch_{PitchOrDefault(destination.pitchX), PitchOrDefault(destination.pitchY)} {
        // A drawing of one straight line has no extent across it.
        const auto side = [&](int whole, float real) {
            // The sign is dropped, and a side of 0 becomes 1, because FromWidth and FromHeight
            // divide by these sides.
            const double length = std::abs(HasFloatExtents(source) ? real : static_cast<double>(whole));
            return length > 0 ? length : 1;
        };
        size_ = {side(source.width, source.extentSize.x), side(source.height, source.extentSize.y)};
    }

    // A pitch is the distance between dots, so pitch times pixels is a length. 300 pixels at a
    // source pitch of 200 become 600 at a destination pitch of 100. An aspect of 2 then halves the
    // height.
    RealSize SamePhysicalSize() const {
        const double height = std::trunc(sourcePitch_.height * source_.height / pitch_.height);
        return {sourcePitch_.width * source_.width / pitch_.width, height / aspect_};
    }

    RealSize Requested() const {
        if (!spec_.width && !spec_.height)
            return DefaultSize();
        if (!spec_.height)
            return FromWidth(*spec_.width);
        if (!spec_.width)
            return FromHeight(*spec_.height);
        // Two sides without an aspect are taken literally, even if that distorts the picture.
        if (!spec_.aspect)
            return {Pixels(*spec_.width, pitch_.width), Pixels(*spec_.height, pitch_.height)};
        // With an aspect the two sides are a box to fit into: the side that limits the picture is
        // kept and the other one follows from it.
        return BoxIsWiderThanPicture() ? FromHeight(*spec_.height) : FromWidth(*spec_.width);
    }

private:
    // Inches are multiplied by a whole number of dots per inch, so 2.5 inches at 300 give 750.
    // Amounts in pixels are only cut to whole ones.
    static double Pixels(SizeRequest request, double pitch) {
        const int scale = request.unit == SizeUnit::Inches ? DotsPerInch(static_cast<int>(pitch)) : 1;
        return std::trunc(request.amount * scale);
    }

    // V2RDEFW counts only for a raster destination; a value of 0 gives way to the built-in
    // default.
    SizeRequest DefaultSide() const {
        const double inches = destination_.IsRaster() ? TagGetDouble(*destination_.tags, "V2RDEFW") : 0;
        return {inches != 0 ? inches : kDefaultDrawingInches, SizeUnit::Inches};
    }

    // The default is the width, unless the drawing is too narrow for the height to follow it; a single line from
    // top to bottom then takes the default as its height.
    RealSize DefaultSize() const {
        const RealSize wide = FromWidth(DefaultSide());
        // A vertical line is 1 wide and, say, 1000 high. With equal pitches and a default of 1500
        // pixels its height would be 1500000, far beyond 32767, so 1500 becomes the height and the
        // width comes out as 1.
        return wide.height <= kLongestRasterisedSide ? wide : FromHeight(DefaultSide());
    }

    RealSize FromWidth(SizeRequest request) const {
        const double width = Pixels(request, pitch_.width);
        // Keeps the ratio of physical lengths, not of pixel counts. With equal pitches a 200 by
        // 100 source asked for at width 400 gets height 200, and an aspect of 2 makes that 100.
        const double height = width * size_.height * pitch_.width * sourcePitch_.height /
                              (size_.width * sourcePitch_.width * pitch_.height);
        return {width, std::trunc(height) / aspect_};
    }

    RealSize FromHeight(SizeRequest request) const {
        const double height = Pixels(request, pitch_.height);
        const double width = height * size_.width * sourcePitch_.width * pitch_.height /
                             (size_.height * pitch_.width * sourcePitch_.height);
        // Multiplies where FromWidth divides, so that an aspect means the same shape whichever
        // side is given.
        return {std::trunc(width) * aspect_, height};
    }

    // A 200 by 100 picture with equal pitches has shape 2. In a box of 6 by 2 inches, 6 exceeds 2
    // * 2, so the height limits it and the result is 4 by 2 inches. Only the width's unit is
    // looked at, so both sides must be in the same unit.
    bool BoxIsWiderThanPicture() const {
        double shape = size_.width * sourcePitch_.width / (size_.height * sourcePitch_.height);
        if (spec_.width->unit == SizeUnit::Pixels)
            shape *= pitch_.height / pitch_.width;
        // Pixels of unequal pitch are not square, so the physical shape has to be turned into a
        // ratio of dots first.
        return spec_.width->amount > aspect_ * shape * spec_.height->amount;
    }

    const Device& source_;
    const Device& destination_;
    // Must stay declared before aspect_, whose initialiser reads it; members are initialised in
    // the order of declaration.
    const SizeSpec& spec_;
    double aspect_;
    RealSize sourcePitch_;
    RealSize pitch_;
    RealSize size_{};
};

Status SetSize(Device& destination, RealSize size) {
    // A NaN fails the first comparison and is refused too. The test has to come before the casts,
    // as converting a double that int cannot hold is undefined.
    const auto isSound = [](double side) { return side >= 0 && side <= kLongestSide; };
    if (!isSound(size.width) || !isSound(size.height)) {
        NoteRefusedSize(destination, size.width, size.height);
        return Status::OutOfBounds;
    }
    // A side that comes out below 1 is drawn as one pixel instead of vanishing.
    destination.width = std::max(static_cast<int>(size.width), 1);
    destination.height = std::max(static_cast<int>(size.height), 1);
    // Set here as well as in InitFloatExtents, because ComputeDestExtents does not call that for a
    // source that keeps its physical size.
    destination.extentSize.x = static_cast<float>(destination.width);
    destination.extentSize.y = static_cast<float>(destination.height);
    return Status::Ok;
}

// An origin of 10 in a source 200 wide lands on 20 when the destination is 400 wide. The product
// needs 64 bits, and an empty source side gives 0 instead of a division by zero.
int ScaleOrigin(int origin, int sourceSide, int destinationSide) {
    return sourceSide > 0 ? Saturate<int>(std::int64_t{origin} * destinationSide / sourceSide) : 0;
}

}  // namespace

Area AreaOf(const Device& device) {
    return {device.x, device.y, device.width, device.height};
}

void SetArea(Device& device, const Area& area) {
    device.x = area.x;
    device.y = area.y;
    device.width = area.width;
    device.height = area.height;
}

Area Intersection(const Area& a, const Area& b) {
    const int x = std::max(a.x, b.x);
    const int y = std::max(a.y, b.y);
    const Area common{x, y, std::min(a.x + a.width, b.x + b.width) - x, std::min(a.y + a.height, b.y + b.height) - y};
    // Areas that do not meet would give negative sides. They become all zero, position included.
    return common.IsEmpty() ? Area{} : common;
}

// Together with SetGeometry this saves and restores a Device's place and size. The depth, the
// SizeSpec and the centre that TurnDrawing records are not part of it.
Geometry GeometryOf(const Device& device) {
    return {AreaOf(device), device.extentOrigin, device.extentSize, device.pitchX, device.pitchY};
}

void SetGeometry(Device& device, const Geometry& geometry) {
    SetArea(device, geometry.area);
    device.extentOrigin = geometry.extentOrigin;
    device.extentSize = geometry.extentSize;
    device.pitchX = geometry.pitchX;
    device.pitchY = geometry.pitchY;
}

// Changes the SizeSpec only; Sizer computes with the pitch held by the Device itself.
void SizeSpecSetHRes(Device& destination, std::uint16_t pitch) {
    destination.sizeSpec->pitchX = pitch;
}

void SizeSpecSetVRes(Device& destination, std::uint16_t pitch) {
    destination.sizeSpec->pitchY = pitch;
}

// Stored as inches and converted only when the size is computed, so the pitch in force at that
// time counts. A W tag other than 0 replaces it in ApplyDestSizeTags.
void SizeSpecSetPhysWidth(Device& destination, double inches) {
    destination.sizeSpec->width = {inches, SizeUnit::Inches};
}

void SizeSpecSetPhysHeight(Device& destination, double inches) {
    destination.sizeSpec->height = {inches, SizeUnit::Inches};
}

void SizeSpecSetPixWidth(Device& destination, int pixels) {
    destination.sizeSpec->width = {static_cast<double>(pixels), SizeUnit::Pixels};
}

void SizeSpecSetPixHeight(Device& destination, int pixels) {
    destination.sizeSpec->height = {static_cast<double>(pixels), SizeUnit::Pixels};
}

// Sizer divides heights by this factor and multiplies widths by it, so it must not be 0;
// ApplyAspectTag passes no 0 on.
void SizeSpecSetAspect(Device& destination, double factor) {
    destination.sizeSpec->aspect = factor;
}

Status SetupDestGeometry(Device& source, Device& destination) {
    // Comes first so that a refused tag leaves the geometry of both Devices untouched.
    QV_TRY(CheckSizeTags(source, destination));
    SetupDestPitches(source, destination);
    SetupDestDepth(source, destination);
    // Done before the size tags are applied, so that MULT and the proportions refer to the turned
    // outline. The source itself is changed, so a second run would turn the outline again.
    if (const double degrees = RealTag(destination, "ROT"); source.IsVector() && degrees != 0)
        TurnDrawing(source, degrees);
    return ApplyDestSizeTags(source, destination);
}

void SetupDestDepth(const Device& source, Device& destination) {
    // A drawing without a palette states its colours in full, whatever depth its reader gave it.
    const int sourceBits = source.IsVector() && !source.IsIndexed() ? kDirectColourDepth : source.bits;
    const int depth = TagGetInt(*destination.tags, Concat(destination.key, "DEP"));
    // MAT keeps the source's depth even where the source has no physical size and MAT therefore
    // cannot settle the width and height.
    destination.bits = depth <= 0 || MatchTagIsOn(destination) ? sourceBits : std::min(depth, kMaxBandDepth);
}

Status ApplyDestSizeTags(Device& source, Device& destination) {
    // A matched size ends the matter: UNITS, W, H and A are not read.
    if (ApplyMatchTag(source, destination))
        return Status::Ok;
    const std::string units = TagGet(*destination.tags, Concat(destination.key, "UNITS")).value_or("IN");
    if (const double width = RealTag(destination, "W"); width != 0)
        destination.sizeSpec->width = RequestIn(units, width, source.width);
    if (const double height = RealTag(destination, "H"); height != 0)
        destination.sizeSpec->height = RequestIn(units, height, source.height);
    ApplyAspectTag(destination);
    return ComputeDestExtents(source, destination);
}

Status ComputeUnscaledExtents(Device& source, Device& destination) {
    SizeSpec& spec = *destination.sizeSpec;
    // The whole SizeSpec is copied, because the steps below change its sides, its aspect and its
    // match flag.
    const SizeSpec asked = spec;
    spec.width.reset();
    spec.height.reset();
    ApplyAspectTag(destination);
    Status status = Status::Ok;
    if (asked.matchesSource || !ApplyMatchTag(source, destination))
        status = ComputeDestExtents(source, destination);
    // Reached after a failure too, which is why the status is held back instead of being returned
    // at once. Only the SizeSpec is restored; the destination's width and height keep the unscaled
    // result.
    spec = asked;
    return status;
}

namespace {

// The size that no tag asked for; a side beyond counting is not named.
void NoteSizeOfTheFile(JobStatus& job, double width, double height) {
    const auto countable = [](double side) { return side >= 0 && side <= kLongestSide; };
    if (countable(width) && countable(height))
        job.refusedTag =
            Concat(std::to_string(static_cast<int>(width)), " x ", std::to_string(static_cast<int>(height)), " pixels");
}

}  // namespace

// A side follows the other when only that one is asked for.
void NoteRefusedSize(const Device& destination, double width, double height) {
    if (!destination.jobStatus)
        return;
    const SizeSpec& spec = *destination.sizeSpec;
    // Nothing was asked for, so there is no tag to blame and the size itself is noted.
    if (!spec.width && !spec.height && !spec.aspect)
        return NoteSizeOfTheFile(*destination.jobStatus, width, height);
    const auto fits = [](double side) { return side >= 0 && side <= kMaxPictureSide; };
    // The height is blamed only when it alone is out of range; otherwise the width is.
    const bool heightOut = fits(width) && !fits(height);
    std::string_view tag = "A";
    if (spec.width || spec.height)
        tag = heightOut == (heightOut ? spec.height : spec.width).has_value() ? "H" : "W";
    const std::string key = Concat(destination.key, tag);
    destination.jobStatus->refusedTag = Concat(key, '=', TagGet(*destination.tags, key).value_or(""));
}

Status CheckUnaskedSize(const Device& destination) {
    const SizeSpec& spec = *destination.sizeSpec;
    if (!destination.IsRaster() || spec.matchesSource || spec.width || spec.height)
        return Status::Ok;
    const std::int64_t pixels = std::int64_t{destination.width} * destination.height;
    // The clamp counts deeper pixels as 8 bits. At 24 bits the limit is 2^28 pixels, at 1 bit it
    // is 2^31.
    if (pixels * std::clamp(destination.bits, 1, 8) <= kMostUnaskedPixels * 8)
        return Status::Ok;
    if (destination.jobStatus)
        NoteSizeOfTheFile(*destination.jobStatus, destination.width, destination.height);
    return Status::OutOfBounds;
}

Status ComputeDestExtents(Device& source, Device& destination) {
    const SizeSpec& spec = *destination.sizeSpec;
    if (spec.matchesSource)
        return Status::Ok;
    const Sizer sizer{source, destination};
    if (!spec.width && !spec.height && HasPhysicalSize(source))
        return SetSize(destination, sizer.SamePhysicalSize());
    // Also the way for a drawing without a physical size and without a requested side, which gets
    // the default size.
    QV_TRY(SetSize(destination, sizer.Requested()));
    InitFloatExtents(source, destination);
    return Status::Ok;
}

// The destination's width and height must be final, since its extents and its scaled origin are
// made from them. Float extents that the source already has are kept, and so is each z.
void InitFloatExtents(Device& source, Device& destination) {
    const auto real = [](int x, int y, float z) { return Point3F{static_cast<float>(x), static_cast<float>(y), z}; };
    if (!HasFloatExtents(source)) {
        source.extentSize = real(source.width, source.height, source.extentSize.z);
        source.extentOrigin = real(source.x, source.y, source.extentOrigin.z);
    }
    destination.extentSize = real(destination.width, destination.height, destination.extentSize.z);
    if (source.IsRaster()) {
        destination.x = ScaleOrigin(source.x, source.width, destination.width);
        destination.y = ScaleOrigin(source.y, source.height, destination.height);
    }
}

// A pitch of 0 or less counts as the default, so the divisor stays positive.
int DotsPerInch(int pitch) {
    return DivideRoundingUp(kPitchUnitsPerInch, pitch > 0 ? pitch : kDefaultPitch);
}

}  // namespace qv

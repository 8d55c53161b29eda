// The conversion behind the DDE item ImportForFilter.

#include "app/filter_import.h"

#include <cmath>

#include "app/job.h"
#include "app/picture_extents.h"
#include "app/units.h"
#include "base/memory_stream.h"
#include "base/numeric.h"

namespace qv {
namespace {

// Converts the job's source in memory to the destination format and works out the size at which
// the host shows it. ImportForFilter sets the tags first, because the conversion reads them, then
// converts the opened Document and measures it. The size starts from the source's own extents, is
// fitted to the wanted width and height, and for formats other than WMF is enlarged for rotation.
constexpr int kHimetricPerFilterUnit = 20;

// The user has set a raster's options for a BMP destination. The host gets its first page, in 256 colours at most.
void ForceFilterTags(Engine& engine) {
    TagList& tags = engine.tags;
    if (engine.job.dest.key == "WMF")
        return TagSet(tags, "WMFFLAV", "VENTURA");
    const std::string& sourceKey = engine.job.source.resolvedKey;
    TagLoadFormatKeys(*TagListClone(*engine.requestScope), *engine.requestScope, sourceKey, "DIB", "BMP");
    TagSet(tags, "DIBMAXDEP", "8");
    TagSet(tags, "??????PAGES", "1;1");
    // A choice the user has made for this source is kept. For the source key TIF the tag is
    // TIFDIBCPROC.
    if (!TagGetExact(tags, sourceKey + "DIBCPROC"))
        TagSet(tags, sourceKey + "DIBCPROC", "DIFF");
}

BoxSize PictureSize(const Device& source, const std::string& destKey) {
    if (destKey != "WMF")
        return {static_cast<double>(source.width), static_cast<double>(source.height)};
    // HIMETRIC counts hundredths of a millimetre, so a unit here is 0.2 mm and 10000 becomes 500.
    // Extents may be negative, hence the absolute value.
    const BoxSize himetric = GetExtentsHimetric(source);
    return {std::abs(std::trunc(himetric.width / kHimetricPerFilterUnit)),
            std::abs(std::trunc(himetric.height / kHimetricPerFilterUnit))};
}

// The largest box of that aspect within the wanted one, where a side of 0 sets no limit.
BoxSize FitAspect(BoxSize wanted, double aspect) {
    // Each side as the other one implies it. For 4 by 4 and an aspect of 2 that is 8 and 2: the
    // width is the tighter limit, and the result is 4 by 2. For 0 by 3 the height alone decides,
    // giving 6 by 3. One wanted side must differ from 0, and so must the aspect.
    const BoxSize fromOtherSide{aspect * wanted.height, wanted.width / aspect};
    if (wanted.width == 0 || wanted.width < fromOtherSide.width) {
        wanted.height = fromOtherSide.height > 0 ? fromOtherSide.height : wanted.height;
        wanted.width = aspect * wanted.height;
    }
    if (wanted.height == 0 || wanted.height < fromOtherSide.height) {
        wanted.width = fromOtherSide.width > 0 ? fromOtherSide.width : wanted.width;
        wanted.height = wanted.width / aspect;
    }
    return wanted;
}

Status ApplyWantedSize(const TagList& tags, const std::string& destKey, BoxSize& size) {
    const BoxSize wanted{TagGetDouble(tags, destKey + "W"), TagGetDouble(tags, destKey + "H")};
    if (wanted.width == 0 && wanted.height == 0)
        return Status::Ok;
    const std::string unit = TagGet(tags, destKey + "UNITS").value_or("IN");
    if (EqualsIgnoringCase(unit, "MULT")) {
        // A single factor serves for both sides: a width of 2 without a height doubles both.
        size.width *= wanted.width != 0 ? wanted.width : wanted.height;
        size.height *= wanted.height != 0 ? wanted.height : wanted.width;
        return Status::Ok;
    }
    // The aspect divides by the height and FitAspect divides by the aspect, so neither side may be
    // 0.
    if (size.width == 0 || size.height == 0)
        return Status::MathResult;
    const BoxSize fitted = FitAspect(wanted, size.width / size.height);
    size = {UnitConvert(unit, "PIX", fitted.width, kScreenDotsPerInch, 0),
            UnitConvert(unit, "PIX", fitted.height, kScreenDotsPerInch, 0)};
    return Status::Ok;
}

Status Measure(const Device& source, const TagList& tags, const std::string& destKey, FilterPicture& picture) {
    BoxSize size = PictureSize(source, destKey);
    QV_TRY(ApplyWantedSize(tags, destKey, size));
    // Rotation comes after fitting, so the wanted size is that of the upright picture, and the
    // turned one may exceed it.
    if (const double degrees = TagGetDouble(tags, destKey + "ROT"); destKey != "WMF" && degrees != 0)
        size = RotatedExtents(degrees, size);
    // Sizes beyond the range of int are held at its limits.
    picture.width = Saturate<int>(RoundToStep(size.width, 0));
    picture.height = Saturate<int>(RoundToStep(size.height, 0));
    return Status::Ok;
}

}  // namespace

Status ImportForFilter(Engine& engine, FilterPicture& picture) {
    ForceFilterTags(engine);
    const std::string& destKey = engine.job.dest.key;
    return WithSourceDocument(engine, OpCode::ImportForFilter, [&](const DocumentPtr& document) {
        MemoryStream metafile;
        QV_TRY(DocConvert(engine.documents, document, engine.tags, {"", &metafile}, destKey));
        const Bytes bits = metafile.Contents();
        // Copied, because the stream ends with this lambda. The bits are already in place if
        // measuring then fails.
        picture.bits.assign(bits.begin(), bits.end());
        return Measure(document->opened, engine.tags, destKey, picture);
    });
}

}  // namespace qv

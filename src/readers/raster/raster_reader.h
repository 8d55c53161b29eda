// The frame of every raster reader: describing the picture, and cutting it into bands. A reader's open describes the
// picture and makes its RasterReader, which only has to fill rows.

#pragma once

#include "base/fields.h"
#include "picture/device.h"
#include "readers/raster/packets.h"

namespace qv {

// Checks the size, then sets it with the depth, the band form and its CapList, a y axis that runs down and the default
// pitch. Any palette is dropped.
Status DescribeRaster(Device& source, std::int64_t width, std::int64_t height, int bits,
                      BandForm form = BandForm::Packed);

// A pitch that is 0 or too large for its field counts as not given, and leaves the Device as it is. True when both were
// taken; the Device is then marked DeviceFlag::PitchFromFile.
bool SetPitchFromFile(Device& source, std::int64_t pitchX, std::int64_t pitchY);

constexpr Flags<PaletteFlag> kOwnPalette{PaletteFlag::Indexed, PaletteFlag::Own};

// Cuts the palette, or fills it with black, to the 2^bits entries that later stages index. The black and white indices
// are left to the reader.
void SetPalette(Device& source, Palette palette, Flags<PaletteFlag> flags = kOwnPalette);

enum class Bilevel { ZeroIsWhite, ZeroIsBlack };

// A palette of black and white, with the black and white indices to match.
void SetBilevelPalette(Device& source, Bilevel sense, Flags<PaletteFlag> flags = kOwnPalette);

// The bytes of one stored colour.
enum class ColourLayout { Rgb, Bgr, BgrPadded };

// Entries that the data does not hold are left out, and `in` fails.
Palette ReadPalette(FieldReader& in, std::size_t count, ColourLayout layout);

// UnexpectedEnd when the whole file could not hold `bytes`, even packed by the format's best ratio. To be asked before
// memory is allocated on the word of a header.
Status CheckFileCanHold(const Device& source, std::int64_t bytes, std::int64_t bestRatio = 1);

class UprightPicture;
enum class Orientation : std::uint16_t;

// A raster reader's open as the reader table offers it. A file that ends before the reader is done gives UnexpectedEnd,
// whichever of its reads met the end.
template <ReaderOpen* open>
Status RasterOpen(Device& source) {
    return AsUnexpectedEnd(open(source));
}

class RasterReader : public Driver {
public:
    RasterReader();
    ~RasterReader() override;

    // Delivers the next band, in the Device's present size, depth and form, and asks whether the user has cancelled.
    // A file that ends too soon gives UnexpectedEnd, as at the open.
    Status Next(Device& source) override;

protected:
    // Fills the band, which comes zeroed, with the next rows from the top down. A reader that runs out of rows and
    // keeps those it has lowers `band.rows` (of a packed or one-plane band), which ends the page.
    virtual Status ReadBand(Device& source, MutableBand& band) = 0;

    // Called after a page's last band if the CapList declares Gop::Page. A reader with another page describes that in
    // the Device and calls BeginPage; otherwise the picture ends. A page that fails after BeginPage, here or in its
    // bands, is left out, and the reader is called again for the one after it: so each call must move on.
    virtual Status NextPage(Device&) { return Status::Ok; }

    // Has the next band preceded by a Page operator, and by the palette when the page is indexed.
    void BeginPage();

    // For a page that the file stores mirrored or turned, as `orientation` says, in the `stored` shape. ReadBand then
    // fills rows of the stored picture, which is kept whole and delivered upright.
    void SetStoredOrientation(const BandShape& stored, Orientation orientation);

    // For a reader that repaired what it read: the job is warned when the band is delivered.
    void WarnWithBand(Warning warning) {
        if (std::ranges::find(warnings_, warning) == warnings_.end())
            warnings_.push_back(warning);
    }

    // True once ReadBand has run out of rows and fills the rest of the page with zeros.
    virtual bool PageCut() const { return false; }

    // Of the page, or of the stored picture while ReadBand fills that.
    int RowsDelivered() const { return rowsDelivered_; }
    int PageHeight(const Device& source) const;

private:
    Status NextBand(Device& source);
    Status FindNextPage(Device& source);
    Status HoldPage(Device& source);
    Status CopyHeldPage(Device& source);
    Status AnnouncePage(Device& source);
    Status DeliverBand(Device& source, bool& pageDone);
    Status KeepStoredPicture(Device& source);
    Status KeepStoredRows(Device& source);

    std::unique_ptr<UprightPicture> upright_;  // Of a page stored mirrored or turned.
    bool keepingStoredRows_ = false;
    std::vector<Warning> warnings_;  // For the band being read.
    GraphOp band_;
    std::unique_ptr<OpStream> held_;  // The bands of a later page, until it has been read whole.
    bool heldWhole_ = false;
    DeviceFields beforePage_;  // What the Device described before the page that is held.
    int rowsDelivered_ = 0;    // Of this page.
    int page_ = 1;             // Its place in the file.
    bool pageDone_ = false;
    bool pageToAnnounce_ = false;
};

}  // namespace qv

// Photo CD image packs: one photograph at five resolutions, in the PhotoYCC colour space.

#pragma once

#include <optional>

#include "platform/imaging/read_at.h"

namespace qv {

// From 192 x 128 pixels, doubling each side up to 3072 x 2048.
enum class PhotoCdResolution { Sixteenth = 1, Quarter, Base, FourBase, SixteenBase };

class PhotoCdImage {
public:
    struct Plane {
        int width = 0;
        int height = 0;
        ByteVector samples;

        std::uint8_t* Row(int y) { return samples.data() + std::ptrdiff_t{y} * width; }
        const std::uint8_t* Row(int y) const { return samples.data() + std::ptrdiff_t{y} * width; }
    };

    // Nothing when the file is no image pack, is damaged, or lacks that resolution.
    static std::optional<PhotoCdImage> Open(const ReadAt& read, PhotoCdResolution resolution);

    // The size of the photograph as it is meant to be seen; a portrait is stored on its side.
    int Width() const { return quarterTurns_ % 2 == 0 ? luma_.width : luma_.height; }
    int Height() const { return quarterTurns_ % 2 == 0 ? luma_.height : luma_.width; }

    // Fills `cells` with Width() cells of blue, green, red, 0. Row 0 is the top.
    void ReadRow(int row, MutableBytes cells) const;

private:
    bool ReadPlainImage(const ReadAt& read, PhotoCdResolution resolution);
    bool Refine(const ReadAt& read, PhotoCdResolution resolution);
    void Enlarge();

    Plane luma_;
    Plane blueChroma_;  // Half as wide and high as the luma, until Open is done.
    Plane redChroma_;
    int quarterTurns_ = 0;  // Counter-clockwise.
};

}  // namespace qv

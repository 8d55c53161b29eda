// A metafile may move and scale its window as it goes, but a picture has one coordinate space. A first pass over the
// records chooses that space, and playback maps every coordinate into it.

#pragma once

#include "readers/metafile/wmf/records.h"

namespace qv {

struct WmfWindow {
    Point origin;
    int width = 0;
    int height = 0;  // Negative when the y axis runs up.

    // These take the parameters of SetWindowExt and ScaleWindowExt. A 0 among them changes nothing. Scale gives
    // OutOfBounds for an extent beyond the range of coordinates.
    void SetExtent(FieldReader& in);
    Status Scale(FieldReader& in);
};

struct WmfSpace {
    WmfWindow fixed;  // Its width is positive.
    WmfWindow current;
    bool mapped = false;  // With only one window, coordinates stay as they are.
    bool framed = true;   // Without a window in the header or the records, the picture is what is drawn.

    Point Map(int x, int y) const;
    Point Map(Point point) const { return Map(point.x, point.y); }

    // Never negative.
    int MapWidth(int width) const;
    int MapHeight(int height) const;

    bool YUp() const { return fixed.height < 0; }
};

// Reads the Stream on to the end of the picture. Corrupt when a window cannot be honoured.
Status WmfSurveyWindows(Stream& stream, const WmfHeader& header, WmfSpace& space);

}  // namespace qv

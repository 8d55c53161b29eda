// The mapping between a view's picture and its device, and the window and scroll bars that go with it.

#pragma once

#include "display/view.h"

namespace qv {

// Device pixels for each unit of the picture.
using Zoom = RealPoint;

Zoom ZoomOf(const ViewGeometry& geometry);

// The picture, or what a crop leaves of it.
Area ViewBounds(const ViewGeometry& geometry);

WorldWindow WorldOf(const Area& area);
gdi::Rect ViewWorldRect(const ViewGeometry& geometry);

// Device pixels count from the extent's corner.
gdi::Point ViewToDevice(const ViewGeometry& geometry, RealPoint at);
RealPoint DeviceToView(const ViewGeometry& geometry, gdi::Point at);
gdi::Rect ViewRectToDevice(const ViewGeometry& geometry, gdi::Rect rect);
gdi::Rect DeviceRectToView(const ViewGeometry& geometry, gdi::Rect rect);

// All the room that there is: the MDI client's for a window, else the whole device.
gdi::Rect ViewDeviceRect(const DocView& view);

// The largest client area of a window without scroll bars, or else the whole device.
RealExtents ViewRoom(const DocView& view);

// The window within the MDI client.
gdi::Rect ViewClientRect(const DocView& view);

// Moves the world window into the picture. One that is larger in either direction becomes the whole picture.
void ViewKeepInImage(ViewGeometry& geometry);

// Shows the picture at `zoom` from the world window's corner on, in a client area as near to `wanted` as the picture
// and the room allow. The window moves as far as it must to stay in sight, and gets the scroll bars that it needs.
void ViewArrange(DocView& view, Zoom zoom, RealExtents wanted);

// The same for as much of the picture as there is room for.
void ViewArrangeWhole(DocView& view, Zoom zoom);

// The zoom at which all of the picture fits the area, and that at which its width fits the room.
Zoom ZoomToFit(const DocView& view, RealExtents area);
Zoom ZoomToWidth(const DocView& view);

// Gives the window the place and the scroll bars that the view records. The viewer takes no notice.
void ViewPlaceWindow(DocView& view);
void ViewUpdateScrollBars(DocView& view);

// Turns the geometry to the angle; `turned` is the picture at that angle. The zoom and the centre stay.
void ViewRotate(DocView& view, double degrees, const Area& turned);

// The nearest power of two, from 1/8192 to 8192.
double ZoomSnapPow2(double factor);

// The length nearest to `length` that is `reference` times such a power.
int ZoomSnapLength(int reference, int length);

// The history has the first state in slot 0, and the latest three after it.
void ViewZoomSave(DocView& view);
ZoomState ViewZoomState(const DocView& view);
void ViewZoomRestore(DocView& view, const ZoomState& state);
int ViewZoomNext(ZoomHistory& history);
int ViewZoomPrev(ZoomHistory& history);

}  // namespace qv

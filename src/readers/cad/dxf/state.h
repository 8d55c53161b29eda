// What the DXF reader knows while it reads one file, and the steps that share it.

#pragma once

#include <map>

#include "fonts/typeface.h"
#include "platform/code_page.h"
#include "readers/cad/dxf/space.h"
#include "readers/cad/dxf/tables.h"
#include "readers/cad/sheet.h"

namespace qv::dxf {

// What the header says about the picture.
struct DxfHeader {
    bool extentsFromData = true;
    Extents stated;  // As the header gives them, seen in the view.
    bool fillMode = false;
    int pointMode = 0;
    CodePage textPage = CodePage::Oem;  // A page that is not known keeps its bytes as they are.
    bool utf8Text = false;              // Text of release 2007 and later, whatever the code page; in it bytes that are
                                        // no UTF-8 are read in the code page.
    float pointSize = 0;
    std::optional<double> pointShare;  // Of the picture's width, when the point size is given as a share of it.
    std::optional<Matrix3F> view;
    std::optional<op::Transform> paperSpace;  // Fits the paper space to the model.
};

// From the tags; 1 without them.
struct DxfTextFactors {
    double width = 1;
    double height = 1;
    double advance = 1;  // Of underlines and overlines only.
};

struct DxfState {
    explicit DxfState(Device& device) : source{device}, in{*device.stream}, out{device} {}

    // Into `record`, from the group that `in` stands at.
    Status ReadRecord() {
        QV_TRY(record.Read(in, classes));
        return poller.Poll(out);
    }

    void MoveTo(Point3F point) { out.Emit(op::MoveTo3F{point}); }
    void LineTo(Point3F point) { out.Emit(op::LineTo3F{point}); }

    // Shapes are hollow except between these two.
    void BeginFill() {
        out.Set(op::FillStyle{FillStyle::Solid});
        out.Set(op::FillColorIndex{colour});
    }
    void EndFill() { out.Set(op::FillStyle{FillStyle::Hollow}); }

    static constexpr int kRecordsPerPoll = 64;

    Device& source;
    DxfGroups in;
    Emitter out;
    Poller poller{kRecordsPerPoll};
    ByteVector classes;
    DxfSections sections;
    DxfHeader header;
    DxfTables tables;
    std::map<std::int16_t, TpfFont> measures;  // By font id: the typefaces that underlined text is drawn in.
    DxfTextFactors textFactors;

    // Of the entity in hand.
    DxfRecord record;
    std::int16_t colour = kDefaultColour;
    std::optional<Matrix3F> plane;
    Extents box;  // In its plane.

    std::optional<Point3F> lineEnd;  // Set while the last entity was a line.
};

// Reads the header and gives the Device its geometry.
Status DxfReadHeader(DxfState& state);

// Replaces that geometry with the box of what was drawn.
void DxfFitToData(DxfState& state, const Extents& drawn);

// Whether most of what was drawn lies outside the extents that the header gave.
bool DxfMissesStatedExtents(const DxfState& state, const Extents& drawn);

// Each draws the record in hand.
void DxfLine(DxfState& state);
void DxfPoint(DxfState& state);
void DxfCircle(DxfState& state);
void DxfArc(DxfState& state);
void DxfTrace(DxfState& state);
void DxfSolid(DxfState& state);
void DxfFace(DxfState& state);
void DxfText(DxfState& state);
void DxfAttribute(DxfState& state);

struct DxfVertex {
    Point3F at;
    float startWidth = 0;  // Of the segment that leaves it.
    float endWidth = 0;
    float bulge = 0;  // The tangent of a quarter of that segment's angle; positive is counter-clockwise.
};

// A POLYLINE record with its vertices.
struct DxfPolyline {
    explicit DxfPolyline(const DxfRecord& record);

    void AddVertex(const DxfRecord& record);
    bool IsPolyface() const;

    int flags;
    float elevation;
    float thickness;
    float startWidth;
    float endWidth;
    int meshRows;
    int meshColumns;
    std::vector<DxfVertex> vertices;
};

void DxfDrawPolyline(DxfState& state, const DxfPolyline& polyline);

// Reads the BLOCKS and ENTITIES sections. WrongFlavour when all that they hold is of kinds that cannot be drawn.
Status DxfReadDrawing(DxfState& state, Extents& drawn);

// Gives the Device the 16 standard colours, or all 256.
Status DxfLoadPalette16(Device& source);
Status DxfLoadPalette256(Device& source);

}  // namespace qv::dxf

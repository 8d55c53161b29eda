// The HEADER section of a DXF file, and the size and view of the picture that follow from it.

#include <cmath>

#include "readers/cad/dxf/state.h"

namespace qv::dxf {
namespace {

// Turns header variables, and where needed the active viewport, into the picture's size, view and
// flags. DxfReadHeader gathers raw values in a Variables and a Viewport, decides whether the
// stated extents count, and has SetUpPicture write the result to state.header and state.source.
// The last two functions take the extents of what was drawn: one compares them with header.stated,
// the other replaces the geometry by them. Both apply header.view, so DxfReadHeader has to run
// first.
constexpr double kNoSize = 1e-10;
constexpr double kFrameFactor = 1.01;  // Room for the lines on the very edge.
constexpr double kDepthOf3D = 0.1;     // Of the mean of width and height.
constexpr double kUnknownSide = 100;
constexpr double kDefaultPointSize = 0.018;  // Of the picture's width.
constexpr double kPercent = 0.01;
constexpr double kMostlyOutside = 0.5;  // Of the drawing's area.

constexpr int kViewDirectionGroup = 16;
constexpr int kViewTargetGroup = 17;
constexpr int kViewAspectGroup = 41;
constexpr int kCodePageGroup = 3;

// Of release 2007, the first whose text is UTF-8.
constexpr std::string_view kReleasePrefix = "AC";
constexpr std::int64_t kFirstUtf8Release = 1021;

struct Variables {
    // Both corners coincide, so limits that the file leaves out fail HasArea and ChooseGeometry
    // goes on to kUnknownSide.
    Box3F limits{{1, 1, 0}, {1, 1, 0}};
    Box3F extents;
    Box3F paperExtents;
    bool statesSize = false;
    bool tileMode = false;
    float viewSize = 0;
    std::optional<Point3F> viewDirection;
};

// The part of the drawing that the active viewport shows.
struct Viewport {
    std::optional<Point3F> target;
    float height = 0;
    float aspect = 0;
};

// Variables with other names are passed over. Switches such as $FILLMODE take the last number of
// the record, whatever its group code, and count as 0 when there is none.
void ApplyVariable(const DxfRecord& record, Variables& variables, DxfHeader& header) {
    const std::pair<std::string_view, Point3F*> corners[] = {
        {"$LIMMIN", &variables.limits.min},        {"$LIMMAX", &variables.limits.max},
        {"$EXTMIN", &variables.extents.min},       {"$EXTMAX", &variables.extents.max},
        {"$PEXTMIN", &variables.paperExtents.min}, {"$PEXTMAX", &variables.paperExtents.max},
    };
    const std::string& name = record.Name();
    const auto last = static_cast<float>(record.Numbers().empty() ? 0 : record.Numbers().back().value);
    if (const auto* corner = std::ranges::find(corners, name, [](auto row) { return row.first; });
        corner != std::end(corners)) {
        *corner->second = record.PointAt(group::kPoint1);
        variables.statesSize = variables.statesSize || name.ends_with("MAX");
    } else if (name == "$VIEWDIR") {
        variables.viewDirection = record.PointAt(group::kPoint1);
    } else if (name == "$VIEWSIZE") {
        variables.viewSize = record.Real(group::kSize);
    } else if (name == "$TILEMODE") {
        variables.tileMode = last != 0;
    } else if (name == "$FILLMODE") {
        header.fillMode = last != 0;
    } else if (name == "$PDMODE") {
        header.pointMode = Saturate<int>(last);
    } else if (name == "$PDSIZE") {
        header.pointSize = last;
    } else if (name == "$ACADVER") {
        const std::string_view release = Trim(record.Text(group::kText));
        // "AC1021" leaves 1021 after the prefix and means UTF-8; "AC1015" leaves 1015 and does
        // not.
        header.utf8Text = release.starts_with(kReleasePrefix) &&
                          LeadingInteger(release.substr(kReleasePrefix.size())) >= kFirstUtf8Release;
    } else if (name == "$DWGCODEPAGE") {
        header.textPage = EqualsIgnoringCase(record.Text(kCodePageGroup), "ANSI_1252") ? CodePage::Ansi : CodePage::Oem;
    }
}

Status ReadVariables(DxfState& state, Variables& variables) {
    QV_TRY(state.in.EnterSection(*state.sections.header));
    while (state.in.Code() == group::kVariable) {
        QV_TRY(state.ReadRecord());
        if (state.record.Extrusion())
            return Status::BadOperator;
        if (state.record.GroupCount() >= DxfRecord::kMaxValues)
            return Status::OutOfBounds;
        ApplyVariable(state.record, variables, state.header);
    }
    // The loop ends at the first group that is not a variable. Only ENDSEC is accepted there, so
    // an EOF or a stray record is WrongFlavour.
    return state.in.IsRecord("ENDSEC") ? Status::Ok : Status::WrongFlavour;
}

// Takes the first record named *ACTIVE, whatever its kind. A section without one is still Ok and
// leaves both outputs as they were, hence the test for the end before each read.
Status ReadActiveViewport(DxfState& state, Variables& variables, Viewport& viewport) {
    QV_TRY(state.in.EnterSection(*state.sections.tables));
    const DxfRecord& record = state.record;
    do {
        if (state.in.AtSectionEnd())
            return Status::Ok;
        QV_TRY(state.ReadRecord());
    } while (!EqualsIgnoringCase(record.Text(group::kName), "*ACTIVE"));

    variables.viewDirection = record.PointAt(kViewDirectionGroup);
    viewport = {.height = record.Real(group::kSize), .aspect = record.Real(kViewAspectGroup)};
    if (record.Has(kViewTargetGroup))
        viewport.target = record.PointAt(kViewTargetGroup);
    if (state.header.extentsFromData && record.Has(kViewDirectionGroup + group::kToZ))
        state.source.flags.Set(DeviceFlag::View3D);
    return Status::Ok;
}

Extents ExtentsOf(const Box3F& box) {
    return {{box.min.x, box.max.x}, {box.min.y, box.max.y}, {box.min.z, box.max.z}};
}

// For a flat box at z = 0 the viewport decides: a height of 10 and an aspect of 1.5 give 15 by 10
// around the target. Otherwise the box itself is mapped.
Extents SeenFrom(const Matrix3F& view, const Viewport& viewport, const Extents& box) {
    if (!viewport.target || viewport.height == 0 || box.z.low != 0 || box.z.high != 0)
        return MapExtents(box, view);
    const Point3F centre = Multiply(*viewport.target, view);
    const double halfHeight = viewport.height / 2.0;
    const double halfWidth = halfHeight * viewport.aspect;
    return {{centre.x - halfWidth, centre.x + halfWidth}, {centre.y - halfHeight, centre.y + halfHeight}, box.z};
}

// Each end gets half of the extra hundredth: 0 to 100 becomes -0.5 to 100.5, and a flat reach
// stays flat.
Reach Framed(const Reach& reach) {
    const double margin = reach.Length() * (kFrameFactor - 1) / 2;
    return {reach.low - margin, reach.high + margin};
}

// `whole` turns the real geometry into the whole units that the Device also holds.
void SetGeometry(Device& source, const Extents& box, double (*whole)(double)) {
    source.extentOrigin = {DoubleToFloat(box.x.low), DoubleToFloat(box.y.low), DoubleToFloat(box.z.low)};
    source.extentSize = {DoubleToFloat(box.x.Length()), DoubleToFloat(box.y.Length()), DoubleToFloat(box.z.Length())};
    // The whole units saturate, and a side is at least 1: a drawing 0.2 wide has a width of 1
    // here, while extentSize keeps the 0.2.
    source.x = Saturate<std::int16_t>(whole(box.x.low));
    source.y = Saturate<std::int16_t>(whole(box.y.low));
    source.width = std::max(1, Saturate<int>(whole(box.x.Length())));
    source.height = std::max(1, Saturate<int>(whole(box.y.Length())));
}

bool HasArea(const Extents& box) {
    return box.x.Length() >= kNoSize && box.y.Length() >= kNoSize;
}

void ChooseGeometry(Device& source, const Extents& box, const Extents& limits) {
    if (HasArea(box)) {
        const Extents framed = FramedDrawing(box);
        SetGeometry(source, {framed.x, framed.y, Framed(box.z)}, std::round);
    } else if (HasArea(limits))
        SetGeometry(source, {limits.x, limits.y, {0, 0}}, std::round);
    else
        SetGeometry(source, {{0, kUnknownSide}, {0, kUnknownSide}, {0, kUnknownSide}}, std::round);
}

// Each axis has its own scale: paper 10 wide and a model 50 wide give a scaleX of 5. The area test
// also keeps a zero length out of the divisions.
std::optional<op::Transform> FitPaperToModel(const Box3F& paper, const Box3F& model) {
    const Extents from = ExtentsOf(paper);
    const Extents to = ExtentsOf(model);
    if (!HasArea(from) || !HasArea(to))
        return std::nullopt;
    const float scaleX = DoubleToFloat(to.x.Length() / from.x.Length());
    const float scaleY = DoubleToFloat(to.y.Length() / from.y.Length());
    return op::Transform{.matrix = {scaleX, 0, 0, 0, scaleY, 0, 0, 0, 1},
                         .from = {paper.min.x, paper.min.y, 0},
                         .to = {model.min.x, model.min.y, 0},
                         .kind = op::Transform::kBeginObject};
}

void SetUpPicture(DxfState& state, const Variables& variables, const Viewport& viewport) {
    DxfHeader& header = state.header;
    Extents box = ExtentsOf(header.extentsFromData ? Box3F{} : variables.extents);
    header.view = DxfViewMatrix(variables.viewDirection.value_or(Point3F{}));
    // A width of 30 and a height of 10 have a mean of 20, so a depth above 2 counts as 3D even
    // without a view.
    if (header.view || box.z.Length() > (box.x.Length() + box.y.Length()) / 2 * kDepthOf3D)
        state.source.flags.Set(DeviceFlag::View3D);
    if (header.view) {
        state.out.Emit(op::Transform{.matrix = *header.view});
        if (box.z.low == box.z.high && variables.viewSize != 0)
            box.z.Add(variables.viewSize);
        box = SeenFrom(*header.view, viewport, box);
    }
    // Kept as seen in the view and before any margin, since DxfMissesStatedExtents maps the drawn
    // extents in the same way before it compares.
    header.stated = box;
    ChooseGeometry(state.source, box, ExtentsOf(header.extentsFromData ? Box3F{} : variables.limits));

    // A negative size is a percentage.
    if (header.pointSize <= 0) {
        // In a picture 200 wide, 0 gives a share of 0.018 and a size of 3.6, and -5 gives 0.05 and
        // 10. This reads extentSize, so it has to follow ChooseGeometry.
        header.pointShare = header.pointSize == 0 ? kDefaultPointSize : -header.pointSize * kPercent;
        header.pointSize = DoubleToFloat(state.source.extentSize.x * *header.pointShare);
    }
}

// The part of `drawn` that lies within `stated`; all or nothing for a drawing without length.
double ShareWithin(const Reach& drawn, const Reach& stated) {
    if (drawn.Length() < kNoSize)
        return drawn.low >= stated.low && drawn.high <= stated.high ? 1 : 0;
    // Drawn 0 to 10 against stated 5 to 20 overlaps by 5 of 10, which is 0.5. Reaches that lie
    // apart give a negative overlap, which counts as 0.
    return std::max(0.0, std::min(drawn.high, stated.high) - std::max(drawn.low, stated.low)) / drawn.Length();
}

// A drawing at a single point still needs some room around it.
Reach AtLeast(const Reach& reach, double length) {
    return reach.Length() >= kNoSize ? reach : Reach{reach.low - length / 2, reach.high + length / 2};
}

}  // namespace

Status DxfReadHeader(DxfState& state) {
    Variables variables;
    if (state.sections.header) {
        const Status status = ReadVariables(state, variables);
        QV_TRY(status == Status::UnexpectedEnd ? Status::WrongFlavour : status);
    }
    state.source.flags.Set(DeviceFlag::FloatExtents);
    state.header.paperSpace = FitPaperToModel(variables.paperExtents, variables.extents);
    // Has to be settled before ReadActiveViewport and SetUpPicture, which both read it.
    state.header.extentsFromData = !variables.statesSize || variables.extents.max.x <= variables.extents.min.x ||
                                   TagIsOn(*state.source.tags, "DXFMINMAX");
    Viewport viewport;
    if (!variables.viewDirection && variables.tileMode && state.sections.tables)
        QV_TRY(ReadActiveViewport(state, variables, viewport));
    SetUpPicture(state, variables, viewport);
    return Status::Ok;
}

// The shares of the two axes are multiplied: 0.7 of the width and 0.7 of the height make 0.49,
// which is a miss. Extents taken from the data cannot be missed.
bool DxfMissesStatedExtents(const DxfState& state, const Extents& drawn) {
    if (state.header.extentsFromData || drawn.IsEmpty())
        return false;
    const Extents box = state.header.view ? MapExtents(drawn, *state.header.view) : drawn;
    const Extents& stated = state.header.stated;
    return ShareWithin(box.x, stated.x) * ShareWithin(box.y, stated.y) < kMostlyOutside;
}

// Cuts fractions off where ChooseGeometry rounds them, and gives no depth. A drawing at the single
// point x = 7 reaches from -43 to 57 before framing; one with length in just one direction is
// framed as it is.
void DxfFitToData(DxfState& state, const Extents& drawn) {
    if (drawn.IsEmpty())
        return;
    const Extents box = state.header.view ? MapExtents(drawn, *state.header.view) : drawn;
    const bool point = std::max(box.x.Length(), box.y.Length()) < kNoSize;
    const Extents framed =
        FramedDrawing(point ? Extents{AtLeast(box.x, kUnknownSide), AtLeast(box.y, kUnknownSide), {}} : box);
    SetGeometry(state.source, {framed.x, framed.y, {0, 0}}, std::trunc);
}

}  // namespace qv::dxf

// The BLOCKS and ENTITIES sections of a DXF file: each record gets its layer, colour, line type, space and plane, and
// goes to the code that draws its kind.

#include "readers/cad/dxf/state.h"
#include "vector/geometry/angles.h"
#include "vector/xform/engine.h"

namespace qv::dxf {
namespace {

constexpr int kByBlockColour = 0;
constexpr int kByLayerColour = 256;
constexpr int kScaleGroup = 41;  // Of x; y and z follow.
constexpr int kColumnCountGroup = 70;
constexpr int kRowCountGroup = 71;
constexpr int kColumnSpacingGroup = 44;
constexpr int kRowSpacingGroup = 45;

// Arrays make many copies of a few records. Their copies count against the budget of the block and transform engine,
// in the operators that it reads for them, before any is written: a block that would read more is past it.
constexpr std::int64_t kPastBudget = kInsertWork + 1;

// No name from a file holds a line end, so nothing can insert this block.
constexpr std::string_view kNamelessBlock = "\n";

enum class Section { Blocks, Entities };
enum class Kind { Shape, Line, Polyline, Insert, Dimension, Block, BlockEnd, Unseen, Unknown };

struct EntityType {
    std::string_view name;
    Kind kind;
    void (*draw)(DxfState&) = nullptr;
};

constexpr EntityType kEntityTypes[] = {
    {"LINE", Kind::Line, DxfLine},      {"POLYLINE", Kind::Polyline},     {"ARC", Kind::Shape, DxfArc},
    {"CIRCLE", Kind::Shape, DxfCircle}, {"TEXT", Kind::Shape, DxfText},   {"INSERT", Kind::Insert},
    {"SOLID", Kind::Shape, DxfSolid},   {"3DFACE", Kind::Shape, DxfFace}, {"3DLINE", Kind::Line, DxfLine},
    {"POINT", Kind::Shape, DxfPoint},   {"TRACE", Kind::Shape, DxfTrace}, {"ATTRIB", Kind::Shape, DxfAttribute},
    {"DIMENSION", Kind::Dimension},     {"BLOCK", Kind::Block},           {"ENDBLK", Kind::BlockEnd},
    {"SEQEND", Kind::Unseen},           {"VERTEX", Kind::Unseen},         {"SHAPE", Kind::Unseen},
    {"ATTDEF", Kind::Unseen},           {"VIEWPORT", Kind::Unseen},       {"VIEW", Kind::Unseen},
};

EntityType TypeNamed(std::string_view name) {
    const EntityType* found = std::ranges::find(kEntityTypes, name, &EntityType::name);
    return found != std::end(kEntityTypes) ? *found : EntityType{name, Kind::Unknown};
}

// Every entity has a first point, if only at the origin.
void AddCoordinates(Extents& box, const DxfRecord& record) {
    const auto add = [&](int code) {
        const Point3F point = record.ElevatedPointAt(code);
        box.Add(point.x, point.y);
        box.z.Add(point.z);
        box.z.Add(point.z + record.Real(group::kThickness));
    };
    add(group::kPoint1);
    for (const DxfGroupEntry& entry : record.Numbers()) {
        if (entry.code > group::kPoint1 && entry.code < group::kPoint1 + group::kToY)
            add(entry.code);
    }
}

op::BlockInsert ReadInsert(const DxfRecord& record, Kind kind) {
    if (kind == Kind::Dimension)
        return {.position = record.PointAt(group::kPoint3), .name = record.Text(group::kName)};
    return {.position = record.ElevatedPointAt(group::kPoint1),
            .scale = {record.Real(kScaleGroup, 1), record.Real(kScaleGroup + 1, 1), record.Real(kScaleGroup + 2, 1)},
            .rotation = AngleFromDegrees(record.Find(group::kAngle).value_or(0)),
            .name = record.Text(group::kName)};
}

// The copies of an array insert: columns along the block's x, rows along its y, in the drawing's units.
struct InsertGrid {
    int columns = 1;
    int rows = 1;
    float columnSpacing = 0;
    float rowSpacing = 0;

    std::int64_t Copies() const { return std::int64_t{columns} * rows; }
};

InsertGrid ReadGrid(const DxfRecord& record) {
    return {.columns = std::max(1, record.Int(kColumnCountGroup)),
            .rows = std::max(1, record.Int(kRowCountGroup)),
            .columnSpacing = record.Real(kColumnSpacingGroup),
            .rowSpacing = record.Real(kRowSpacingGroup)};
}

// The copy in that column and row, moved along the insert's turned axes.
op::BlockInsert GridCopy(const op::BlockInsert& insert, const InsertGrid& grid, int column, int row) {
    const float along = static_cast<float>(column) * grid.columnSpacing;
    const float across = static_cast<float>(row) * grid.rowSpacing;
    const float cos = CosAngle(insert.rotation);
    const float sin = SinAngle(insert.rotation);
    op::BlockInsert copy = insert;
    copy.position.x += along * cos - across * sin;
    copy.position.y += along * sin + across * cos;
    return copy;
}

class EntityReader {
public:
    explicit EntityReader(DxfState& state) : state_{state}, record_{state.record}, out_{state.out} {}

    Status ReadSection(std::int64_t position, Section section) {
        section_ = section;
        QV_TRY(state_.in.EnterSection(position));
        while (!state_.in.AtSectionEnd()) {
            QV_TRY(state_.ReadRecord());
            QV_TRY(DxfInterpretEntity(TypeNamed(record_.Name())));
        }
        EndBlock();
        return out_.Result();
    }

    void DxfEntitiesBegin() {
        state_.colour = kDefaultColour;
        out_.Set(op::SelectFont{kPlainFont});
        out_.Set(op::FillStyle{FillStyle::Hollow});
        out_.Emit(op::LineWidthF{0});
        out_.Set(op::LineColorIndex{kDefaultColour});
        out_.Set(op::LineStyle{kSolidLine});
    }

    const DxfContents& Drawing() const { return drawing_; }
    bool HasSkipped() const { return skipped_; }

private:
    struct OpenBlock {
        std::string name;
        DxfBlocks::Block block;
        std::int64_t firstOp = 0;  // The count of operators emitted when it began.
        std::vector<XfInsertReads::Insert> inserts;
        bool pastBudget = false;  // For an insert in it that was.
    };

    Status DxfInterpretEntity(const EntityType& type) {
        if (type.kind != Kind::Line)
            state_.lineEnd.reset();
        switch (type.kind) {
        case Kind::Unknown: skipped_ = true; break;
        case Kind::Unseen: break;
        case Kind::Block: BeginBlock(); break;
        case Kind::BlockEnd: EndBlock(); break;
        default: return ReadEntity(type);
        }
        return Status::Ok;
    }

    void BeginBlock() {
        EndBlock();
        const std::string& name = record_.Text(group::kName);
        open_ = {name.empty() ? std::string{kNamelessBlock} : name, {record_.ElevatedPointAt(group::kPoint1)}};
        out_.Emit(op::BlockDef{open_->block.base, open_->name});
        open_->firstOp = out_.Emitted();
        ForgetAttributes();
    }

    void EndBlock() {
        if (!open_)
            return;
        out_.Emit(op::BlockEnd{});
        blocks_.Define(open_->name, std::move(open_->block));
        const std::int64_t ops = open_->pastBudget ? kPastBudget : out_.Emitted() - open_->firstOp;
        insertReads_.Define(open_->name, ops, std::move(open_->inserts));
        open_.reset();
        ForgetAttributes();
    }

    // A block is drawn with whatever is in force where it is inserted, and leaves its own attributes behind.
    void ForgetAttributes() {
        out_.ForgetAll();
        out_.Assume(op::FillStyle{FillStyle::Hollow});
    }

    DxfContents& Contents() { return open_ ? open_->block.contents : drawing_; }

    // What lies on a layer that is off still counts for the size of the picture.
    Status ReadEntity(const EntityType& type) {
        const DxfLayer& layer = state_.tables.Layer(record_.Text(group::kLayer));
        const bool visible = layer.visible || Inherits() || (section_ == Section::Blocks && type.kind == Kind::Insert);
        recordOnPaper_ = section_ == Section::Entities && record_.Int(group::kPaperSpace) != 0;
        const float planeKind = type.kind == Kind::Insert ? op::Transform::kBeginInsert : op::Transform::kBeginObject;
        state_.plane = PlaneOf(type);
        state_.box = {};
        if (visible) {
            SetSpace(recordOnPaper_);
            SetPlane(planeKind);
            QV_TRY(SetAttributes(layer));
        }
        QV_TRY(Draw(type, visible));
        if (visible) {
            SetPlane(-planeKind);
            SetSpace(false);
        }
        Contents().box.Add(SeenWhereDrawn(state_.plane ? MapExtents(state_.box, *state_.plane) : state_.box));
        return Status::Ok;
    }

    // Paper space is drawn fitted to the model, where the header says how.
    Extents SeenWhereDrawn(const Extents& box) const {
        const std::optional<op::Transform>& paper = state_.header.paperSpace;
        return recordOnPaper_ && paper ? MapExtents(box, *paper) : box;
    }

    Status Draw(const EntityType& type, bool visible) {
        if (type.kind == Kind::Polyline)
            return ReadPolyline(visible);
        AddCoordinates(state_.box, record_);
        if (visible && type.draw) {
            type.draw(state_);
            Contents().draws = true;
        } else if (visible) {
            Insert(type.kind);
        }
        return Status::Ok;
    }

    // The point of the POLYLINE record itself is a dummy.
    Status ReadPolyline(bool visible) {
        DxfPolyline polyline{record_};
        while (state_.in.IsRecord("VERTEX")) {
            QV_TRY(state_.ReadRecord());
            if (!polyline.IsPolyface()) {
                AddCoordinates(state_.box, record_);
                polyline.AddVertex(record_);
            }
        }
        skipped_ = skipped_ || polyline.IsPolyface();
        if (visible && !polyline.vertices.empty()) {
            DxfDrawPolyline(state_, polyline);
            Contents().draws = true;
        }
        return Status::Ok;
    }

    // An insert's own point is no part of the picture, whereas those of a dimension are.
    void Insert(Kind kind) {
        const op::BlockInsert insert = ReadInsert(record_, kind);
        if (insert.name.empty())
            return;
        if (kind == Kind::Insert)
            state_.box = {};
        const InsertGrid grid = kind == Kind::Insert ? ReadGrid(record_) : InsertGrid{};
        const std::int64_t reads = insertReads_.Of(insert.name);
        if (reads > kInsertWork || !CopiesFit(grid.Copies(), reads + 1)) {
            // A block past the budget stops only a drawing that inserts it.
            if (!open_)
                return out_.Keep(Status::TooManyInserts);
            open_->pastBudget = true;
            return;
        }
        if (open_)
            open_->inserts.push_back({insert.name, grid.Copies()});
        // An array may take seconds, in which the user may cancel.
        for (int row = 0; row < grid.rows && out_.Checkpoint() == Status::Ok; ++row) {
            for (int column = 0; column < grid.columns; ++column)
                PlaceCopy({GridCopy(insert, grid, column, row), state_.plane});
        }
    }

    // Each copy beyond the first reads the block once more, and is an operator itself.
    bool CopiesFit(std::int64_t copies, std::int64_t readsEach) {
        const std::int64_t added = (copies - 1) * readsEach;
        if (added > kInsertWork - arrayReads_)
            return false;
        arrayReads_ += added;
        return true;
    }

    void PlaceCopy(const DxfInsert& insert) {
        out_.Emit(insert.insert);
        ForgetAttributes();
        if (open_)
            return open_->block.inserts.push_back(insert);
        DxfContents placed;
        blocks_.Include(placed, insert);
        drawing_.box.Add(SeenWhereDrawn(placed.box));
        drawing_.draws = drawing_.draws || placed.draws;
    }

    // The ends of a line without thickness are all that there is to it.
    std::optional<Matrix3F> PlaneOf(const EntityType& type) const {
        if (!record_.Extrusion() || (type.kind == Kind::Line && record_.Real(group::kThickness) == 0))
            return std::nullopt;
        return DxfExtrusionMatrix(*record_.Extrusion());
    }

    void SetPlane(float kind) {
        if (state_.plane)
            out_.Emit(op::Transform{.matrix = *state_.plane, .kind = kind});
    }

    void SetSpace(bool paper) {
        if (!state_.header.paperSpace || std::exchange(onPaper_, paper) == paper)
            return;
        out_.Emit(paper ? *state_.header.paperSpace : op::Transform{.kind = op::Transform::kBeginObject});
        state_.lineEnd.reset();
    }

    // In a block, layer 0 stands for the attributes of the insert.
    bool Inherits() const { return section_ == Section::Blocks && record_.Text(group::kLayer) == "0"; }

    std::int16_t ColourOn(const DxfLayer& layer) const {
        const int own = record_.Has(group::kColour) ? record_.Int(group::kColour) : kByLayerColour;
        if (own > kByBlockColour && own < kByLayerColour)
            return static_cast<std::int16_t>(own);
        if (own == kByBlockColour)
            return section_ == Section::Blocks ? kInherit : kDefaultColour;  // Outside a block, as drawing programs do.
        return Inherits() ? kInherit : layer.colour;
    }

    std::int16_t LineStyleOn(const DxfLayer& layer) const {
        const std::string& own = record_.Text(group::kLineType);
        if (own.empty() || EqualsIgnoringCase(own, "BYLAYER"))
            return Inherits() ? kInherit : state_.tables.DxfLineTypeStyle(layer.lineType);
        if (EqualsIgnoringCase(own, "BYBLOCK"))
            return section_ == Section::Blocks ? kInherit : kSolidLine;
        return state_.tables.DxfLineTypeStyle(own);
    }

    // An entity of the drawing that names no layer looks like the one before it.
    Status SetAttributes(const DxfLayer& layer) {
        if (section_ == Section::Entities && record_.Text(group::kLayer).empty())
            return Status::Ok;
        state_.colour = ColourOn(layer);
        out_.Set(op::LineColorIndex{state_.colour});
        out_.Set(op::LineStyle{LineStyleOn(layer)});
        return state_.colour < std::ssize(state_.source.palette) ? Status::Ok : DxfLoadPalette256(state_.source);
    }

    DxfState& state_;
    const DxfRecord& record_;
    Emitter& out_;
    Section section_ = Section::Blocks;
    DxfBlocks blocks_;
    XfInsertReads insertReads_;
    std::int64_t arrayReads_ = 0;  // What the copies of arrays add, wherever they are.
    std::optional<OpenBlock> open_;
    DxfContents drawing_;
    bool onPaper_ = false;        // The space last sent.
    bool recordOnPaper_ = false;  // That of the record in hand.
    bool skipped_ = false;        // An entity of a kind that cannot be drawn.
};

}  // namespace

Status DxfReadDrawing(DxfState& state, Extents& drawn) {
    EntityReader reader{state};
    if (state.sections.blocks)
        QV_TRY(reader.ReadSection(*state.sections.blocks, Section::Blocks));
    state.out.ForgetAll();
    reader.DxfEntitiesBegin();
    for (const std::int64_t section : state.sections.entities)
        QV_TRY(reader.ReadSection(section, Section::Entities));
    drawn = reader.Drawing().box;
    return reader.Drawing().draws || !reader.HasSkipped() ? Status::Ok : Status::WrongFlavour;
}

}  // namespace qv::dxf

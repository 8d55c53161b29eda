// Tektronix 4010 and 4014 terminal streams, with a few commands of the 4100 series. Control characters switch between
// vectors and text, and an address leaves out the bytes that have not changed.

#include <cmath>

#include "readers/cad/ascii.h"
#include "readers/cad/cad_readers.h"
#include "readers/cad/sheet.h"

namespace qv {
namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 780;
constexpr int kFineSteps = 4;  // Of a 12-bit address in one step of a 10-bit one.
constexpr int kLineStep = 33;
constexpr op::CharSize kStartCharSize{11, 16};
constexpr std::int16_t kUnstatedCharHeight = 59;
constexpr std::int16_t kFontId = 1;
constexpr std::size_t kMaxTextPiece = 255;
constexpr int kCommandsPerPoll = 12;

constexpr Cap kCaps[] = {
    {Gop::MoveTo},     {Gop::LineTo},   {Gop::LineStyle},      {Gop::Polyline},     {Gop::Text},
    {Gop::SelectFont}, {Gop::CharSize}, {Gop::LineColorIndex}, {Gop::TextAngle, 3},
};

// After ESC, these begin a command of two letters.
constexpr std::string_view kCommandGroups = "IKLMNST";

// Commands that change nothing in the picture.
constexpr std::string_view kHarmless[] = {"\f", "IS", "KQ", "KT", "LE", "LP", "MI",   "ML",   "MP",  "MQ", "MT",
                                          "MV", "NF", "SA", "SC", "SD", "SH", "SK",   "SL",   "SO",  "SP", "SQ",
                                          "SR", "SS", "SV", "SX", "TG", "e",  "\xDB", "\xDC", "\xEE"};

// The bytes of a stream, with one of look-ahead and without the zeros that pad it.
class Plot10Input {
public:
    explicit Plot10Input(Stream& stream) : stream_{stream} { Take(); }

    // Negative at the end of the data.
    int Peek() const { return next_; }
    bool AtEnd() const { return next_ < 0; }
    bool AtPrintable() const { return next_ >= ' '; }

    int Take() {
        const int taken = next_;
        if (!AtEnd()) {
            while ((next_ = stream_.GetByte()) == ascii::kNul) {
            }
        }
        return taken;
    }

    // Whether a command's first parameter follows. One idle control character, such as a bell, may come before it.
    bool AtFirstParameter() {
        if (!AtPrintable() && next_ != ascii::kEscape && next_ != ascii::kGroupSeparator &&
            next_ != ascii::kUnitSeparator)
            Take();
        return AtPrintable();
    }

    // Up to two bytes of six high bits, then one with four low bits and the sign.
    std::int16_t ReadInt() {
        constexpr int kHighByte = 0x40;
        constexpr int kPositive = 0x10;
        int high = 0;
        for (int count = 0; count < 2 && AtPrintable() && (Peek() & kHighByte); ++count)
            high = high << 6 | (Take() & 0x3F);
        const int last = Take();
        const int low = last & kHighByte ? 0 : last;
        const int magnitude = high << 4 | (low & 0x0F);
        return static_cast<std::int16_t>(low & kPositive ? magnitude : -magnitude);
    }

private:
    Stream& stream_;
    int next_ = 0;
};

class AddressDecoder {
public:
    bool IsFine() const { return mode_ == Mode::TwelveBits; }

    // Nothing when the address is cut short, or the file's first was of neither kind.
    std::optional<Point> Read(Plot10Input& in) {
        const int last = mode_ == Mode::Undecided ? ReadFirst(in) : ReadChanges(in);
        if (last < 0 || mode_ == Mode::Unknown)
            return std::nullopt;
        if (KindOf(last) == Kind::LowX)
            lowX_ = last;
        const int x = (highX_ & kDataBits) << 5 | (lowX_ & kDataBits);
        const int y = (highY_ & kDataBits) << 5 | (lowY_ & kDataBits);
        return IsFine() ? MakePoint(x << 2 | (extra_ & 3), y << 2 | (extra_ >> 2 & 3)) : MakePoint(x, y);
    }

private:
    enum class Mode { Undecided, TenBits, TwelveBits, Unknown };
    enum class Kind { Control, High, LowX, LowY };  // The extra byte of a 12-bit address is of the kind LowY.

    static constexpr int kDataBits = 0x1F;

    static Kind KindOf(int c) { return c < 0 ? Kind::Control : static_cast<Kind>(c >> 5 & 3); }

    // The first address is complete, so its fourth byte tells how long it is. Both return the last byte.
    int ReadFirst(Plot10Input& in) {
        const std::array bytes{in.Take(), in.Take(), in.Take(), in.Take()};
        highY_ = bytes[0];
        if (KindOf(bytes[3]) == Kind::High) {
            mode_ = Mode::TwelveBits;
            extra_ = bytes[1];
            lowY_ = bytes[2];
            highX_ = bytes[3];
            return in.Take();
        }
        mode_ = KindOf(bytes[3]) == Kind::LowX ? Mode::TenBits : Mode::Unknown;
        lowY_ = bytes[1];
        highX_ = bytes[2];
        return bytes[3];
    }

    int ReadChanges(Plot10Input& in) {
        if (KindOf(in.Peek()) == Kind::High)
            highY_ = in.Take();
        if (KindOf(in.Peek()) == Kind::LowY)
            lowY_ = in.Take();
        if (IsFine() && KindOf(in.Peek()) == Kind::LowY)
            extra_ = std::exchange(lowY_, in.Take());
        if (KindOf(in.Peek()) == Kind::High)
            highX_ = in.Take();
        return in.Take();
    }

    Mode mode_ = Mode::Undecided;
    int highY_ = 0;
    int extra_ = 0;
    int lowY_ = 0;
    int highX_ = 0;
    int lowX_ = 0;
};

class Plot10Terminal {
public:
    explicit Plot10Terminal(Device& source) : source_{source}, in_{*source.stream}, out_{source} {}

    Status Interpret() {
        out_.Emit(charSize_);
        out_.Emit(op::LineColorIndex{kInkIndex});
        out_.Emit(op::SelectFont{kFontId});
        Poller poller{kCommandsPerPoll};
        while (!in_.AtEnd()) {
            if (const int c = in_.Take(); c < ' ') {
                Control(c);
                QV_TRY(poller.Poll(out_));
            }
        }
        QV_TRY(ReadFailure(*source_.stream));
        return understood_ ? out_.Finish() : Status::WrongFlavour;
    }

    bool HasFineAddresses() const { return addresses_.IsFine(); }

private:
    // What the next address of a run of vectors does.
    enum class Beam { Off, Move, Draw };

    void Control(int c) {
        const Beam before = std::exchange(beam_, Beam::Off);
        switch (c) {
        case ascii::kGroupSeparator:
            beam_ = Beam::Move;
            if (in_.AtFirstParameter())
                DrawVectors();
            return;
        case ascii::kLineFeed: at_ = MakePoint(margin_, at_.y - kLineStep); [[fallthrough]];
        case ascii::kUnitSeparator:
        case ascii::kReturn: return DrawText(ReadAlphaText());
        case ascii::kEscape: return Escape(before);
        default: return WarnUnknown();
        }
    }

    void Escape(Beam before) {
        std::string name(1, static_cast<char>(in_.Take()));
        if (kCommandGroups.find(name[0]) != std::string_view::npos)
            name += static_cast<char>(in_.Take());
        RunCommand(name);
        // A line style does not interrupt a run of vectors.
        if (name >= "`" && name <= "e" && before != Beam::Off) {
            beam_ = before;
            DrawVectors();
        }
    }

    void RunCommand(std::string_view name) {
        if (name == "LF" || name == "LG")
            VisitAddresses(name == "LF" ? Beam::Move : Beam::Draw);
        else if (name == "LT")
            DrawText(ReadCountedText());
        else if (name == "MC")
            SetCharSize();
        else if (name == "MR")
            SetRotation();
        else if (name == "`")
            out_.Emit(op::LineStyle{kSolidLine});
        else if (name == "b" || name == "c")
            out_.Emit(op::LineStyle{name == "b" ? kDashDotLine : kDashedLine});
        else if (std::ranges::count(kHarmless, name) == 0)
            WarnUnknown();
    }

    void WarnUnknown() const { DeviceWarn(source_, Warning::Plot10UnknownEscape, WarningKind::Skipped); }

    void DrawVectors() {
        while (in_.AtPrintable())
            GoToAddress(std::exchange(beam_, Beam::Draw));
    }

    void VisitAddresses(Beam beam) {
        for (bool more = in_.AtFirstParameter(); more; more = in_.AtPrintable())
            GoToAddress(beam);
    }

    void GoToAddress(Beam beam) {
        const auto point = addresses_.Read(in_);
        if (!point)
            return;
        at_ = *point;
        margin_ = at_.x;
        understood_ = true;
        beam == Beam::Draw ? out_.LineTo(at_) : out_.MoveTo(at_);
    }

    void SetCharSize() {
        if (!in_.AtFirstParameter())
            return;
        charSize_.width = in_.ReadInt();
        charSize_.height = in_.AtPrintable() ? in_.ReadInt() : kUnstatedCharHeight;
        out_.Emit(charSize_);
    }

    // The degrees come as a mantissa and a power of two.
    void SetRotation() {
        constexpr int kWordBits = 16;
        if (!in_.AtFirstParameter())
            return;
        const int mantissa = in_.ReadInt();
        const int exponent = std::clamp<int>(in_.AtPrintable() ? in_.ReadInt() : 0, -kWordBits, kWordBits);
        angle_ =
            AngleFromDegrees(static_cast<std::int16_t>(exponent < 0 ? mantissa >> -exponent : mantissa << exponent));
        out_.Emit(op::TextAngle{angle_});
    }

    std::string ReadAlphaText() {
        std::string text;
        while (in_.AtPrintable())
            text += static_cast<char>(in_.Take());
        return text;
    }

    std::string ReadCountedText() {
        const int count = in_.AtFirstParameter() ? in_.ReadInt() : 0;
        std::string text;
        while (std::ssize(text) < count && !in_.AtEnd()) {
            const int c = in_.Take();
            text += c == ascii::kEndOfMedium ? ascii::kBackspace : static_cast<char>(std::max<int>(c, ' '));
        }
        return text;
    }

    void DrawText(std::string_view text) {
        out_.MoveTo(at_);
        while (!text.empty()) {
            const std::string_view piece = text.substr(0, pieceLength_);
            const std::size_t length = std::min(piece.find(ascii::kBackspace), piece.size());
            if (length > 0) {
                out_.Text(text.substr(0, length));
                understood_ = true;
            }
            Advance(length > 0 ? static_cast<int>(length) : -1);
            text.remove_prefix(std::max<std::size_t>(length, 1));
            if (!text.empty())
                out_.MoveTo(at_);
        }
    }

    void Advance(int characters) {
        const double radians = AngleToRadians(angle_);
        at_ = MakePoint(at_.x + characters * std::trunc(std::cos(radians) * charSize_.width),
                        at_.y + characters * std::trunc(std::sin(radians) * charSize_.height));
    }

    Device& source_;
    Plot10Input in_;
    Emitter out_;
    AddressDecoder addresses_;
    std::size_t pieceLength_ =
        EqualsIgnoringCase(TagGet(*source_.tags, "P10BREAKCHAR").value_or(""), "ON") ? 1 : kMaxTextPiece;
    Beam beam_ = Beam::Off;
    Point at_;
    int margin_ = 0;  // Where a line feed returns to.
    op::CharSize charSize_ = kStartCharSize;
    Angle angle_ = 0;
    bool understood_ = false;  // There has been an address or a text.
};

}  // namespace

Status Plot10Open(Device& source) {
    source.key = "P10";
    SetInkPalette(source);
    FontAdd(source, "PLOT10", kFontId);
    if (!TagGet(*source.tags, "P10SFPLOT10"))
        TagSet(*source.tags, "P10SFPLOT10", "CAD");

    Plot10Terminal terminal{source};
    QV_TRY(terminal.Interpret());
    const int steps = terminal.HasFineAddresses() ? kFineSteps : 1;
    DescribeSheet(source, kCaps, kScreenWidth * steps, kScreenHeight * steps, DeviceFlag::YUp);
    return Status::Ok;
}

}  // namespace qv

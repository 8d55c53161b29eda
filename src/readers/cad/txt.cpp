// Plain text, laid out as a teletype would: carriage return, line feed and backspace only move the pen.

#include "fonts/typeface.h"
#include "readers/cad/ascii.h"
#include "readers/cad/cad_readers.h"
#include "readers/cad/sheet.h"

namespace qv {
namespace {

// In dots.
constexpr int kLetterWidth = 2550;
constexpr int kLetterHeight = 3300;
constexpr int kLineHeight = 50;
constexpr int kBottomMargin = 100;  // Below the last line.
constexpr int kLastBottom = 3200;   // A page that grows beyond this breaks.
constexpr int kBareLeftEdge = 25;
constexpr int kBackspaceFloor = 150;  // A backspace that ends left of this goes to the edge.
constexpr int kMaxX = std::numeric_limits<std::int16_t>::max();

constexpr int kTabBlanks = 8;
constexpr int kRunsPerPoll = 16;
constexpr std::string_view kFontName = "DEFAULT";

constexpr Cap kCaps[] = {
    {Gop::MoveTo}, {Gop::SelectFont},   {Gop::CharSize}, {Gop::Text},
    {Gop::Page},   {Gop::TextAngle, 2}, {Gop::LineTo},   {Gop::LineColorIndex},
};

constexpr bool EndsRun(int c) {
    return ascii::IsEnd(c) || c == ascii::kBackspace || c == ascii::kLineFeed || c == ascii::kFormFeed ||
           c == ascii::kReturn;
}

// Leaves the stream where it was.
Status FindReturn(Stream& stream, bool& found) {
    const std::int64_t start = stream.Position();
    int c = 0;
    while (!ascii::IsEnd(c) && c != ascii::kReturn)
        c = stream.GetByte();
    found = c == ascii::kReturn;
    QV_TRY(ReadFailure(stream));
    return stream.Seek(start);
}

class Teletype {
public:
    Teletype(Device& source, const TpfFont& font) : source_{source}, out_{source}, font_{font} {
        charSize_ = {Saturate<std::int16_t>(font.Header().width * kLineHeight / font.Header().height), kLineHeight};
        controlsCount_ = TagGet(*source.tags, "TXTCTRLCHARS") != "OFF";
        if (TagGet(*source.tags, "TXTNOMARGIN") == "ON") {
            bottom_ -= kLineHeight;
            x_ = widest_ = kBareLeftEdge;
        }
    }

    Status TxtLayoutLines() {
        QV_TRY(FindReturn(*source_.stream, hasReturns_));
        out_.Emit(op::SelectFont{kDefaultFontId});
        out_.Emit(charSize_);
        out_.Emit(op::TextAngle{0});
        out_.Emit(op::LineColorIndex{kInkIndex});
        Poller poller{kRunsPerPoll};
        for (int c = PrintRun(); !ascii::IsEnd(c); c = PrintRun()) {
            Control(c);
            QV_TRY(poller.Poll(out_));
        }
        QV_TRY(ReadFailure(*source_.stream));
        Return();
        FitSheet();
        return out_.Finish();
    }

private:
    std::int64_t Advance(std::uint8_t c) const {
        return FontCharAdvance(c, font_) * charSize_.width / font_.Header().width;
    }

    // Returns the byte that ended the run.
    int PrintRun() {
        run_.clear();
        const Point start = MakePoint(x_, y_);
        int c = source_.stream->GetByte();
        for (; !EndsRun(c); c = source_.stream->GetByte()) {
            if (c == ascii::kTab) {
                for (int blank = 0; blank < kTabBlanks; ++blank)
                    Store(' ');
            } else if (c >= ' ' || (controlsCount_ && c != ascii::kNul)) {
                Store(static_cast<std::uint8_t>(c));
            }
        }
        if (!run_.empty()) {
            out_.MoveTo(start);
            out_.Text(run_);
            printed_ = true;
        }
        return c;
    }

    // What lies beyond the range of coordinates is far off any page.
    void Store(std::uint8_t c) {
        if (x_ <= kMaxX && run_.size() < kMaxX)
            run_ += static_cast<char>(c);
        const std::int64_t advance = Advance(c);
        x_ += advance;
        lineTotal_ += advance;
    }

    void Control(int c) {
        if (c == ascii::kBackspace)
            x_ = x_ - Advance(' ') < kBackspaceFloor ? 0 : x_ - Advance(' ');
        else if (c == ascii::kReturn)
            Return();
        else if (c == ascii::kLineFeed)
            FeedLine();
        else if (controlsCount_)
            BreakPage();
    }

    void Return() {
        x_ = 0;
        widest_ = std::max(widest_, std::exchange(lineTotal_, 0));
    }

    void FeedLine() {
        if (!hasReturns_)
            Return();
        y_ += kLineHeight;
        bottom_ += kLineHeight;
        if (bottom_ > kLastBottom) {
            controlsCount_ = true;
            BreakPage();
        }
    }

    void BreakPage() {
        out_.Emit(op::Page{PageGeometry{kLetterWidth, kLetterHeight}});
        out_.Emit(op::SelectFont{kDefaultFontId});
        out_.Emit(charSize_);
        x_ = 0;
        y_ = kLineHeight;
        bottom_ = kLineHeight + kBottomMargin;
        paged_ = true;
    }

    // A single page shrinks to its text, with a right margin of about a fortieth. Without text, or with a line too
    // long for the picture's coordinates, it stays whole, as the pages of a longer text do.
    void FitSheet() const {
        const std::int64_t width = widest_ + (widest_ + 20) / 40;
        if (paged_ || !printed_ || width > kMaxX)
            return;
        source_.width = static_cast<int>(width);
        source_.height = bottom_;
    }

    Device& source_;
    Emitter out_;
    const TpfFont& font_;
    op::CharSize charSize_;
    bool controlsCount_ = true;  // Control characters are printed, and a form feed breaks the page.
    bool hasReturns_ = false;    // Without any, a line feed ends the line.
    bool paged_ = false;
    bool printed_ = false;
    std::int64_t x_ = 0;
    int y_ = kLineHeight;
    int bottom_ = kLineHeight + kBottomMargin;
    std::int64_t lineTotal_ = 0;  // The advances since the last carriage return.
    std::int64_t widest_ = 0;
    std::string run_;
};

}  // namespace

Status TxtOpen(Device& source) {
    source.key = "TXT";
    DescribeSheet(source, kCaps, kLetterWidth, kLetterHeight, DeviceFlag::YDown);
    SetInkPalette(source);
    source.paletteInfo.flags.Set(PaletteFlag::Own);
    FontAddDefault(source, kFontName);

    TpfFont font;
    QV_TRY(FontOpen(TagGet(*source.tags, "TXTSFDEFAULT").value_or(std::string{kFontName}), font));
    if (font.Header().width <= 0 || font.Header().height <= 0)
        return Status::BadFontFile;
    return Teletype{source, font}.TxtLayoutLines();
}

}  // namespace qv

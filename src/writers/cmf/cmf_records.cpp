// Writes the records of the CorelDRAW text metafile.

#include "writers/cmf/cmf_records.h"

namespace qv {
namespace {

// Formats values as text and sends them to the stream line by line. The Add overloads append to
// the shared line_, each value with a space before it, and CmfEndLine ends that line and writes
// it. Hatched fills take several lines, with rows of hexadecimal digits between "<" and ">".
constexpr int kCmfVersion = 101;
constexpr std::string_view kLineEnd = "\r\n";
// Tied to the 32 bits of a HatchRow, one for each column.
constexpr int kHatchSide = 32;

// One row of a hatch, in which the 0 bits are the ink.
std::uint32_t HatchRow(FillStyle style, int row) {
    constexpr std::uint32_t kUpright = 0x00018000;
    const std::uint32_t falling = 0x80000000U >> row;
    const std::uint32_t rising = 1U << row;
    const std::uint32_t level = row == kHatchSide / 2 - 1 || row == kHatchSide / 2 ? UINT32_MAX : 0;
    const std::uint32_t dots = row % 8 == 7 ? 0x01010101 : 0;
    const std::uint32_t ink[] = {dots, falling, rising, falling | rising, kUpright, level, kUpright | level};
    // The ink list follows the order of the hatch styles, and the style must lie between
    // FirstHatch and LastHatch, as PutFill makes sure. Row 0 of the falling hatch has ink
    // 0x80000000 and returns 0x7FFFFFFF.
    return ~ink[static_cast<int>(style) - static_cast<int>(FillStyle::FirstHatch)];
}

}  // namespace

Cmyk ToCmyk(Rgb colour) {
    // The ink that all three colours share goes to black: 200, 100, 50 becomes cyan 0, magenta
    // 100, yellow 150, black 55.
    const int lightest = std::max({colour.red, colour.green, colour.blue});
    return {lightest - colour.red, lightest - colour.green, lightest - colour.blue, UINT8_MAX - lightest};
}

void CmfRecords::CmfHeader(Rect picture) {
    Put("@CorelMF", kCmfVersion, picture);
}

void CmfRecords::CmfPutComment(std::string_view text) {
    static_cast<void>(StrmPuts(stream_, "%" + std::string{text} + '\n'));
}

void CmfRecords::PutFill(FillStyle style, Cmyk colour, Cmyk background) {
    if (style == FillStyle::Hollow)
        return Put("@xF");
    if (style < FillStyle::FirstHatch || style > FillStyle::LastHatch)
        return Put("@uF", colour);

    // In this record yellow comes before magenta.
    std::swap(colour.magenta, colour.yellow);
    std::swap(background.magenta, background.yellow);
    Put("@mbF 100 100 0 0 0 0", colour, background, kHatchSide, kHatchSide);
    Put("<");
    for (int row = 0; row < kHatchSide; ++row) {
        auto bytes = std::bit_cast<std::array<std::uint8_t, 4>>(HatchRow(style, row));
        // A little-endian machine keeps the lowest byte first, while the row is written from its
        // leftmost, highest bits.
        std::ranges::reverse(bytes);
        PutHexLine(bytes);
    }
    Put(">");
}

void CmfRecords::PutDashes(int lineStyle) {
    const std::vector<int> dashesByStyle[] = {{},           {10, 5},           {5, 5}, {1, 5}, {1, 2, 1, 4},
                                              {5, 5, 1, 5}, {5, 4, 1, 2, 1, 4}};
    // Style 1 gives "@dt 2 10 5". A style outside the table gives the empty first row, a solid
    // line written as "@dt 0".
    const std::vector<int> dashes = ElementOr(dashesByStyle, lineStyle, dashesByStyle[0]);
    Put("@dt", std::ssize(dashes), std::span{dashes});
}

void CmfRecords::PutHexLine(Bytes bytes, std::size_t unit) {
    line_.clear();
    AddDigits(bytes, unit);
    CmfEndLine();
}

void CmfRecords::Add(std::int64_t number) {
    line_ += ' ';
    line_ += std::to_string(number);
}

void CmfRecords::Add(Point point) {
    Add(std::array<int, 2>{point.x, point.y});
}

void CmfRecords::Add(Rect rect) {
    Add(std::array<int, 4>{rect.left, rect.top, rect.right, rect.bottom});
}

void CmfRecords::Add(Cmyk colour) {
    Add(std::array{colour.cyan, colour.magenta, colour.yellow, colour.black});
}

void CmfRecords::Add(std::span<const int> numbers) {
    for (const int number : numbers)
        Add(number);
}

void CmfRecords::Add(CmfString string) {
    constexpr std::size_t kLongestLine = 78;
    line_ += " \"";
    std::size_t lineStart = line_.size();
    const auto breakLine = [&](std::string_view mark) { lineStart = line_.append(mark).append(kLineEnd).size(); };
    for (std::string_view rest = string.text; !rest.empty(); rest.remove_prefix(1)) {
        const char c = rest.front();
        if (c == '\r' || c == '\n') {
            // A pair of break characters counts as one line break; two equal ones count as two.
            if (rest.starts_with("\r\n") || rest.starts_with("\n\r"))
                rest.remove_prefix(1);
            breakLine("");
            continue;
        }
        // Text of 200 plain characters is split into 78, 78 and 44, with a backslash ending the
        // first two lines. Testing before the escape is added keeps a backslash and its character
        // together.
        if (line_.size() - lineStart >= kLongestLine)
            breakLine("\\");
        if (c == '"' || c == '\\')
            line_ += '\\';
        line_ += c;
    }
    line_ += '"';
}

void CmfRecords::Add(CmfHex hex) {
    constexpr std::size_t kGroupBytes = 4;
    line_ += " <";
    for (std::size_t at = 0; at < hex.bytes.size(); at += kGroupBytes) {
        line_ += ' ';
        // Six bytes give one full group and one of 2 bytes, padded with zeros to 8 digits.
        AddDigits(hex.bytes.subspan(at, std::min(kGroupBytes, hex.bytes.size() - at)), 2 * kGroupBytes);
    }
    line_ += " >";
}

void CmfRecords::AddDigits(Bytes bytes, std::size_t unit) {
    constexpr std::string_view kDigits = "0123456789abcdef";
    std::size_t at = line_.size();
    // Lays down zeros for the padded length first, then overwrites from the front, so the padding
    // ends up behind the digits: 5 bytes at a unit of 8 give 10 digits and 6 zeros.
    line_.append(RoundUpTo(2 * bytes.size(), unit), '0');
    for (const std::uint8_t byte : bytes) {
        line_[at++] = kDigits[byte >> 4];
        line_[at++] = kDigits[byte & 0x0F];
    }
}

void CmfRecords::CmfEndLine() {
    // line_ keeps its text after the write, so the next line has to clear it first, as PutHexLine
    // does.
    static_cast<void>(StrmPuts(stream_, line_.append(kLineEnd)));
}

}  // namespace qv

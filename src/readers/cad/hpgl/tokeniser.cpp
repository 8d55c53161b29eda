// The lexical rules of HP-GL: whatever is neither a letter nor part of a number separates.

#include "readers/cad/hpgl/tokeniser.h"

#include <algorithm>
#include <utility>

#include "platform/text.h"
#include "readers/cad/ascii.h"

namespace qv::hpgl {
namespace {

constexpr int kMaxNumberLength = 20;
constexpr std::int64_t kMaxWhole = std::int64_t{1} << 31;
constexpr int kTooLarge = 32766;  // What a value beyond 16 bits counts as.
constexpr int kTooSmall = -32767;

constexpr bool IsNumberChar(int c) {
    return IsDigit(c) || c == '.' || c == '-';
}

// Takes the characters of a number one by one. The digits stop counting at a misplaced sign or point.
class NumberBuilder {
public:
    void Add(int c) {
        if (length_++ >= kMaxNumberLength)
            return;
        if (c == '-') {
            negative_ = true;
            if (length_ > 1)
                part_ = Part::Rest;
        } else if (c == '.') {
            part_ = part_ == Part::Whole ? Part::Fraction : Part::Rest;
        } else {
            AddDigit(c - '0');
        }
    }

    Number Build(bool startsWithMinus, bool open) const {
        const std::int64_t whole = startsWithMinus ? -whole_ : whole_;
        const std::int64_t limited = std::in_range<std::int16_t>(whole) ? whole : whole > 0 ? kTooLarge : kTooSmall;
        return {.fixed = static_cast<std::int32_t>(limited * kOne + (negative_ ? -fraction_ : fraction_)),
                .integer = static_cast<std::int16_t>(whole),
                .open = open};
    }

private:
    enum class Part { Whole, Fraction, Rest };

    void AddDigit(int digit) {
        if (part_ == Part::Whole) {
            whole_ = std::min(whole_ * 10 + digit, kMaxWhole);
        } else if (part_ == Part::Fraction) {
            place_ /= 10;
            fraction_ += digit * place_;
        }
    }

    Part part_ = Part::Whole;
    std::int64_t length_ = 0;
    std::int64_t whole_ = 0;
    int fraction_ = 0;
    int place_ = kOne;
    bool negative_ = false;
};

}  // namespace

std::optional<Mnemonic> Tokeniser::NextCommand() {
    while (Numeric()) {
    }
    return std::exchange(next_, std::nullopt);
}

std::optional<Number> Tokeniser::Numeric() {
    while (!next_ && !ended_) {
        const int c = NextByte();
        if (IsNumberChar(c))
            return ReadNumber(c);
        if (IsLetter(c))
            ReadMnemonic(c);
        else
            ended_ = ascii::IsEnd(c);
    }
    return std::nullopt;
}

void Tokeniser::SkipQuotedParameters() {
    bool quoted = false;
    for (int c = RawByte(); c >= 0 && (quoted || c != ';'); c = RawByte()) {
        if (!quoted && IsLetter(c))
            return ReadMnemonic(c);
        if (c == '"')
            quoted = !quoted;
    }
}

bool Tokeniser::SkipRawData() {
    bool held = false;
    for (int c = RawByte(); c >= 0 && c != ';'; c = RawByte())
        held = held || c > ' ';
    return held;
}

int Tokeniser::NextByte() {
    const int c = stream_.GetByte();
    return c == ascii::kEscape ? SkipDeviceControl() : c;
}

// Drops ESC, the point and the instruction's letter. Its parameters go on as ordinary numbers.
int Tokeniser::SkipDeviceControl() {
    for (;;) {
        int c = stream_.GetByte();
        if (c != '.')
            return c;
        stream_.GetByte();
        c = stream_.GetByte();
        if (c != ascii::kEscape)
            return c;
    }
}

// A lone letter is dropped in favour of the next one.
void Tokeniser::ReadMnemonic(int first) {
    int second = stream_.GetByte();
    if (second >= 0 && !IsLetter(second)) {
        first = second == ascii::kEscape ? SkipDeviceControl() : second;
        while (!IsLetter(first) && !ascii::IsEnd(first))
            first = NextByte();
        second = IsLetter(first) ? stream_.GetByte() : -1;
    }
    ended_ = second < 0;
    if (!ended_)
        next_ = Mnemonic{ToUpper(static_cast<char>(first)), ToUpper(static_cast<char>(second))};
}

// A number that runs into the end of the data may have been cut, so it does not count.
std::optional<Number> Tokeniser::ReadNumber(int c) {
    const bool startsWithMinus = c == '-';
    NumberBuilder builder;
    for (; IsNumberChar(c); c = stream_.GetByte())
        builder.Add(c);
    ended_ = c < 0;
    if (ended_)
        return std::nullopt;
    if (c == ascii::kEscape)
        c = SkipDeviceControl();
    if (IsLetter(c))
        ReadMnemonic(c);
    return builder.Build(startsWithMinus, !IsLetter(c));
}

}  // namespace qv::hpgl

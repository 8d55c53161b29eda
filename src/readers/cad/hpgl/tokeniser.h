// Splits an HP-GL file into two-letter mnemonics and their numbers.

#pragma once

#include <optional>

#include "base/stream.h"

namespace qv::hpgl {

// Numbers keep four decimals.
constexpr int kOne = 10000;

struct Number {
    std::int32_t fixed = 0;    // In units of 1 / kOne, limited to about the range of a coordinate.
    std::int16_t integer = 0;  // The low 16 bits of the part before the point.
    bool open = false;         // Something other than the next mnemonic follows it.

    int Hundredths() const { return fixed / (kOne / 100); }
};

// In capitals.
struct Mnemonic {
    char first = 0;
    char second = 0;
};

class Tokeniser {
public:
    explicit Tokeniser(Stream& stream) : stream_{stream} {}

    // Passes over any numbers that the last command left; nothing at the end of the data.
    std::optional<Mnemonic> NextCommand();

    // The command's next number; nothing once it has no more.
    std::optional<Number> Numeric();

    // The same where only a number that others can follow will do.
    std::optional<Number> Open() {
        const std::optional<Number> number = Numeric();
        return number && number->open ? number : std::nullopt;
    }

    // For the commands that take text. Negative at the end of the data.
    int RawByte() { return stream_.GetByte(); }

    // Passes over a command's parameters, whose quoted strings may hold anything.
    void SkipQuotedParameters();

    // Passes over a command's data up to its semicolon; true when it held anything but white space.
    bool SkipRawData();

private:
    int NextByte();
    int SkipDeviceControl();
    void ReadMnemonic(int first);
    std::optional<Number> ReadNumber(int c);

    Stream& stream_;
    std::optional<Mnemonic> next_;  // Read already, because it ended the parameters of the last one.
    bool ended_ = false;
};

}  // namespace qv::hpgl

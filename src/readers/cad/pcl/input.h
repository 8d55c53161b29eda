// The bytes of a print file or of a macro, and the parameters of its escape sequences.

#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qv::pcl {

struct Parameter {
    double value = 0;
    char letter = 0;        // In capitals.
    bool relative = false;  // The value has a sign.
    bool final = false;     // The letter was a capital, which ends the sequence.

    // Limited to the range of PCL's numbers.
    double Real() const;
    int Int() const { return static_cast<int>(Real()); }
};

using Parameters = std::vector<Parameter>;

class PclInput {
public:
    explicit PclInput(std::string_view bytes = {}) : rest_{bytes} {}

    bool AtEnd() const { return rest_.empty(); }
    std::string_view Rest() const { return rest_; }

    // Both are negative at the end of the data.
    int Peek() const { return AtEnd() ? -1 : static_cast<std::uint8_t>(rest_.front()); }
    int PclGetByte() {
        const int byte = Peek();
        Take(1);
        return byte;
    }

    // Fewer at the end of the data.
    std::string_view Take(std::size_t count) {
        const std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(taken.size());
        return taken;
    }

    // Up to that text, or all the rest.
    std::string_view TakeUntil(std::string_view text) { return Take(rest_.find(text)); }

    // Takes the text if it comes next.
    bool Accept(std::string_view text) { return rest_.starts_with(text) && !Take(text.size()).empty(); }

    // The data bytes that a parameter announces.
    std::string_view TakeData(const Parameter& count);

    // Reads to the end of a sequence, or to the end of a parameter that `stopsAt`. Empty when the data ends first.
    Parameters ReadParameters(bool (*stopsAt)(const Parameter&) = nullptr);

private:
    std::string_view rest_;
};

}  // namespace qv::pcl

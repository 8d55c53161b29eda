// An escape sequence is a run of values, each followed by a letter; a capital ends it.

#include "readers/cad/pcl/input.h"

#include "base/numeric.h"
#include "platform/text.h"

namespace qv::pcl {
namespace {

constexpr double kLargestValue = 32767;
constexpr std::size_t kMaxParameters = 64;  // More than any real sequence has; the surplus is dropped.

constexpr bool IsValueChar(char c) {
    return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == ' ';
}

}  // namespace

double Parameter::Real() const {
    return std::clamp(value, -kLargestValue, kLargestValue);
}

std::string_view PclInput::TakeData(const Parameter& count) {
    return Take(Saturate<std::size_t>(count.value));
}

Parameters PclInput::ReadParameters(bool (*stopsAt)(const Parameter&)) {
    Parameters parameters;
    for (;;) {
        const std::string_view value = Take(std::ranges::find_if_not(rest_, IsValueChar) - rest_.begin());
        const int letter = PclGetByte();
        if (letter < 0)
            return {};
        const Parameter parameter{.value = LeadingReal(value),
                                  .letter = letter == '`' ? '@' : ToUpper(static_cast<char>(letter)),
                                  .relative = value.find_first_of("+-") != std::string_view::npos,
                                  .final = letter >= '@' && letter <= 'Z'};
        const bool last = parameter.final || (stopsAt && stopsAt(parameter));
        if (last || parameters.size() < kMaxParameters)
            parameters.push_back(parameter);
        if (last)
            return parameters;
    }
}

}  // namespace qv::pcl

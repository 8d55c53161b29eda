// ASCII text: letter case, blanks, wildcards and numbers, all without regard to the locale.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

constexpr bool IsDigit(int c) {
    return c >= '0' && c <= '9';
}

constexpr bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

constexpr char ToUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string StrUpr(std::string_view text);
std::string StrLwr(std::string_view text);

// -1, 0 or 1; bytes compare as signed values.
int StrCmpI(std::string_view a, std::string_view b);
int StrNCmpI(std::string_view a, std::string_view b, std::size_t count);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// '*' stands for any run of characters and '?' for any one.
bool MatchesWildcards(std::string_view name, std::string_view pattern);

std::string_view Trim(std::string_view text, std::string_view blanks = " \t\r\n");

// The pieces between separators, empty ones included.
std::vector<std::string_view> Split(std::string_view text, char separator);
std::vector<std::string_view> SplitAtAny(std::string_view text, std::string_view separators);

template <class... Pieces>
std::string Concat(const Pieces&... pieces) {
    std::string text;
    ((text += pieces), ...);
    return text;
}

// The number that the text starts with, after blanks and a sign; 0 when there is none. Integers saturate, and reals are
// always finite.
std::int64_t LeadingInteger(std::string_view text);
double LeadingReal(std::string_view text);

// Whether the text is a finite number and nothing else, blanks aside: a sign, digits with a decimal point, an exponent.
bool IsNumber(std::string_view text);

// As printf's %g, with '.' for the decimal point.
std::string FormatReal(double value, int significantDigits);

}  // namespace qv

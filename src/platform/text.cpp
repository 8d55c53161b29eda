// ASCII text: letter case, blanks, wildcards and numbers.

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qv {
namespace {

// Drops leading blanks and a sign, and tells whether the sign was a minus.
bool TakeSign(std::string_view& text) {
    // Trim takes blanks off both ends; IsNumber relies on that when it demands that the number
    // reach the end of the text.
    text = Trim(text);
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    return negative;
}

}  // namespace

std::string StrUpr(std::string_view text) {
    std::string upper{text};
    std::ranges::transform(upper, upper.begin(), ToUpper);
    return upper;
}

std::string StrLwr(std::string_view text) {
    std::string lower{text};
    // ToUpper brings both cases to capitals first, so that one offset serves for either.
    for (char& c : lower)
        c = IsLetter(c) ? static_cast<char>(ToUpper(c) - 'A' + 'a') : c;
    return lower;
}

int StrCmpI(std::string_view a, std::string_view b) {
    const auto at = [](std::string_view text, std::size_t i) {
        // The end of a text counts as 0. "AB" thus sorts before "ABC", but a byte from 0x80 up is
        // negative and sorts before the end: "A" against "A\xE9" gives 1.
        return static_cast<signed char>(i < text.size() ? ToUpper(text[i]) : 0);
    };
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        if (at(a, i) != at(b, i))
            return at(a, i) < at(b, i) ? -1 : 1;
    }
    return 0;
}

int StrNCmpI(std::string_view a, std::string_view b, std::size_t count) {
    return StrCmpI(a.substr(0, count), b.substr(0, count));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return ToUpper(x) == ToUpper(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a short text, which then differs from the prefix in length and
    // fails.
    return EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool MatchesWildcards(std::string_view name, std::string_view pattern) {
    std::size_t n = 0;
    std::size_t p = 0;
    // Going back to the last star alone is enough. With "aab" and "*ab", the second 'a' fails
    // against 'b', so the star takes one character more and "ab" matches from there.
    std::size_t afterStar = std::string_view::npos;
    std::size_t starTookUpTo = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            afterStar = ++p;
            starTookUpTo = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || ToUpper(pattern[p]) == ToUpper(name[n]))) {
            ++p;
            ++n;
        } else if (afterStar != std::string_view::npos) {
            p = afterStar;
            n = ++starTookUpTo;
        } else {
            return false;
        }
    }
    // Once the name is used up, leftover stars can stand for nothing, but a leftover '?' or letter
    // fails.
    return pattern.find_first_not_of('*', p) == std::string_view::npos;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    return SplitAtAny(text, {&separator, 1});
}

std::vector<std::string_view> SplitAtAny(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const std::size_t end = text.find_first_of(separators);
        pieces.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return pieces;
        // After a separator at the very end an empty text remains, so "a," gives "a" and "", and
        // an empty text gives one empty piece.
        text.remove_prefix(end + 1);
    }
}

std::int64_t LeadingInteger(std::string_view text) {
    const bool negative = TakeSign(text);
    // from_chars accepts a minus itself, so without this check "--5" would come out as 5 instead
    // of 0.
    if (text.empty() || !IsDigit(text.front()))
        return 0;
    // On overflow from_chars leaves the value untouched, so this start is what makes it saturate.
    std::int64_t value = std::numeric_limits<std::int64_t>::max();
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

double LeadingReal(std::string_view text) {
    const bool negative = TakeSign(text);
    // Keeps out "inf" and "nan", which from_chars would accept.
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.'))
        return 0;
    // Stays 0 when the number is out of range, as in "1e999".
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return negative ? -value : value;
}

bool IsNumber(std::string_view text) {
    TakeSign(text);
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.'))
        return false;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

std::string FormatReal(double value, int significantDigits) {
    char text[32];
    // With at most 17 digits, the sign, point and exponent still fit into the 32 characters.
    const int digits = std::clamp(significantDigits, 1, std::numeric_limits<double>::max_digits10);
    return {text, std::to_chars(text, std::end(text), value, std::chars_format::general, digits).ptr};
}

}  // namespace qv

// The control characters of plotter, terminal and printer languages.

#pragma once

namespace qv::ascii {

constexpr char kNul = 0;
constexpr char kEndOfText = 3;
constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kLineFeed = 10;
constexpr char kVerticalTab = 11;
constexpr char kFormFeed = 12;
constexpr char kReturn = 13;
constexpr char kShiftOut = 14;
constexpr char kShiftIn = 15;
constexpr char kEndOfMedium = 25;
constexpr char kControlZ = 26;
constexpr char kEscape = 27;
constexpr char kGroupSeparator = 29;
constexpr char kUnitSeparator = 31;

// Of what Stream::GetByte gives. Control-Z ends a text even when more bytes follow.
constexpr bool IsEnd(int c) {
    return c < 0 || c == kControlZ;
}

}  // namespace qv::ascii

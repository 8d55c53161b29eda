// Code page 437 (OEM), code page 1252 (ANSI), the character sets of Macintosh text and of printers, and that of
// symbol fonts.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// HpRoman8 is the printers' own Latin set, whose codes 0x80 to 0x9F are controls; those are left as they are.
enum class CodePage { Oem, Ansi, MacRoman, Symbol, HpRoman8 };

// In the OEM page, codes 1 to 31 and 127 are the pictures that a text screen shows for them.
char32_t ToUnicode(std::uint8_t code, CodePage page);

// The code of the character in the page, from the blank up; none when the page lacks it.
std::optional<std::uint8_t> FromUnicode(char32_t character, CodePage page);

// A character that the other page lacks becomes a look-alike, or '_'. ASCII is unchanged.
std::string OemToAnsi(std::string_view text);
std::string AnsiToOem(std::string_view text);
std::string MacRomanToAnsi(std::string_view text);
std::string HpRoman8ToAnsi(std::string_view text);

}  // namespace qv

// Code page 437 (OEM), code page 1252 (ANSI), the character set of Macintosh text, and that of symbol fonts.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

enum class CodePage { Oem, Ansi, MacRoman, Symbol };

// In the OEM page, codes 1 to 31 and 127 are the pictures that a text screen shows for them.
char32_t ToUnicode(std::uint8_t code, CodePage page);

// A character that the other page lacks becomes a look-alike, or '_'. ASCII is unchanged.
std::string OemToAnsi(std::string_view text);
std::string AnsiToOem(std::string_view text);
std::string MacRomanToAnsi(std::string_view text);

}  // namespace qv

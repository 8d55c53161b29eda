// Code pages 437 and 1252, the Macintosh and Roman-8 character sets and the Symbol character set, by way of Unicode.

#include "platform/code_page.h"

namespace qv {
namespace {

constexpr std::uint8_t kFirstPrintable = 0x20;
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kFirstHigh = 0x80;

constexpr std::u32string_view kOemPictures = U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
constexpr std::u32string_view kOemHigh =
    U"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The upper half of the Macintosh character set.
constexpr std::u32string_view kMacRomanHigh =
    U"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü"
    U"†°¢£§•¶ß®©™´¨≠ÆØ∞±≤≥¥µ∂∑∏π∫ªºΩæø"
    U"¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ⁄€‹›ﬁﬂ"
    U"‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";

// The upper half of the printers' Roman-8 set from 0xA0 on.
constexpr std::uint8_t kRoman8Start = 0xA0;
constexpr std::u32string_view kRoman8High =
    U"\u00A0ÀÂÈÊËÎÏ´ˋˆ¨˜ÙÛ₤¯Ýý°ÇçÑñ¡¿¤£¥§ƒ¢"
    U"âêôûáéóúàèòùäëöüÅîØÆåíøæÄìÖÜÉïßÔ"
    U"ÁÃãÐðÍÌÓÒÕõŠšÚŸÿÞþ·µ¶¾—¼½ªº«■»±\uFFFD";

// The Symbol character set: Greek letters, mathematical signs and the pieces of tall brackets, from the blank to 0x7E
// and from 0xA0 on. The arrow extenders and the angle brackets are look-alikes that the symbol face has.
constexpr char32_t kSymbolLowStart = 0x20;
constexpr char32_t kSymbolHighStart = 0xA0;
constexpr std::u32string_view kSymbolLow =
    U" !∀#∃%&∋()∗+,−./0123456789:;<=>?≅ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ[∴]⊥_‾αβχδεφγηιϕκλμνοπθρστυϖωξψζ{|}∼";
constexpr std::u32string_view kSymbolHigh =
    U"€ϒ′≤⁄∞ƒ♣♦♥♠↔←↑→↓°±″≥×∝∂•÷≠≡≈…│─↵"
    U"ℵℑℜ℘⊗⊕∅∩∪⊃⊇⊄⊂⊆∈∉∠∇®©™∏√⋅¬∧∨⇔⇐⇑⇒⇓"
    U"◊‹®©™∑⎛⎜⎝⎡⎢⎣⎧⎨⎩⎪\uFFFD›∫⌠⎮⌡⎞⎟⎠⎤⎥⎦⎫⎬⎭\uFFFD";

// Codes 0x80 to 0x9F; the rest of the ANSI page is Unicode itself.
constexpr std::u32string_view kAnsiHigh = U"€\uFFFD‚ƒ„…†‡ˆ‰Š‹Œ\uFFFDŽ\uFFFD\uFFFD‘’“”•–—˜™š›œ\uFFFDžŸ";

struct LookAlikes {
    std::u32string_view missing;
    char32_t standIn;
};

constexpr LookAlikes kLookAlikes[] = {
    {U"Φφ", U'Ø'},  // Drawings use both as the diameter sign.
    {U"Ø", U'Φ'},    {U"ø", U'φ'},     {U"│║¦", U'|'}, {U"─═–—", U'-'}, {U"┤╡╢╖╕╣╗╝╜╛┐└┴┬├┼╞╟╚╔╩╦╠╬╧╨╤╥╙╘╒╓╫╪┘┌", U'+'},
    {U"∙•", U'·'},   {U"‘’‚´", U'\''}, {U"“”„", U'"'}, {U"ÀÁÂÃ", U'A'}, {U"ÈÊË", U'E'},
    {U"ÌÍÎÏ", U'I'}, {U"ÒÓÔÕ", U'O'},  {U"ÙÚÛ", U'U'}, {U"ÝŸ", U'Y'},   {U"ã", U'a'},
    {U"õ", U'o'},    {U"ý", U'y'},     {U"×", U'x'},   {U"ı", U'i'},    {U"ˋ", U'`'},
    {U"₤", U'£'},
};

char NearestCode(char32_t character, CodePage page) {
    std::optional<std::uint8_t> code = FromUnicode(character, page);
    for (const auto& [missing, standIn] : kLookAlikes) {
        if (!code && missing.find(character) != std::u32string_view::npos)
            code = FromUnicode(standIn, page);
    }
    return static_cast<char>(code.value_or('_'));
}

std::string Recode(std::string_view text, CodePage from, CodePage to) {
    std::string recoded{text};
    for (char& c : recoded) {
        if (const auto code = static_cast<std::uint8_t>(c); code >= kFirstHigh)
            c = NearestCode(ToUnicode(code, from), to);
    }
    return recoded;
}

}  // namespace

std::optional<std::uint8_t> FromUnicode(char32_t character, CodePage page) {
    if (character >= kFirstPrintable && character < kDelete && page != CodePage::Symbol)
        return static_cast<std::uint8_t>(character);
    for (int code = kFirstPrintable; code <= UINT8_MAX; ++code) {
        if (ToUnicode(static_cast<std::uint8_t>(code), page) == character)
            return static_cast<std::uint8_t>(code);
    }
    return std::nullopt;
}

char32_t ToUnicode(std::uint8_t code, CodePage page) {
    if (page == CodePage::Symbol) {
        if (code >= kSymbolLowStart && code < kSymbolLowStart + kSymbolLow.size())
            return kSymbolLow[code - kSymbolLowStart];
        if (code >= kSymbolHighStart)
            return kSymbolHigh[code - kSymbolHighStart];
        return code;
    }
    if (page == CodePage::HpRoman8)
        return code >= kRoman8Start ? kRoman8High[code - kRoman8Start] : ToUnicode(code, CodePage::Ansi);
    const std::u32string_view high = page == CodePage::Oem        ? kOemHigh
                                     : page == CodePage::MacRoman ? kMacRomanHigh
                                                                  : kAnsiHigh;
    if (code >= kFirstHigh && code < kFirstHigh + high.size())
        return high[code - kFirstHigh];
    if (page == CodePage::Oem && code < kOemPictures.size())
        return kOemPictures[code];
    return page == CodePage::Oem && code == kDelete ? U'⌂' : code;
}

std::string OemToAnsi(std::string_view text) {
    return Recode(text, CodePage::Oem, CodePage::Ansi);
}

std::string MacRomanToAnsi(std::string_view text) {
    return Recode(text, CodePage::MacRoman, CodePage::Ansi);
}

std::string HpRoman8ToAnsi(std::string_view text) {
    return Recode(text, CodePage::HpRoman8, CodePage::Ansi);
}

std::string AnsiToOem(std::string_view text) {
    return Recode(text, CodePage::Ansi, CodePage::Oem);
}

}  // namespace qv

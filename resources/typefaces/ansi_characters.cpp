// The upper half of code page 1252 as strokes: letters with accents, and signs put together from
// ASCII characters and a few strokes of our own.

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

#include "hershey.h"

namespace qv {
namespace {

// Strokes are written "x y x y ...", with ';' between them.
StrokeGlyph ParseStrokes(std::string_view text) {
    // "0 14 0 0" becomes one stroke of two points, and each ';' starts another stroke. Empty text
    // gives a glyph without strokes.
    StrokeGlyph glyph;
    std::istringstream strokes{std::string{text}};
    for (std::string stroke; std::getline(strokes, stroke, ';');) {
        std::istringstream numbers{stroke};
        glyph.emplace_back();
        // Stops at the first pair that can't be read in full, so an odd number at the end is
        // dropped.
        for (StrokePoint point; numbers >> point.x >> point.y;)
            glyph.back().push_back(point);
    }
    return glyph;
}

// Scales about the middle of the baseline first and moves afterwards, so x and y are in the units
// of the finished glyph and aren't scaled themselves. The defaults leave a part unchanged.
struct Placement {
    double scaleX = 1;
    double scaleY = 1;
    double x = 0;
    double y = 0;
};

void Append(StrokeGlyph& glyph, const StrokeGlyph& part, const Placement& at = {}) {
    // Takes each stroke by value because it is altered here, while the part may be the font's own
    // glyph.
    for (Stroke stroke : part) {
        for (StrokePoint& point : stroke)
            point = {point.x * at.scaleX + at.x, point.y * at.scaleY + at.y};
        glyph.push_back(stroke);
    }
}

// Letters and codes are matched by position, so both strings must have the same length.
struct Accent {
    std::string_view strokes;  // At their height above a small letter.
    std::string_view letters;  // A blank stands for the accent alone.
    std::string_view codes;    // One for each letter.
};

constexpr Accent kAccents[] = {
    {"-3 21 2 17", "AEIOUaeiou", "\xC0\xC8\xCC\xD2\xD9\xE0\xE8\xEC\xF2\xF9"},
    {"3 21 -2 17", "AEIOUYaeiouy ", "\xC1\xC9\xCD\xD3\xDA\xDD\xE1\xE9\xED\xF3\xFA\xFD\xB4"},
    {"-4 17 0 21 4 17", "AEIOUaeiou ", "\xC2\xCA\xCE\xD4\xDB\xE2\xEA\xEE\xF4\xFB\x88"},
    {"-4 21 0 17 4 21", "SZsz", "\x8A\x8E\x9A\x9E"},
    {"-5 18 -3 20 -1 20 1 18 3 18 5 20", "ANOano ", "\xC3\xD1\xD5\xE3\xF1\xF5\x98"},
    {"-4 20 -4 18;4 20 4 18", "AEIOUYaeiouy ", "\xC4\xCB\xCF\xD6\xDC\x9F\xE4\xEB\xEF\xF6\xFC\xFF\xA8"},
    {"-1 21 1 21 2 20 2 18 1 17 -1 17 -2 18 -2 20 -1 21", "Aa", "\xC5\xE5"},
};

// A capital gives up some of its height so that its accent stays within the character cell.
constexpr Placement kAccentedCapital{.scaleY = 0.85};
// Small letters are 14 high and their accents start at 17. A capital shrinks from 21 to 17.85, so
// its accent moves up by 3 to start at 20 and clear it.
constexpr Placement kAccentOfCapital{.y = 3};
// The stem of an i without its dot, which would otherwise run into the accent.
constexpr std::string_view kDotlessI = "0 14 0 0";

// A letter with an accent takes the room of the letter.
StrokeCharacter Accented(const StrokeFont& font, char letter, const Accent& accent) {
    const bool capital = std::isupper(letter) != 0;
    // Copies the letter for its left and right margins, then replaces the strokes. The font must
    // already hold the letter, since at() throws for a missing one.
    StrokeCharacter character = font.at(letter);
    character.strokes.clear();
    Append(character.strokes, letter == 'i' ? ParseStrokes(kDotlessI) : font.at(letter).strokes,
           capital ? kAccentedCapital : Placement{});
    Append(character.strokes, ParseStrokes(accent.strokes), capital ? kAccentOfCapital : Placement{});
    return character;
}

// The default is a blank, so an unused piece adds nothing as long as the font's space has no
// strokes.
struct Piece {
    char character = ' ';
    Placement at;
};

// A sign is its own strokes plus up to two characters of the font, each with its placement.
struct Sign {
    int code;
    std::string_view strokes;
    Piece first{};
    Piece second{};
};

// A digit 21 high shrinks to 10.5 and is lifted by 10.5, so its top is level with the capitals.
constexpr Placement kRaised{0.6, 0.5, 0, 10.5};
// Numerator and denominator are 9.45 high and stand 6 to either side of the middle, which leaves
// room for the slanted bar.
constexpr Placement kNumerator{0.45, 0.45, -6, 11.5};
constexpr Placement kDenominator{0.45, 0.45, 6, 0};
constexpr Placement kLeftHalf{0.7, 1, -5, 0};
constexpr Placement kRightHalf{0.7, 1, 4, 0};
constexpr Placement kEncircled{0.5, 0.5, 0, 5};
constexpr Placement kCircle{1.3, 1, 0, 0};
constexpr std::string_view kFractionBar = "7 19 -7 2";
constexpr std::string_view kCedilla = "0 0 0 -2 2 -3 2 -5 -2 -6";
constexpr std::string_view kDash = "-7 9 7 9";

// Beside the ink of a sign, as the Hershey letters have it.
constexpr double kSideBearing = 3;

// Exact comparison is enough, because the placements are constants from the table and not results
// of arithmetic.
bool IsPlacedAsItIs(const Placement& at) {
    return at.scaleX == 1 && at.scaleY == 1 && at.x == 0 && at.y == 0;
}

// Both limits start at 0, so the room always includes the middle of the character. Ink from 0 to 2
// gives margins of -3 and 5, ink from -7 to 7 gives -10 and 10.
StrokeCharacter WithInkMargins(StrokeGlyph glyph) {
    double left = 0;
    double right = 0;
    for (const Stroke& stroke : glyph) {
        for (const StrokePoint& point : stroke) {
            left = std::min(left, point.x);
            right = std::max(right, point.x);
        }
    }
    return {std::move(glyph), left - kSideBearing, right + kSideBearing};
}

// Empty braces after a character place it as it stands, which also gives the sign that character's
// room. Scales of -1 turn a character half round: with y at 15, the top of '!' goes from 21 to -6
// and its foot to 15. The first row replaces an ASCII character, so no other row may build on '^'
// and expect the font's own glyph.
constexpr Sign kSigns[] = {
    {'^', "-6 13 0 21 6 13"},  // The Hershey fonts have an arrow there.
    {0x80, "-10 13 3 13;-10 8 2 8", {'C', {}}},
    {0x82, "", {',', {}}},
    {0x83, "6 21 3 21 1 18 -1 -4 -3 -7 -6 -7;-4 13 5 13"},
    {0x84, "", {',', {1, 1, -3, 0}}, {',', {1, 1, 3, 0}}},
    {0x85, "-7 0 -7 1;0 0 0 1;7 0 7 1"},
    {0x86, "0 21 0 -5;-5 14 5 14"},
    {0x87, "0 21 0 -5;-5 15 5 15;-5 1 5 1"},
    {0x89, "8 2 10 4 12 2 10 0 8 2", {'%', {0.8, 1, -2, 0}}},
    {0x8B, "2 13 -2 8 2 3"},
    {0x8C, "", {'O', kLeftHalf}, {'E', {0.7, 1, 5, 0}}},
    {0x91, "2 21 0 18 0 15"},
    {0x92, "0 21 0 18 -2 15"},
    {0x93, "-1 21 -3 18 -3 15;4 21 2 18 2 15"},
    {0x94, "-2 21 -2 18 -4 15;3 21 3 18 1 15"},
    {0x95, "0 13 3 10 0 7 -3 10 0 13;0 12 2 10 0 8 -2 10 0 12;0 11 0 9"},
    {0x96, kDash},
    {0x97, "-10 9 10 9"},
    {0x99, "", {'T', kNumerator}, {'M', {0.5, 0.45, 4, 11.5}}},
    {0x9B, "-2 13 2 8 -2 3"},
    {0x9C, "", {'o', kLeftHalf}, {'e', kRightHalf}},
    {0xA1, "", {'!', {-1, -1, 0, 15}}},
    {0xA2, "1 18 -1 -4", {'c', {}}},
    {0xA3, "6 18 4 21 0 21 -3 18 -3 4 -6 0 7 0;-6 11 3 11"},
    {0xA4, "-7 17 -4 14;7 17 4 14;-7 3 -4 6;7 3 4 6", {'o', {0.8, 0.8, 0, 4.5}}},
    {0xA5, "-5 10 5 10;-5 6 5 6", {'Y', {}}},
    {0xA6, "0 22 0 11;0 5 0 -6"},
    {0xA7, "", {'s', {1, 1.1, 0, 6}}, {'s', {1, 1.1, 0, -3}}},
    {0xA9, "", {'O', kCircle}, {'C', kEncircled}},
    {0xAA, "-4 9 4 9", {'a', {0.6, 0.6, 0, 12.5}}},
    {0xAB, "-1 13 -5 8 -1 3;5 13 1 8 5 3"},
    {0xAC, "-7 11 7 11 7 5"},
    {0xAD, "", {'-', {}}},
    {0xAE, "", {'O', kCircle}, {'R', kEncircled}},
    {0xAF, "-7 22 7 22"},
    {0xB0, "", {'O', {0.5, 0.35, 0, 13.5}}},
    {0xB1, "0 17 0 5;-7 11 7 11;-7 0 7 0"},
    {0xB2, "", {'2', kRaised}},
    {0xB3, "", {'3', kRaised}},
    {0xB5, "-5 14 -5 -7", {'u', {}}},
    {0xB6, "1 -5 1 21;5 -5 5 21;7 21 -2 21 -6 19 -6 13 -2 11 1 11"},
    {0xB7, "", {'.', {1, 1, 0, 9}}},
    {0xB8, kCedilla},
    {0xB9, "", {'1', kRaised}},
    {0xBA, "-4 9 4 9", {'o', {0.6, 0.6, 0, 12.5}}},
    {0xBB, "-5 13 -1 8 -5 3;1 13 5 8 1 3"},
    {0xBC, kFractionBar, {'1', kNumerator}, {'4', kDenominator}},
    {0xBD, kFractionBar, {'1', kNumerator}, {'2', kDenominator}},
    {0xBE, kFractionBar, {'3', kNumerator}, {'4', kDenominator}},
    {0xBF, "", {'?', {-1, -1, 0, 15}}},
    {0xC6, "-10 0 0 21;-7 7 0 7", {'E', {0.7, 1, 4.2, 0}}},
    {0xC7, kCedilla, {'C', {}}},
    {0xD0, "-10 11 -1 11", {'D', {}}},
    {0xD7, "-6 15 6 3;6 15 -6 3"},
    {0xD8, "9 22 -9 -1", {'O', {}}},
    {0xDE, "-7 21 -7 0;-7 16 2 16 6 14 7 11 6 7 2 5 -7 5"},
    {0xDF, "-6 0 -6 17 -4 20 -1 21 3 20 4 17 3 14 0 12 4 10 6 7 6 3 3 0 -2 0"},
    {0xE6, "", {'a', kLeftHalf}, {'e', {0.7, 1, 3.4, 0}}},
    {0xE7, kCedilla, {'c', {}}},
    {0xF0, "7 8 4 16 -2 21;-3 17 5 20", {'o', {}}},
    {0xF7, "-7 9 7 9;0 15 0 14;0 4 0 3"},
    {0xF8, "7 15 -7 -1", {'o', {}}},
    {0xFE, "-6 21 -6 14", {'p', {}}},
};

}  // namespace

void AddAnsiCharacters(StrokeFont& font) {
    for (const Accent& accent : kAccents) {
        // The cast keeps codes from 0x80 up positive; as a signed char they would become negative
        // keys.
        for (std::size_t i = 0; i < accent.letters.size(); ++i)
            font[static_cast<unsigned char>(accent.codes[i])] = Accented(font, accent.letters[i], accent);
    }
    // A sign built on a character as it stands takes that character's room, any other the room of its ink.
    for (const Sign& sign : kSigns) {
        StrokeGlyph glyph = ParseStrokes(sign.strokes);
        for (const Piece& piece : {sign.first, sign.second})
            Append(glyph, font.at(piece.character).strokes, piece.at);
        // The reference outlives the insertion below, since adding to a std::map leaves its other
        // elements where they are. The space must be in the font too, because signs made of
        // strokes alone look it up.
        const StrokeCharacter& base = font.at(sign.first.character);
        // Only the first piece decides the room. The blank is ruled out because an unused piece
        // also has the default placement, and the sign would then take the width of a space.
        const bool onBase = sign.first.character != ' ' && IsPlacedAsItIs(sign.first.at);
        font[sign.code] = onBase ? StrokeCharacter{glyph, base.left, base.right} : WithInkMargins(glyph);
    }
}

}  // namespace qv

// The single-byte Cyrillic code pages in which Russian plain text was written before Unicode.
// Which one a text is in: cyrillic_guess.h.
//
// Each page keeps ASCII as it is and gives every one of the bytes 0x80..0xFF a character (a byte
// the page leaves unassigned stands for the Latin-1 character of the same number, as 0x98 does
// in Windows-1251), so decoding any bytes and encoding the result again gives back the same
// bytes. Windows-1251 comes from windows_1251.h; the other pages from the C library's iconv.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "encoding/unit_facts.h"

namespace morv {

enum class CodePage {
    kWindows1251,
    kKoi8R,
    kIbm866,  // the DOS code page
    kIso8859_5,
    kMacCyrillic,
};

// The page called `name` ("WINDOWS-1251", "KOI8-R", "IBM866", "ISO-8859-5", "MAC-CYRILLIC", as
// iconv names them; letter case ignored), if it is one of these.
std::optional<CodePage> CodePageNamed(std::string_view name);

inline constexpr std::size_t kCodePageCount = 5;

// The characters of the bytes 0x80..0xFF, and the same sorted by character for encoding.
struct UpperHalf {
    std::array<char16_t, 128> chars{};
    std::array<std::pair<char16_t, unsigned char>, 128> byChar{};
};

// The page's table, built on first use.
const UpperHalf& HalfOf(CodePage page);

// Writes the UTF-16 form of `bytes` to `out` (room for bytes.size() units, one per byte);
// `facts`, when given, receives their UnitFacts, gathered on the way.
void DecodeCodePage(CodePage page, std::string_view bytes, char16_t* out,
                    UnitFacts* facts = nullptr);

void AppendUtf16FromCodePage(CodePage page, std::string_view bytes, std::u16string& out);

// Appends the bytes of `text` in `page`; false, with `out` unchanged, when some unit has no byte
// in the page.
bool AppendCodePageFromUtf16(CodePage page, std::u16string_view text, std::string& out);

}  // namespace morv

/*
 * Builds, once per process, each code page's table of the characters of bytes 0x80..0xFF, together
 * with the same pairs sorted by character, and decodes and encodes through it. Windows-1251 is
 * taken from AppendUtf16FromWindows1251, and the other pages are converted byte by byte through
 * iconv into UTF-16LE. Decoding looks each byte up in a 256-entry table. Encoding passes ASCII
 * through and finds other units by binary search in the sorted pairs.
 */
#include "encoding/code_page.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "encoding/windows_1251.h"

namespace morv {
namespace {

struct PageName {
    CodePage page;
    std::string_view name;  // as iconv and the detector know it
};

// The order must match the CodePage values: HalfOf casts each index to a CodePage and indexes the
// tables by page.
constexpr std::array<PageName, 5> kNames = {{
    {CodePage::kWindows1251, "WINDOWS-1251"},
    {CodePage::kKoi8R, "KOI8-R"},
    {CodePage::kIbm866, "IBM866"},
    {CodePage::kIso8859_5, "ISO-8859-5"},
    {CodePage::kMacCyrillic, "MAC-CYRILLIC"},
}};

char16_t CharFromIconv(iconv_t converter, unsigned char byte) {
    char in = static_cast<char>(byte);
    char out[8];
    char* inPtr = &in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    // Resetting the converter first keeps a shift state left by an earlier byte from changing this
    // one.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    // Only a result of exactly one UTF-16LE unit (two bytes) counts. Failure, or any other output
    // length, falls back below.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) ||
        sizeof out - outLeft != 2) {
        return byte;  // unassigned: the Latin-1 character of the same number
    }
    // In UTF-16LE the first byte is the low one.
    return static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                 static_cast<unsigned char>(out[1]) << 8);
}

UpperHalf MakeUpperHalf(CodePage page) {
    UpperHalf half;
    if (page == CodePage::kWindows1251) {
        std::string bytes;
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes += static_cast<char>(b);
        std::u16string chars;
        AppendUtf16FromWindows1251(bytes, chars);
        std::copy(chars.begin(), chars.end(), half.chars.begin());
    } else {
        std::string name;
        for (const PageName& n : kNames) {
            if (n.page == page)
                name = n.name;
        }
        // If iconv does not know the name, every upper byte falls back to the Latin-1 character of
        // the same number.
        const iconv_t converter = iconv_open("UTF-16LE", name.c_str());
        for (int b = 0x80; b <= 0xFF; ++b) {
            half.chars[b - 0x80] = converter == reinterpret_cast<iconv_t>(-1)
                                       ? static_cast<char16_t>(b)
                                       : CharFromIconv(converter, static_cast<unsigned char>(b));
        }
        if (converter != reinterpret_cast<iconv_t>(-1))
            iconv_close(converter);
    }
    for (int i = 0; i < 128; ++i)
        half.byChar[i] = {half.chars[i], static_cast<unsigned char>(0x80 + i)};
    // The stable sort keeps, for a character that two bytes share, the lower byte first, so
    // encoding picks the lower byte.
    std::stable_sort(half.byChar.begin(), half.byChar.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return half;
}

}  // namespace

const UpperHalf& HalfOf(CodePage page) {
    // Building all pages happens once, on the first call for any page; C++ makes this static's
    // initialisation thread-safe.
    static const std::array<UpperHalf, kNames.size()> halves = [] {
        std::array<UpperHalf, kNames.size()> all;
        for (std::size_t i = 0; i < all.size(); ++i)
            all[i] = MakeUpperHalf(static_cast<CodePage>(i));
        return all;
    }();
    return halves[static_cast<std::size_t>(page)];
}

std::optional<CodePage> CodePageNamed(std::string_view name) {
    for (const PageName& n : kNames) {
        // The lengths must match, and the name is upper-cased byte by byte, so "koi8-r" finds
        // KOI8-R.
        if (std::equal(name.begin(), name.end(), n.name.begin(), n.name.end(),
                       [](char a, char b) { return std::toupper(a) == b; })) {
            return n.page;
        }
    }
    return std::nullopt;
}

void DecodeCodePage(CodePage page, std::string_view bytes, char16_t* out, UnitFacts* facts) {
    // A whole table of 256 in a local copy: no branch, and no reload of the table on each
    // store, which the compiler would fear writes to it.
    std::array<char16_t, 256> table;
    // Bytes below 0x80 are ASCII and decode to themselves.
    for (int b = 0; b < 0x80; ++b)
        table[b] = static_cast<char16_t>(b);
    const UpperHalf& half = HalfOf(page);
    std::copy(half.chars.begin(), half.chars.end(), table.begin() + 0x80);
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (facts == nullptr) {
        for (std::size_t i = 0; i < size; ++i)
            out[i] = table[in[i]];
        return;
    }
    // In stretches that stay in the cache between their decoding and their noting.
    constexpr std::size_t kStretch = 4096;
    UnitFactsNoter noter;
    // Each stretch of 4096 is decoded, then reported to the noter as written up to stop; Finish
    // then sees the whole output.
    for (std::size_t start = 0; start < size; start += kStretch) {
        const std::size_t stop = std::min(size, start + kStretch);
        for (std::size_t i = start; i < stop; ++i)
            out[i] = table[in[i]];
        noter.Written(out, stop);
    }
    *facts = noter.Finish(out, size);
}

void AppendUtf16FromCodePage(CodePage page, std::string_view bytes, std::u16string& out) {
    const std::size_t start = out.size();
    // Each byte decodes to exactly one unit, so the room needed is known in advance.
    out.resize(start + bytes.size());
    DecodeCodePage(page, bytes, out.data() + start);
}

bool AppendCodePageFromUtf16(CodePage page, std::u16string_view text, std::string& out) {
    const UpperHalf& half = HalfOf(page);
    const std::size_t start = out.size();
    out.reserve(start + text.size());
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        // This binary search depends on byChar being sorted by character, which MakeUpperHalf
        // ensures.
        const auto found = std::lower_bound(half.byChar.begin(), half.byChar.end(), c,
                                            [](const std::pair<char16_t, unsigned char>& entry,
                                               char16_t x) { return entry.first < x; });
        if (found == half.byChar.end() || found->first != c) {
            // Truncating back to the size found on entry undoes any bytes already appended.
            out.resize(start);
            return false;
        }
        out += static_cast<char>(found->second);
    }
    return true;
}

}  // namespace morv

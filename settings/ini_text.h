// The contents of a settings file as the INI scanner and editor work on them.
//
// The text stays in its own encoding, so that an edit touches only the bytes it replaces: UTF-8
// and Windows-1251 text is kept as bytes, UTF-16LE text as 16-bit units. Positions ("units")
// count those bytes or 16-bit units after any byte-order mark. Every structural character of
// the format (brackets, '=', ';', quotes, blanks, CR, LF) is one unit in every encoding, so a
// span between two of them always holds whole characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "encoding/byte_encoding.h"

namespace morv {

enum class IniEncoding {
    kUtf8,  // also every new file
    kUtf8WithBom,
    kUtf16LeWithBom,  // the platform's own Unicode profile files
    kWindows1251,     // anything that is not well-formed UTF-8
};

// The settings file's encoding for what the shared decision found: a big-endian profile file
// does not exist, so such bytes are kept as Windows-1251 like any other that is not Unicode.
IniEncoding IniEncodingOf(ByteEncoding encoding);

// Appends units of a text in `encoding` as UTF-16 (a span of whole characters).
void AppendDecodedUnits(IniEncoding encoding, std::string_view units, std::u16string& out);
void AppendDecodedUnits(IniEncoding encoding, std::u16string_view units, std::u16string& out);

// The same, stopping once at least `maxUnits` + 1 UTF-16 units are out (when there are).
void AppendDecodedPrefix(IniEncoding encoding, std::string_view units, std::size_t maxUnits,
                         std::u16string& out);
void AppendDecodedPrefix(IniEncoding encoding, std::u16string_view units, std::size_t maxUnits,
                         std::u16string& out);

class IniText {
public:
    IniText() = default;  // an empty UTF-8 text: what a missing file holds

    // Accepts any bytes; FromBytes(x).ToBytes() == x.
    static IniText FromBytes(std::string bytes);
    std::string ToBytes() const;

    IniEncoding Encoding() const { return encoding_; }
    bool IsWide() const { return encoding_ == IniEncoding::kUtf16LeWithBom; }
    // The units: NarrowUnits() unless IsWide(), else WideUnits().
    std::string_view NarrowUnits() const { return std::string_view(narrow_).substr(bomSize_); }
    std::u16string_view WideUnits() const { return wide_; }
    std::size_t Size() const { return IsWide() ? wide_.size() : narrow_.size() - bomSize_; }

    // Appends the units [begin, end) as UTF-16 to `out`.
    void AppendDecoded(std::size_t begin, std::size_t end, std::u16string& out) const;

    // Replaces the units [begin, end) with `text` in the current encoding; false, with nothing
    // changed, when Windows-1251 has no byte for some character of `text`. A Windows-1251 text
    // that an edit turns into well-formed UTF-8 is converted to UTF-8, so that it reads back
    // the same.
    bool Replace(std::size_t begin, std::size_t end, std::u16string_view text);

    // Re-encodes the whole text as UTF-8 without a BOM (a UTF-8 text keeps its BOM).
    void ConvertToUtf8();

private:
    IniEncoding encoding_ = IniEncoding::kUtf8;
    std::string narrow_;  // the whole file, BOM included, unless IsWide()
    std::size_t bomSize_ = 0;
    std::u16string wide_;  // the units after the BOM when IsWide()
    std::string oddTail_;  // a UTF-16 file's dangling last byte, kept as it was
};

}  // namespace morv

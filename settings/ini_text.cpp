/*
 * Holds a settings file as units in its own encoding, converts it back to the same bytes, decodes
 * spans of it to UTF-16 and edits it in place. FromBytes takes the encoding from the shared
 * decision. UTF-16LE bytes become 16-bit units, with an odd last byte kept aside. Other bytes are
 * kept whole with their BOM, and positions count from just past it. Replace encodes only the new
 * text into the current encoding, and a Windows-1251 text that an edit makes well-formed UTF-8 is
 * converted to UTF-8.
 */
#include "settings/ini_text.h"

#include <algorithm>

#include "encoding/byte_encoding.h"
#include "encoding/utf8.h"
#include "encoding/windows_1251.h"

namespace morv {
namespace {

// Replace converts only when some byte is at or above 0x80; an all-ASCII text stays as it is.
bool HasNonAscii(std::string_view bytes) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
}

}  // namespace

// Both UTF-8 encodings decode the same way, because NarrowUnits has already skipped any BOM.
void AppendDecodedUnits(IniEncoding encoding, std::string_view units, std::u16string& out) {
    if (encoding == IniEncoding::kWindows1251) {
        AppendUtf16FromWindows1251(units, out);
    } else {
        AppendUtf16FromUtf8(units, out);
    }
}

// UTF-16 units are already the output form, so the encoding is not needed.
void AppendDecodedUnits(IniEncoding, std::u16string_view units, std::u16string& out) {
    out.append(units);
}

// Windows-1251 gives one UTF-16 unit per byte, so maxUnits + 1 bytes are enough there.
void AppendDecodedPrefix(IniEncoding encoding, std::string_view units, std::size_t maxUnits,
                         std::u16string& out) {
    // A UTF-8 character gives at most one UTF-16 unit per byte and at least one per four
    // bytes, so 4 * (maxUnits + 1) bytes are always enough.
    const std::size_t enough =
        encoding == IniEncoding::kWindows1251 ? maxUnits + 1 : 4 * (maxUnits + 1);
    if (units.size() > enough) {
        std::size_t end = enough;
        // Do not cut a UTF-8 character: back off to its first byte.
        while (encoding != IniEncoding::kWindows1251 && end > 0 &&
               (static_cast<unsigned char>(units[end]) & 0xC0) == 0x80) {
            --end;
        }
        units = units.substr(0, end);
    }
    AppendDecodedUnits(encoding, units, out);
}

void AppendDecodedPrefix(IniEncoding encoding, std::u16string_view units, std::size_t maxUnits,
                         std::u16string& out) {
    AppendDecodedUnits(encoding, units.substr(0, maxUnits + 1), out);
}

IniEncoding IniEncodingOf(ByteEncoding encoding) {
    switch (encoding) {
        case ByteEncoding::kUtf8:
            return IniEncoding::kUtf8;
        case ByteEncoding::kUtf8WithBom:
            return IniEncoding::kUtf8WithBom;
        case ByteEncoding::kUtf16LeWithBom:
            return IniEncoding::kUtf16LeWithBom;
        case ByteEncoding::kUtf16BeWithBom:
        case ByteEncoding::kSingleByte:
            break;
    }
    return IniEncoding::kWindows1251;
}

IniText IniText::FromBytes(std::string bytes) {
    IniText text;
    const std::string_view view = bytes;
    text.encoding_ = IniEncodingOf(DecideEncoding(view));
    if (text.encoding_ == IniEncoding::kUtf16LeWithBom) {
        // Only whole 16-bit units are taken. When the byte count after the BOM is odd, the last
        // byte goes to oddTail_.
        const std::size_t units = (view.size() - kUtf16LeBom.size()) / 2;
        AppendUtf16FromBytes(view.substr(kUtf16LeBom.size(), 2 * units), false, text.wide_);
        text.oddTail_ = view.substr(kUtf16LeBom.size() + 2 * units);
        return text;
    }
    // narrow_ keeps the BOM for ToBytes, while bomSize_ hides it from positions and NarrowUnits.
    if (text.encoding_ == IniEncoding::kUtf8WithBom)
        text.bomSize_ = kUtf8Bom.size();
    text.narrow_ = std::move(bytes);
    return text;
}

std::string IniText::ToBytes() const {
    if (!IsWide())
        return narrow_;
    // BOM, units and odd tail in the same order as read, so a UTF-16 text converts back to the
    // bytes it came from.
    std::string bytes(kUtf16LeBom);
    AppendBytesFromUtf16(wide_, false, bytes);
    bytes += oddTail_;
    return bytes;
}

void IniText::AppendDecoded(std::size_t begin, std::size_t end, std::u16string& out) const {
    if (IsWide()) {
        AppendDecodedUnits(encoding_, WideUnits().substr(begin, end - begin), out);
    } else {
        AppendDecodedUnits(encoding_, NarrowUnits().substr(begin, end - begin), out);
    }
}

bool IniText::Replace(std::size_t begin, std::size_t end, std::u16string_view text) {
    std::string encoded;
    switch (encoding_) {
        case IniEncoding::kUtf16LeWithBom:
            wide_.replace(begin, end - begin, text);
            return true;
        case IniEncoding::kUtf8:
        case IniEncoding::kUtf8WithBom:
            AppendUtf8FromUtf16(text, encoded);
            // Positions skip the BOM, so the BOM's size is added back to address narrow_.
            narrow_.replace(bomSize_ + begin, end - begin, encoded);
            return true;
        case IniEncoding::kWindows1251:
            // This fails before narrow_ is touched, which is why a failed Replace changes nothing.
            if (!AppendWindows1251FromUtf16(text, encoded))
                return false;
            narrow_.replace(begin, end - begin, encoded);
            if (HasNonAscii(narrow_) && IsValidUtf8(narrow_))
                ConvertToUtf8();
            return true;
    }
    return false;
}

void IniText::ConvertToUtf8() {
    if (encoding_ == IniEncoding::kUtf8 || encoding_ == IniEncoding::kUtf8WithBom)
        return;
    // Only Windows-1251 text comes here: UTF-16 takes every character.
    std::u16string all;
    // Decodes the whole text while the old encoding still applies.
    AppendDecoded(0, Size(), all);
    std::string bytes;
    AppendUtf8FromUtf16(all, bytes);
    *this = IniText();
    narrow_ = std::move(bytes);
}

}  // namespace morv

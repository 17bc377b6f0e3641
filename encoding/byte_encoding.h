// How a file's bytes encode its text: the one decision shared by Morv.ini and transcripts.
//
// A byte-order mark decides first (UTF-8, UTF-16 little- or big-endian); otherwise bytes that
// are well-formed UTF-8 (which includes plain ASCII and an empty file) are UTF-8, and anything
// else is text in some single-byte code page, which each reader names for itself (Morv.ini:
// always Windows-1251). A UTF-8 mark followed by bytes that are not UTF-8 counts as single-byte
// text too, mark and all, so that no byte is lost.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/unit_facts.h"

namespace morv {

enum class ByteEncoding {
    kUtf8,
    kUtf8WithBom,
    kUtf16LeWithBom,
    kUtf16BeWithBom,
    kSingleByte,
};

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kUtf16LeBom = "\xFF\xFE";
inline constexpr std::string_view kUtf16BeBom = "\xFE\xFF";

// The byte-order mark that starts a text in `encoding` (empty for none).
std::string_view ByteOrderMark(ByteEncoding encoding);

// The decision made on a file read piece by piece, so that memory stays small however big the
// file is. Feed it the bytes it has not consumed yet followed by the next piece (atEnd once the
// file has ended); it answers how many bytes it consumed, or nullopt once it has decided (it
// decides at the latest when fed atEnd).
class EncodingDecision {
public:
    std::optional<std::size_t> Feed(std::string_view bytes, bool atEnd);
    ByteEncoding Result() const { return result_; }

private:
    bool started_ = false;
    ByteEncoding result_ = ByteEncoding::kUtf8;
};

// The same decision over all of a file's bytes at once.
ByteEncoding DecideEncoding(std::string_view bytes);

// The same decision over a whole text in memory, decoding it on the way, which costs one pass
// instead of two: unless the text is kSingleByte, `out` (room for bytes.size() units) receives
// the UTF-16 text after the mark and `*units` its length (a dangling last byte of UTF-16 is no
// unit). Single-byte text is left to the caller, who knows its code page. `facts`, when given,
// receives the UnitFacts of the decoded text unless it is kSingleByte.
ByteEncoding DecideAndDecode(std::string_view bytes, char16_t* out, std::size_t* units,
                             UnitFacts* facts = nullptr);

// Text in UTF-16 without a byte-order mark, as some Windows programs write it: its byte order,
// or nullopt for anything else. Told by the high bytes of its code units: in Russian and
// English text nearly all of them are 0x00 (ASCII, «», the no-break space) or 0x04 (Cyrillic),
// bytes that text in UTF-8 or a code page never holds, in one place of each pair and hardly
// ever in the other. A unit 0, or more than a few control characters, is a binary file, not
// text. Looks at most at the first 64 KB; bytes of an odd count, or that start with a
// byte-order mark, are not this.
enum class ByteOrder { kLittleEndian, kBigEndian };
std::optional<ByteOrder> Utf16OrderWithoutMark(std::string_view bytes);

// UTF-16 code units from their bytes, two per unit in the given order; a dangling last byte is
// no unit (the caller decides what to do with it).
void AppendUtf16FromBytes(std::string_view bytes, bool bigEndian, std::u16string& out);

// The bytes of UTF-16 code units in the given order.
void AppendBytesFromUtf16(std::u16string_view units, bool bigEndian, std::string& out);

}  // namespace morv

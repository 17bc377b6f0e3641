/*
 * Decides how a file's bytes encode text, and turns UTF-16 bytes into code units and back.
 * EncodingDecision keeps its state across calls to Feed: the first call that sees enough bytes
 * looks for a byte-order mark, and each later call checks the bytes it consumes for valid UTF-8
 * until they fail or the file ends. DecideEncoding feeds everything at once, and DecideAndDecode
 * reaches the same answer while decoding into the caller's buffer. Utf16OrderWithoutMark counts
 * marker bytes on each side of every two-byte pair to find an unmarked UTF-16 byte order.
 */
#include "encoding/byte_encoding.h"

#include "encoding/utf8.h"

namespace morv {

std::string_view ByteOrderMark(ByteEncoding encoding) {
    switch (encoding) {
        case ByteEncoding::kUtf8WithBom:
            return kUtf8Bom;
        case ByteEncoding::kUtf16LeWithBom:
            return kUtf16LeBom;
        case ByteEncoding::kUtf16BeWithBom:
            return kUtf16BeBom;
        case ByteEncoding::kUtf8:
        case ByteEncoding::kSingleByte:
            break;
    }
    return {};
}

std::optional<std::size_t> EncodingDecision::Feed(std::string_view bytes, bool atEnd) {
    if (!started_) {
        // The UTF-8 mark is the longest mark at three bytes, so a shorter piece before the end
        // consumes nothing and the caller must feed these bytes again with more.
        if (!atEnd && bytes.size() < kUtf8Bom.size())
            return 0;  // need more to see a mark
        started_ = true;
        // A UTF-16 mark decides at once, with no UTF-8 check on what follows it.
        if (bytes.starts_with(kUtf16LeBom)) {
            result_ = ByteEncoding::kUtf16LeWithBom;
            return std::nullopt;
        }
        if (bytes.starts_with(kUtf16BeBom)) {
            result_ = ByteEncoding::kUtf16BeWithBom;
            return std::nullopt;
        }
        // The UTF-8 mark is itself valid UTF-8, so the check below covers it too; invalid bytes
        // later turn the result into kSingleByte, mark included.
        result_ = bytes.starts_with(kUtf8Bom) ? ByteEncoding::kUtf8WithBom : ByteEncoding::kUtf8;
    }
    // A multi-byte sequence cut off by the end of this piece is not consumed, so it is checked
    // whole with the next piece. At the file's end nothing is held back, so a cut sequence there
    // makes the text single-byte.
    const std::size_t tail = atEnd ? 0 : IncompleteUtf8Tail(bytes);
    if (!IsValidUtf8(bytes.substr(0, bytes.size() - tail))) {
        result_ = ByteEncoding::kSingleByte;
        return std::nullopt;
    }
    if (atEnd)
        return std::nullopt;
    // Still undecided: the caller drops the consumed bytes and feeds the held-back tail ahead of
    // the next piece.
    return bytes.size() - tail;
}

ByteEncoding DecideEncoding(std::string_view bytes) {
    EncodingDecision decision;
    decision.Feed(bytes, true);
    return decision.Result();
}

ByteEncoding DecideAndDecode(std::string_view bytes, char16_t* out, std::size_t* units,
                             UnitFacts* facts) {
    *units = 0;
    for (const ByteEncoding utf16 :
         {ByteEncoding::kUtf16LeWithBom, ByteEncoding::kUtf16BeWithBom}) {
        if (!bytes.starts_with(ByteOrderMark(utf16)))
            continue;
        // Both UTF-16 marks are two bytes long.
        const std::string_view body = bytes.substr(2);
        // This is the index of the high byte within each pair. For FF FE 41 00 (little-endian)
        // high is 1, so the unit is 0x00 << 8 | 0x41 = U+0041.
        const std::size_t high = utf16 == ByteEncoding::kUtf16BeWithBom ? 0 : 1;
        *units = body.size() / 2;
        for (std::size_t i = 0; i < *units; ++i) {
            out[i] = static_cast<char16_t>(static_cast<unsigned char>(body[2 * i + high]) << 8 |
                                           static_cast<unsigned char>(body[2 * i + 1 - high]));
        }
        if (facts != nullptr) {
            *facts = {};
            NoteUnits(out, *units, 0, *units, *facts);
        }
        return utf16;
    }
    // This is reached only when neither UTF-16 mark matched.
    const bool bom = bytes.starts_with(kUtf8Bom);
    const std::optional<std::size_t> decoded =
        DecodeUtf8IfValid(bytes.substr(bom ? kUtf8Bom.size() : 0), out, facts);
    if (!decoded)
        return ByteEncoding::kSingleByte;
    *units = *decoded;
    return bom ? ByteEncoding::kUtf8WithBom : ByteEncoding::kUtf8;
}

std::optional<ByteOrder> Utf16OrderWithoutMark(std::string_view bytes) {
    constexpr std::size_t kSample = std::size_t{1} << 16;
    // An odd count cannot be whole UTF-16 units, and text that starts with a mark is
    // DecideEncoding's case.
    if (bytes.empty() || bytes.size() % 2 != 0 || bytes.starts_with(kUtf16LeBom) ||
        bytes.starts_with(kUtf16BeBom) || bytes.starts_with(kUtf8Bom)) {
        return std::nullopt;
    }
    const std::string_view sample = bytes.substr(0, kSample);
    // Most files are UTF-8 or a code page, where neither byte occurs: they cost two scans that
    // run at the speed of memory.
    if (sample.find('\0') == std::string_view::npos &&
        sample.find('\x04') == std::string_view::npos) {
        return std::nullopt;
    }
    const auto marker = [](char byte) { return byte == '\0' || byte == '\x04'; };
    // A control character other than a tab or a line end: text has few.
    const auto control = [](char high, char low) {
        const auto c = static_cast<unsigned char>(low);
        return high == '\0' && c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f';
    };
    struct Order {
        std::size_t marked = 0;  // units whose high byte is a marker
        std::size_t other = 0;   // units whose low byte is one
        std::size_t controls = 0;
    } little, big;
    const std::size_t units = sample.size() / 2;
    // Each pair is scored both ways: little-endian takes the second byte as high, big-endian the
    // first.
    for (std::size_t i = 0; i < units; ++i) {
        const char first = sample[2 * i];
        const char second = sample[2 * i + 1];
        if (first == '\0' && second == '\0')
            return std::nullopt;  // U+0000: no text holds it
        little.marked += marker(second);
        little.other += marker(first);
        little.controls += control(second, first);
        big.marked += marker(first);
        big.other += marker(second);
        big.controls += control(first, second);
    }
    const auto reads = [units](const Order& order) {
        // At least three quarters of units need a marker in the high byte, at most 1/16 a marker
        // in the low byte, and at most 1/64 may be controls. For 1000 units that means at least
        // 750, at most 62 and at most 15.
        return order.marked * 4 >= units * 3 && order.other * 16 <= units &&
               order.controls * 64 <= units;
    };
    // Little-endian is tried first, so it wins when both orders read.
    if (reads(little))
        return ByteOrder::kLittleEndian;
    if (reads(big))
        return ByteOrder::kBigEndian;
    return std::nullopt;
}

void AppendUtf16FromBytes(std::string_view bytes, bool bigEndian, std::u16string& out) {
    const std::size_t units = bytes.size() / 2;
    const std::size_t high = bigEndian ? 0 : 1;
    out.reserve(out.size() + units);
    for (std::size_t i = 0; i < units; ++i) {
        const auto hi = static_cast<unsigned char>(bytes[2 * i + high]);
        const auto lo = static_cast<unsigned char>(bytes[2 * i + 1 - high]);
        out += static_cast<char16_t>(lo | hi << 8);
    }
}

// Big-endian writes the high byte first; little-endian writes the low byte first.
void AppendBytesFromUtf16(std::u16string_view units, bool bigEndian, std::string& out) {
    out.reserve(out.size() + 2 * units.size());
    for (char16_t c : units) {
        const auto hi = static_cast<char>(c >> 8);
        const auto lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
}

}  // namespace morv

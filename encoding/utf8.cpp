/*
 * Checks UTF-8, decodes it to UTF-16 and encodes UTF-16 back to UTF-8. IsValidUtf8 and
 * DecodeUtf8IfValid apply the same lead and second-byte ranges, so a text the first accepts is one
 * the second decodes. AppendUtf16FromUtf8 relies on that check and reads continuation bytes
 * without bounds tests. DecodeUtf8IfValid alternates between the vector decoder of utf8_vector.h,
 * an eight-byte ASCII skip and a one-character scalar step, and gathers UnitFacts from the bytes
 * as it goes. IncompleteUtf8Tail lets a caller check a stream in pieces, and AppendUtf8FromUtf16
 * goes back the other way through AppendCodePoint.
 */
#include "encoding/utf8.h"

#include <cstdint>
#include <cstring>

#include "encoding/utf8_vector.h"

namespace morv {
namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Writes cp as one to four bytes chosen by its range; e.g. 0x416 gives 0xD0 (0xC0 | 0x10), then
// 0x96 (0x80 | 0x16). Its only caller passes a paired code point up to 0x10FFFF, U+FFFD or a
// non-surrogate unit.
void AppendCodePoint(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        // Settings files are nearly all ASCII: skip it eight bytes at a time.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            // Any byte with its top bit set stops the skip, and that byte is then judged below,
            // one character at a time.
            if (word & 0x8080808080808080ull)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0)
                low = 0xA0;  // no overlong forms
            if (b == 0xED)
                high = 0x9F;  // no surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0)
                low = 0x90;
            if (b == 0xF4)
                high = 0x8F;  // nothing above U+10FFFF
        } else {
            // Bytes 0x80-0xC1 (a continuation without its lead, or a lead that could only give
            // overlong forms) and 0xF5-0xFF start no character.
            return false;
        }
        // A character cut off by the end of the text fails here; IncompleteUtf8Tail gives the
        // bytes to hold back when text is checked in pieces.
        if (n - i < length)
            return false;
        // Example: E0 80 80 would spell U+0000 in three bytes, and it fails because 0x80 is below
        // low = 0xA0.
        if (p[i + 1] < low || p[i + 1] > high)
            return false;
        // Only the second byte has a narrowed range; the later ones need only be 0x80-0xBF.
        for (std::size_t k = 2; k < length; ++k) {
            if (!IsContinuation(p[i + k]))
                return false;
        }
        i += length;
    }
    return true;
}

std::optional<std::size_t> DecodeUtf8IfValid(std::string_view bytes, char16_t* out,
                                             UnitFacts* facts) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0, o = 0;
    std::size_t vectorAgain = 0;  // where the vector decoder is tried next
    // The facts are noted on the way, each byte judged where it is decoded: a CR with the byte
    // after it, an LF with the byte before it (the vector decoder judges both from the CR's
    // side, and the LF at the start of its run is judged here).
    UnitFacts noted;
    const auto noteAscii = [&](std::size_t at) {
        switch (p[at]) {
            case '\r':
                noted.otherLineEnd |= !(at + 1 < n && p[at + 1] == '\n');
                break;
            case '\n':
                noted.otherLineEnd |= !(at > 0 && p[at - 1] == '\r');
                break;
            case 0:
                noted.zeroUnit = true;
                break;
            default:
                break;
        }
    };
    while (i < n) {
        if (i >= vectorAgain) {
            if (p[i] == '\n')
                noteAscii(i);
            // Example: a run that stops at i = 100 after taking bytes sets vectorAgain = 101, so
            // the vector is tried again after the one character at 100; a run that refuses at i =
            // 100 sets 164, so the scalar steps take that block.
            const Utf8Run run = DecodeUtf8ShortRun(p + i, n - i, out + o);
            i += run.bytes;
            o += run.units;
            noted.otherLineEnd |= run.lineEndAstray;
            noted.zeroUnit |= run.zeroByte;
            // It stopped at a character it leaves to this loop (tried again right after it), or
            // at a block it refused (decoded here one character at a time).
            vectorAgain = run.bytes > 0 ? i + 1 : i + kUtf8VectorBlock;
            if (i >= n)
                break;
        }
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (word & 0x8080808080808080ull)
                break;
            // Some byte below 0x0E: a CR, an LF or a 0 among them perhaps.
            if ((word - 0x0E0E0E0E0E0E0E0Eull) & ~word & 0x8080808080808080ull) {
                // The test only tells that such a byte may be there, so each of the eight goes
                // through noteAscii, which acts on CR, LF and 0 alone.
                for (int k = 0; k < 8; ++k)
                    noteAscii(i + k);
            }
            // The bytes are copied only once the whole word is known to be ASCII; each byte widens
            // to one unit.
            for (int k = 0; k < 8; ++k)
                out[o + k] = p[i + k];
            i += 8;
            o += 8;
        }
        if (i >= n)
            break;
        const unsigned char b = p[i];
        if (b < 0x80) {
            // Bytes below 0x0E are the only ones noteAscii acts on, so the rest skip it.
            if (b < 0x0E)
                noteAscii(i);
            out[o++] = b;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF) {  // Cyrillic: the common case after ASCII
            if (i + 1 >= n || !IsContinuation(p[i + 1]))
                return std::nullopt;
            // Example: D0 96 gives (0x10 << 6) | 0x16 = 0x416. The lead range C2-DF already rules
            // out overlong forms, so any continuation byte may follow it.
            out[o++] = static_cast<char16_t>((b & 0x1F) << 6 | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            const unsigned char low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
            const unsigned char high = b == 0xED ? 0x9F : 0xBF;  // no surrogates
            // i + 2 >= n means fewer than three bytes remain; a character cut off at the end makes
            // the whole text invalid.
            if (i + 2 >= n || p[i + 1] < low || p[i + 1] > high || !IsContinuation(p[i + 2]))
                return std::nullopt;
            const auto unit = static_cast<char16_t>((b & 0x0F) << 12 | (p[i + 1] & 0x3F) << 6 |
                                                    (p[i + 2] & 0x3F));
            // Only three-byte characters can give these units. U+2029 is a line end other than CR
            // LF, and masking with 0xFFFE lets one test match both U+FDD0 and U+FDD1.
            noted.otherLineEnd |= unit == u'\u2029';
            noted.frameMark |= (unit & 0xFFFE) == 0xFDD0;
            out[o++] = unit;
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            const unsigned char low = b == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = b == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
            if (i + 3 >= n || p[i + 1] < low || p[i + 1] > high || !IsContinuation(p[i + 2]) ||
                !IsContinuation(p[i + 3])) {
                return std::nullopt;
            }
            const char32_t cp = (char32_t{b} & 0x07) << 18 | (char32_t{p[i + 1]} & 0x3F) << 12 |
                                (char32_t{p[i + 2]} & 0x3F) << 6 | (p[i + 3] & 0x3F);
            // Example: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D (0xD800 + 0x3D) and
            // 0xDE00 (0xDC00 + 0x200). Four bytes become two units, so out needs no more than
            // bytes.size() units.
            out[o++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    // Every invalid exit above returns before this line, so facts are handed over for valid text
    // alone.
    if (facts != nullptr)
        *facts = noted;
    return o;
}

// Walks back over at most three continuation bytes to the lead and compares the length that lead
// announces with the bytes present. E2 82 at the end gives 2 and a whole E2 82 AC gives 0. An
// ASCII last byte, or three continuation bytes with no lead among them, also gives 0.
std::size_t IncompleteUtf8Tail(std::string_view bytes) {
    for (std::size_t k = 1; k <= 3 && k <= bytes.size(); ++k) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - k]);
        if (IsContinuation(b))
            continue;
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > k ? k : 0;
    }
    return 0;
}

// The byte count comes from the lead alone, so `bytes` must pass IsValidUtf8 first. Reserving n
// units is enough, since no character yields more units than it has bytes.
void AppendUtf16FromUtf8(std::string_view bytes, std::u16string& out) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    out.reserve(out.size() + n);
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char32_t cp;
        if (b < 0x80) {
            cp = b;
            i += 1;
        } else if (b < 0xE0) {
            cp = (char32_t{b} & 0x1F) << 6 | (p[i + 1] & 0x3F);
            i += 2;
        } else if (b < 0xF0) {
            cp = (char32_t{b} & 0x0F) << 12 | (char32_t{p[i + 1]} & 0x3F) << 6 | (p[i + 2] & 0x3F);
            i += 3;
        } else {
            cp = (char32_t{b} & 0x07) << 18 | (char32_t{p[i + 1]} & 0x3F) << 12 |
                 (char32_t{p[i + 2]} & 0x3F) << 6 | (p[i + 3] & 0x3F);
            i += 4;
        }
        if (cp < 0x10000) {
            out += static_cast<char16_t>(cp);
        } else {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
    }
}

void AppendUtf8FromUtf16(std::u16string_view text, std::string& out) {
    // One byte per unit is a lower bound: a unit below U+0800 takes up to two bytes, any other
    // lone unit three, and a surrogate pair four.
    out.reserve(out.size() + text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // A high surrogate followed by a low one makes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600. Any other surrogate stands alone and becomes U+FFFD.
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendCodePoint(0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i + 1] - 0xDC00), out);
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            AppendCodePoint(0xFFFD, out);
        } else {
            AppendCodePoint(c, out);
        }
    }
}

}  // namespace morv

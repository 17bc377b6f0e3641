/*
 * Decodes UTF-8 without failing. SkipAscii lets plain runs be copied eight bytes at a time.
 * SequenceAt takes each remaining character or, when it is broken, its maximal subpart, and
 * DecodeUtf8Leniently writes each such subpart as one U+FFFD. The lead and second-byte ranges are
 * those of the strict decoder, so well-formed input decodes the same way.
 */
#include "encoding/utf8_lenient.h"

#include <cstdint>
#include <cstring>

namespace morv {
namespace {

struct Sequence {
    std::size_t length;  // bytes taken: the whole character, or the maximal subpart
    bool wellFormed;
    char32_t codePoint;  // when wellFormed
};

// The sequence at p[i], i < n.
Sequence SequenceAt(const unsigned char* p, std::size_t i, std::size_t n) {
    const unsigned char b = p[i];
    // ASCII still reaches this point when SkipAscii stopped at a word whose non-ASCII byte lies
    // further on, or with fewer than eight bytes left.
    if (b < 0x80)
        return {1, true, b};
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    char32_t codePoint;
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        codePoint = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        codePoint = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;  // no overlong forms
        if (b == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        codePoint = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        if (b == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        // A continuation byte, 0xC0, 0xC1 or 0xF5-0xFF starts nothing and becomes one U+FFFD by
        // itself.
        return {1, false, 0};
    }
    // A bad second byte leaves the lead alone as the subpart: ED A0 80 gives three U+FFFD, since
    // 0xA0 is above high = 0x9F, and A0 and 80 then each fail as lone continuations.
    if (i + 1 >= n || p[i + 1] < low || p[i + 1] > high)
        return {1, false, 0};
    codePoint = codePoint << 6 | (p[i + 1] & 0x3F);
    for (std::size_t k = 2; k < length; ++k) {
        // A failure at byte k keeps the k bytes before it as one subpart: E2 82 41 gives one
        // U+FFFD, then 'A'.
        if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
            return {k, false, 0};
        codePoint = codePoint << 6 | (p[i + k] & 0x3F);
    }
    return {length, true, codePoint};
}

// Skips ASCII eight bytes at a time, from i; returns where the next non-ASCII byte may be.
std::size_t SkipAscii(const unsigned char* p, std::size_t i, std::size_t n) {
    while (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
        i += 8;
    }
    return i;
}

}  // namespace

std::size_t DecodeUtf8Leniently(std::string_view bytes, char16_t* out,
                                std::vector<std::size_t>* replacedAt) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0, o = 0;
    while (i < n) {
        const std::size_t ascii = SkipAscii(p, i, n);
        for (; i < ascii; ++i)
            out[o++] = p[i];
        if (i >= n)
            break;
        const Sequence s = SequenceAt(p, i, n);
        i += s.length;
        if (!s.wellFormed) {
            // The offset is taken before the write, so it is the index of the U+FFFD itself.
            if (replacedAt != nullptr)
                replacedAt->push_back(o);
            out[o++] = u'\uFFFD';
        } else if (s.codePoint < 0x10000) {
            out[o++] = static_cast<char16_t>(s.codePoint);
        } else {
            out[o++] = static_cast<char16_t>(0xD800 + ((s.codePoint - 0x10000) >> 10));
            out[o++] = static_cast<char16_t>(0xDC00 + ((s.codePoint - 0x10000) & 0x3FF));
        }
    }
    return o;
}

}  // namespace morv

/*
 * Finds the first of two UTF-16 units from a position on. With SSE2, eight units are compared per
 * 128-bit block, and a plain loop then scans the tail shorter than a block.
 */
#include "checks/unit_search.h"

namespace morv {

std::size_t FindEitherUnit(std::u16string_view text, std::size_t from, char16_t a, char16_t b) {
    const char16_t* units = text.data();
    const std::size_t size = text.size();
    std::size_t i = from;
#if defined(__SSE2__)
    constexpr std::size_t kBlock = 8;  // units in one 128-bit register
    const __m128i wantA = _mm_set1_epi16(static_cast<short>(a));
    const __m128i wantB = _mm_set1_epi16(static_cast<short>(b));
    for (; i + kBlock <= size; i += kBlock) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const __m128i hits =
            _mm_or_si128(_mm_cmpeq_epi16(block, wantA), _mm_cmpeq_epi16(block, wantB));
        // The byte mask holds two bits per 16-bit unit, so the lowest set bit divided by two is
        // the unit's index in the block.
        const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits));
        if (mask != 0)
            return i + static_cast<std::size_t>(__builtin_ctz(mask)) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (units[i] == a || units[i] == b)
            return i;
    }
    return size;
}

}  // namespace morv

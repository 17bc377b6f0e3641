// Finding code units in UTF-16 text a block of units at a time. Transcripts are long and the
// units the checks look for are rare: a line end every few hundred units, a mark every few
// dozen. The searches compare a whole block at once and look closer only at a block that
// holds one.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

// The first position at or after `from` holding `a` or `b`, or text.size() when none does.
std::size_t FindEitherUnit(std::u16string_view text, std::size_t from, char16_t a, char16_t b);

// A set of at most 16 code units to look for at once.
class UnitSet {
public:
    static constexpr std::size_t kMaxUnits = 16;

    // False when the set is full already; adding a unit twice is harmless.
    bool Add(char16_t unit) {
        for (std::size_t k = 0; k < size_; ++k) {
            if (units_[k] == unit)
                return true;
        }
        if (size_ == kMaxUnits)
            return false;
        units_[size_++] = unit;
        return true;
    }
    bool Contains(char16_t unit) const {
        for (std::size_t k = 0; k < size_; ++k) {
            if (units_[k] == unit)
                return true;
        }
        return false;
    }

    // Calls found(position) for each position in [from, to) whose unit is in the set, in order.
    template <class Found>
    void ForEachIn(std::u16string_view text, std::size_t from, std::size_t to,
                   Found&& found) const {
        // As many comparisons per block as the set needs, rounded up to a power of two, so
        // that the compiler keeps every wanted unit in a register.
        if (size_ <= 2)
            ForEachOf<2>(text, from, to, found);
        else if (size_ <= 4)
            ForEachOf<4>(text, from, to, found);
        else if (size_ <= 8)
            ForEachOf<8>(text, from, to, found);
        else
            ForEachOf<16>(text, from, to, found);
    }

private:
    template <std::size_t N, class Found>
    void ForEachOf(std::u16string_view text, std::size_t from, std::size_t to, Found& found) const {
        const char16_t* units = text.data();
        std::size_t i = from;
        if (size_ == 0)
            return;
#if defined(__SSE2__)
        constexpr std::size_t kBlock = 8;  // units in one 128-bit register
        __m128i wanted[N];
        for (std::size_t k = 0; k < N; ++k)  // the first unit fills the places left over
            wanted[k] = _mm_set1_epi16(static_cast<short>(units_[k < size_ ? k : 0]));
        for (; i + kBlock <= to; i += kBlock) {
            const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
            __m128i hits = _mm_cmpeq_epi16(block, wanted[0]);
            for (std::size_t k = 1; k < N; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(block, wanted[k]));
            // One byte per unit, then one bit per byte.
            unsigned mask =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(hits, hits))) & 0xFFu;
            for (; mask != 0; mask &= mask - 1)
                found(i + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
#endif
        for (; i < to; ++i) {
            if (Contains(units[i]))
                found(i);
        }
    }

    std::array<char16_t, kMaxUnits> units_ = {};
    std::size_t size_ = 0;
};

}  // namespace morv

#include "encoding/utf8_damage.h"

// Compiled once per instruction set Highway knows; the best the processor has is picked when
// first called.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "encoding/utf8_damage.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Where the sequences of a text start and end depends on no more than the three bytes before
// each byte, which is what lets every byte be judged at once, in no order:
// - a byte from 0xC0 up always starts a sequence (no sequence takes it as a continuation);
// - a well-formed character of two to four bytes is recognised at its last byte, from the
//   bytes before it;
// - a continuation byte (0x80-0xBF) starts an undecodable sequence of its own unless the lead
//   one to three bytes before it took it in, which that lead and the bytes between tell.
// Every sequence that starts on a byte from 0x80 up is non-ASCII; those that are not
// well-formed characters are the undecodable ones.

HWY_BEFORE_NAMESPACE();
namespace morv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

struct Tally {
    std::size_t nonAsciiStarts = 0;
    std::size_t wellFormed = 0;
};

// Counts the sequences that start, and the characters that end, at the first `count` of the
// bytes at `at`; at[-3] to at[lanes - 1] must be readable, and bytes before a text's start
// read as ASCII.
template <class D>
void CountBlock(D d, const uint8_t* at, std::size_t count, Tally& tally) {
    const auto here = hn::LoadU(d, at);
    const auto continuationBits = hn::Set(d, 0x80);
    if (hn::AllFalse(d, hn::Eq(hn::And(here, continuationBits), continuationBits)))
        return;  // ASCII alone neither starts nor ends a non-ASCII sequence
    const auto back1 = hn::LoadU(d, at - 1);
    const auto back2 = hn::LoadU(d, at - 2);
    const auto back3 = hn::LoadU(d, at - 3);

    const auto topTwoBits = hn::Set(d, 0xC0);
    const auto isContinuation = [&](auto bytes) {
        return hn::Eq(hn::And(bytes, topTwoBits), continuationBits);
    };
    const auto atLeast = [&](auto bytes, uint8_t low) {
        return hn::Eq(hn::Max(bytes, hn::Set(d, low)), bytes);
    };
    const auto atMost = [&](auto bytes, uint8_t high) {
        return hn::Eq(hn::Min(bytes, hn::Set(d, high)), bytes);
    };
    // Whether `second` may follow `lead` in a well-formed character: only leads 0xC2-0xF4,
    // and for four of them a narrower range than 0x80-0xBF (no overlong forms, no surrogates,
    // nothing above U+10FFFF).
    const auto continues = [&](auto lead, auto second) {
        const auto low = hn::IfThenElse(
            hn::Eq(lead, hn::Set(d, 0xE0)), hn::Set(d, 0xA0),
            hn::IfThenElse(hn::Eq(lead, hn::Set(d, 0xF0)), hn::Set(d, 0x90), continuationBits));
        const auto high = hn::IfThenElse(
            hn::Eq(lead, hn::Set(d, 0xED)), hn::Set(d, 0x9F),
            hn::IfThenElse(hn::Eq(lead, hn::Set(d, 0xF4)), hn::Set(d, 0x8F), hn::Set(d, 0xBF)));
        const auto inLeadRange = hn::And(atLeast(lead, 0xC2), atMost(lead, 0xF4));
        return hn::And(inLeadRange, hn::And(hn::Eq(hn::Max(second, low), second),
                                            hn::Eq(hn::Min(second, high), second)));
    };

    const auto continuation = isContinuation(here);
    const auto continuation1 = isContinuation(back1);
    const auto second = continues(back1, here);  // this byte second of a character
    const auto third = hn::And(continues(back2, back1), continuation);
    const auto fourth = hn::And(hn::And(continues(back3, back2), continuation1), continuation);
    const auto leadOfFour3 = atLeast(back3, 0xF0);
    const auto leadOfThreeOrFour2 = atLeast(back2, 0xE0);

    // A lead of three or four bytes takes its third byte in even when the character fails
    // after it, and a lead of four its fourth.
    const auto takenIn =
        hn::Or(second, hn::Or(hn::And(third, leadOfThreeOrFour2), hn::And(fourth, leadOfFour3)));
    const auto ends =
        hn::Or(hn::And(second, atMost(back1, 0xDF)),
               hn::Or(hn::And(third, hn::And(leadOfThreeOrFour2, atMost(back2, 0xEF))),
                      hn::And(fourth, leadOfFour3)));
    const auto starts = hn::Or(atLeast(here, 0xC0), hn::AndNot(takenIn, continuation));

    const auto inBlock = hn::FirstN(d, count);
    tally.nonAsciiStarts += hn::CountTrue(d, hn::And(starts, inBlock));
    tally.wellFormed += hn::CountTrue(d, hn::And(ends, inBlock));
}

Utf8Damage CountDamage(const uint8_t* bytes, std::size_t size) {
    const hn::ScalableTag<uint8_t> d;
    const std::size_t lanes = hn::Lanes(d);
    constexpr std::size_t kBefore = 3;  // bytes a block looks back at
    // The text's edges are counted from a copy with ASCII around them.
    HWY_ALIGN uint8_t edge[kBefore + 2 * HWY_MAX_BYTES] = {};
    Tally tally;

    const std::size_t head = std::min(size, kBefore);
    std::memcpy(edge + kBefore, bytes, head);
    for (std::size_t i = 0; i < head; i += lanes)
        CountBlock(d, edge + kBefore + i, std::min(lanes, head - i), tally);

    std::size_t i = head;
    for (; i + lanes <= size; i += lanes) {
        CountBlock(d, bytes + i, lanes, tally);
        // Give up on UTF-8 once even the best the rest could hold would not do: every two of
        // its bytes a well-formed character, and the character astride the block's end, if
        // any, well-formed after all (one more well-formed and one less undecodable).
        const std::size_t undecodable = tally.nonAsciiStarts - tally.wellFormed;
        const std::size_t bestWellFormed = tally.wellFormed + 1 + (size - i - lanes) / 2;
        if (undecodable > 1 && !IsMostlyUtf8({bestWellFormed, undecodable - 1}))
            return {tally.wellFormed, undecodable};
    }
    if (i < size) {
        std::memset(edge, 0, sizeof edge);
        std::memcpy(edge, bytes + i - kBefore, kBefore + size - i);
        CountBlock(d, edge + kBefore, size - i, tally);
    }
    return {tally.wellFormed, tally.nonAsciiStarts - tally.wellFormed};
}

}  // namespace HWY_NAMESPACE
}  // namespace morv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv {

HWY_EXPORT(CountDamage);

Utf8Damage CountUtf8Damage(std::string_view bytes) {
    return HWY_DYNAMIC_DISPATCH(CountDamage)(reinterpret_cast<const uint8_t*>(bytes.data()),
                                             bytes.size());
}

}  // namespace morv
#endif

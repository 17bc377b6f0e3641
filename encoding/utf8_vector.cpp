#include "encoding/utf8_vector.h"

// Compiled once per instruction set Highway knows; the best the processor has is picked when
// first called.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "encoding/utf8_vector.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>

HWY_BEFORE_NAMESPACE();
namespace morv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

Utf8Run DecodeShortRun(const unsigned char* bytes, std::size_t size, char16_t* out) {
#if HWY_TARGET == HWY_SCALAR
    (void)bytes, (void)size, (void)out;
    return {0, 0, false, false};  // one byte at a time: the caller's own loop does as well
#else
    const hn::ScalableTag<uint8_t> d8;
    const hn::Repartition<uint16_t, decltype(d8)> d16;  // half as many lanes
    const hn::Half<decltype(d8)> half8;
    const std::size_t lanes = hn::Lanes(d8);
    const std::size_t halfLanes = lanes / 2;
    auto* out16 = reinterpret_cast<uint16_t*>(out);

    // Bit tests only: every comparison here is of bit patterns.
    const auto topTwoBits = hn::Set(d8, 0xC0);
    const auto continuationBits = hn::Set(d8, 0x80);
    const auto topThreeBits = hn::Set(d8, 0xE0);  // all three set: a lead of 3 bytes or more
    const auto overlongLead = hn::Set(d8, 0xC0);  // 0xC0 and 0xC1 once the low bit is cleared
    const auto notLowBit = hn::Set(d8, 0xFE);
    const auto topBit16 = hn::Set(d16, 0x80);
    const auto topTwoBits16 = hn::Set(d16, 0xC0);
    const auto leadPayload = hn::Set(d16, 0x1F);
    const auto continuationPayload = hn::Set(d16, 0x3F);
    const auto cr = hn::Set(d8, '\r');
    const auto lf = hn::Set(d8, '\n');
    const auto zero = hn::Zero(d8);
    // Lanes that hold a line-end fact, gathered over all blocks and looked at once at the end.
    auto astray = zero, zeros = zero;

    std::size_t in = 0, produced = 0;
    // One byte past each block is read: the continuation of a lead in its last lane.
    while (in + lanes + 1 <= size) {
        const unsigned char* p = bytes + in;
        if ((p[0] & 0xC0) == 0x80)
            break;  // a continuation byte without its lead
        const auto here = hn::LoadU(d8, p);
        const auto next = hn::LoadU(d8, p + 1);
        // CR and LF stand for themselves in UTF-8, and a CR LF is the same two bytes in a row.
        astray = hn::Or(astray, hn::Xor(hn::VecFromMask(d8, hn::Eq(here, cr)),
                                        hn::VecFromMask(d8, hn::Eq(next, lf))));
        zeros = hn::Or(zeros, hn::VecFromMask(d8, hn::Eq(here, zero)));
        // Three- and four-byte characters and bytes UTF-8 never holds end the run: the block is
        // decoded up to the first of them.
        const auto other = hn::Or(hn::Eq(hn::And(here, topThreeBits), topThreeBits),
                                  hn::Eq(hn::And(here, notLowBit), overlongLead));
        const intptr_t firstOther = hn::FindFirstTrue(d8, other);
        if (firstOther == 0)
            break;
        const std::size_t usable = firstOther < 0 ? lanes : std::size_t(firstOther);
        // Every lead (0xC2-0xDF) is followed by a continuation byte, and every continuation
        // byte but one in the first lane (excluded above) follows a lead.
        const auto lead = hn::VecFromMask(d8, hn::Eq(hn::And(here, topTwoBits), topTwoBits));
        const auto nextIsContinuation =
            hn::VecFromMask(d8, hn::Eq(hn::And(next, topTwoBits), continuationBits));
        if (!hn::AllFalse(d8, hn::AndNot(hn::Eq(lead, nextIsContinuation), hn::FirstN(d8, usable))))
            break;
        // A lead in the last lane is left to the next block.
        const std::size_t taken = usable == lanes && p[lanes - 1] >= 0xC0 ? lanes - 1 : usable;

        const auto decodeHalf = [&](auto here8, auto next8, std::size_t keepLanes) {
            const auto unit = hn::PromoteTo(d16, here8);
            const auto following = hn::PromoteTo(d16, next8);
            const auto twoByte = hn::Or(hn::ShiftLeft<6>(hn::And(unit, leadPayload)),
                                        hn::And(following, continuationPayload));
            const auto isAscii = hn::Eq(hn::And(unit, topBit16), hn::Zero(d16));
            const auto isLead = hn::Eq(hn::And(unit, topTwoBits16), topTwoBits16);
            const auto value = hn::IfThenElse(isAscii, unit, twoByte);
            const auto keep = hn::And(hn::Or(isAscii, isLead), hn::FirstN(d16, keepLanes));
            produced += hn::CompressStore(value, keep, d16, out16 + produced);
        };
        const std::size_t lowerTaken = std::min(taken, halfLanes);
        decodeHalf(hn::LowerHalf(half8, here), hn::LowerHalf(half8, next), lowerTaken);
        if (taken > lowerTaken) {
            decodeHalf(hn::UpperHalf(half8, here), hn::UpperHalf(half8, next), taken - lowerTaken);
        }
        in += taken;
        if (usable < lanes)
            break;
    }
    return {in, produced, !hn::AllFalse(d8, hn::MaskFromVec(astray)),
            !hn::AllFalse(d8, hn::MaskFromVec(zeros))};
#endif
}

}  // namespace HWY_NAMESPACE
}  // namespace morv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv {

HWY_EXPORT(DecodeShortRun);

Utf8Run DecodeUtf8ShortRun(const unsigned char* bytes, std::size_t size, char16_t* out) {
    return HWY_DYNAMIC_DISPATCH(DecodeShortRun)(bytes, size, out);
}

}  // namespace morv
#endif

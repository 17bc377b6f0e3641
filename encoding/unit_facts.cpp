#include "encoding/unit_facts.h"

// Compiled once per instruction set Highway knows; the best the processor has is picked when
// first called.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "encoding/unit_facts.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace morv {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void NoteUnitsIn(const char16_t* units, std::size_t size, std::size_t from, std::size_t to,
                 UnitFacts& facts) {
    const auto noteOne = [&](std::size_t i) {
        const char16_t c = units[i];
        if (c == u'\r')
            facts.otherLineEnd |= !(i + 1 < size && units[i + 1] == u'\n');
        else if (c == u'\n')
            facts.otherLineEnd |= !(i > 0 && units[i - 1] == u'\r');
        else if (c == u'\u2029')
            facts.otherLineEnd = true;
        else if ((c & 0xFFFE) == 0xFDD0)
            facts.frameMark = true;
        else if (c == 0)
            facts.zeroUnit = true;
    };
    std::size_t i = from;
    if (i == 0 && i < to)
        noteOne(i++);  // nothing before it to read
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* u = reinterpret_cast<const uint16_t*>(units);
    const auto cr = hn::Set(d, u'\r');
    const auto lf = hn::Set(d, u'\n');
    const auto paragraphSeparator = hn::Set(d, 0x2029);
    const auto notLowBit = hn::Set(d, 0xFFFE);
    const auto frameStart = hn::Set(d, 0xFDD0);
    const auto zero = hn::Zero(d);
    // Every lane that holds one, gathered over the whole stretch and looked at once.
    auto lineEnds = zero, frames = zero, zeros = zero;
    // Each lane is read with the unit before and after it.
    while (i + lanes <= to && i + lanes < size) {
        const auto before = hn::LoadU(d, u + i - 1);
        const auto here = hn::LoadU(d, u + i);
        const auto after = hn::LoadU(d, u + i + 1);
        const auto loneCr = hn::AndNot(hn::Eq(after, lf), hn::Eq(here, cr));
        const auto loneLf = hn::AndNot(hn::Eq(before, cr), hn::Eq(here, lf));
        lineEnds = hn::Or(lineEnds, hn::VecFromMask(d, hn::Or(hn::Or(loneCr, loneLf),
                                                              hn::Eq(here, paragraphSeparator))));
        frames = hn::Or(frames, hn::VecFromMask(d, hn::Eq(hn::And(here, notLowBit), frameStart)));
        zeros = hn::Or(zeros, hn::VecFromMask(d, hn::Eq(here, zero)));
        i += lanes;
    }
    facts.otherLineEnd |= !hn::AllFalse(d, hn::MaskFromVec(lineEnds));
    facts.frameMark |= !hn::AllFalse(d, hn::MaskFromVec(frames));
    facts.zeroUnit |= !hn::AllFalse(d, hn::MaskFromVec(zeros));
#endif
    for (; i < to; ++i)
        noteOne(i);
}

}  // namespace HWY_NAMESPACE
}  // namespace morv
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv {

HWY_EXPORT(NoteUnitsIn);

void NoteUnits(const char16_t* units, std::size_t size, std::size_t from, std::size_t to,
               UnitFacts& facts) {
    HWY_DYNAMIC_DISPATCH(NoteUnitsIn)(units, size, from, to, facts);
}

}  // namespace morv
#endif

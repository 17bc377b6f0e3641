/*
 * Measures how long a run of IsNarrowUnit code units is, starting at `from`. Highway compiles
 * NarrowRunLengthIn once for each target, and NarrowRunLength picks the best one for the running
 * CPU. Each version tests whole vectors of units and then finishes the rest one unit at a time.
 */
#include "cli/narrow_run.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each target, so this must be this file's
// own path.
#define HWY_TARGET_INCLUDE "cli/narrow_run.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace morv::cli {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

std::size_t NarrowRunLengthIn(const char16_t* text, std::size_t from, std::size_t to) {
    std::size_t i = from;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* units = reinterpret_cast<const uint16_t*>(text);
    // Each range as one unsigned comparison: below its start wraps round to far above its end.
    const auto asciiStart = hn::Set(d, 0x20), asciiCount = hn::Set(d, 0x7F - 0x20);
    const auto latinStart = hn::Set(d, 0xA0), latinCount = hn::Set(d, 0x300 - 0xA0);
    const auto cyrillicStart = hn::Set(d, 0x400), cyrillicCount = hn::Set(d, 0x483 - 0x400);
    // Only whole vectors that end at or before `to` are loaded; the units left over go to the
    // scalar loop below.
    while (i + lanes <= to) {
        const auto here = hn::LoadU(d, units + i);
        // Example: unit 0x41 gives 0x41 - 0x20 = 0x21 < 0x5F, so it is narrow; unit 0x7F gives
        // 0x5F, which is not less, so it is not.
        const auto narrow = hn::Or(hn::Lt(hn::Sub(here, asciiStart), asciiCount),
                                   hn::Or(hn::Lt(hn::Sub(here, latinStart), latinCount),
                                          hn::Lt(hn::Sub(here, cyrillicStart), cyrillicCount)));
        // FindFirstTrue gives -1 when every lane is narrow, and the loop then moves on a whole
        // vector.
        const intptr_t firstOther = hn::FindFirstTrue(d, hn::Not(narrow));
        if (firstOther >= 0)
            return i + std::size_t(firstOther) - from;
        i += lanes;
    }
#endif
    // Handles the tail after the vectors, and the whole range on the scalar target.
    while (i < to && IsNarrowUnit(text[i]))
        ++i;
    return i - from;
}

}  // namespace HWY_NAMESPACE
}  // namespace morv::cli
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv::cli {

// Builds the table of per-target versions that HWY_DYNAMIC_DISPATCH chooses from.
HWY_EXPORT(NarrowRunLengthIn);

std::size_t NarrowRunLength(std::u16string_view text, std::size_t from, std::size_t to) {
    return HWY_DYNAMIC_DISPATCH(NarrowRunLengthIn)(text.data(), from, to);
}

}  // namespace morv::cli
#endif

/*
 * Counts line ends and tests whether every paragraph break is CR LF, over UTF-16 text. The code is
 * built once per Highway target and picked at run time for the processor in use. Each function
 * first runs a vector loop over whole blocks of lanes, as long as a block and the units it also
 * looks at fit in the text. It then finishes the remaining units one at a time under the same
 * rule, so the vector path and the unit path agree. The exported wrappers at the end take a string
 * view and pass on its data and size.
 */
#include "cli/line_ends.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here again for each target, so the code between
// HWY_BEFORE_NAMESPACE and HWY_AFTER_NAMESPACE is compiled once per instruction set.
#define HWY_TARGET_INCLUDE "cli/line_ends.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep
#include <hwy/highway.h>

#include "checks/line_column.h"
#include "checks/pane_text.h"

HWY_BEFORE_NAMESPACE();
namespace morv::cli {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

std::size_t CountLineEndsIn(const char16_t* text, std::size_t size, std::size_t from,
                            std::size_t to, std::size_t* lastNear) {
    std::size_t count = 0;
    std::size_t i = from;
    std::size_t last = from;  // the start of the last block that held one
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* units = reinterpret_cast<const uint16_t*>(text);
    const auto cr = hn::Set(d, u'\r');
    const auto lf = hn::Set(d, u'\n');
    const auto lineSeparator = hn::Set(d, 0x2028);
    const auto paragraphSeparator = hn::Set(d, 0x2029);
    const auto frameStart = hn::Set(d, 0xFDD0);
    const auto frameEnd = hn::Set(d, 0xFDD1);
    // The unit after each lane is read too: a CR ends its line only when no LF follows.
    while (i + lanes <= to && i + lanes + 1 <= size) {
        // The loop stops where a block plus one more unit would pass `size`, so `next` never reads
        // past the text. Example: with size 20, eight lanes, from 0 and to 20, blocks start at 0
        // and 8, and units 16 to 19 go to the unit loop.
        const auto here = hn::LoadU(d, units + i);
        const auto next = hn::LoadU(d, units + i + 1);
        const auto ends =
            hn::Or(hn::Or(hn::Or(hn::Eq(here, lf), hn::AndNot(hn::Eq(next, lf), hn::Eq(here, cr))),
                          hn::Or(hn::Eq(here, lineSeparator), hn::Eq(here, paragraphSeparator))),
                   hn::Or(hn::Eq(here, frameStart), hn::Eq(here, frameEnd)));
        // CountTrue adds every ending lane, so a block holding two LFs adds 2, while `last` keeps
        // only the block's start; that is why the header promises a place within a vector's width
        // of the last end.
        const std::size_t ended = hn::CountTrue(d, ends);
        count += ended;
        last = ended > 0 ? i : last;
        i += lanes;
    }
#endif
    // On a scalar target this loop takes the whole range. A CR at to - 1 followed by an LF at `to`
    // is not counted here, and that LF lies outside the range.
    for (; i < to; ++i) {
        const char16_t c = text[i];
        if (IsLineBreakUnit(c) && !(c == u'\r' && i + 1 < size && text[i + 1] == u'\n')) {
            ++count;
            last = i;
        }
    }
    // When nothing in the range ends a line, `*lastNear` is still written and equals `from`.
    if (lastNear != nullptr)
        *lastNear = last;
    return count;
}

bool HasPaneBreaksIn(const char16_t* text, std::size_t size) {
    // A unit passes if it is one half of a CR LF pair, or if it is no paragraph break at all.
    const auto paneBreakAt = [&](std::size_t i) {
        const char16_t c = text[i];
        if (c == u'\r')
            return i + 1 < size && text[i + 1] == u'\n';
        if (c == u'\n')
            return i > 0 && text[i - 1] == u'\r';
        return !IsParagraphBreakUnit(c);
    };
    // Empty text has no breaks, so it counts as pane form.
    if (size == 0)
        return true;
    // Unit 0 is judged alone because the vector loop loads from i - 1 and so has to start at 1.
    if (!paneBreakAt(0))
        return false;
    std::size_t i = 1;
#if HWY_TARGET != HWY_SCALAR
    const hn::ScalableTag<uint16_t> d;
    const std::size_t lanes = hn::Lanes(d);
    const auto* units = reinterpret_cast<const uint16_t*>(text);
    const auto cr = hn::Set(d, u'\r');
    const auto lf = hn::Set(d, u'\n');
    const auto paragraphSeparator = hn::Set(d, 0x2029);
    const auto frameStart = hn::Set(d, 0xFDD0);
    const auto frameEnd = hn::Set(d, 0xFDD1);
    // Each lane is read with the unit before and after it: a CR without its LF, an LF without
    // its CR, or a break that is never one half of CR LF.
    while (i + lanes + 1 <= size) {
        // Three overlapping loads per block; with i starting at 1 and i + lanes + 1 <= size, both
        // `before` and `after` stay inside the text.
        const auto before = hn::LoadU(d, units + i - 1);
        const auto here = hn::LoadU(d, units + i);
        const auto after = hn::LoadU(d, units + i + 1);
        const auto lone = hn::Or(hn::AndNot(hn::Eq(after, lf), hn::Eq(here, cr)),
                                 hn::AndNot(hn::Eq(before, cr), hn::Eq(here, lf)));
        const auto other = hn::Or(hn::Eq(here, paragraphSeparator),
                                  hn::Or(hn::Eq(here, frameStart), hn::Eq(here, frameEnd)));
        // Any failing lane ends the test at once; its position is not needed, since only yes or no
        // is returned.
        if (!hn::AllFalse(d, hn::Or(lone, other)))
            return false;
        i += lanes;
    }
#endif
    for (; i < size; ++i) {
        if (!paneBreakAt(i))
            return false;
    }
    return true;
}

}  // namespace HWY_NAMESPACE
}  // namespace morv::cli
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace morv::cli {

// HWY_EXPORT makes the table of per-target versions that HWY_DYNAMIC_DISPATCH chooses from; this
// block is compiled only once, under HWY_ONCE.
HWY_EXPORT(CountLineEndsIn);
HWY_EXPORT(HasPaneBreaksIn);

bool HasPaneBreaksOnly(std::u16string_view text) {
    return HWY_DYNAMIC_DISPATCH(HasPaneBreaksIn)(text.data(), text.size());
}

std::size_t CountLineEnds(std::u16string_view text, std::size_t from, std::size_t to,
                          std::size_t* lastNear) {
    return HWY_DYNAMIC_DISPATCH(CountLineEndsIn)(text.data(), text.size(), from, to, lastNear);
}

}  // namespace morv::cli
#endif

// The exact pairing of marks: every mark of the checked pairs is matched with its partner by a
// stack, the way a reader matches them, so that a mark that has no partner is named itself
// (where the count-based check of pair_check.h only says which direction has too many).
//
// Contract:
// - Marks pair within one paragraph (a paragraph ends at CR, LF, U+2029, U+FDD0 or U+FDD1; a
//   CR LF is one end, and so is any mix of them: blank paragraphs between two others are
//   skipped). U+2028 is a line break inside a paragraph.
// - A quotation that runs over paragraphs the Russian way is one quotation: a paragraph that
//   leaves exactly one « (or “) open and is followed by a paragraph opening with that mark
//   hands the quotation on; the leading mark of the next paragraph continues it and is no
//   finding, nor is the mark it continues. Only when the last paragraph of such a run closes
//   nothing is its leading mark a finding.
// - Russian nesting: while a « is open, „ opens an inner quotation that “ (or ”) closes, so
//   «Это „Война и мир“» holds two pairs and no stray “. Outside «…» the “” pair keeps its own
//   meaning and „ is no mark at all. A „ left open when its «…» closes is a finding of the
//   “” pair.
// - Set aside, and counted, not paired: a list marker ")" after a number, a single letter or a
//   Roman numeral ("1)", "а)", "IV)") while no "(" is open; emoticons (":)", ";-)", ":(", and
//   a run of two or more ")" or "(" beyond what the open marks can take, as in "да)))"); and
//   a closing mark that is a letter's apostrophe (’ ' ” between two letters).
// - A pair of two equal marks (a custom pair such as "") alternates within a paragraph; a
//   one-unit custom pair is never analysed (it has no closing mark).
// - Marks of different pairs pair independently: « ( » ) is two pairs.
// - Linear in the length of the text: the marks and paragraph ends are found a block of
//   units at a time, each mark is pushed and popped once, no recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "checks/pair_check.h"

namespace morv {

enum class MarkFate : std::uint8_t {
    Paired,       // matched with Partner
    Continued,    // opens a quotation handed on to the next paragraph (Partner: the next «)
    Unpaired,     // a finding: no partner within its paragraph
    ListMarker,   // set aside: "1)", "а)", "IV)"
    Emoticon,     // set aside: ":)", ";-)", ")))"
    Apostrophe,   // set aside: a letter's apostrophe
};

inline constexpr std::size_t kNoPartner = static_cast<std::size_t>(-1);

// One mark of one pair, in text order. A unit that belongs to two checked pairs (a custom pair
// that repeats a box's) is two marks, one per pair.
struct PairedMark {
    std::size_t Offset = 0;      // 0-based, in UTF-16 units
    std::size_t Partner = kNoPartner;  // index into ExactPairing::Marks
    std::uint32_t Pair = 0;      // index into the pairs given
    char16_t Unit = 0;           // the mark itself (« or „ for an opening of the “” pair)
    bool Opening = false;        // stands as an opening mark (for equal marks: as the pair
                                 // was read)
    MarkFate Fate = MarkFate::Unpaired;
};

struct SetAsideCounts {
    std::size_t ListMarkers = 0;
    std::size_t Emoticons = 0;
    std::size_t Apostrophes = 0;
    std::size_t Total() const { return ListMarkers + Emoticons + Apostrophes; }
    friend bool operator==(const SetAsideCounts&, const SetAsideCounts&) = default;
};

struct ExactPairing {
    std::vector<MarkPair> Pairs;     // as given, one-unit pairs included (they get no marks)
    std::vector<PairedMark> Marks;   // every mark of every analysed pair, in text order
    std::vector<std::size_t> Unpaired;  // indices into Marks of the findings, in text order
    std::vector<SetAsideCounts> SetAside;  // per pair
};

// Pairs the marks of `pairs` in `text`. The “” pair is read with the nesting rules above when
// it is exactly “ ”, whether or not « » is among the pairs.
ExactPairing PairMarks(std::u16string_view text, const std::vector<MarkPair>& pairs);

// The pairs a check run checks for `CheckInputs`-like ticks, in the run's order: « », “ ”,
// ( ), then the custom pair (a lone unit has no closing mark; an empty one is left out).
std::vector<MarkPair> TickedPairs(bool guillemets, bool curlyQuotes, bool parentheses,
                                  bool customPair, std::u16string_view custom);

}  // namespace morv

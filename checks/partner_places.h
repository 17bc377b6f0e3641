// Where the partner of a mark that has none most likely goes: for each finding of the exact
// pairing (exact_pairing.h), up to three ranked fixes, each an insertion of the missing mark at
// an offset or the deletion of the mark itself.
//
// Contract:
// - The places looked at lie between the mark and the nearest hard boundary: the paragraph's
//   end (for a missing closing mark) or start (for a missing opening one), the end of a speaker
//   label at the paragraph's start, the next mark of the same kind, and a mark of a pair that
//   encloses the mark. A place never falls inside another pair: a pair met on the way is
//   stepped over whole, so a fix never crosses one. At most kMaxPlaces places, the nearest.
// - A place is where the missing mark can stand: a closing mark right after a word or after
//   punctuation, before a blank, punctuation or the paragraph's end; an opening mark right
//   before a word, after a blank, an opening mark or the paragraph's start.
// - Places are ranked by naive Bayes over the features of place_features.h: for each feature
//   value, how much likelier it is at the true place of a partner than at any place looked at.
//   The counts come from the text's own balanced pairs (each pretends to miss one mark, the
//   places are looked at as for a finding, and the true place is known), added to counts
//   shipped with the program (learned the same way from a tuning text) that weigh as much as
//   kPriorPairs pairs, so that a text with few pairs is ranked by the shipped counts and a text
//   with many by its own habits.
// - Deleting the mark is offered when the mark stands doubled ("»»", "((") or no place was
//   found; a doubled mark ranks it first, and it is preferred when no place was found either.
// - Scores are shares of the finding's candidates (they add up to at most 1 over all of them,
//   the ones not shown included). The first fix is preferred (confident) when its score is at
//   least kConfidentLead times the second's, or it is the only one.
// - Linear in the text: the places of one finding stop at the next mark of its kind, so the
//   findings of one kind and direction look at disjoint stretches; the learning looks at no
//   more than kMaxLearningPairs pairs per pair and direction, spread over the text, and at
//   kMaxLearningPlaces places for each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checks/exact_pairing.h"
#include "checks/place_features.h"

namespace morv {

inline constexpr std::size_t kMaxPlaces = 160;
inline constexpr std::size_t kMaxLearningPairs = 400;
inline constexpr std::size_t kMaxLearningPlaces = 60;
inline constexpr double kPriorPairs = 40.0;
inline constexpr double kConfidentLead = 3.0;
inline constexpr std::size_t kMaxSuggestions = 3;

// Where the value of feature f starts in a flat table of every feature's values.
inline constexpr std::size_t kFeatureSlots = [] {
    std::size_t total = 0;
    for (std::size_t size : kFeatureSizes)
        total += size;
    return total;
}();

// The counts behind the ranking of one pair and direction.
struct PlaceCounts {
    std::array<std::uint32_t, kFeatureSlots> AtPartner{};  // feature values at true places
    std::array<std::uint32_t, kFeatureSlots> AtPlaces{};   // ...and at every place looked at
    std::uint32_t Pairs = 0;
    std::uint32_t Places = 0;

    PlaceCounts& operator+=(const PlaceCounts& other);
    PlaceCounts& operator-=(const PlaceCounts& other);
};

// Missing closing marks (after an opening one) and missing opening marks.
enum class MissingMark : std::uint8_t { Closing = 0, Opening = 1 };

// One pair's counts for each direction, per pair of the pairing.
struct PlaceModel {
    std::vector<std::array<PlaceCounts, 2>> PerPair;
    std::size_t LearnedPairs = 0;  // balanced pairs the counts were learned from
};

struct PartnerOptions {
    // The speaker label's separator (the one the speaker check uses); empty: no labels.
    std::u16string_view SpeakerSeparator = u"\u2013";
    // Balanced pairs learned from per pair and direction, at most; the measurements learn from
    // every pair, so that a paragraph's share of the counts can be taken out again.
    std::size_t MaxLearningPairs = kMaxLearningPairs;
    // Findings made, at most: the first ones in text order. Each holds its key and its fixes, so
    // a hostile text of nothing but marks would otherwise take memory many times its size;
    // how many more there were is told by the pairing (ExactPairing::Unpaired).
    std::size_t MaxFindings = static_cast<std::size_t>(-1);
};

// What the suggestions learn from `text`'s balanced pairs.
PlaceModel LearnPlaces(std::u16string_view text, const ExactPairing& pairing,
                       const PartnerOptions& options = {});

struct PartnerFix {
    enum class Action : std::uint8_t { Insert, Delete };
    Action What = Action::Insert;
    std::size_t Offset = 0;   // insert before this unit, or the first unit deleted (0-based)
    std::size_t Length = 0;   // units deleted; 0 for an insertion
    std::u16string Text;      // the units inserted; empty for a deletion
    double Score = 0;         // this fix's share among the finding's candidates
    bool Preferred = false;   // only ever the first: it leads the others clearly
    friend bool operator==(const PartnerFix&, const PartnerFix&) = default;
};

struct ExactFinding {
    std::size_t Offset = 0;   // of the mark, 0-based
    char16_t Mark = 0;        // the mark that has no partner
    char16_t Open = 0;        // its pair
    char16_t Close = 0;
    std::size_t Pair = 0;     // index into the pairing's pairs
    bool Opening = false;     // an opening mark without its closing one, or the other way
    std::vector<PartnerFix> Fixes;  // best first, at most kMaxSuggestions
    // Names the finding across edits elsewhere and across reopening: the pair, the mark and
    // the units around it within its paragraph (see FindingKey).
    std::u16string Key;
};

// The findings of `pairing`, in text order, each with its fixes ranked by `model` (its counts
// added to the shipped ones).
std::vector<ExactFinding> SuggestPartners(std::u16string_view text, const ExactPairing& pairing,
                                          const PlaceModel& model,
                                          const PartnerOptions& options = {});

// "«»|«|до хода|» после": open, close, mark, then up to kKeyContext units on each side of the
// mark within its paragraph.
inline constexpr std::size_t kKeyContext = 16;
std::u16string FindingKey(std::u16string_view text, std::size_t offset, char16_t open,
                          char16_t close);

// Everything in one call: the pairing, the learning and the suggestions.
struct ExactAnalysis {
    ExactPairing Pairing;
    std::vector<ExactFinding> Findings;
    std::size_t LearnedPairs = 0;
};
ExactAnalysis AnalyzePairs(std::u16string_view text, const std::vector<MarkPair>& pairs,
                           const PartnerOptions& options = {});

// The counts shipped with the program for a pair of quotation marks or of brackets; a pair is
// ranked with the quotation marks' counts when its opening mark is a quotation mark.
const PlaceCounts& ShippedCounts(bool quotes, MissingMark missing);

}  // namespace morv

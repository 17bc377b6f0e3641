// How well the suggestions of checks/partner_places.h give back a mark taken out of real prose,
// beside the simple rules proofreading tools use: one of « » ( ) is deleted from a paragraph
// whose marks all pair, and the first (and the first three) suggestions are compared with the
// place it was taken from; paragraphs left whole count the false alarms. Shared by the test
// table and the benchmark. Standard C++ only.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "checks/exact_pairing.h"
#include "checks/pane_text.h"
#include "checks/partner_places.h"

namespace morv::trials {

// The three pairs every pairing and learning call here sees; curly double quotes are paired and
// learned from, but kTrialMarks never takes one out. The vector is built once, on the first call.
inline const std::vector<MarkPair>& ProsePairs() {
    static const std::vector<MarkPair> pairs = {
        {u'\u00AB', u'\u00BB'}, {u'\u201C', u'\u201D'}, {u'(', u')'}};
    return pairs;
}

// A UTF-8 file as the source pane would hold it: paragraphs joined by CR LF.
inline std::u16string ReadProse(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), {});
    std::u16string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // The lead byte alone sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four. Continuation bytes are masked but not checked.
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        // A sequence cut short by the end of the file decodes from the bytes that remain, and `i`
        // still steps past the end, so the outer loop stops.
        for (int k = 1; k <= extra && i + k < bytes.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
        i += static_cast<std::size_t>(extra) + 1;
        // A byte order mark is dropped wherever it appears, not only at the start.
        if (c == 0xFEFF)
            continue;
        // A code point above the BMP becomes a surrogate pair. For U+1F600, c − 0x10000 = 0xF600,
        // which gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            text += static_cast<char16_t>(c);
        }
    }
    return WithPaneBreaks(text);
}

// kRuleCount is not a rule; it sizes MarkScore::Rules and bounds the loops over the rules.
enum Rule { kParagraphEdge, kSentenceEnd, kOneWord, kRuleCount };

// Counts for one trial mark. Top3 counts every trial that Top1 counts, because a right fix at any
// index sets top3.
struct MarkScore {
    std::size_t Trials = 0;
    std::size_t Top1 = 0;
    std::size_t Top3 = 0;
    std::size_t Preferred = 0;       // trials whose first fix was marked preferred...
    std::size_t PreferredRight = 0;  // ...and gave the original back
    std::array<std::size_t, kRuleCount> Rules{};  // each simple rule's first (only) place right

    MarkScore& operator+=(const MarkScore& other) {
        Trials += other.Trials;
        Top1 += other.Top1;
        Top3 += other.Top3;
        Preferred += other.Preferred;
        PreferredRight += other.PreferredRight;
        for (std::size_t r = 0; r < kRuleCount; ++r)
            Rules[r] += other.Rules[r];
        return *this;
    }
};

// The order here is the order of ProseScores::Marks and of the floors table in the prose test.
inline constexpr std::array<char16_t, 4> kTrialMarks = {u'\u00BB', u'\u00AB', u')', u'('};

struct ProseScores {
    std::array<MarkScore, kTrialMarks.size()> Marks{};  // » « ) (
    std::size_t Paragraphs = 0;                         // not blank
    std::size_t ParagraphsWithMarks = 0;
    std::size_t FalseAlarmParagraphs = 0;  // paragraphs of the whole text with a finding

    ProseScores& operator+=(const ProseScores& other) {
        for (std::size_t m = 0; m < Marks.size(); ++m)
            Marks[m] += other.Marks[m];
        Paragraphs += other.Paragraphs;
        ParagraphsWithMarks += other.ParagraphsWithMarks;
        FalseAlarmParagraphs += other.FalseAlarmParagraphs;
        return *this;
    }
};

inline bool SentenceEndUnit(char16_t c) {
    return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026';
}

// Where a simple rule puts the partner of the mark at `at` in `text` (one paragraph).
inline std::size_t RulePlace(Rule rule, std::u16string_view text, std::size_t at, bool closing) {
    const std::size_t n = text.size();
    switch (rule) {
        case kParagraphEdge:
            return closing ? n : 0;
        case kSentenceEnd:
            // The missing closing mark goes after the first run of sentence-ending units past the
            // partner that the paragraph end, a blank or another ending unit follows. In «Да?!
            // Нет, with the partner at 0, the run ?! at 3–4 is skipped and 5 is returned.
            if (closing) {
                for (std::size_t i = at + 1; i < n; ++i) {
                    if (SentenceEndUnit(text[i]) && (i + 1 == n || IsBlank(text[i + 1]) ||
                                                     SentenceEndUnit(text[i + 1]))) {
                        while (i < n && SentenceEndUnit(text[i]))
                            ++i;
                        return i;
                    }
                }
                return n;
            }
            // The missing opening mark goes at the first non-blank unit after the nearest ending
            // unit before the partner that a blank follows, never past the partner. With no such
            // unit it goes at 0.
            for (std::size_t i = at; i-- > 0;) {
                if (SentenceEndUnit(text[i]) && i + 1 < n && IsBlank(text[i + 1])) {
                    std::size_t start = i + 1;
                    while (start < at && IsBlank(text[start]))
                        ++start;
                    return start;
                }
            }
            return 0;
        case kOneWord:
            // The missing closing mark goes after the next whole word past the partner. The
            // opening case mirrors this, backwards to the start of the word before the partner.
            if (closing) {
                std::size_t i = at + 1;
                while (i < n && !IsWordUnit(text[i]))
                    ++i;
                while (i < n && IsWordUnit(text[i]))
                    ++i;
                return i;
            } else {
                std::size_t i = at;
                while (i > 0 && !IsWordUnit(text[i - 1]))
                    --i;
                while (i > 0 && IsWordUnit(text[i - 1]))
                    --i;
                return i;
            }
        case kRuleCount:
            break;
    }
    return 0;
}

// Learns from every pair in `text`; raising MaxLearningPairs to the maximum removes any cap on how
// many are used.
inline PlaceModel Learned(std::u16string_view text) {
    PartnerOptions options;
    options.MaxLearningPairs = std::numeric_limits<std::size_t>::max();
    return LearnPlaces(text, PairMarks(text, ProsePairs()), options);
}

// Adds or subtracts `other`'s two figures per pair, entry by entry, over `model`'s pairs.
inline void Add(PlaceModel& model, const PlaceModel& other, bool subtract) {
    for (std::size_t p = 0; p < model.PerPair.size(); ++p) {
        for (std::size_t d = 0; d < 2; ++d) {
            if (subtract)
                model.PerPair[p][d] -= other.PerPair[p][d];
            else
                model.PerPair[p][d] += other.PerPair[p][d];
        }
    }
}

// Every trial of one text (one document: its own pairs are what the suggestions learn from,
// less the damaged paragraph's, plus what is left of that paragraph).
inline ProseScores ScoreProse(std::u16string_view text) {
    ProseScores scores;
    const PlaceModel whole = Learned(text);
    // Findings on the undamaged text. Any finding in a non-blank paragraph counts that paragraph
    // as a false alarm.
    const ExactAnalysis asIs = AnalyzePairs(text, ProsePairs());

    std::size_t start = 0;
    std::size_t finding = 0;
    // `<=` also visits the empty paragraph after a trailing CR LF.
    while (start <= text.size()) {
        std::size_t end = text.find(u"\r\n", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        const std::u16string_view paragraph = text.substr(start, end - start);
        const bool blank = std::all_of(paragraph.begin(), paragraph.end(), IsBlank);
        const ExactPairing pairing = PairMarks(paragraph, ProsePairs());
        if (!blank) {
            ++scores.Paragraphs;
            scores.ParagraphsWithMarks += pairing.Marks.empty() ? 0 : 1;
            bool alarm = false;
            // Findings are consumed in offset order across paragraphs. Findings inside a blank
            // paragraph are left for the next non-blank one to count.
            while (finding < asIs.Findings.size() && asIs.Findings[finding].Offset < end) {
                alarm = true;
                ++finding;
            }
            scores.FalseAlarmParagraphs += alarm ? 1 : 0;
        }
        // Trials run only in paragraphs with at least one mark, all of them paired.
        if (!blank && pairing.Unpaired.empty() && !pairing.Marks.empty()) {
            const PlaceModel own = Learned(paragraph);
            for (const PairedMark& mark : pairing.Marks) {
                const auto kind = std::find(kTrialMarks.begin(), kTrialMarks.end(), mark.Unit);
                if (mark.Fate != MarkFate::Paired || kind == kTrialMarks.end())
                    continue;
                MarkScore& score = scores.Marks[std::size_t(kind - kTrialMarks.begin())];
                std::u16string damaged(paragraph);
                damaged.erase(mark.Offset, 1);
                const ExactPairing left = PairMarks(damaged, ProsePairs());
                // Whole-text model minus this paragraph's intact pairs plus the damaged
                // paragraph's own. The suggestions thus never learn from the pair whose mark was
                // removed.
                PlaceModel model = whole;
                Add(model, own, true);
                Add(model, Learned(damaged), false);
                const std::vector<ExactFinding> found = SuggestPartners(damaged, left, model);
                ++score.Trials;
                bool top1 = false, top3 = false, preferred = false;
                for (const ExactFinding& f : found) {
                    for (std::size_t i = 0; i < f.Fixes.size(); ++i) {
                        const PartnerFix& fix = f.Fixes[i];
                        // A fix is right only if it inserts the same unit at the very offset it
                        // was erased from.
                        const bool right = fix.What == PartnerFix::Action::Insert &&
                                           fix.Offset == mark.Offset &&
                                           fix.Text == std::u16string(1, mark.Unit);
                        // Top-1 needs the right fix first in its finding's list; a right fix in
                        // any finding counts.
                        top1 = top1 || (right && i == 0);
                        top3 = top3 || right;
                        preferred = preferred || (i == 0 && fix.Preferred);
                    }
                }
                score.Top1 += top1;
                score.Top3 += top3;
                score.Preferred += preferred;
                // Counts trials whose first fix was marked preferred and was also right.
                score.PreferredRight += preferred && top1;
                // The simple rules, from the partner left behind.
                const bool closing = !mark.Opening;
                const std::size_t partner = pairing.Marks[mark.Partner].Offset;
                // Erasing the mark shifts a partner after it one unit left. With marks at 3 and 9
                // and 3 erased, the partner is now at 8.
                const std::size_t partnerAt = partner > mark.Offset ? partner - 1 : partner;
                for (std::size_t r = 0; r < kRuleCount; ++r) {
                    score.Rules[r] +=
                        RulePlace(Rule(r), damaged, partnerAt, closing) == mark.Offset ? 1 : 0;
                }
            }
        }
        if (end == text.size())
            break;
        // Skips the CR LF that ends the paragraph.
        start = end + 2;
    }
    return scores;
}

}  // namespace morv::trials

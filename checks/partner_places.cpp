/*
 * Proposes, for each mark that PairMarks left unpaired, where its partner could be inserted or
 * whether the mark should go, scoring places with evidence learned from the same text. PlaceWalker
 * walks from a mark through its paragraph, jumps over complete pairs, and collects candidate
 * places until a boundary or a cap stops it. LearnPlaces removes one mark of sampled balanced
 * pairs, walks from the other, and counts the features of every place and of the true one.
 * SuggestPartners turns these counts, mixed with shipped ones, into log-ratio evidence, sums it
 * per place and normalises the sums.
 */
#include "checks/partner_places.h"

#include <algorithm>
#include <cmath>

namespace morv {
namespace {

constexpr std::size_t kNone = kNoPartner;

// How much each feature's evidence counts, for quotation marks and for brackets; naive Bayes
// overstates features that go together (the units around a place and the unit beyond them).
// What stands outside a quotation mark tells a title from direct speech; outside a bracket it
// told nothing on the tuning prose.
constexpr std::array<double, kFeatureCount> kFeatureWeight[2] = {
    {1.0, 0.6, 1.0, 1.0, 0.8, 1.0},
    {1.0, 0.6, 1.0, 1.0, 0.8, 0.0},
};

// Each feature's values take a run of slots in one flat table: value v of feature f is slot
// kFeatureStart[f] + v. Sizes 3 and 4 would start at 0 and 3.
constexpr std::array<std::size_t, kFeatureCount> kFeatureStart = [] {
    std::array<std::size_t, kFeatureCount> start{};
    std::size_t total = 0;
    for (std::size_t f = 0; f < kFeatureCount; ++f) {
        start[f] = total;
        total += kFeatureSizes[f];
    }
    return start;
}();

bool IsSentenceEndUnit(char16_t c) {
    return c == u'.' || c == u'?' || c == u'!' || c == u'\u2026';
}

bool IsQuoteMark(char16_t c) {
    switch (c) {
        case u'\u00AB': case u'\u00BB': case u'\u201C': case u'\u201D': case u'\u201E':
        case u'\u2018': case u'\u2019': case u'"': case u'\'': case u'\u2039': case u'\u203A':
            return true;
        default:
            return false;
    }
}

// Offset is where the partner would be inserted, before the unit there. At starts with the words
// and sentence ends met between the mark and the place, and Finish fills the rest.
struct Place {
    std::size_t Offset;
    PlaceContext At;
};

struct Walk {
    std::vector<Place> Places;  // nearest first
    BoundaryKind Boundary = BoundaryKind::ParagraphEdge;
};

class PlaceWalker {
public:
    PlaceWalker(std::u16string_view text, const ExactPairing& pairing,
                const PartnerOptions& options)
        : text_(text), marks_(pairing.Marks), options_(options) {}

    // Places for the closing partner of the opening mark `m`, nearest first.
    void Forward(std::size_t m, const HoledText& view, std::size_t cap, Walk& walk) const {
        walk.Places.clear();
        const PairedMark& mark = marks_[m];
        const std::size_t p = mark.Offset;
        const std::size_t hole = view.Hole();
        // mi follows the marks in step with k, so each mark is met once however the walk jumps.
        std::size_t mi = m + 1;
        std::size_t k = p + 1;
        std::size_t words = 0, ends = 0;
        bool inWord = false;
        for (;;) {
            // A full walk ends as Other, so a capped walk is told apart from one that met a real
            // boundary.
            if (walk.Places.size() >= cap) {
                walk.Boundary = BoundaryKind::Other;
                break;
            }
            // With a hole, offsets hole and hole + 1 are one gap, because the hole's unit is
            // skipped. Only hole is tested, so the true place of a removed closing mark appears
            // once.
            if (k != hole + 1 && IsClosingPlace(view, k, p))
                walk.Places.push_back({k, {words, ends, {}, false}});
            if (k >= text_.size() || IsParagraphEnd(text_[k])) {
                walk.Boundary = BoundaryKind::ParagraphEdge;
                break;
            }
            // The hole's unit, a closing mark removed for learning, is neither counted nor met as
            // a mark.
            if (k == hole) {
                ++k;
                continue;
            }
            while (mi < marks_.size() && marks_[mi].Offset < k)
                ++mi;
            bool stop = false, jumped = false;
            for (; mi < marks_.size() && marks_[mi].Offset == k; ++mi) {
                const PairedMark& e = marks_[mi];
                // Another opening of the same unit and pair bounds the search: the partner must
                // come before it.
                if (e.Pair == mark.Pair && e.Opening && e.Unit == mark.Unit) {
                    walk.Boundary = BoundaryKind::SameMark;
                    stop = true;
                    break;
                }
                if (e.Fate != MarkFate::Paired || e.Partner == kNone)
                    continue;
                const std::size_t partner = marks_[e.Partner].Offset;
                // An opening whose partner lies ahead is a complete pair inside the search. The
                // walk jumps past its closing mark, counts the pair as one word and tests no place
                // inside it.
                if (e.Opening && partner > k) {
                    k = partner + 1;
                    mi = e.Partner + 1;
                    ++words;
                    inWord = false;
                    jumped = true;
                    break;
                }
                // A closing whose opening stands before p closes a pair that encloses the mark, so
                // the partner must come before it.
                if (!e.Opening && partner < p) {
                    walk.Boundary = BoundaryKind::EnclosingPair;
                    stop = true;
                    break;
                }
            }
            if (stop)
                break;
            if (jumped)
                continue;
            const char16_t c = text_[k];
            const bool word = IsWordUnit(c);
            if (word && !inWord)
                ++words;
            inWord = word;
            // A blank after ., ?, ! or … is one sentence end: in "Да. Нет" the space after the
            // period adds one.
            if (IsBlank(c) && IsSentenceEndUnit(view.Before(k)))
                ++ends;
            ++k;
        }
        Finish(walk, OuterClass(view, p, true));
    }

    // Places for the opening partner of the closing mark `m`, nearest first.
    void Backward(std::size_t m, const HoledText& view, std::size_t cap, Walk& walk) const {
        walk.Places.clear();
        const PairedMark& mark = marks_[m];
        const std::size_t p = mark.Offset;
        const std::size_t hole = view.Hole();
        std::size_t mi = m;  // marks_[mi - 1] is the next mark to meet
        std::size_t words = 0, ends = 0;
        // Stays 0 when the walk reaches the text's start, which then counts as a paragraph start.
        // kNone marks a capped walk, for which no label is sought.
        std::size_t paragraphStart = 0;
        bool stop = false;
        std::size_t u = p;
        walk.Boundary = BoundaryKind::ParagraphEdge;
        while (u > 0 && !stop) {
            --u;
            if (walk.Places.size() >= cap) {
                walk.Boundary = BoundaryKind::Other;
                paragraphStart = kNone;
                break;
            }
            const char16_t c = text_[u];
            if (IsParagraphEnd(c)) {
                paragraphStart = u + 1;
                break;
            }
            // A removed opening is skipped before any place is tested, so Backward never offers
            // the offset hole. The gap is offered as hole + 1, the truth that LearnPlaces looks
            // for.
            if (u == hole)
                continue;
            while (mi > 0 && marks_[mi - 1].Offset > u)
                --mi;
            bool jumped = false;
            for (; mi > 0 && marks_[mi - 1].Offset == u; --mi) {
                const PairedMark& e = marks_[mi - 1];
                if (e.Pair == mark.Pair && !e.Opening && e.Unit == mark.Unit) {
                    walk.Boundary = BoundaryKind::SameMark;
                    stop = true;
                    break;
                }
                if (e.Fate != MarkFate::Paired || e.Partner == kNone)
                    continue;
                const std::size_t partner = marks_[e.Partner].Offset;
                // A closing whose opening lies behind is a complete pair. u moves to that opening,
                // counting one word, and the loop goes on from the unit before it; the place just
                // before the pair is still tested below.
                if (!e.Opening && partner < u) {
                    ++words;
                    u = partner;
                    mi = e.Partner;
                    jumped = true;
                    break;
                }
                // An opening whose closing lies past p encloses the mark, so the partner cannot
                // precede it.
                if (e.Opening && partner > p) {
                    walk.Boundary = BoundaryKind::EnclosingPair;
                    stop = true;
                    break;
                }
            }
            if (stop)
                break;
            if (!jumped) {
                // Walking backward, a word is counted at its first unit, where the unit before it
                // is no word unit. A sentence end needs a blank after it.
                if (IsWordUnit(c) && !IsWordUnit(view.Before(u)))
                    ++words;
                if (IsSentenceEndUnit(c) && IsBlank(view.After(u + 1)))
                    ++ends;
            }
            if (IsOpeningPlace(view, u))
                walk.Places.push_back({u, {words, ends, {}, false}});
        }
        // Only a walk that reached its paragraph's start looks for a speaker label. Places inside
        // the label are dropped from the back, since places are nearest first, and the boundary
        // becomes Other.
        if (!stop && walk.Boundary == BoundaryKind::ParagraphEdge) {
            const std::size_t labelEnd = LabelEnd(paragraphStart);
            if (labelEnd > paragraphStart) {
                while (!walk.Places.empty() && walk.Places.back().Offset < labelEnd)
                    walk.Places.pop_back();
                walk.Boundary = BoundaryKind::Other;
            }
        }
        Finish(walk, OuterClass(view, p, false));
    }

private:
    // The places with no word between them and the boundary are all last: a closing mark at a
    // paragraph's end goes before its period or after its question mark alike.
    static void Finish(Walk& walk, UnitClass besideMark) {
        // Places are nearest first, so the last has the most words. With Words 0, 2, 3, 3 the last
        // two are LastBeforeBoundary.
        const std::size_t farthest = walk.Places.empty() ? 0 : walk.Places.back().At.Words;
        for (Place& place : walk.Places) {
            place.At.Boundary = walk.Boundary;
            place.At.LastBeforeBoundary = place.At.Words == farthest;
            place.At.BesideMark = besideMark;
        }
    }

    // The first unit that is not blank before an opening mark at `p` (after a closing one).
    static UnitClass OuterClass(const HoledText& view, std::size_t p, bool before) {
        // An opening mark looks left from the unit before it, and a closing mark looks right from
        // the unit after it. The search covers at most 12 units and steps over the hole; twelve
        // blanks give kBlankUnit.
        std::size_t r = before ? p : p + 1;
        for (int step = 0; step < 12; ++step) {
            const char16_t c = before ? view.Before(r) : view.After(r);
            if (!IsBlank(c))
                return ClassOf(c);
            if (before)
                r -= (r > 0 && r - 1 == view.Hole()) ? 2 : 1;
            else
                r += (r == view.Hole()) ? 2 : 1;
        }
        return kBlankUnit;
    }

    static bool IsClosingPlace(const HoledText& view, std::size_t q, std::size_t mark) {
        // A closing place needs at least one unit after the opening mark, so an empty pair is
        // never offered. Before it must stand no U+0000, blank, break or opening mark, and after
        // it no word unit. In "«Да, он" the place before the comma qualifies, and the one between
        // Д and а does not.
        if (q <= mark + 1)
            return false;
        const char16_t before = view.Before(q);
        const char16_t after = view.After(q);
        if (before == u'\0' || IsBlank(before) || IsParagraphEnd(before) ||
            ClassOf(before) == kOpeningMark)
            return false;
        return !IsWordUnit(after);
    }

    // After an opening place must come a unit that is no blank, edge, closing mark or sentence
    // punctuation. Before it must come U+0000, a blank, a break or an opening mark.
    static bool IsOpeningPlace(const HoledText& view, std::size_t q) {
        const char16_t after = view.After(q);
        switch (ClassOf(after)) {
            case kBlankUnit: case kEdge: case kClosingMark: case kPeriod: case kComma:
            case kQuestionOrBang: case kEllipsis: case kColon: case kSemicolon:
                return false;
            default:
                break;
        }
        const char16_t before = view.Before(q);
        return before == u'\0' || IsBlank(before) || IsParagraphEnd(before) ||
               ClassOf(before) == kOpeningMark;
    }

    // Where the words of a paragraph begin after a speaker label ("Инт – "): a few words
    // without sentence punctuation, then the separator.
    std::size_t LabelEnd(std::size_t start) const {
        // A label is at most four words, with only blanks and periods besides, and a separator
        // that begins within 40 units of the start. The result is the offset after the separator
        // and its blanks, or start when a rule fails or no word precedes the separator. With
        // separator " – ", "Инт – Да" gives 6.
        const std::u16string_view separator = options_.SpeakerSeparator;
        if (separator.empty() || start == kNone)
            return start;
        constexpr std::size_t kLongestLabel = 40;
        std::size_t words = 0;
        bool inWord = false;
        for (std::size_t i = start; i < text_.size() && i - start <= kLongestLabel; ++i) {
            if (text_.compare(i, separator.size(), separator) == 0) {
                if (words == 0)
                    return start;
                std::size_t end = i + separator.size();
                while (end < text_.size() && IsBlank(text_[end]))
                    ++end;
                return end;
            }
            const char16_t c = text_[i];
            if (IsParagraphEnd(c))
                return start;
            const bool word = IsWordUnit(c);
            if (word && !inWord && ++words > 4)
                return start;
            inWord = word;
            if (!word && !IsBlank(c) && c != u'.')
                return start;
        }
        return start;
    }

    std::u16string_view text_;
    const std::vector<PairedMark>& marks_;
    const PartnerOptions& options_;
};

PlaceFeatures FeaturesOf(const HoledText& view, const Place& place, bool opening) {
    return opening ? ClosingPlaceFeatures(view, place.Offset, place.At)
                   : OpeningPlaceFeatures(view, place.Offset, place.At);
}

void Count(std::array<std::uint32_t, kFeatureSlots>& table, const PlaceFeatures& features) {
    for (std::size_t f = 0; f < kFeatureCount; ++f)
        ++table[kFeatureStart[f] + features[f]];
}

bool IsQuotePair(const MarkPair& pair) {
    return IsQuoteMark(pair.Open);
}

// log(P(value | true place) / P(value | any place)) for every feature value, weighted.
std::array<double, kFeatureSlots> Evidence(const PlaceCounts& own, const PlaceCounts& shipped,
                                           bool quotes) {
    // Shipped counts are scaled to weigh as kPriorPairs pairs whatever their size, and they drop
    // out when none were shipped. The text's own counts add on top.
    const double scale = shipped.Pairs == 0 ? 0.0 : kPriorPairs / shipped.Pairs;
    constexpr double kSmoothing = 0.5;
    std::array<double, kFeatureSlots> evidence{};
    for (std::size_t f = 0; f < kFeatureCount; ++f) {
        const double values = static_cast<double>(kFeatureSizes[f]);
        // Each pair adds one to a partner slot of each feature, and each place adds one to a place
        // slot, so Pairs and Places are the totals. Half a count per value keeps unseen values
        // finite. With own counts only, two values, and slot counts 8 of 10 pairs and 10 of 40
        // places: log((8.5/11)/(10.5/41)) ≈ 1.10.
        const double partners = own.Pairs + scale * shipped.Pairs + kSmoothing * values;
        const double places = own.Places + scale * shipped.Places + kSmoothing * values;
        for (std::size_t v = 0; v < kFeatureSizes[f]; ++v) {
            const std::size_t slot = kFeatureStart[f] + v;
            const double atPartner =
                (own.AtPartner[slot] + scale * shipped.AtPartner[slot] + kSmoothing) / partners;
            const double atPlaces =
                (own.AtPlaces[slot] + scale * shipped.AtPlaces[slot] + kSmoothing) / places;
            evidence[slot] = kFeatureWeight[quotes ? 0 : 1][f] * std::log(atPartner / atPlaces);
        }
    }
    return evidence;
}

}  // namespace

PlaceCounts& PlaceCounts::operator+=(const PlaceCounts& other) {
    for (std::size_t s = 0; s < kFeatureSlots; ++s) {
        AtPartner[s] += other.AtPartner[s];
        AtPlaces[s] += other.AtPlaces[s];
    }
    Pairs += other.Pairs;
    Places += other.Places;
    return *this;
}

PlaceCounts& PlaceCounts::operator-=(const PlaceCounts& other) {
    for (std::size_t s = 0; s < kFeatureSlots; ++s) {
        AtPartner[s] -= other.AtPartner[s];
        AtPlaces[s] -= other.AtPlaces[s];
    }
    Pairs -= other.Pairs;
    Places -= other.Places;
    return *this;
}

PlaceModel LearnPlaces(std::u16string_view text, const ExactPairing& pairing,
                       const PartnerOptions& options) {
    PlaceModel model;
    model.PerPair.resize(pairing.Pairs.size());
    const std::vector<PairedMark>& marks = pairing.Marks;

    // Balanced pairs per pair, found by their opening marks, so that they can be spread.
    std::vector<std::size_t> balanced(pairing.Pairs.size(), 0);
    for (const PairedMark& mark : marks) {
        if (mark.Fate == MarkFate::Paired && mark.Opening)
            ++balanced[mark.Pair];
    }
    std::vector<std::size_t> stride(pairing.Pairs.size(), 1), seen(pairing.Pairs.size(), 0);
    // stride spreads the learning over the whole text. 250 balanced pairs with MaxLearningPairs
    // 100 give stride 3, so the 1st, 4th, 7th and so on are learned, 84 in all.
    for (std::size_t p = 0; p < balanced.size(); ++p)
        stride[p] = balanced[p] <= options.MaxLearningPairs
                        ? 1
                        : (balanced[p] + options.MaxLearningPairs - 1) / options.MaxLearningPairs;

    PlaceWalker walker(text, pairing, options);
    Walk walk;
    for (std::size_t m = 0; m < marks.size(); ++m) {
        const PairedMark& open = marks[m];
        if (open.Fate != MarkFate::Paired || !open.Opening)
            continue;
        if (seen[open.Pair]++ % std::max<std::size_t>(stride[open.Pair], 1) != 0)
            continue;
        const std::size_t close = open.Partner;
        bool learned = false;
        // Each sampled pair is tried twice. First the closing is removed and the walk goes forward
        // from the opening, counted in PerPair slot 0. Then the opening is removed and the walk
        // goes backward from the closing, counted in slot 1.
        for (const bool missingClosing : {true, false}) {
            const std::size_t hole = missingClosing ? marks[close].Offset : open.Offset;
            // The true place is the removed mark's gap: offset hole for the forward walk, which
            // skips hole + 1, and hole + 1 for the backward walk, which never tests hole.
            const std::size_t truth = missingClosing ? hole : hole + 1;
            const HoledText view(text, hole);
            if (missingClosing)
                walker.Forward(m, view, kMaxLearningPlaces, walk);
            else
                walker.Backward(close, view, kMaxLearningPlaces, walk);
            const auto found = std::find_if(walk.Places.begin(), walk.Places.end(),
                                            [&](const Place& place) {
                                                return place.Offset == truth;
                                            });
            // A walk whose places miss the truth is not counted, whether it was capped, stopped
            // early or had the truth rejected by the place rules. Partner counts and place counts
            // therefore come from the same walks.
            if (found == walk.Places.end())
                continue;
            PlaceCounts& counts = model.PerPair[open.Pair][missingClosing ? 0 : 1];
            for (const Place& place : walk.Places)
                Count(counts.AtPlaces, FeaturesOf(view, place, missingClosing));
            Count(counts.AtPartner, FeaturesOf(view, *found, missingClosing));
            ++counts.Pairs;
            counts.Places += static_cast<std::uint32_t>(walk.Places.size());
            learned = true;
        }
        if (learned)
            ++model.LearnedPairs;
    }
    return model;
}

// The key holds the pair, the mark and up to kKeyContext units on each side within its paragraph,
// but no offset. It is therefore unchanged when edits beyond that context move the mark.
std::u16string FindingKey(std::u16string_view text, std::size_t offset, char16_t open,
                          char16_t close) {
    std::size_t from = offset;
    while (from > 0 && offset - from < kKeyContext && !IsParagraphEnd(text[from - 1]))
        --from;
    std::size_t to = offset + 1;
    while (to < text.size() && to - offset - 1 < kKeyContext && !IsParagraphEnd(text[to]))
        ++to;
    std::u16string key;
    key += open;
    key += close;
    key += u'|';
    key += text[offset];
    key += u'|';
    key += text.substr(from, offset - from);
    key += u'|';
    key += text.substr(offset + 1, to - offset - 1);
    return key;
}

std::vector<ExactFinding> SuggestPartners(std::u16string_view text, const ExactPairing& pairing,
                                          const PlaceModel& model,
                                          const PartnerOptions& options) {
    std::vector<ExactFinding> findings;
    findings.reserve(std::min(pairing.Unpaired.size(), options.MaxFindings));
    // Evidence tables are made the first time a pair and direction needs one.
    std::vector<std::array<std::vector<double>, 2>> evidence(pairing.Pairs.size());
    PlaceWalker walker(text, pairing, options);
    const HoledText view(text);
    Walk walk;
    std::vector<double> logits;
    std::vector<std::size_t> order;
    for (const std::size_t m : pairing.Unpaired) {
        if (findings.size() == options.MaxFindings)
            break;
        const PairedMark& mark = pairing.Marks[m];
        const MarkPair& pair = pairing.Pairs[mark.Pair];
        ExactFinding finding;
        finding.Offset = mark.Offset;
        finding.Mark = mark.Unit;
        finding.Open = pair.Open;
        finding.Close = pair.Close;
        finding.Pair = mark.Pair;
        finding.Opening = mark.Opening;
        finding.Key = FindingKey(text, mark.Offset, pair.Open, pair.Close);

        const std::size_t direction = mark.Opening ? 0 : 1;
        std::vector<double>& table = evidence[mark.Pair][direction];
        if (table.empty()) {
            const PlaceCounts own = model.PerPair.size() > mark.Pair
                                        ? model.PerPair[mark.Pair][direction]
                                        : PlaceCounts{};
            const bool quotes = IsQuotePair(pair);
            // direction indexes the shipped counts as it indexes PerPair: 0 when the closing mark
            // is missing.
            const auto made =
                Evidence(own, ShippedCounts(quotes, static_cast<MissingMark>(direction)), quotes);
            table.assign(made.begin(), made.end());
        }
        if (mark.Opening)
            walker.Forward(m, view, kMaxPlaces, walk);
        else
            walker.Backward(m, view, kMaxPlaces, walk);

        // The partner to insert: the closing mark of the pair, or „'s own “.
        char16_t partner = mark.Opening ? pair.Close : pair.Open;
        if (mark.Unit == u'\u201E')
            partner = u'\u201C';

        logits.clear();
        for (const Place& place : walk.Places) {
            const PlaceFeatures features = FeaturesOf(view, place, mark.Opening);
            double logit = 0;
            for (std::size_t f = 0; f < kFeatureCount; ++f)
                logit += table[kFeatureStart[f] + features[f]];
            logits.push_back(logit);
        }
        // A deletion is offered for a mark repeated by a neighbour, as in ««, and for a mark with
        // no place for a partner.
        const bool doubled = (mark.Offset > 0 && text[mark.Offset - 1] == mark.Unit) ||
                             (mark.Offset + 1 < text.size() && text[mark.Offset + 1] == mark.Unit);
        const bool offerDeletion = doubled || walk.Places.empty();
        double deletionLogit = 0;
        // Deletion scores four times the best place. With no places, its logit stays 0 and, being
        // the only fix, it gets score 1.
        if (offerDeletion && !logits.empty())
            deletionLogit = *std::max_element(logits.begin(), logits.end()) + std::log(4.0);

        // Scores are a softmax over deletion and every place, shifted by the top logit so that exp
        // cannot overflow. For a doubled mark with places at logits 1.0 and 0.0, deletion sits at
        // 2.386, giving scores 0.745, 0.186 and 0.069.
        double top = offerDeletion ? deletionLogit : -1e300;
        for (double logit : logits)
            top = std::max(top, logit);
        double sum = offerDeletion ? std::exp(deletionLogit - top) : 0.0;
        for (double logit : logits)
            sum += std::exp(logit - top);

        order.resize(logits.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        // Only the best kMaxSuggestions places are sorted: highest logit first and, on a tie, the
        // nearer place.
        const std::size_t shown = std::min(order.size(), kMaxSuggestions);
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown),
                          order.end(), [&](std::size_t a, std::size_t b) {
                              return logits[a] != logits[b] ? logits[a] > logits[b] : a < b;
                          });
        if (offerDeletion) {
            PartnerFix deletion{PartnerFix::Action::Delete, mark.Offset, 1, {},
                                std::exp(deletionLogit - top) / sum, false};
            finding.Fixes.push_back(std::move(deletion));
        }
        // Deletion, when offered, takes one of the kMaxSuggestions slots. Shown scores are shares
        // of the whole softmax, so they may sum to less than 1.
        for (std::size_t i = 0; i < shown && finding.Fixes.size() < kMaxSuggestions; ++i) {
            const std::size_t at = order[i];
            finding.Fixes.push_back({PartnerFix::Action::Insert, walk.Places[at].Offset, 0,
                                     std::u16string(1, partner),
                                     std::exp(logits[at] - top) / sum, false});
        }
        // With no place for a partner, deleting a doubled mark is sure; deleting a lone one is
        // only what is left.
        if (!finding.Fixes.empty() && (doubled || !walk.Places.empty())) {
            // Fixes[0] has the top score, because deletion outranks every place and inserts follow
            // in descending order. It is preferred when it is alone or at least kConfidentLead
            // times the runner-up.
            finding.Fixes[0].Preferred =
                finding.Fixes.size() == 1 ||
                finding.Fixes[0].Score >= kConfidentLead * finding.Fixes[1].Score;
        }
        findings.push_back(std::move(finding));
    }
    return findings;
}

ExactAnalysis AnalyzePairs(std::u16string_view text, const std::vector<MarkPair>& pairs,
                           const PartnerOptions& options) {
    ExactAnalysis analysis;
    analysis.Pairing = PairMarks(text, pairs);
    if (analysis.Pairing.Unpaired.empty())
        return analysis;  // nothing to suggest: the learning would be wasted
    const PlaceModel model = LearnPlaces(text, analysis.Pairing, options);
    analysis.LearnedPairs = model.LearnedPairs;
    analysis.Findings = SuggestPartners(text, analysis.Pairing, model, options);
    return analysis;
}

}  // namespace morv

namespace morv {

// The table is a function-local static, built on the first call and shared after it, so the
// returned reference stays valid.
const PlaceCounts& ShippedCounts(bool quotes, MissingMark missing) {
    // Learned from the tuning prose by morv_place_counts (bench/): quotation marks' and
    // brackets' places, for a missing closing and a missing opening mark.
    static const PlaceCounts kShipped[2][2] = {
#include "checks/shipped_place_counts.inc"
    };
    return kShipped[quotes ? 0 : 1][static_cast<std::size_t>(missing)];
}

}  // namespace morv

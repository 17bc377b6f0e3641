/*
 * Turns a place in a paragraph, where a missing partner mark might go, into six small feature
 * numbers. ClassOf sorts a unit into a class. The two feature builders pair the classes on either
 * side of the place, look past blanks (and, for a closing mark, sentence punctuation) for the next
 * telling unit, and fold the PlaceContext counts into buckets. All reads go through HoledText, so
 * a left-out unit never shows.
 */
#include "checks/place_features.h"

namespace morv {
namespace {

// The most units stepped over when looking for the telling unit beyond the place.
constexpr std::size_t kLookAround = 12;

std::uint8_t WordBucket(std::size_t words) {
    // Bucket i takes counts up to kUpper[i]: 4 words passes 0, 1, 2 and 3 but not 5, giving bucket
    // 4. More than 25 gives 9, the last of the ten values.
    static constexpr std::size_t kUpper[] = {0, 1, 2, 3, 5, 7, 10, 15, 25};
    std::uint8_t bucket = 0;
    while (bucket < std::size(kUpper) && words > kUpper[bucket])
        ++bucket;
    return bucket;
}

std::uint8_t BesideMarkFeature(const PlaceContext& at) {
    // Class times four plus a word band, so kColon (7) with 5 words gives 7*4+2 = 30, below
    // kUnitClassCount*4.
    const unsigned words = at.Words <= 1 ? 0 : at.Words <= 3 ? 1 : at.Words <= 7 ? 2 : 3;
    return static_cast<std::uint8_t>(at.BesideMark * 4 + words);
}

std::uint8_t BoundaryFeature(const PlaceContext& at) {
    // An EnclosingPair boundary (2) with the place last before it gives 2*2+1 = 5, within the 8
    // values.
    return static_cast<std::uint8_t>(static_cast<unsigned>(at.Boundary) * 2 +
                                     (at.LastBeforeBoundary ? 1 : 0));
}

bool IsSentencePunct(char16_t c) {
    return c == u'.' || c == u',' || c == u';' || c == u':' || c == u'?' || c == u'!' ||
           c == u'\u2026';
}

}  // namespace

UnitClass ClassOf(char16_t c) {
    // Checked first so that the 0 that HoledText returns past either end reads like a paragraph
    // end.
    if (c == u'\0' || IsParagraphEnd(c))
        return kEdge;
    if (IsBlank(c))
        return kBlankUnit;
    // Capitals are word units too, so they must be taken out before the word-unit test.
    if (IsUpperLetter(c))
        return kUpper;
    if (IsWordUnit(c))
        return (c >= u'0' && c <= u'9') ? kDigit : kLower;
    switch (c) {
        case u'.': return kPeriod;
        case u',': return kComma;
        case u'?': case u'!': return kQuestionOrBang;
        case u'\u2026': return kEllipsis;
        case u':': return kColon;
        case u';': return kSemicolon;
        case u'-': case u'\u2013': case u'\u2014': case u'\u2012': case u'\u2015': return kDash;
        case u'\u00BB': case u'\u201D': case u')': case u']': case u'}': case u'\u2019':
            return kClosingMark;
        case u'\u00AB': case u'\u201E': case u'\u201C': case u'(': case u'[': case u'{':
        case u'\u2018':
            return kOpeningMark;
        default:
            return kOtherUnit;
    }
}

PlaceFeatures ClosingPlaceFeatures(const HoledText& text, std::size_t q, const PlaceContext& at) {
    PlaceFeatures f{};
    // One number for the pair of neighbours, below kUnitClassCount squared.
    f[0] = static_cast<std::uint8_t>(ClassOf(text.Before(q)) * kUnitClassCount +
                                     ClassOf(text.After(q)));
    std::size_t r = q;
    char16_t next = text.After(r);
    for (std::size_t step = 0; step < kLookAround && (IsBlank(next) || IsSentencePunct(next));
         ++step) {
        // Stepping from the hole skips two units, so the left-out unit is never read twice.
        r += (r == text.Hole()) ? 2 : 1;
        next = text.After(r);
    }
    f[1] = ClassOf(next);
    f[2] = WordBucket(at.Words);
    f[3] = BoundaryFeature(at);
    // Capped at 2 to give the three values 0, 1 and 2+.
    f[4] = static_cast<std::uint8_t>(at.SentenceEnds < 2 ? at.SentenceEnds : 2);
    f[5] = BesideMarkFeature(at);
    return f;
}

PlaceFeatures OpeningPlaceFeatures(const HoledText& text, std::size_t q, const PlaceContext& at) {
    PlaceFeatures f{};
    f[0] = static_cast<std::uint8_t>(ClassOf(text.Before(q)) * kUnitClassCount +
                                     ClassOf(text.After(q)));
    std::size_t r = q;
    char16_t before = text.Before(r);
    for (std::size_t step = 0; step < kLookAround && IsBlank(before); ++step) {
        // At the text's start Before gives 0, which is not blank, so the loop stops there and r
        // never goes below zero.
        r -= (r > 0 && r - 1 == text.Hole()) ? 2 : 1;
        before = text.Before(r);
    }
    f[1] = ClassOf(before);
    f[2] = WordBucket(at.Words);
    f[3] = BoundaryFeature(at);
    f[4] = static_cast<std::uint8_t>(at.SentenceEnds < 2 ? at.SentenceEnds : 2);
    f[5] = BesideMarkFeature(at);
    return f;
}

}  // namespace morv
